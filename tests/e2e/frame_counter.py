"""Frames presented by the program, counted by Wine itself: its "fps" channel reports the
presentation rate at a present at most every 1.5 s, and with "timestamp" each report carries
the time it was made, so the frames between two reports are the rate times the time between
them. The measured program is the ordinary one. CPU time comes from /proc."""

import os
import re
import subprocess
import time

import harness
from harness import LEFT_PANEL, PRODUCT_NAME, near, shot, wait_until

_REPORT = re.compile(r"^([0-9]+\.[0-9]+):.*trace:fps:wined3d_cs_exec_present \S+ @ approx ([0-9.]+)fps", re.M)


def start_counting_frames(x, prefix, exe, log_path, *args):
    """Starts the program (with `args` on its command line) with Wine's presentation counter on;
    its reports go to log_path."""
    x.run("xdotool", "mousemove", "0", "0")
    env = harness.wine_setup.wine_env(prefix, x.display, debug="-all,+timestamp,+fps")
    with open(log_path, "wb") as err:
        return subprocess.Popen(harness.wine_setup.command(exe, *args), env=env, stdin=subprocess.DEVNULL,
                                stdout=err, stderr=err, cwd=os.path.dirname(exe))


def open_counted(x, prefix, exe, log_dir, name):
    """Starts the program with its frames counted and waits for its home page; returns the
    process, its window and the log of Wine's reports."""
    log_path = os.path.join(log_dir, f"{name}.wine.log")
    proc = start_counting_frames(x, prefix, exe, log_path)
    window = x.wait_window(re.escape(PRODUCT_NAME), 60, exact_name=PRODUCT_NAME)
    wait_until(lambda: near(shot(x, window, log_dir, name).getpixel((10, 300)), LEFT_PANEL), 60,
               interval=0.3, what="the home page to be drawn")
    return proc, window, log_path


def stop(proc, x):
    """Ends a program started by open_counted and waits for its window to go."""
    if proc.poll() is None:
        proc.kill()
        proc.wait(10)
    wait_until(lambda: not x.search("."), 15, what="the window to disappear")


def reports(log_path):
    """Every report so far: (seconds on Wine's clock, frames per second since the one before)."""
    with open(log_path, encoding="utf-8", errors="replace") as f:
        return [(float(m.group(1)), float(m.group(2))) for m in _REPORT.finditer(f.read())]


def frames_between(all_reports, start, end):
    """Frames presented from the report made at `start` to the one made at `end`."""
    frames = 0.0
    previous = None
    for at, rate in all_reports:
        if previous is not None and previous >= start and at <= end:
            frames += rate * (at - previous)
        previous = at
    return round(frames)


def cpu_seconds(pid):
    """User and system CPU time of a process (all its threads) so far."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def next_report(x, window, log_path, spot):
    """Moves the pointer to `spot` (a hover change: one frame), then waits for Wine's report,
    which comes with the first frame presented 1.5 s after the report before it. Returns its
    time."""
    count = len(reports(log_path))
    x.run("xdotool", "mousemove", "--window", str(window), *map(str, spot))
    return wait_until(lambda: len(reports(log_path)) > count and reports(log_path)[-1][0], 10, interval=0.05,
                      what="a report of Wine's")


def at_rest(x, window, proc, log_path, seconds, on_button, off_targets):
    """Frames presented and CPU used over `seconds` with the pointer off every target. The span
    runs from one report of Wine's to the next, so every frame in it is counted and no other:
    the pointer leaving a button (`on_button`, to `off_targets`) starts it, the pointer coming
    back ends it (that frame is taken off)."""
    x.run("xdotool", "mousemove", "--window", str(window), *map(str, on_button))
    time.sleep(1.6)
    start = next_report(x, window, log_path, off_targets)
    cpu_before, t_before = cpu_seconds(proc.pid), time.monotonic()
    time.sleep(seconds)
    cpu_after, t_after = cpu_seconds(proc.pid), time.monotonic()
    time.sleep(max(0.0, 1.6 - seconds))
    end = next_report(x, window, log_path, on_button)
    frames = max(0, frames_between(reports(log_path), start, end) - 1)
    return {
        "seconds": round(end - start, 2),
        "frames": frames,
        "frames_per_second": round(frames / (end - start), 2),
        "cpu_percent_of_one_core": round(100 * (cpu_after - cpu_before) / (t_after - t_before), 1),
        "load_average": os.getloadavg(),
    }


def while_animating(log_path, seconds, pids):
    """Frames presented and CPU used over about `seconds` by a window that presents frames by
    itself (an animation), so Wine reports every 1.5 s without help. The span runs from one
    report to the first one `seconds` later; the CPU time of each group of processes in `pids`
    (name: pids) is read as each of the two reports comes in, so it covers the same span."""
    def on_next_report():
        count = len(reports(log_path))
        at = wait_until(lambda: len(reports(log_path)) > count and reports(log_path)[-1][0], 10, interval=0.01,
                        what="a report of Wine's")
        return at, time.monotonic(), {name: sum(map(cpu_seconds, group)) for name, group in pids.items()}

    start, t_before, cpu_before = on_next_report()
    time.sleep(max(0.0, seconds - 1.5))
    end = start
    while end - start < seconds:
        end, t_after, cpu_after = on_next_report()
    frames = frames_between(reports(log_path), start, end)
    figures = {"seconds": round(end - start, 2), "frames": frames,
               "frames_per_second": round(frames / (end - start), 2)}
    for name in pids:
        used = cpu_after[name] - cpu_before[name]
        figures[f"{name}_cpu_percent_of_one_core"] = round(100 * used / (t_after - t_before), 1)
        figures[f"{name}_cpu_ms_per_frame"] = round(1000 * used / frames, 2) if frames else None
    figures["load_average"] = os.getloadavg()
    return figures
