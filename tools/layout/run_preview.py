#!/usr/bin/python3
"""`./run preview FILE`: shopfront-layout preview of the x86_64 build, run under Wine.

The pictures and index.html go to --out (build/preview by default). No display is needed:
the tool opens no window, and the X server that Wine's Direct2D needs for its OpenGL device
is a private Xvfb started here and stopped after.
"""

import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tools", "demo-shop"))

import wine_setup  # noqa: E402


def windows_path(path):
    """The Wine drive Z: is the Linux root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run_preview(exe, layout, out_dir, config=None, prefix=None, log_dir=None, timeout=600):
    """Runs the preview; returns the CompletedProcess (stdout and stderr as text)."""
    log_dir = log_dir or out_dir
    os.makedirs(log_dir, exist_ok=True)
    prefix = wine_setup.ensure_prefix(prefix or os.path.join(REPO, "build", "preview", "wineprefix"),
                                      log=os.path.join(log_dir, "wineboot.log"))
    with open(os.path.join(log_dir, "xvfb.log"), "ab") as xlog:
        xvfb, display = wine_setup.start_xvfb(xlog)
        try:
            command = [wine_setup.WINE, exe, "preview", windows_path(layout), "--out", windows_path(out_dir)]
            if config:
                command += ["--config", windows_path(config)]
            return subprocess.run(command, env=wine_setup.wine_env(prefix, display), capture_output=True,
                                  timeout=timeout, encoding="utf-8", errors="replace")
        finally:
            xvfb.kill()
            xvfb.wait()


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("file", help="a layout document or a whole product reply")
    p.add_argument("--out", default=os.path.join(REPO, "build", "preview"), help="where the pictures go")
    p.add_argument("--config", help="a shop's product reply instead of the demo shop's sample")
    p.add_argument("--exe", default=os.path.join(REPO, "build", "win64", "shopfront-layout.exe"))
    args = p.parse_args()
    for path in [args.file] + ([args.config] if args.config else []):
        if not os.path.isfile(path):
            raise SystemExit(f"{path}: no such file")
    result = run_preview(args.exe, args.file, args.out, args.config)
    # Wine's own chatter stays out of the way; the tool's lines are shown.
    sys.stdout.write(result.stdout)
    sys.stderr.write("".join(line + "\n" for line in result.stderr.splitlines()
                             if not line.startswith(("wine:", "err:", "fixme:", "warn:"))))
    if result.returncode == 0:
        print(f"open {os.path.join(os.path.abspath(args.out), 'index.html')}")
    return result.returncode


if __name__ == "__main__":
    sys.exit(main())
