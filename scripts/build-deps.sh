#!/usr/bin/env bash
# Builds cJSON and libwebp for one MinGW target from Debian's source packages (Debian's
# patches applied, security fixes included) into build/deps/<arch>/install. Runs once.
set -euo pipefail
arch=${1:?usage: build-deps.sh i686|x86_64}
root=$(cd "$(dirname "$0")/.." && pwd)
deps="$root/build/deps"
prefix="$deps/$arch/install"
stamp="$prefix/.done"
# The stamp carries this script's own hash, so a changed recipe builds again.
recipe=$(sha256sum "$0" | cut -d' ' -f1)
[ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ] && exit 0

src="$deps/src"
mkdir -p "$src"
if [ ! -f "$src/.fetched" ]; then
  (cd "$src" && rm -rf ./* && apt-get source -qq cjson libwebp >/dev/null) \
    || { echo "build-deps: apt-get source cjson libwebp failed (is a deb-src entry set up?)" >&2; exit 1; }
  touch "$src/.fetched"
fi
cjson_dir=$(find "$src" -maxdepth 1 -type d -name 'cjson-*' | head -n1)
webp_dir=$(find "$src" -maxdepth 1 -type d -name 'libwebp-*' | head -n1)
[ -n "$cjson_dir" ] && [ -n "$webp_dir" ] || { echo "build-deps: sources missing in $src" >&2; exit 1; }

toolchain="$root/cmake/mingw-$arch.cmake"
work="$deps/$arch/work"
rm -rf "$work" "$prefix"
mkdir -p "$work"
log="$deps/$arch/build.log"
: > "$log"
trap 'echo "build-deps: $arch failed; the end of $log:" >&2; tail -n 30 "$log" >&2' ERR
common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF)

cmake -S "$cjson_dir" -B "$work/cjson" "${common[@]}" \
  -DENABLE_CJSON_TEST=OFF -DENABLE_CJSON_UTILS=OFF -DENABLE_TARGET_EXPORT=OFF \
  -DENABLE_CUSTOM_COMPILER_FLAGS=OFF -DCMAKE_C_FLAGS=-DCJSON_HIDE_SYMBOLS >>"$log" 2>&1
cmake --build "$work/cjson" >>"$log" 2>&1
cmake --install "$work/cjson" >>"$log" 2>&1

cmake -S "$webp_dir" -B "$work/webp" "${common[@]}" \
  -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF \
  -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF \
  -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF \
  -DWEBP_BUILD_LIBWEBPMUX=ON -DWEBP_USE_THREAD=OFF >>"$log" 2>&1
cmake --build "$work/webp" >>"$log" 2>&1
cmake --install "$work/webp" >>"$log" 2>&1
rm -rf "$work"
echo "$recipe" > "$stamp"
echo "build-deps: $arch ready in $prefix"
