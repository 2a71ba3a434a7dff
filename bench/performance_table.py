#!/usr/bin/env python3
"""Turns one run's figures into the performance table: the native benchmarks' JSON (Google
Benchmark), the Wine figures' JSON (bench/wine) and the size of the shipped program. Prints the
table and writes it, with the date and the machine, to docs/performance.md.

    performance_table.py BENCHMARKS.json WINE.json SHIPPED_EXE OUT.md
"""

import datetime
import json
import os
import platform
import subprocess
import sys


def by_name(benchmarks_json):
    with open(benchmarks_json) as f:
        return {b["name"]: b for b in json.load(f)["benchmarks"] if b.get("run_type", "iteration") == "iteration"}


def mb_per_s(entry):
    return entry["bytes_per_second"] / 1e6


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown CPU"


def wine_version():
    for wine in ("/usr/lib/wine/wine64", "wine64", "wine"):
        try:
            found = subprocess.run([wine, "--version"], capture_output=True, text=True, timeout=30).stdout.strip()
        except (OSError, subprocess.SubprocessError):
            continue
        if found:
            return found
    return "Wine not found"


def rows(bench, wine, exe_size):
    table = []

    def add(figure, value, reference):
        table.append((figure, value, reference))

    for sample, name in (("demo layout", "LayoutDemo"), ("5,000-block layout", "Layout5000")):
        parse, cjson = bench.get(f"BM_{name}_ParseLayoutDocument"), bench.get(f"BM_{name}_cJSONOnly")
        if parse and cjson:
            add(f"ParseLayoutDocument, {sample}", f"{mb_per_s(parse):.1f} MB/s",
                f"{mb_per_s(parse) / mb_per_s(cjson):.2f} × cJSON alone ({mb_per_s(cjson):.1f} MB/s)")
    for page in ("Home", "Scan", "Order"):
        entry = bench.get(f"BM_ComposeFrame_Demo{page}")
        if entry:
            add(f"ComposeFrame, demo {page.lower()} page", f"{entry['cpu_time'] / 1000:.1f} µs/frame",
                f"{entry['allocs/frame']:.0f} heap allocations per frame (headless surface)")
    turn = bench.get("BM_ComposeFrame_DemoScanSpinnerTurn")
    if turn:
        add("ComposeFrame, demo scan page, a frame of the spinner's square alone",
            f"{turn['cpu_time'] / 1000:.1f} µs/frame",
            f"{turn['allocs/frame']:.0f} heap allocations per frame (headless surface)")

    first = wine.get("start_to_first_frame")
    if first:
        add("start to first frame (Wine, median of 5)", f"{first['program_median_s']:.3f} s",
            f"{first['ratio']:.2f} × a bare Direct2D window ({first['bare_window_median_s']:.3f} s)")
    for key, what in (("home_at_rest", "home page at rest, 10 s"),
                      ("home_caret_blinking", "home page, caret blinking, 10 s")):
        rest = wine.get(key)
        if rest:
            reference = f"{rest['frames_per_second']:.2f} frames/s ({rest['frames']} frames in {rest['seconds']:.1f} s)"
            caret = wine.get("bare_caret_window")
            if key == "home_caret_blinking" and caret:
                reference += (f"; a bare Direct2D window blinking a caret: "
                              f"{caret['process_cpu_percent_of_one_core']:.1f} % of a core "
                              f"at {caret['frames_per_second']:.2f} frames/s")
            add(f"{what} (Wine)", f"{rest['cpu_percent_of_one_core']:.1f} % of a core", reference)
    spinner = wine.get("scan_page_spinner")
    if spinner and spinner["ratio"]:
        program, bare = spinner["program"], spinner["bare_spinner_window"]
        runs = len(spinner["program_runs"])
        add(f"scan page, spinner turning (Wine, median of {runs} × 10 s): CPU of the process",
            f"{program['process_cpu_ms_per_frame']:.1f} ms CPU/frame at {program['frames_per_second']:.2f} frames/s",
            f"{spinner['ratio']:.2f} × the bare spinner window ({bare['process_cpu_ms_per_frame']:.1f} ms/frame "
            f"at {bare['frames_per_second']:.2f} frames/s)")
    if spinner and spinner["ratio_all"]:
        program, bare = spinner["program"], spinner["bare_spinner_window"]
        add("the same, with wineserver, Wine's services and Xvfb",
            f"{program['all_cpu_ms_per_frame']:.1f} ms CPU/frame",
            f"{spinner['ratio_all']:.2f} × the bare spinner window ({bare['all_cpu_ms_per_frame']:.1f} ms/frame)")
    minimised = wine.get("minimised")
    if minimised:
        add("minimised, 10 s (Wine)", f"{minimised['cpu_percent_of_one_core']:.1f} % of a core", "no frames")

    stamp, copy = bench.get("BM_StampWin32Template/real_time"), bench.get("BM_CopySameBytes/real_time")
    if stamp and copy:
        add("stamping the i686 template", f"{stamp['real_time']:.1f} ms",
            f"{stamp['real_time'] / copy['real_time']:.2f} × a plain copy of the same bytes ({copy['real_time']:.1f} ms)")
    hundred = bench.get("BM_StampHundredProducts/iterations:3/real_time")
    if hundred:
        add("stamps per second (100 products)", f"{hundred['items_per_second']:.1f} /s", "one template, 100 outputs")
    if exe_size is not None:
        add("size of build/win32/shopfront.exe", f"{exe_size / 1024:.0f} KiB", f"{exe_size:,} bytes")
    return table


def markdown(table, stamp):
    lines = [
        "# Performance",
        "",
        "Written by `./run bench`: every figure comes from one run, each beside the reference it was",
        "measured against in that same run. Wine figures come from the shipped i686 build under Wine",
        "and Xvfb, where Direct2D draws in software, so a frame costs far more than on Windows.",
        "",
        "The spinner rows divide CPU time by the frames Wine presented over the same span, on the",
        "demo scan page (its loading animation turning, QR code up, pointer at rest) and on",
        "bench/bare_spinner (a 900 × 600 Direct2D window that draws a 40 × 40 spinner on every 16 ms",
        "tick). The process's CPU counts all its threads, Mesa's software rasteriser among them; the",
        "second row adds the prefix's wineserver and other Wine processes and the X server.",
        "",
        f"Measured {stamp}.",
        "",
        "| figure | value | compared with |",
        "|---|---|---|",
    ]
    lines += [f"| {figure} | {value} | {reference} |" for figure, value, reference in table]
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    benchmarks_json, wine_json, exe, out = sys.argv[1:]
    bench = by_name(benchmarks_json)
    wine = json.load(open(wine_json)) if os.path.exists(wine_json) else {}
    exe_size = os.path.getsize(exe) if os.path.exists(exe) else None
    machine = (f"{datetime.date.today().isoformat()} on {platform.node()}: {cpu_model()}, "
               f"{os.cpu_count()} cores, {platform.system()} {platform.release()}, {wine_version()}")
    text = markdown(rows(bench, wine, exe_size), machine)
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)
    print(text)


if __name__ == "__main__":
    main()
