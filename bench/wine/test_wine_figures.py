"""The program's figures under Wine, each beside its reference measured in the same run: start to
first frame against a bare Direct2D window, frames and CPU at rest, and the CPU of each frame
while the scan page's spinner turns against a bare Direct2D window that turns a spinner.
Written as JSON to the file named by SHOPFRONT_BENCH_OUT (./run bench turns them into
docs/performance.md); nothing is asserted about speed."""

import json
import os
import statistics
import time

import frame_counter
import harness
from frame_counter import cpu_seconds, open_counted, reports, start_counting_frames, stop
from harness import SUBMIT_SPOT, shot, wait_until
from test_purchase import PHONE_FIELD, orders, read_qr, type_phone_and_submit, wait_action

RUNS = 5
REST_SECONDS = 10
ANIMATED_RUNS, ANIMATED_SECONDS = 5, 10
HOME_ON, HOME_OFF = (SUBMIT_SPOT[0], SUBMIT_SPOT[1] + 10), (600, 540)
SCAN_OFF = (600, 560)  # empty scan page below the back button
SCAN_SPINNER = (630, 350, 652, 372)  # the demo scan page's loading animation (block "waiting_spinner")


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


def wine_side_processes(prefix, program_pid):
    """The processes that work for a Wine program besides its own, by name: the prefix's
    wineserver (messages, timers, window state), its other Wine processes (explorer.exe, the
    services) and this session's Xvfb (every presented frame goes through it)."""
    found = {"wineserver": [], "wine_services": [], "xvfb": []}
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == program_pid:
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
            comm, ppid = stat[stat.index("(") + 1:stat.rindex(")")], int(stat.rsplit(")", 1)[1].split()[1])
            if comm == "Xvfb":
                if ppid == os.getpid():  # ours, not another session's
                    found["xvfb"].append(int(entry))
                continue
            with open(f"/proc/{entry}/environ", "rb") as f:
                if f"WINEPREFIX={prefix}".encode() not in f.read().split(b"\0"):
                    continue
            found["wineserver" if comm.startswith("wineserver") else "wine_services"].append(int(entry))
        except (OSError, ValueError):
            continue  # ended meanwhile, or not ours to read
    return {name: pids for name, pids in found.items() if pids}


def spinner_turning(x, window, log_dir, name):
    """True once two shots of the scan page's spinner differ: its animation is running."""
    first = shot(x, window, log_dir, name).crop(SCAN_SPINNER)
    return wait_until(lambda: shot(x, window, log_dir, name).crop(SCAN_SPINNER).tobytes() != first.tobytes(), 10,
                      interval=0.1, what="the scan page's spinner to turn")


def animated(prefix, proc, log_path):
    pids = {"process": [proc.pid], **wine_side_processes(prefix, proc.pid)}
    time.sleep(2)  # past the first frames, which build the target and load the pictures
    figures = frame_counter.while_animating(log_path, ANIMATED_SECONDS, pids)
    # Wine's side is small beside the process's own (a few per cent); this total shows it.
    if figures["frames"]:
        figures["all_cpu_ms_per_frame"] = round(sum(figures[f"{name}_cpu_ms_per_frame"] for name in pids), 2)
    return figures


def scan_page_animated(shop, x, prefix, exe, log_dir, run):
    shop.reset()
    proc, window, log_path = open_counted(x, prefix, exe, log_dir, f"bench-scan-{run}")
    try:
        type_phone_and_submit(x, window, log_dir)
        wait_action(shop, "create_order")
        wait_until(lambda: orders(shop), 10, what="the order in the shop")
        wait_until(lambda: read_qr(x, window, log_dir, f"bench-scan-{run}"), 20, interval=0.3, what="the QR code")
        x.run("xdotool", "mousemove", "--window", str(window), *map(str, SCAN_OFF))
        spinner_turning(x, window, log_dir, f"bench-scan-{run}-spinner")
        figures = animated(prefix, proc, log_path)
        spinner_turning(x, window, log_dir, f"bench-scan-{run}-spinner")  # all the while
        return figures
    finally:
        stop(proc, x)


def bare_caret_blinking(x, prefix, bare, log_dir):
    log_path = os.path.join(log_dir, "bare-caret.wine.log")
    proc = start_counting_frames(x, prefix, bare, log_path, "--caret")
    try:
        x.wait_window("^bare caret window$", 60)
        return animated(prefix, proc, log_path)
    finally:
        stop(proc, x)


def test_caret_reference(x, wine_prefix, exe, log_dir):
    """What the least Direct2D window costs that presents a caret's two frames a blink: the
    reference of the home page's blinking caret."""
    bare = os.path.join(os.path.dirname(exe), "bare_spinner_window.exe")
    save("bare_caret_window", bare_caret_blinking(x, wine_prefix, bare, log_dir))


def bare_spinner_animated(x, prefix, bare, log_dir, run):
    log_path = os.path.join(log_dir, f"bare-spinner-{run}.wine.log")
    proc = start_counting_frames(x, prefix, bare, log_path)
    try:
        x.wait_window("^bare spinner window$", 60)
        return animated(prefix, proc, log_path)
    finally:
        stop(proc, x)


def test_scan_page_spinner(shop, x, wine_prefix, exe, log_dir):
    """CPU per presented frame and frames per second of the scan page while its spinner turns,
    against a bare Direct2D window that only turns a spinner, alternated run by run."""
    bare = os.path.join(os.path.dirname(exe), "bare_spinner_window.exe")
    program, reference = [], []
    for run in range(ANIMATED_RUNS):
        reference.append(bare_spinner_animated(x, wine_prefix, bare, log_dir, run))
        program.append(scan_page_animated(shop, x, wine_prefix, exe, log_dir, run))

    program_figures, reference_figures = medians(program), medians(reference)
    save("scan_page_spinner", {
        "program": program_figures,
        "bare_spinner_window": reference_figures,
        "ratio": ratio(program_figures, reference_figures, "process_cpu_ms_per_frame"),
        "ratio_all": ratio(program_figures, reference_figures, "all_cpu_ms_per_frame"),
        "program_runs": program,
        "bare_spinner_window_runs": reference,
    })


def ratio(program, reference, key):
    return round(program[key] / reference[key], 2) if program.get(key) and reference.get(key) else None


def medians(runs):
    """The median of each rate over the runs."""
    keys = {k for r in runs for k in r if k.endswith(("_per_frame", "_of_one_core", "_per_second"))}
    return {k: round(statistics.median(r[k] for r in runs if r.get(k) is not None), 2) for k in sorted(keys)
            if any(r.get(k) is not None for r in runs)}
