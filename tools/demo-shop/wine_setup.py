"""The Wine prefix that runs the x86_64 program: made once, with the Chinese font mapping.

Used by the end-to-end tests and by the demo. Only 64-bit Wine can start here
(/usr/lib/wine/wine64); a fresh prefix takes about 8 s.
"""

import os
import shutil
import subprocess
import tempfile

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
    """Makes the prefix unless a complete one is there; returns its path."""
    prefix = os.path.abspath(str(prefix))
    if os.path.exists(os.path.join(prefix, READY_MARK)):
        return prefix
    if os.path.exists(prefix):
        shutil.rmtree(prefix)  # a half-made prefix from an interrupted run
    os.makedirs(os.path.dirname(prefix), exist_ok=True)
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


def start_xvfb(log):
    """A private virtual display; returns (process, ":N"). Wine draws Direct2D through OpenGL,
    which needs an X server even when nothing is shown."""
    read_fd, write_fd = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=[write_fd], stdout=log, stderr=log)
    os.close(write_fd)
    with os.fdopen(read_fd) as r:
        number = r.readline().strip()
    if not number:
        proc.kill()
        raise SystemExit("Xvfb did not start")
    return proc, ":" + number
