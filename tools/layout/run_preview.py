#!/usr/bin/python3
"""`./run preview FILE`: shopfront-layout preview of the shipped i686 build, run under Wine.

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
    """Runs the preview; returns (exit code, stdout, stderr), the outputs as text. They go
    through files: Wine's helper processes keep inherited pipes open after the tool ends."""
    log_dir = log_dir or out_dir
    os.makedirs(log_dir, exist_ok=True)
    prefix = wine_setup.ensure_prefix(prefix or os.path.join(REPO, "build", "preview", "wineprefix"),
                                      log=os.path.join(log_dir, "wineboot.log"))
    with open(os.path.join(log_dir, "xvfb.log"), "ab") as xlog:
        xvfb, display = wine_setup.start_xvfb(xlog)
        try:
            command = wine_setup.command(exe, "preview", windows_path(layout), "--out", windows_path(out_dir))
            if config:
                command += ["--config", windows_path(config)]
            out_path = os.path.join(log_dir, "preview.out")
            err_path = os.path.join(log_dir, "preview.err")
            with open(out_path, "wb") as out, open(err_path, "wb") as err:
                code = subprocess.run(command, env=wine_setup.wine_env(prefix, display), stdin=subprocess.DEVNULL,
                                      stdout=out, stderr=err, timeout=timeout).returncode
            with open(out_path, encoding="utf-8", errors="replace") as out, \
                    open(err_path, encoding="utf-8", errors="replace") as err:
                return code, out.read().replace("\r\n", "\n"), err.read().replace("\r\n", "\n")
        finally:
            xvfb.kill()
            xvfb.wait()


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("file", help="a layout document or a whole product reply")
    p.add_argument("--out", default=os.path.join(REPO, "build", "preview"), help="where the pictures go")
    p.add_argument("--config", help="a shop's product reply instead of the demo shop's sample")
    p.add_argument("--exe", default=os.path.join(REPO, "build", "win32", "shopfront-layout.exe"))
    args = p.parse_args()
    for path in [args.file] + ([args.config] if args.config else []):
        if not os.path.isfile(path):
            raise SystemExit(f"{path}: no such file")
    code, out, err = run_preview(args.exe, args.file, args.out, args.config,
                                 log_dir=os.path.join(REPO, "build", "preview"))
    # Wine's own chatter stays out of the way; the tool's lines are shown.
    sys.stdout.write(out)
    sys.stderr.write("".join(line + "\n" for line in err.splitlines()
                             if not line.startswith(("wine:", "err:", "fixme:", "warn:"))))
    if os.path.isfile(os.path.join(args.out, "index.html")):
        print(f"open {os.path.join(os.path.abspath(args.out), 'index.html')}")
    return code


if __name__ == "__main__":
    sys.exit(main())
