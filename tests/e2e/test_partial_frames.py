"""Frames that redraw only what moves: while the spinner turns on the scan page, or the caret
blinks on the home page, the window redraws only their squares over what it kept. What the buyer
sees must be what a whole frame draws, pixel for pixel, outside the moving part: each test takes
the window as the partial frames left it, makes the program draw a whole frame (the pointer
lighting a button up and leaving it again), and compares."""

import time

from PIL import ImageChops

from harness import SUBMIT_SPOT, open_home, shot, wait_until
from test_purchase import PHONE_FIELD, reach_scan_page

OFF_EVERY_TARGET = (600, 560)  # page background below every target, on every page
SCAN_BACK_BUTTON = (410, 489)  # the scan page's back button: x 350..470, y 470..508
SPINNER_BOX = (630, 350, 652, 372)  # the scan page's waiting spinner block


def outside(image, box):
    """The image with `box` painted over in one colour, so that what moves there is not compared."""
    covered = image.copy()
    covered.paste((255, 0, 255), box)
    return covered


def changed_box(a, b):
    """The bounding box of the pixels that differ between two pictures, or None."""
    return ImageChops.difference(a.convert("RGB"), b.convert("RGB")).getbbox()


def whole_frame(x, window, button):
    """The pointer lights a button up and leaves it: two whole frames."""
    x.run("xdotool", "mousemove", "--window", str(window), *map(str, button))
    time.sleep(0.5)
    x.run("xdotool", "mousemove", "--window", str(window), *map(str, OFF_EVERY_TARGET))
    time.sleep(0.5)


def test_the_turning_spinner_leaves_the_scan_page_as_a_whole_frame_draws_it(shop, start_app, x, log_dir):
    _, window, _ = reach_scan_page(shop, start_app, x, log_dir, "partial-scan")
    x.run("xdotool", "mousemove", "--window", str(window), *map(str, OFF_EVERY_TARGET))
    time.sleep(2)  # only the spinner asks for frames now

    turning = [shot(x, window, log_dir, f"partial-scan-{i}") for i in range(6)]
    moved = [changed_box(turning[0], later) for later in turning[1:]]
    assert any(moved), "the spinner did not turn"
    for box in moved:
        if box:
            left, top, right, bottom = box
            assert (left >= SPINNER_BOX[0] and top >= SPINNER_BOX[1] and right <= SPINNER_BOX[2]
                    and bottom <= SPINNER_BOX[3]), f"a frame changed {box}, outside the spinner"

    whole_frame(x, window, SCAN_BACK_BUTTON)
    redrawn = shot(x, window, log_dir, "partial-scan-whole")
    difference = changed_box(outside(turning[-1], SPINNER_BOX), outside(redrawn, SPINNER_BOX))
    assert difference is None, f"the kept page differs from a whole frame in {difference}"


def test_the_blinking_caret_leaves_the_home_page_as_a_whole_frame_draws_it(start_app, shop, x, log_dir):
    _, window, _ = open_home(start_app, x, log_dir, "partial-caret")
    x.click(window, *PHONE_FIELD)
    x.key(window, "1", "3", "8")
    x.run("xdotool", "mousemove", "--window", str(window), *map(str, OFF_EVERY_TARGET))
    time.sleep(1.5)  # only the caret asks for frames now

    # Two pictures of the caret's two states: what differs between them is the caret alone.
    pictures = []

    def both_states():
        pictures.append(shot(x, window, log_dir, "partial-caret-blink"))
        return any(changed_box(pictures[0], p) for p in pictures[1:])
    wait_until(both_states, 5, interval=0.1, what="the caret to blink")
    kept = pictures[-1]
    left, top, right, bottom = changed_box(pictures[0], kept)
    assert right - left <= 6 and bottom - top <= 32, f"a blink changed {(left, top, right, bottom)}"
    caret = (left - 2, top - 2, right + 2, bottom + 2)

    whole_frame(x, window, SUBMIT_SPOT)
    redrawn = shot(x, window, log_dir, "partial-caret-whole")
    difference = changed_box(outside(kept, caret), outside(redrawn, caret))
    assert difference is None, f"the kept page differs from a whole frame in {difference}"
