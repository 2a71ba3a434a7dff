#!/usr/bin/python3
"""The end-to-end tests in parallel workers: `./run test` runs them so.

    /usr/bin/python3 tests/e2e/run_parallel.py [--workers N] [TEST FILE...]

Each worker is one pytest session over a share of the test files, in a network namespace of
its own (`unshare --net`, loopback up): its demo shop listens on the program's built-in port,
18080, beside the other workers' shops. Each has its own Xvfb (wine_setup.start_xvfb picks a
free display number) and its own Wine prefix, a copy of build/e2e/wineprefix, so no two
workers share state. The files are dealt to the workers by their durations
(tests/e2e/durations.json, seconds a file; a file missing there counts as the mean), longest
first, each to the worker with the least so far.

Logs: build/e2e/logs/<start time>/worker-<k>/ per worker, with its pytest output (pytest.out)
and its measured file durations (durations.json). A failed worker's summary and where its logs
are is printed at the end, and the exit code is 1.

Environment: E2E_WORKERS (default 2) when --workers is not given; SHOPFRONT_EXE and
SHOPFRONT_HTTPS_EXE as for pytest (a relative path from where this script is started).
Needs root (a network namespace) and `ip` (iproute2).
"""

import argparse
import datetime
import glob
import json
import os
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tools", "demo-shop"))

import wine_setup  # noqa: E402

E2E_BUILD = os.path.join(REPO, "build", "e2e")
DURATIONS = os.path.join(HERE, "durations.json")
KEEP_LOG_DIRS = 10
PROGRAM_VARIABLES = ("SHOPFRONT_EXE", "SHOPFRONT_HTTPS_EXE")
# Brings the namespace's loopback up, then runs the worker's command.
IN_OWN_NETWORK = ["unshare", "--net", "--", "sh", "-c", 'ip link set lo up && exec "$0" "$@"']


def deal(files, durations, workers):
    """The files in `workers` groups of about equal total duration (longest first, each to the
    group with the least so far)."""
    known = [durations[f] for f in files if f in durations]
    default = sum(known) / len(known) if known else 60.0
    groups = [[] for _ in range(min(workers, len(files)))]
    totals = [0.0] * len(groups)
    for f in sorted(files, key=lambda f: (-durations.get(f, default), f)):
        k = totals.index(min(totals))
        groups[k].append(f)
        totals[k] += durations.get(f, default)
    return groups, totals


def file_durations(junit_path):
    """Seconds per test file from pytest's JUnit report (setup, call and teardown of each test)."""
    seconds = {}
    for case in ElementTree.parse(junit_path).getroot().iter("testcase"):
        module = case.get("classname", "").split(".")[0]
        name = module + ".py"
        seconds[name] = round(seconds.get(name, 0.0) + float(case.get("time", 0)), 1)
    return seconds


def new_log_root():
    root = os.path.join(E2E_BUILD, "logs")
    os.makedirs(root, exist_ok=True)
    path = os.path.join(root, datetime.datetime.now().strftime("%Y%m%d-%H%M%S"))
    os.makedirs(path, exist_ok=True)
    for old in sorted(os.listdir(root))[:-KEEP_LOG_DIRS]:
        shutil.rmtree(os.path.join(root, old), ignore_errors=True)
    return path


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("files", nargs="*", help="test files (default: every tests/e2e/test_*.py)")
    p.add_argument("--workers", type=int, default=int(os.environ.get("E2E_WORKERS", "2")))
    p.add_argument("--update-durations", action="store_true",
                   help="write the measured file durations to tests/e2e/durations.json")
    args = p.parse_args()
    if os.geteuid() != 0:
        raise SystemExit("run_parallel.py: the workers' network namespaces need root")
    files = [os.path.basename(f) for f in args.files] or \
        sorted(os.path.basename(f) for f in glob.glob(os.path.join(HERE, "test_*.py")))
    with open(DURATIONS, encoding="utf-8") as f:
        durations = json.load(f)
    groups, totals = deal(files, durations, max(1, args.workers))

    # The workers start in tests/e2e: a program named relative to here is named by its whole path.
    programs = {name: os.path.abspath(os.environ[name]) for name in PROGRAM_VARIABLES if os.environ.get(name)}
    log_root = new_log_root()
    template = wine_setup.ensure_prefix(os.path.join(E2E_BUILD, "wineprefix"),
                                        log=os.path.join(log_root, "wineboot.log"))
    started = time.monotonic()
    workers = []
    for k, group in enumerate(groups, 1):
        log_dir = os.path.join(log_root, f"worker-{k}")
        os.makedirs(log_dir)
        prefix = os.path.join(E2E_BUILD, f"worker-{k}", "wineprefix")
        shutil.rmtree(prefix, ignore_errors=True)  # a fresh copy: no state from an earlier run
        env = dict(os.environ, **programs, E2E_LOG_DIR=log_dir, E2E_WINEPREFIX=prefix,
                   SHOPFRONT_WINEPREFIX_TEMPLATE=template)
        command = IN_OWN_NETWORK + [sys.executable, "-m", "pytest", "-q", "-rfE", "-p", "no:cacheprovider",
                                    "--durations=5", "--junitxml", os.path.join(log_dir, "junit.xml"), *group]
        out = open(os.path.join(log_dir, "pytest.out"), "wb")
        print(f"worker {k}: {' '.join(group)} (about {totals[k - 1]:.0f} s)", flush=True)
        workers.append((k, log_dir, subprocess.Popen(command, cwd=HERE, env=env, stdin=subprocess.DEVNULL,
                                                     stdout=out, stderr=subprocess.STDOUT), out))

    failed = []
    measured = {}
    for k, log_dir, proc, out in workers:
        code = proc.wait()
        out.close()
        with open(os.path.join(log_dir, "pytest.out"), encoding="utf-8", errors="replace") as f:
            output = f.read()
        summary = (output.strip().splitlines() or ["(no output)"])[-1]
        print(f"worker {k}: {summary} — ended after {time.monotonic() - started:.0f} s", flush=True)
        junit = os.path.join(log_dir, "junit.xml")
        if os.path.exists(junit):
            seconds = file_durations(junit)
            measured.update(seconds)
            with open(os.path.join(log_dir, "durations.json"), "w", encoding="utf-8") as f:
                json.dump(seconds, f, indent=1, sort_keys=True)
        if code != 0:
            failed.append((k, log_dir, output))

    for k, log_dir, output in failed:
        print(f"\n===== worker {k} failed; its logs: {log_dir}", flush=True)
        # From pytest's failure reports on: the tracebacks and the list of failed tests.
        start = output.find("= FAILURES =")
        if start < 0:
            start = output.find("= ERRORS =")
        text = output[output.rfind("\n", 0, start) + 1:] if start >= 0 else output[-20000:]
        print(text, flush=True)
    print("file durations (s): " + ", ".join(f"{f} {s:.0f}" for f, s in
                                               sorted(measured.items(), key=lambda item: -item[1])))
    if args.update_durations:
        durations.update(measured)
        with open(DURATIONS, "w", encoding="utf-8") as f:
            json.dump(durations, f, indent=1, sort_keys=True)
            f.write("\n")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
