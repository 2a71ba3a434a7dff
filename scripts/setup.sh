#!/usr/bin/env bash
# Installs every Debian package the project needs. Quick when all are present.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mapfile -t pkgs < <(grep -v '^\s*#' "$here/debian-packages.txt" | grep -v '^\s*$')
# The architectures besides the machine's own that the list names (wine32:i386 and its OpenGL).
mapfile -t archs < <(printf '%s\n' "${pkgs[@]}" | sed -n 's/^[^:]*:\([a-z0-9]*\)$/\1/p' | sort -u)
missing_archs=()
for a in "${archs[@]}"; do
  dpkg --print-foreign-architectures | grep -qx "$a" || missing_archs+=("$a")
done
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
need_src=0
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  need_src=1
fi
if [ ${#missing[@]} -eq 0 ] && [ $need_src -eq 0 ] && [ ${#missing_archs[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
for a in "${missing_archs[@]}"; do
  $SUDO dpkg --add-architecture "$a"
done
if [ $need_src -eq 1 ]; then
  # Source packages: cJSON and libwebp are built from Debian's sources for the MinGW targets.
  cat <<'SRC' | $SUDO tee /etc/apt/sources.list.d/shopfront-src.sources >/dev/null
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
fi
echo "setup: installing ${missing[*]:-source lists}${missing_archs[*]:+ (architectures added: ${missing_archs[*]})}" >&2
$SUDO apt-get update -qq || true
if [ ${#missing[@]} -gt 0 ]; then
  # The tests start nginx and tinyproxy themselves on loopback ports of their own; installed as
  # system services they would start at once on ports 80 and 8888. A policy that refuses every
  # start keeps them down while the packages install (unless the machine already has one).
  policy=/usr/sbin/policy-rc.d
  own_policy=0
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\n# Written by shopfront setup.sh while it installs packages.\nexit 101\n' | $SUDO tee "$policy" >/dev/null
    $SUDO chmod 755 "$policy"
    own_policy=1
  fi
  status=0
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || status=$?
  [ $own_policy -eq 1 ] && $SUDO rm -f "$policy"
  [ $status -eq 0 ] || exit $status
  # Nor may they start at the next boot.
  for service in nginx tinyproxy; do
    case " ${missing[*]} " in *" $service "*|*" $service-light "*) ;; *) continue ;; esac
    if command -v systemctl >/dev/null && [ -d /run/systemd/system ]; then
      $SUDO systemctl disable --now "$service" >/dev/null 2>&1 || true
    elif command -v update-rc.d >/dev/null; then
      $SUDO update-rc.d "$service" disable >/dev/null 2>&1 || true
    fi
  done
fi
