#!/usr/bin/python3
"""The demo: the demo shop on its port and the shipped i686 program under Wine against it.

Without a DISPLAY the program runs on a private Xvfb and the screen is saved to
build/demo/screen.png every two seconds. Payments complete by themselves after
--auto-pay-seconds, or at once with `demo_shop.py --pay ORDER_NO`.
"""

import argparse
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import wine_setup  # noqa: E402


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--exe", default=os.path.join(REPO, "build", "win32", "shopfront.exe"))
    p.add_argument("--port", type=int, default=18080, help="the port of the origin built into the program")
    p.add_argument("--auto-pay-seconds", type=float, default=20.0, help="0 turns automatic payment off")
    args = p.parse_args()

    work = os.path.join(REPO, "build", "demo")
    os.makedirs(work, exist_ok=True)
    log = open(os.path.join(work, "demo.log"), "ab")
    exe = os.path.abspath(args.exe)
    if not os.path.isfile(exe):
        raise SystemExit(f"{exe} does not exist; build the win32 preset first")

    print("preparing the Wine prefix (the first time takes a few seconds)...", flush=True)
    prefix = wine_setup.ensure_prefix(os.path.join(work, "wineprefix"), log=os.path.join(work, "wineboot.log"))

    xvfb = None
    display = os.environ.get("DISPLAY")
    if not display:
        xvfb, display = wine_setup.start_xvfb(log)
        print(f"no DISPLAY: running on Xvfb {display}; the screen is saved to {work}/screen.png", flush=True)

    shop_log = os.path.join(work, "shop-requests.jsonl")
    shop = subprocess.Popen([sys.executable, os.path.join(HERE, "demo_shop.py"), "--port", str(args.port),
                             "--log", shop_log, "--auto-pay-seconds", str(args.auto_pay_seconds)],
                            stdout=log, stderr=log)
    env = wine_setup.wine_env(prefix, display)
    try:
        time.sleep(0.5)
        if shop.poll() is not None:
            raise SystemExit(f"the demo shop did not start (is port {args.port} taken?); see {work}/demo.log")
        print(f"demo shop on http://127.0.0.1:{args.port}, requests logged to {shop_log}")
        if args.auto_pay_seconds > 0:
            print(f"orders are paid automatically {args.auto_pay_seconds:g} s after they are created")
        print(f"pay at once: {HERE}/demo_shop.py --pay ORDER_NO")
        print("close the window on the scan page before paying to see the discount offers", flush=True)
        app = subprocess.Popen(wine_setup.command(exe), env=env, stdout=log, stderr=log, cwd=os.path.dirname(exe))
        while app.poll() is None:
            if xvfb:
                subprocess.run(["import", "-window", "root", os.path.join(work, "screen.png")],
                               env=dict(env, DISPLAY=display), stdout=log, stderr=log)
            time.sleep(2)
        print(f"the program ended with exit code {app.returncode}")
        return app.returncode
    except KeyboardInterrupt:
        return 130
    finally:
        shop.terminate()
        shop.wait()
        subprocess.run([wine_setup.WINESERVER, "-k"], env=env)
        if xvfb:
            xvfb.terminate()
            xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())
