"""Wine for the Windows programs: the loader of a program's bitness, and the prefix, made once
with the Chinese font mapping.

Used by the end-to-end tests, the demo, the preview, the long run and the benchmarks. A prefix
is a 64-bit one with its 32-bit half (drive_c/windows/syswow64), so that the shipped i686
program and the tests' 64-bit screen reader run side by side in it; a fresh prefix takes
about 8 s.
"""

import errno
import os
import shutil
import socket
import struct
import subprocess
import tempfile
import time

WINE32 = "/usr/lib/wine/wine"  # wine32:i386, for 32-bit programs
WINE64 = "/usr/lib/wine/wine64"  # for 64-bit programs and Wine's own tools (wineboot, reg, regedit)
WINESERVER = "/usr/lib/wine/wineserver"
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

PE_MACHINE_I386 = 0x14C

# The program asks DirectWrite for these families; without a mapping Chinese text
# renders as empty boxes.
FONT_REPLACEMENTS = """REGEDIT4

[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]
"Microsoft YaHei"="WenQuanYi Micro Hei"
"Microsoft YaHei UI"="WenQuanYi Micro Hei"
"""

READY_MARK = ".shopfront-prefix-ready"
# What a 32-bit program loads first: missing in a prefix made before Wine's 32-bit part was
# installed (no syswow64 at all), and in one made where 32-bit programs could not start
# (syswow64 is then empty).
WOW64_KERNEL32 = os.path.join("drive_c", "windows", "syswow64", "kernel32.dll")


def pe_machine(exe):
    """The machine field of a PE file's header (0x14C for i386, 0x8664 for x86_64)."""
    with open(exe, "rb") as f:
        dos = f.read(64)
        f.seek(struct.unpack_from("<I", dos, 0x3C)[0])
        signature, machine = struct.unpack("<4sH", f.read(6))
    if dos[:2] != b"MZ" or signature != b"PE\0\0":
        raise ValueError(f"{exe} is not a Windows program")
    return machine


def command(exe, *args):
    """The command line that runs a Windows program under the Wine loader of its own bitness.
    Started by the other loader, a program runs in a second process behind a start.exe of the
    first: the process started would then be neither the program (its memory, its end) nor
    give the program's exit code."""
    return [WINE32 if pe_machine(exe) == PE_MACHINE_I386 else WINE64, exe, *args]


# The smallest static i386 Linux program: exit(PROBE_EXIT) through int 0x80. One ELF header,
# one loaded segment (the whole file at 0x08048000) and the three instructions.
PROBE_EXIT = 32
_BASE = 0x08048000
_CODE = bytes([0xB8, 1, 0, 0, 0, 0xBB, PROBE_EXIT, 0, 0, 0, 0xCD, 0x80])  # mov eax, 1; mov ebx, ...; int 0x80
_SIZE = 52 + 32 + len(_CODE)
PROBE_32BIT = (b"\x7fELF" + bytes([1, 1, 1]) + bytes(9)
               + struct.pack("<HHIIIIIHHHHHH", 2, 3, 1, _BASE + 84, 52, 0, 0, 52, 32, 1, 0, 0, 0)
               + struct.pack("<IIIIIIII", 1, 0, _BASE, _BASE, _SIZE, _SIZE, 5, 0x1000)
               + _CODE)


def runs_32bit_programs():
    """Whether this kernel runs 32-bit programs, asked by running one: a kernel built or booted
    without 32-bit support refuses it as an unknown format (ENOEXEC)."""
    folder = os.path.join(REPO, "build")  # not /tmp, which may forbid running programs
    os.makedirs(folder, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="probe-32bit-", dir=folder) as work:
        probe = os.path.join(work, "probe")
        with open(probe, "wb") as f:
            f.write(PROBE_32BIT)
        os.chmod(probe, 0o755)
        try:
            code = subprocess.run([probe], timeout=30).returncode
        except OSError as e:
            if e.errno == errno.ENOEXEC:
                return False
            raise
    if code != PROBE_EXIT:
        raise RuntimeError(f"the 32-bit probe program ended with {code}, not {PROBE_EXIT}")
    return True


def _complete(prefix):
    """Made to the end (its mark), and with its 32-bit half where 32-bit programs run: a prefix
    made before Wine's 32-bit part was installed cannot start the shipped program."""
    if not os.path.exists(os.path.join(prefix, READY_MARK)):
        return False
    return os.path.isfile(os.path.join(prefix, WOW64_KERNEL32)) or not runs_32bit_programs()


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
    if _complete(prefix):
        return prefix
    if os.path.exists(prefix):
        shutil.rmtree(prefix)  # a half-made prefix from an interrupted run, or one without syswow64
    os.makedirs(os.path.dirname(prefix), exist_ok=True)
    template = os.environ.get("SHOPFRONT_WINEPREFIX_TEMPLATE")
    if template and _complete(template):
        # Copied beside and renamed, so that a copy cut short is never taken for a complete one.
        part = prefix + ".part"
        shutil.rmtree(part, ignore_errors=True)
        subprocess.run(["cp", "-a", "--reflink=auto", template, part], check=True, timeout=300)
        os.rename(part, prefix)
        return prefix
    env = wine_env(prefix)
    out = open(log, "ab") if log else subprocess.DEVNULL
    try:
        subprocess.run([WINE64, "wineboot", "-i"], env=env, stdout=out, stderr=out, check=True, timeout=180)
        subprocess.run([WINESERVER, "-w"], env=env, check=True, timeout=120)
        with tempfile.NamedTemporaryFile("w", suffix=".reg", delete=False, encoding="ascii") as f:
            f.write(FONT_REPLACEMENTS)
            reg = f.name
        try:
            subprocess.run([WINE64, "regedit", "/S", reg], env=env, stdout=out, stderr=out, check=True,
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
