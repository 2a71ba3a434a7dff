"""The Wine prefix that runs the x86_64 program: made once, with the Chinese font mapping.

Used by the end-to-end tests and by the demo. Only 64-bit Wine can start here
(/usr/lib/wine/wine64); a fresh prefix takes about 8 s.
"""

import os
import shutil
import socket
import subprocess
import tempfile
import time

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"

# The program asks DirectWrite for these families; without a mapping Chinese text
# renders as empty boxes.
FONT_REPLACEMENTS = """REGEDIT4

[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]
"Microsoft YaHei"="WenQuanYi Micro Hei"
"Microsoft YaHei UI"="WenQuanYi Micro Hei"
"""

READY_MARK = ".shopfront-prefix-ready"


def wine_env(prefix, display=None, debug="-all"):
    env = dict(os.environ)
    env["WINEPREFIX"] = str(prefix)
    env["WINEDEBUG"] = debug
    # No Mono or Gecko installer dialogs: the program needs neither.
    env["WINEDLLOVERRIDES"] = "mscoree=d;mshtml=d"
    if display is not None:
        env["DISPLAY"] = display
    else:
        env.pop("DISPLAY", None)
    return env


def ensure_prefix(prefix, log=None):
    """Makes the prefix unless a complete one is there; returns its path. With
    SHOPFRONT_WINEPREFIX_TEMPLATE naming a complete prefix, the new one is a copy of it, which
    takes a second where wineboot takes ten."""
    prefix = os.path.abspath(str(prefix))
    if os.path.exists(os.path.join(prefix, READY_MARK)):
        return prefix
    if os.path.exists(prefix):
        shutil.rmtree(prefix)  # a half-made prefix from an interrupted run
    os.makedirs(os.path.dirname(prefix), exist_ok=True)
    template = os.environ.get("SHOPFRONT_WINEPREFIX_TEMPLATE")
    if template and os.path.exists(os.path.join(template, READY_MARK)):
        # Copied beside and renamed, so that a copy cut short is never taken for a complete one.
        part = prefix + ".part"
        shutil.rmtree(part, ignore_errors=True)
        subprocess.run(["cp", "-a", "--reflink=auto", template, part], check=True, timeout=300)
        os.rename(part, prefix)
        return prefix
    env = wine_env(prefix)
    out = open(log, "ab") if log else subprocess.DEVNULL
    try:
        subprocess.run([WINE, "wineboot", "-i"], env=env, stdout=out, stderr=out, check=True, timeout=180)
        subprocess.run([WINESERVER, "-w"], env=env, check=True, timeout=120)
        with tempfile.NamedTemporaryFile("w", suffix=".reg", delete=False, encoding="ascii") as f:
            f.write(FONT_REPLACEMENTS)
            reg = f.name
        try:
            subprocess.run([WINE, "regedit", "/S", reg], env=env, stdout=out, stderr=out, check=True,
                           timeout=120)
            subprocess.run([WINESERVER, "-w"], env=env, check=True, timeout=120)
        finally:
            os.unlink(reg)
    finally:
        if log:
            out.close()
    with open(os.path.join(prefix, "user.reg"), encoding="utf-8", errors="replace") as f:
        if "Microsoft YaHei UI" not in f.read():
            raise RuntimeError(f"font replacements did not reach {prefix}/user.reg")
    open(os.path.join(prefix, READY_MARK), "w").close()
    return prefix


# Display numbers from here up are tried in turn. Xvfb's lock files (/tmp/.X<n>-lock) are what
# keeps two servers off one number, also across network namespaces, whose abstract X sockets
# would not collide; -displayfd would pick a number without taking its lock.
FIRST_DISPLAY = 100
DISPLAY_TRIES = 200


def start_xvfb(log, extra_args=()):
    """A private virtual display; returns (process, ":N"). Wine draws Direct2D through OpenGL,
    which needs an X server even when nothing is shown."""
    for number in range(FIRST_DISPLAY, FIRST_DISPLAY + DISPLAY_TRIES):
        if os.path.exists(f"/tmp/.X{number}-lock"):
            continue
        proc = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                 *extra_args], stdout=log, stderr=log, stdin=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while proc.poll() is None and not (_lock_owner(number) == proc.pid and _display_answers(number)):
            if time.monotonic() > deadline:
                proc.kill()
                proc.wait()
                raise SystemExit(f"Xvfb :{number} did not open its socket within 30 s")
            time.sleep(0.05)
        if proc.poll() is None:
            return proc, f":{number}"
        # Another server took the number between the look and the start: the next one.
    raise SystemExit(f"no free X display from :{FIRST_DISPLAY} to :{FIRST_DISPLAY + DISPLAY_TRIES - 1}")


def _lock_owner(number):
    """The process id in the display's lock file, or None."""
    try:
        with open(f"/tmp/.X{number}-lock", encoding="ascii") as f:
            return int(f.read().strip() or 0)
    except (OSError, ValueError):
        return None


def _display_answers(number):
    """Whether an X server listens on display `number` (the abstract socket of this network
    namespace first, as Xlib does, then the socket file)."""
    for address in (f"\0/tmp/.X11-unix/X{number}", f"/tmp/.X11-unix/X{number}"):
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
            try:
                s.connect(address)
                return True
            except OSError:
                pass
    return False
