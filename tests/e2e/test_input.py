"""The pointer, lists and keys as people use them, under Wine with real X input: a press on the
phone field released outside the window leaves no drag behind, a list opened while the order is
looked up goes away when the scan page comes, and keys pressed on the scan page leave the phone
number of the home page as it was.
"""

import time

from harness import open_home, wait_until
from test_faulty_shop import BACK_BUTTON, on_home_page
from test_purchase import PHONE, PHONE_FIELD, SUBMIT, VERSION_BOX, clipboard, orders, set_clipboard, wait_action

FIELD_RIGHT = (860, 215)  # inside the phone field, right of any text: the caret goes to the end
FIELD_LEFT = (356, 215)   # inside the field, left of any text: the start
BESIDE_FIELDS = (700, 40)  # the page's title: no field, no button


def program_windows(x):
    """The windows shown on the screen (the program is the only one running): the main window
    and any popup list, which has no title but a window class."""
    out = x.run("xdotool", "search", "--onlyvisible", "--class", ".", check=False)
    return set(int(w) for w in out.split())


def test_press_released_outside_the_window_leaves_no_drag(shop, start_app, x, log_dir):
    app, window, _ = open_home(start_app, x, log_dir, "capture")
    x.click(window, *PHONE_FIELD)
    x.key(window, "1", "2", "3")

    left, top, width, height = x.geometry(window)
    screen_w, screen_h = (int(v) for v in x.run("xdotool", "getdisplaygeometry").split())
    outside = (left + width + 40, top + 40) if left + width + 40 < screen_w else (max(left - 40, 0), top + 40)
    assert not (left <= outside[0] < left + width and top <= outside[1] < top + height)

    # Press at the end of the text, leave the window with the button down and release it there.
    x.run("xdotool", "mousemove", "--window", str(window), *map(str, FIELD_RIGHT), "mousedown", "1")
    time.sleep(0.3)
    x.run("xdotool", "mousemove", *map(str, outside))
    time.sleep(0.3)
    x.run("xdotool", "mouseup", "1")
    time.sleep(0.3)
    # Back over the start of the text with no button down: a drag still going on would select.
    x.run("xdotool", "mousemove", "--window", str(window), *map(str, FIELD_LEFT))
    time.sleep(0.5)

    # A click beside the fields takes the focus away (and brings the keyboard back to the window
    # under Wine); Tab, Tab, Tab gives it back to the phone field after the service button and the
    # version dropdown. A typed
    # digit then goes to the caret at the end, where the press put it; a selection grown by a
    # drag still going on would have been replaced by it.
    x.click(window, *BESIDE_FIELDS)
    set_clipboard(x, "")
    x.key(window, "Tab", "Tab", "Tab", "9", "ctrl+a", "ctrl+c")
    wait_until(lambda: clipboard(x) == "1239", 10, interval=0.2,
               what=f"the field to hold 1239 (clipboard: {clipboard(x)!r})")
    assert app.running()


def test_list_opened_during_the_lookup_closes_when_the_scan_page_comes(shop, start_app, x, log_dir):
    # The lookup answers late, so the home page stays a while with the lookup under way.
    shop.control(delay=4, delay_actions=["check_order"])
    app, window, _ = open_home(start_app, x, log_dir, "list-during-lookup")
    x.click(window, *PHONE_FIELD)
    x.key(window, *PHONE)
    x.click(window, *SUBMIT)
    wait_action(shop, "check_order")

    x.click(window, *VERSION_BOX)
    with_list = wait_until(lambda: (lambda ws: ws if len(ws) == 2 else None)(program_windows(x)), 10,
                           interval=0.2, what="the popup list next to the main window")
    assert window in with_list
    assert "create_order" not in [e["action"] for e in shop.requests()]  # still the home page

    wait_action(shop, "create_order", timeout=30)
    wait_until(lambda: program_windows(x) == {window}, 10, interval=0.2,
               what="the popup list to be hidden on the scan page")
    assert app.running()


def test_keys_on_the_scan_page_leave_the_phone_number_alone(shop, start_app, x, log_dir):
    app, window, _ = open_home(start_app, x, log_dir, "keys-elsewhere")
    # Submitted with Enter, the phone field keeps the keyboard focus into the scan page.
    x.click(window, *PHONE_FIELD)
    x.key(window, *PHONE, "Return")
    wait_action(shop, "check_order")
    submitted = time.monotonic()  # the submit came before its lookup reached the shop
    wait_action(shop, "create_order")
    wait_until(lambda: orders(shop), 10, what="the order in the shop")

    # The field is not on this page: these keys edit nothing.
    x.key(window, "BackSpace", "BackSpace", "BackSpace", "9", "9", "9")
    time.sleep(0.5)
    x.click(window, *BACK_BUTTON)
    wait_until(lambda: on_home_page(x, window, log_dir), 15, interval=0.3, what="the home page after going back")

    # The next submit (after the 3 s that absorb a repeated one) asks about the number typed.
    time.sleep(max(0.0, submitted + 3.5 - time.monotonic()))
    x.click(window, *SUBMIT)
    lookups = wait_action(shop, "check_order", count=2)
    assert [p["phone"] for p in lookups] == [PHONE, PHONE]
    assert app.running()
