#!/usr/bin/python3
"""Runs a unit_tests program as SHARDS processes at once (gtest's own sharding), each with a
time limit: unit_tests.py PROGRAM [SHARDS] [SECONDS] (default: one a core, 1800 s).

A Windows program (PROGRAM ending in .exe, the i686 build's) runs under 32-bit Wine in the
prefix build/unit-tests-wineprefix, made on its first run (outside the build folders: its drive
Z: links to /), without the tests listed in tests/unit/skipped_under_wine.txt (each printed with
its reason).

One process a shard instead of one a test: under ASan and TSan the start of the program (its
shadow memory, the sanitizer runtime) costs more than most tests, and ctest starts one for each
of about 800 tests. Each shard's full output goes to PROGRAM.shard-<i>.log; for a failed shard
the failed tests (from `[ RUN      ]` to their `[  FAILED  ]`), or the test that was running
when the process died or ran out of time with everything it wrote, are printed, with the log's
path.
"""

import os
import re
import subprocess
import sys
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(REPO, "tools", "demo-shop"))
import wine_setup  # noqa: E402  (lives beside the demo shop)

RUN = re.compile(r"^\[ RUN      \] (\S+)")
ENDED = re.compile(r"^\[ {7}OK \]|^\[  FAILED  \]|^\[  SKIPPED \]")
# A test's own result line: its time last, and for a parameterised test its parameter between.
FAILED = re.compile(r"^\[  FAILED  \] ([^\s,]+)(?:, where .*)? \(\d+ ms\)$")

WINE32 = "/usr/lib/wine/wine"  # wine32:i386, the loader of 32-bit programs
SKIPPED_UNDER_WINE = os.path.join(REPO, "tests", "unit", "skipped_under_wine.txt")
WINE_PREFIX = os.path.join(REPO, "build", "unit-tests-wineprefix")


def failure_blocks(lines):
    """The output of each failed test, and of the test that did not end (a crash or a hang)."""
    blocks, block = [], None
    for line in lines:
        if RUN.match(line):
            block = [line]
            continue
        if block is not None:
            block.append(line)
            if ENDED.match(line):
                if FAILED.match(line):
                    blocks.append(block)
                block = None
    if block is not None:  # the process ended inside this test
        blocks.append(block)
    return blocks


def skipped_under_wine(path=SKIPPED_UNDER_WINE):
    """(test name or gtest pattern, why) for each line of the list: the name, then the reason."""
    skips = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            name, _, why = line.partition(" ")
            if not why.strip():
                raise ValueError(f"{path}: {name} is skipped without a reason")
            skips.append((name, why.strip()))
    return skips


def command_and_env(program, skips, prefix=WINE_PREFIX):
    """How a shard starts the program: natively, or a Windows program under 32-bit Wine without
    the skipped tests."""
    command, env = [program, "--gtest_color=no"], dict(os.environ)
    if program.endswith(".exe"):
        prefix = wine_setup.ensure_prefix(prefix, log=program + ".wineboot.log")
        env = wine_setup.wine_env(prefix)
        command = [WINE32, *command]
        if skips:
            command.append("--gtest_filter=-" + ":".join(name for name, _ in skips))
    return command, env


def main():
    program = os.path.abspath(sys.argv[1])
    shards = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count() or 2
    limit = float(sys.argv[3]) if len(sys.argv) > 3 else 1800
    skips = skipped_under_wine() if program.endswith(".exe") else []
    for name, why in skips:
        print(f"skipped under Wine: {name}: {why}")
    command, base_env = command_and_env(program, skips)
    started = time.monotonic()
    running = []
    for index in range(shards):
        log_path = f"{program}.shard-{index}.log"
        log = open(log_path, "wb")
        env = dict(base_env, GTEST_TOTAL_SHARDS=str(shards), GTEST_SHARD_INDEX=str(index))
        proc = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                stdout=log, stderr=subprocess.STDOUT, cwd=os.path.dirname(program))
        running.append((index, proc, log, log_path))

    failed = 0
    passed = 0
    for index, proc, log, log_path in running:
        try:
            code = proc.wait(max(1.0, limit - (time.monotonic() - started)))
            timed_out = False
        except subprocess.TimeoutExpired:
            proc.kill()
            code = proc.wait()
            timed_out = True
        log.close()
        with open(log_path, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
        passed += sum(1 for line in lines if line.startswith("[       OK ]"))
        if code == 0:
            continue
        failed += 1
        why = f"ran out of its {limit:.0f} s" if timed_out else f"exit code {code}"
        print(f"== shard {index + 1} of {shards} failed ({why}); its whole output: {log_path}")
        blocks = failure_blocks(lines)
        for block in blocks:
            print("\n".join(block))
        if not blocks:  # failed outside any test (at start, or at exit: a leak report)
            print("\n".join(lines[-200:]))
        names = [m.group(1) for m in map(FAILED.match, lines) if m]
        if names:
            print(f"== failed in shard {index + 1}: {' '.join(names)}")
    print(f"{passed} tests passed in {shards} shards, {time.monotonic() - started:.0f} s"
          + (f"; {failed} shards failed" if failed else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
