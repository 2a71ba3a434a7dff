"""The program's figures under Wine, each beside its reference measured in the same run: start to
first frame against a bare Direct2D window, and frames and CPU at rest. Written as JSON to the
file named by SHOPFRONT_BENCH_OUT (./run bench turns them into docs/performance.md); nothing is
asserted about speed."""

import json
import os
import statistics
import time

import frame_counter
import harness
from frame_counter import cpu_seconds, open_counted, reports, start_counting_frames, stop
from harness import SUBMIT_SPOT, wait_until
from test_purchase import PHONE_FIELD, orders, type_phone_and_submit, wait_action

RUNS = 5
REST_SECONDS = 10
HOME_ON, HOME_OFF = (SUBMIT_SPOT[0], SUBMIT_SPOT[1] + 10), (600, 540)
SCAN_ON, SCAN_OFF = (410, 489), (600, 560)  # the scan page's back button, and empty page below it


def save(name, figures):
    path = os.environ.get("SHOPFRONT_BENCH_OUT") or os.path.join(harness.E2E_BUILD, "wine-figures.json")
    saved = json.load(open(path)) if os.path.exists(path) else {}
    saved[name] = figures
    with open(path, "w") as f:
        json.dump(saved, f, indent=1)
    print(name, figures)


def first_frame_seconds(x, prefix, program, log_path):
    """From the start of the process to its first presented frame (Wine's first fps report)."""
    started = time.monotonic()
    proc = start_counting_frames(x, prefix, program, log_path)
    try:
        wait_until(lambda: reports(log_path), 60, interval=0.002, what="the first frame")
        return time.monotonic() - started
    finally:
        proc.kill()
        proc.wait(10)
        wait_until(lambda: not x.search("."), 15, what="the window to disappear")


def test_start_to_first_frame(shop, x, wine_prefix, exe, log_dir):
    bare = os.path.join(os.path.dirname(exe), "bare_d2d_window.exe")
    program, reference = [], []
    for run in range(RUNS):  # alternated, so that both see the same machine
        shop.reset()
        reference.append(first_frame_seconds(x, wine_prefix, bare, os.path.join(log_dir, f"bare-{run}.wine.log")))
        program.append(first_frame_seconds(x, wine_prefix, exe, os.path.join(log_dir, f"first-{run}.wine.log")))
    save("start_to_first_frame", {
        "program_median_s": round(statistics.median(program), 3),
        "bare_window_median_s": round(statistics.median(reference), 3),
        "ratio": round(statistics.median(program) / statistics.median(reference), 2),
        "program_runs_s": [round(v, 3) for v in program],
        "bare_window_runs_s": [round(v, 3) for v in reference],
    })


def test_at_rest(shop, x, wine_prefix, exe, log_dir):
    proc, window, log_path = open_counted(x, wine_prefix, exe, log_dir, "bench-rest")
    try:
        save("home_at_rest", frame_counter.at_rest(x, window, proc, log_path, REST_SECONDS, HOME_ON, HOME_OFF))
        x.click(window, *PHONE_FIELD)
        save("home_caret_blinking",
             frame_counter.at_rest(x, window, proc, log_path, REST_SECONDS, HOME_ON, HOME_OFF))

        x.key(window, "alt+space")
        time.sleep(1)
        x.run("xdotool", "key", "n")  # "Minimize"
        time.sleep(3)
        cpu_before, t_before = cpu_seconds(proc.pid), time.monotonic()
        time.sleep(REST_SECONDS)
        cpu_after, t_after = cpu_seconds(proc.pid), time.monotonic()
        save("minimised", {"seconds": round(t_after - t_before, 2),
                           "cpu_percent_of_one_core": round(100 * (cpu_after - cpu_before) / (t_after - t_before), 1)})
    finally:
        stop(proc, x)


def test_scan_page_at_rest(shop, x, wine_prefix, exe, log_dir):
    proc, window, log_path = open_counted(x, wine_prefix, exe, log_dir, "bench-scan")
    try:
        type_phone_and_submit(x, window, log_dir)
        wait_action(shop, "create_order")
        wait_until(lambda: orders(shop), 10, what="the order in the shop")
        time.sleep(3)  # the QR code is up
        save("scan_page", frame_counter.at_rest(x, window, proc, log_path, REST_SECONDS, SCAN_ON, SCAN_OFF))
    finally:
        stop(proc, x)
