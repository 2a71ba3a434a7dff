"""Frames on demand: a window at rest presents (almost) nothing, a blinking caret costs its
blinks, a minimised window presents nothing, and what a buyer sees does not change. Frames are
counted by Wine itself (frame_counter). The measured figures go to frames-on-demand.json in the
log folder; only the limits are asserted."""

import json
import os
import time

import frame_counter
from frame_counter import cpu_seconds, open_counted, reports, stop
from harness import LEFT_PANEL, SUBMIT_BG, SUBMIT_SPOT, near, shot, wait_until
from test_purchase import PHONE_FIELD

AT_REST_SECONDS = 10
OFF_THE_PAGE = (600, 540)  # page background, away from every target of the demo home page


def at_rest(x, window, proc, log_path, seconds):
    return frame_counter.at_rest(x, window, proc, log_path, seconds, (SUBMIT_SPOT[0], SUBMIT_SPOT[1] + 10),
                                 OFF_THE_PAGE)


def record(log_dir, name, figures):
    path = os.path.join(log_dir, "frames-on-demand.json")
    saved = json.load(open(path)) if os.path.exists(path) else {}
    saved[name] = figures
    with open(path, "w") as f:
        json.dump(saved, f, indent=1)
    print(name, figures)


def test_the_home_page_at_rest_draws_at_most_one_frame_a_second(shop, x, wine_prefix, exe, log_dir):
    proc, window, log_path = open_counted(x, wine_prefix, exe, log_dir, "rest-home")
    try:
        figures = at_rest(x, window, proc, log_path, AT_REST_SECONDS)
        record(log_dir, "home page at rest", figures)
        assert proc.poll() is None, "the program ended while at rest"
        assert figures["frames"] <= figures["seconds"], figures
        # The page is still there and still answers the pointer.
        hover = tuple(min(255, round(c * 1.08)) for c in SUBMIT_BG)
        wait_until(lambda: near(shot(x, window, log_dir, "rest-hover").getpixel(SUBMIT_SPOT), hover, 2), 5,
                   interval=0.05, what="the button to light up")
    finally:
        stop(proc, x)


def test_a_blinking_caret_draws_at_most_four_frames_a_second(shop, x, wine_prefix, exe, log_dir):
    proc, window, log_path = open_counted(x, wine_prefix, exe, log_dir, "rest-caret")
    try:
        x.click(window, *PHONE_FIELD)
        # The caret blinks: it is seen both drawn and gone within a second or two.
        caret_column = []

        def caret_seen(drawn):
            def check():
                image = shot(x, window, log_dir, "rest-caret-blink")
                dark = any(max(image.getpixel((px, 215))) < 0x40 for px in range(352, 868))
                caret_column.append(dark)
                return dark == drawn
            return check
        wait_until(caret_seen(True), 5, interval=0.05, what="the caret to be drawn")
        wait_until(caret_seen(False), 5, interval=0.05, what="the caret to blink off")

        figures = at_rest(x, window, proc, log_path, AT_REST_SECONDS)
        record(log_dir, "home page, caret blinking", figures)
        assert figures["frames"] <= 4 * figures["seconds"], figures
        assert figures["frames"] >= figures["seconds"], ("the caret stopped blinking", figures)
    finally:
        stop(proc, x)


def test_no_frames_are_presented_while_the_window_is_minimised(shop, x, wine_prefix, exe, log_dir):
    """With the caret blinking the window asks for frames; minimised through the window menu
    (Alt+Space, n) it presents none, and restored (Alt+Space, r) it draws the page again."""
    proc, window, log_path = open_counted(x, wine_prefix, exe, log_dir, "minimised")
    try:
        x.click(window, *PHONE_FIELD)
        before = len(reports(log_path))
        wait_until(lambda: len(reports(log_path)) >= before + 2, 20, interval=0.2,
                   what="frames to be presented while the caret blinks")

        x.key(window, "alt+space")
        time.sleep(1)
        x.run("xdotool", "key", "n")  # "Minimize"
        time.sleep(3)  # the frames of the menu and of the minimising itself
        minimised = len(reports(log_path))
        cpu_before, t_before = cpu_seconds(proc.pid), time.monotonic()
        time.sleep(5)
        cpu_after, t_after = cpu_seconds(proc.pid), time.monotonic()
        assert len(reports(log_path)) == minimised, "frames were presented while minimised"
        record(log_dir, "minimised", {"seconds": round(t_after - t_before, 2),
                                      "cpu_percent_of_one_core": round(100 * (cpu_after - cpu_before) /
                                                                       (t_after - t_before), 1)})

        x.key(window, "alt+space")
        time.sleep(1)
        x.run("xdotool", "key", "r")  # "Restore"
        wait_until(lambda: len(reports(log_path)) >= minimised + 2, 30, interval=0.2,
                   what="frames after the window was restored")
        image = shot(x, window, log_dir, "minimise-restored")
        assert near(image.getpixel((10, 300)), LEFT_PANEL) and near(image.getpixel(SUBMIT_SPOT), SUBMIT_BG)
        assert proc.poll() is None
    finally:
        stop(proc, x)
