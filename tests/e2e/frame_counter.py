"""Frames presented by the program, counted by Wine itself: its "fps" channel reports the
presentation rate at a present at most every 1.5 s, and with "timestamp" each report carries
the time it was made, so the frames between two reports are the rate times the time between
them. The measured program is the ordinary one. CPU time comes from /proc."""

import os
import re
import subprocess

import harness

_REPORT = re.compile(r"^([0-9]+\.[0-9]+):.*trace:fps:wined3d_cs_exec_present \S+ @ approx ([0-9.]+)fps", re.M)


def start_counting_frames(x, prefix, exe, log_path):
    """Starts the program with Wine's presentation counter on; its reports go to log_path."""
    x.run("xdotool", "mousemove", "0", "0")
    env = harness.wine_setup.wine_env(prefix, x.display, debug="-all,+timestamp,+fps")
    with open(log_path, "wb") as err:
        return subprocess.Popen([harness.wine_setup.WINE, exe], env=env, stdin=subprocess.DEVNULL,
                                stdout=err, stderr=err, cwd=os.path.dirname(exe))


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
    """User and system CPU time of a process so far."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
