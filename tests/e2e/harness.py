"""Helpers of the end-to-end tests: X display, the program under Wine, the demo shop.

Facts these helpers rely on (checked on this machine, Wine 8.0, no window manager):
- Wine's loader of the program's own bitness (wine_setup.command) exits with the Windows
  program's exit code (ExitProcess, the return of WinMain and TerminateProcess alike), so
  Popen.returncode is the program's exit code.
- The X window that `xdotool search --name` finds for a top-level Wine window is exactly
  its client area; Wine draws no caption into any X window here.
- A message box is a top-level window named by its caption. It must be mapped (found with
  --onlyvisible) before `xdotool windowfocus` works; then Return presses the default
  button and Escape answers Cancel.
- With WINEDEBUG=+msgbox Wine writes the text of every message box to stderr
  ("trace:msgbox:MSGBOX_OnInit L\"...\""), which is how tests read message texts.
"""

import json
import os
import re
import signal
import socket
import subprocess
import sys
import time
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
SHOP_DIR = os.path.join(REPO, "tools", "demo-shop")
sys.path.insert(0, SHOP_DIR)

import wine_setup  # noqa: E402  (lives beside the demo shop)

E2E_BUILD = os.path.join(REPO, "build", "e2e")
SCREEN_W, SCREEN_H = 1280, 1024
PRODUCT_NAME = "演示软件 Pro"  # the demo shop's product, and so the window title


def wait_until(predicate, timeout, interval=0.1, what="condition"):
    """Polls predicate until it returns a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise TimeoutError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def end_process(proc, grace=10):
    """Terminates a child process, and kills it when it has not ended within `grace` seconds."""
    if proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


# ----- X display -----

class Xvfb:
    """A private X server on the first free display number (see wine_setup.start_xvfb)."""

    def __init__(self, log_path):
        self.log = open(log_path, "ab")
        self.proc, self.display = wine_setup.start_xvfb(self.log, ["-noreset"])

    def stop(self):
        end_process(self.proc)
        self.log.close()


class X:
    """xdotool and ImageMagick on one display."""

    def __init__(self, display):
        self.display = display
        self.env = dict(os.environ, DISPLAY=display)

    def run(self, *args, check=True, timeout=20):
        r = subprocess.run(list(args), env=self.env, capture_output=True, text=True, timeout=timeout)
        if check and r.returncode != 0:
            raise RuntimeError(f"{' '.join(args)} failed ({r.returncode}): {r.stderr.strip()}")
        return r.stdout

    def search(self, name_regex):
        """Visible windows whose name matches the regular expression."""
        out = self.run("xdotool", "search", "--onlyvisible", "--name", name_regex, check=False)
        return [int(w) for w in out.split()]

    def window_name(self, window):
        return self.run("xdotool", "getwindowname", str(window), check=False).rstrip("\n")

    def geometry(self, window):
        """(x, y, width, height) of a window on the screen."""
        out = self.run("xdotool", "getwindowgeometry", "--shell", str(window))
        v = dict(line.split("=", 1) for line in out.split())
        return int(v["X"]), int(v["Y"]), int(v["WIDTH"]), int(v["HEIGHT"])

    def wait_window(self, name_regex, timeout=30, exact_name=None):
        def find():
            for w in self.search(name_regex):
                if exact_name is None or self.window_name(w) == exact_name:
                    return w
            return None
        return wait_until(find, timeout, what=f"a window named {exact_name or name_regex!r}")

    def focus(self, window):
        # Wine maps a window a moment after it appears; focusing too early fails with BadMatch.
        def try_focus():
            r = subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], env=self.env,
                               capture_output=True, timeout=10)
            return r.returncode == 0
        wait_until(try_focus, 10, interval=0.2, what=f"focus on window {window}")

    def key(self, window, *keys):
        self.focus(window)
        self.run("xdotool", "key", "--clearmodifiers", *keys)

    def click(self, window, x, y, button=1):
        """Clicks at client coordinates of a Wine top-level window."""
        self.run("xdotool", "mousemove", "--window", str(window), str(x), str(y), "click", str(button))

    def screenshot(self, path):
        self.run("import", "-window", "root", path, timeout=30)
        return path

    def client_image(self, window, path):
        """A screenshot cropped to the window's client area (PIL image, RGB)."""
        from PIL import Image
        left, top, width, height = self.geometry(window)
        self.screenshot(path)
        with Image.open(path) as shot:
            return shot.convert("RGB").crop((left, top, left + width, top + height))

    def wait_painted(self, window, path, timeout=20):
        """Waits until the client area shows something other than the unpainted black."""
        def painted():
            image = self.client_image(window, path)
            return image if image.getextrema() != ((0, 0), (0, 0), (0, 0)) else None
        return wait_until(painted, timeout, interval=0.3, what="the first paint of the window")


# ----- the demo home page -----

LEFT_PANEL = (0x1F, 0x3A, 0x60)  # the demo layout's left panel, drawn on every page
PAGE_BG = (0xF3, 0xF6, 0xFB)
SUBMIT_BG = (0x18, 0x90, 0xFF)
SUBMIT_SPOT = (362, 268)  # submit button, home page only: x 350..870, y 256..302, text centred


def near(actual, expected, tolerance=3):
    return all(abs(a - e) <= tolerance for a, e in zip(actual, expected))


def shot(x, window, log_dir, name):
    """The client area now, saved as <name>.png in the log folder."""
    return x.client_image(window, os.path.join(log_dir, f"{name}.png"))


def open_home(start_app, x, log_dir, name="home", **options):
    """Starts the program (with start_app's options) and waits for its home page; returns
    (app, window, image)."""
    # The pointer starts in the middle of the screen, which is over the submit button.
    x.run("xdotool", "mousemove", "0", "0")
    app = start_app(**options)
    window = x.wait_window(re.escape(PRODUCT_NAME), 60, exact_name=PRODUCT_NAME)
    path = os.path.join(log_dir, f"{name}.png")

    def drawn():
        # The page is there when the left panel is: the first frames may still be white.
        image = x.client_image(window, path)
        return image if near(image.getpixel((10, 300)), LEFT_PANEL) else None
    image = wait_until(drawn, 60, interval=0.3, what="the home page to be drawn")
    return app, window, image



def exists_window(x, name_regex):
    return bool(x.search(name_regex))


# ----- message boxes -----

_MSGBOX_LINE = re.compile(r'trace:msgbox:MSGBOX_OnInit L"((?:[^"\\]|\\.)*)"')


def decode_wine_string(escaped):
    """Undoes Wine's debugstr_w escaping (\\n, \\r, \\t, \\\\, \\", \\xxxx UTF-16 units)."""
    units = []
    i = 0
    simple = {"n": 0x0A, "r": 0x0D, "t": 0x09, "\\": 0x5C, '"': 0x22, "a": 0x07, "b": 0x08,
              "f": 0x0C, "v": 0x0B, "0": 0}
    while i < len(escaped):
        c = escaped[i]
        if c == "\\" and i + 1 < len(escaped):
            n = escaped[i + 1]
            if re.fullmatch(r"[0-9a-fA-F]{4}", escaped[i + 1:i + 5] or ""):
                units.append(int(escaped[i + 1:i + 5], 16))
                i += 5
                continue
            if n == "x" and re.fullmatch(r"[0-9a-fA-F]{2}", escaped[i + 2:i + 4] or ""):
                units.append(int(escaped[i + 2:i + 4], 16))
                i += 4
                continue
            units.append(simple.get(n, ord(n)))
            i += 2
            continue
        units.append(ord(c))
        i += 1
    return b"".join(u.to_bytes(2, "little") for u in units).decode("utf-16-le", "replace")


def message_texts(stderr_text):
    """Texts of the message boxes shown so far, in order."""
    return [decode_wine_string(m.group(1)) for m in _MSGBOX_LINE.finditer(stderr_text)]


# ----- the program -----

class App:
    """One run of the program under Wine, started in `cwd` (by default the program's own
    folder, as a double click in Explorer starts it)."""

    def __init__(self, x, prefix, exe, log_dir, name, debug="-all,+msgbox", cwd=None):
        self.x = x
        self.exe = exe
        self.stderr_path = os.path.join(log_dir, f"{name}.wine.log")
        env = wine_setup.wine_env(prefix, x.display, debug=debug)
        self.err = open(self.stderr_path, "wb")
        self.started = time.monotonic()
        self.proc = subprocess.Popen(wine_setup.command(exe), env=env, stdin=subprocess.DEVNULL,
                                     stdout=self.err, stderr=self.err, cwd=cwd or os.path.dirname(exe))

    def running(self):
        return self.proc.poll() is None

    def wait_exit(self, timeout=20):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise TimeoutError(f"the program did not end within {timeout} s") from None

    def stderr(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def messages(self):
        return message_texts(self.stderr())

    def wait_message_box(self, caption, timeout=30):
        """Waits for a visible message box with this caption; returns its window."""
        def find():
            if not self.running():
                raise AssertionError(f"the program ended (code {self.proc.returncode}) "
                                     f"before a message box {caption!r} appeared")
            for w in self.x.search("^" + re.escape(caption) + "$"):
                return w
            return None
        return wait_until(find, timeout, what=f"a message box {caption!r}")

    def answer(self, window, key):
        """Answers a message box: "Return" presses the default button, "Escape" cancels."""
        self.x.key(window, key)

    def kill(self):
        if self.running():
            self.proc.send_signal(signal.SIGKILL)
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                pass
        self.err.close()


# ----- the demo shop -----

class ShopProcess:
    """The demo shop as a separate process on a fixed port, with its request log. It is controlled
    through a second port, which stays open while the shop is away (its own port closed)."""

    def __init__(self, port, log_path, out_path, control_port=None):
        self.port = port
        self.control_port = control_port or port + 1
        self.log_path = log_path
        self.out_path = out_path
        self.proc = None
        self.offset = 0

    @property
    def base(self):
        return f"http://127.0.0.1:{self.port}"

    @property
    def control_base(self):
        return f"http://127.0.0.1:{self.control_port}"

    def start(self):
        if port_in_use(self.port):
            raise RuntimeError(f"port {self.port} is taken; the program only talks to 127.0.0.1:{self.port}")
        if port_in_use(self.control_port):
            raise RuntimeError(f"port {self.control_port}, the shop's control port, is taken")
        out = open(self.out_path, "ab")
        self.proc = subprocess.Popen(
            [sys.executable, os.path.join(SHOP_DIR, "demo_shop.py"), "--port", str(self.port),
             "--control-port", str(self.control_port), "--log", self.log_path], stdout=out, stderr=out, stdin=subprocess.DEVNULL)
        out.close()
        wait_until(lambda: self.proc.poll() is not None or (port_in_use(self.port) and port_in_use(self.control_port)), 15,
                   what="the demo shop to listen")
        if self.proc.poll() is not None:
            raise RuntimeError(f"the demo shop ended at start; see {self.out_path}")

    def stop(self):
        if self.proc:
            end_process(self.proc)
        self.proc = None

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def control(self, **changes):
        req = urllib.request.Request(self.control_base + "/__control", data=json.dumps(changes).encode(),
                                     headers={"Content-Type": "application/json"}, method="POST")
        try:
            with urllib.request.urlopen(req, timeout=10) as r:
                return json.load(r)
        except urllib.error.HTTPError as e:
            raise AssertionError(f"shop control {changes} refused: {json.load(e).get('error')}") from None

    def state(self):
        with urllib.request.urlopen(self.control_base + "/__control", timeout=10) as r:
            return json.load(r)

    def reset(self, **changes):
        """Back to a well-behaved shop with no orders; the log is read from here on."""
        self.control(reset=True, **changes)
        self.mark()

    def mark(self):
        """The log is read from here on; orders and settings stay."""
        self.offset = os.path.getsize(self.log_path) if os.path.exists(self.log_path) else 0

    def requests(self, path="/api/shop"):
        """Requests logged since the last reset, oldest first."""
        if not os.path.exists(self.log_path):
            return []
        with open(self.log_path, "rb") as f:
            f.seek(self.offset)
            lines = f.read().decode("utf-8").splitlines()
        entries = [json.loads(line) for line in lines if line.strip()]
        return [e for e in entries if path is None or e["path"] == path]


def describe(entries):
    """Logged requests in a form that explains a failed count: time, client port, agent, body."""
    return "\n".join(f"{e['time']} port={e.get('peer_port')} agent={e.get('headers', {}).get('User-Agent')!r} "
                     f"{e['method']} {e['path']} {e['body'][:80]}" for e in entries)


def port_in_use(port):
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.settimeout(0.5)
        return s.connect_ex(("127.0.0.1", port)) == 0
