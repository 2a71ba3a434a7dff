#!/usr/bin/python3
"""`./run preview FILE`: shopfront-layout preview of the shipped i686 build, run under Wine.

The pictures and index.html go to --out (build/preview by default). No display is needed:
the tool opens no window, and the X server that Wine's Direct2D needs for its OpenGL device
is a private Xvfb started here and stopped after.

With --watch the tool keeps running under Wine (one Wine session, one Direct2D device) and
draws the changed scenes again each time FILE is saved; the open index.html shows them by
itself. Ctrl+C (SIGINT) or SIGTERM ends the tool, the prefix's wineserver with every Wine
process it serves, and the Xvfb.
"""

import argparse
import os
import signal
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tools", "demo-shop"))

import wine_setup  # noqa: E402

WINE_CHATTER = ("wine:", "err:", "fixme:", "warn:")


def windows_path(path):
    """The Wine drive Z: is the Linux root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class PreviewSession:
    """The prefix, a private Xvfb, and the Wine processes started in them; close() ends them all."""

    def __init__(self, prefix, log_dir):
        os.makedirs(log_dir, exist_ok=True)
        self.log_dir = log_dir
        self.prefix = wine_setup.ensure_prefix(prefix, log=os.path.join(log_dir, "wineboot.log"))
        self._xlog = open(os.path.join(log_dir, "xvfb.log"), "ab")
        self.xvfb, self.display = wine_setup.start_xvfb(self._xlog)
        self.env = wine_setup.wine_env(self.prefix, self.display)

    def command(self, exe, layout, out_dir, config, *extra):
        command = wine_setup.command(exe, "preview", windows_path(layout), "--out", windows_path(out_dir), *extra)
        return command + (["--config", windows_path(config)] if config else [])

    def close(self):
        # `wineserver -k` ends every process of the prefix (the tool, and Wine's own services
        # that outlive it), then the server itself.
        subprocess.run([wine_setup.WINESERVER, "-k"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        subprocess.run([wine_setup.WINESERVER, "-w"], env=self.env, timeout=60)
        self.xvfb.kill()
        self.xvfb.wait()
        self._xlog.close()


def run_preview(exe, layout, out_dir, config=None, prefix=None, log_dir=None, timeout=600):
    """Runs the preview once; returns (exit code, stdout, stderr), the outputs as text. They go
    through files: Wine's helper processes keep inherited pipes open after the tool ends."""
    log_dir = log_dir or out_dir
    session = PreviewSession(prefix or os.path.join(REPO, "build", "preview", "wineprefix"), log_dir)
    try:
        out_path = os.path.join(log_dir, "preview.out")
        err_path = os.path.join(log_dir, "preview.err")
        with open(out_path, "wb") as out, open(err_path, "wb") as err:
            code = subprocess.run(session.command(exe, layout, out_dir, config), env=session.env,
                                  stdin=subprocess.DEVNULL, stdout=out, stderr=err, timeout=timeout).returncode
        with open(out_path, encoding="utf-8", errors="replace") as out, \
                open(err_path, encoding="utf-8", errors="replace") as err:
            return code, out.read().replace("\r\n", "\n"), err.read().replace("\r\n", "\n")
    finally:
        session.close()


def watch_preview(exe, layout, out_dir, config=None, prefix=None, log_dir=None):
    """Runs the tool with --watch until SIGINT or SIGTERM, printing its lines as they come."""
    session = PreviewSession(prefix or os.path.join(REPO, "build", "preview", "wineprefix"), log_dir or out_dir)
    tool = None
    try:
        # A pipe here, not files: the tool's lines are wanted while it runs, and everything that
        # could hold the pipe open is ended below.
        tool = subprocess.Popen(session.command(exe, layout, out_dir, config, "--watch"), env=session.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        print(f"open {os.path.join(os.path.abspath(out_dir), 'index.html')} (Ctrl+C ends the preview)", flush=True)
        for line in tool.stdout:
            text = line.decode("utf-8", errors="replace").rstrip("\r\n")
            if not text.startswith(WINE_CHATTER):
                print(text, flush=True)
        return tool.wait()
    finally:
        if tool is not None:
            tool.kill()
            tool.wait()
        session.close()


def end_on_signal(signum, frame):
    raise SystemExit(128 + signum)  # unwinds through the finally blocks that end what was started


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("file", help="a layout document or a whole product reply")
    p.add_argument("--out", default=os.path.join(REPO, "build", "preview"), help="where the pictures go")
    p.add_argument("--config", help="a shop's product reply instead of the demo shop's sample")
    p.add_argument("--watch", action="store_true", help="keep running and draw again whenever FILE is saved")
    p.add_argument("--exe", default=os.path.join(REPO, "build", "win32", "shopfront-layout.exe"))
    args = p.parse_args()
    for path in [args.file] + ([args.config] if args.config else []):
        if not os.path.isfile(path):
            raise SystemExit(f"{path}: no such file")
    log_dir = os.path.join(REPO, "build", "preview")
    if args.watch:
        # SIGINT too: a shell starts a background job with it ignored, and Python then leaves it so.
        for signum in (signal.SIGINT, signal.SIGTERM):
            signal.signal(signum, end_on_signal)
        return watch_preview(args.exe, args.file, args.out, args.config, log_dir=log_dir)
    code, out, err = run_preview(args.exe, args.file, args.out, args.config, log_dir=log_dir)
    # Wine's own chatter stays out of the way; the tool's lines are shown.
    sys.stdout.write(out)
    sys.stderr.write("".join(line + "\n" for line in err.splitlines() if not line.startswith(WINE_CHATTER)))
    if os.path.isfile(os.path.join(args.out, "index.html")):
        print(f"open {os.path.join(os.path.abspath(args.out), 'index.html')}")
    return code


if __name__ == "__main__":
    sys.exit(main())
