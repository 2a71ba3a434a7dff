"""The long run: the shipped i686 program under Wine on the scan page for N minutes against a demo
shop that answers every second check_pay and hangs the others (longer than the program waits).

Every sample reads the program's threads, handles, working set and peak working set with
shopfront-procstat.exe under the same Wine prefix (and the peak resident size of the Wine
process, VmHWM, from /proc). The run fails when a figure keeps growing: when even the lowest
value of the last third of the samples is above the highest of the first third (the first
minute, which warms up, left out) by more than the figure's tolerance. A single blip raises
neither. It also fails when the program ends, leaves the scan page or stops polling.

    /usr/bin/python3 tests/soak/soak.py [--minutes 30] [--exe build/win32/shopfront.exe]
"""

import argparse
import datetime
import json
import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))

import harness  # noqa: E402
from harness import App, ShopProcess, X, Xvfb, open_home, wait_until, wine_setup  # noqa: E402

PHONE = "13800138000"
PHONE_FIELD = (600, 215)
SUBMIT = (600, 279)
HANG_S = 30  # a hung check_pay is dropped by the shop after this long, far past the program's 8 s
WARM_UP_S = 60
# name: tolerance of "keeps growing"
FIGURES = {"threads": 2, "handles": 16, "working_set": 16 * 1024 * 1024}


def read_figures(env, procstat, pid):
    r = subprocess.run(wine_setup.command(procstat, "shopfront.exe"), env=env, capture_output=True,
                       text=True, timeout=60)
    if r.returncode != 0:
        raise RuntimeError(f"shopfront-procstat failed: {r.stderr.strip()}")
    values = dict(item.split("=", 1) for item in r.stdout.split())
    sample = {k: int(v) for k, v in values.items()}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                sample["vm_hwm_kb"] = int(line.split()[1])
    return sample


def keeps_growing(values, tolerance):
    """Whether the last third of the samples lies wholly above the first third."""
    third = len(values) // 3
    if third < 2:
        return False
    return min(values[-third:]) > max(values[:third]) + tolerance


def mb(n):
    return f"{n / (1024 * 1024):.1f} MB"


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--minutes", type=float, default=30)
    p.add_argument("--exe", default=os.path.join(REPO, "build", "win32", "shopfront.exe"))
    p.add_argument("--port", type=int, default=int(os.environ.get("SHOPFRONT_SHOP_PORT", "18080")))
    args = p.parse_args()
    exe = os.path.abspath(args.exe)
    procstat = os.path.join(os.path.dirname(exe), "shopfront-procstat.exe")
    for path in (exe, procstat):
        if not os.path.isfile(path):
            sys.exit(f"{path} does not exist: build the win32 preset first")
    log_dir = os.path.join(REPO, "build", "soak", datetime.datetime.now().strftime("%Y%m%d-%H%M%S"))
    os.makedirs(log_dir, exist_ok=True)
    duration = args.minutes * 60
    period = max(10.0, min(60.0, duration / 30))  # about 30 samples, 10 to 60 s apart

    server = Xvfb(os.path.join(log_dir, "xvfb.log"))
    x = X(server.display)
    prefix = wine_setup.ensure_prefix(os.path.join(harness.E2E_BUILD, "wineprefix"),
                                      log=os.path.join(log_dir, "wineboot.log"))
    env = wine_setup.wine_env(prefix, x.display)
    subprocess.run([wine_setup.WINESERVER, "-p"], env=env, timeout=60)
    shop = ShopProcess(args.port, os.path.join(log_dir, "shop-requests.jsonl"), os.path.join(log_dir, "shop.out"))
    app = None
    failures = []
    try:
        shop.start()
        shop.reset(hang_alternate=["check_pay"], hang_seconds=HANG_S, qr_expire_seconds=10 ** 6)
        app, window, _ = open_home(lambda: App(x, prefix, exe, log_dir, "soak"), x, log_dir)
        x.click(window, *PHONE_FIELD)
        x.key(window, *PHONE)
        x.click(window, *SUBMIT)
        wait_until(lambda: shop.state()["counts"].get("check_pay", 0) >= 1, 60, what="the first payment poll")
        print(f"== soak: {args.minutes:g} min on the scan page, a sample every {period:.0f} s; logs in {log_dir}",
              flush=True)
        started = time.monotonic()
        samples = []
        while True:
            if not app.running():
                failures.append(f"the program ended (code {app.proc.returncode})")
                break
            sample = read_figures(env, procstat, app.proc.pid)
            sample["t"] = round(time.monotonic() - started)
            sample["check_pay"] = shop.state()["counts"].get("check_pay", 0)
            samples.append(sample)
            print(f"  {sample['t']:5d} s  threads {sample['threads']:3d}  handles {sample['handles']:4d}  "
                  f"working set {mb(sample['working_set'])}  peak {mb(sample['peak_working_set'])}  "
                  f"VmHWM {sample['vm_hwm_kb'] // 1024} MB  check_pay {sample['check_pay']}", flush=True)
            if sample["t"] >= duration:
                break
            time.sleep(max(0.0, min(period, duration - (time.monotonic() - started))))
        with open(os.path.join(log_dir, "samples.jsonl"), "w") as f:
            f.writelines(json.dumps(s) + "\n" for s in samples)

        if samples:
            first, last = samples[0], samples[-1]
            print("== soak result")
            for name, tolerance in FIGURES.items():
                steady = [s[name] for s in samples if s["t"] >= WARM_UP_S] or [s[name] for s in samples]
                growing = keeps_growing(steady, tolerance)
                show = mb if name == "working_set" else str
                print(f"  {name:12s} start {show(first[name])}  end {show(last[name])}  "
                      f"min {show(min(steady))}  max {show(max(steady))}  {'KEEPS GROWING' if growing else 'steady'}")
                if growing:
                    failures.append(f"{name} keeps growing")
            print(f"  peak working set {mb(last['peak_working_set'])}; VmHWM of the Wine process "
                  f"{last['vm_hwm_kb'] // 1024} MB")
            polls = last["check_pay"] - first["check_pay"]
            print(f"  check_pay requests during the run: {polls} (every second one hung)")
            if polls < duration / 20:
                failures.append(f"only {polls} payment polls in {duration:.0f} s")
        if not re.search(r"\S", open(os.path.join(log_dir, "shop-requests.jsonl")).read()):
            failures.append("the shop saw no request")
    finally:
        if app:
            app.kill()
        shop.stop()
        subprocess.run([wine_setup.WINESERVER, "-k"], env=env, timeout=60)
        server.stop()
    if failures:
        print("== soak FAILED: " + "; ".join(failures))
        return 1
    print("== soak passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
