"""The purchase against a misbehaving shop. One program run per fault walks through the whole
purchase and the shop switches the fault onto each action in turn, at run time:

  1. check_order and create_order (and the scan page's remote picture, from here to step 2):
     the lookup gives up, the scan page shows no order, the buyer goes back and buys with
     another number (the first one is kept from buying again for a minute);
  2. the QR picture of the new order (its matrix is malformed, so the picture is fetched);
  3. check_pay, polled while the scan page shows the order;
  4. order_info, after the payment.

After each step the fault goes off and the program must carry on: the remote picture and the
payment status are asked again, the order details load. Throughout, the window must keep
painting and answering input (the pointer over the customer-service button lights it up), the
order number on the scan page must stay the same pixels, and the peak working set of the
program (VmHWM of its Wine process) must stay bounded. Of each 1 GB reply the shop may send
little: the program gives up on a reply whose length is past its limit at the headers. The run
with the hanging shop ends by closing the window while order_info hangs; the process must end
within 2 s.

A refusal closes the shop's port, which refuses every action at once, so its walk leaves out
the steps that need the shop for something else meanwhile (the QR picture, right after the
creation, and order_info, right after a payment status). The shop going away during the
payment polling and coming back has its own test.

Every run appends its figures (peak working set, exit time) to fault-figures.jsonl in the log
folder.
"""

import json
import os
import time

import pytest

from harness import PAGE_BG, SUBMIT_BG, SUBMIT_SPOT, near, open_home, shot, wait_until
from test_purchase import CARD_COLOUR, CARD_TEXT, PHONE_FIELD, SUBMIT, orders, read_qr

PHONES = ("13800138001", "13800138002")
BACK_BUTTON = (410, 489)          # the scan page's "返回"
SCAN_ORDER_NO = (350, 332, 610, 354)  # the scan page's order number line
SERVICE_BUTTON = (160, 460)       # the left panel's customer-service button, on every page
SERVICE_SPOT = (36, 448)          # inside that button, clear of its text and icon
AWAY_FROM_BUTTONS = (160, 560)    # the left panel below the button
MEMORY_LIMIT_KB = 200 * 1024      # growth of the peak working set over the home page's
HUGE_REPLY_CUT_BYTES = 64 << 20   # what the shop may send of a 1 GB reply (socket buffers included)

# Time-outs of the program's requests, in seconds.
TIMEOUTS = {"check_order": 10, "create_order": 15, "check_pay": 8, "order_info": 8,
            "qr_picture": 10, "remote_picture": 10}
LOOKUP_GIVES_UP_S = 8

ALL_STEPS = {"check_order", "create_order", "remote_picture", "qr_picture", "check_pay", "order_info"}

# name: (the shop settings that put the fault on these actions, the actions it is tried on)
FAULTS = {
    "hang": (lambda actions: {"hang": True, "hang_actions": actions}, ALL_STEPS),
    "status_500": (lambda actions: {"fail_actions": actions}, ALL_STEPS),
    "html_page": (lambda actions: {"non_json": actions}, ALL_STEPS),
    "truncated_json": (lambda actions: {"truncated": actions}, ALL_STEPS),
    "dropped_connection": (lambda actions: {"drop": True, "drop_actions": actions}, ALL_STEPS),
    "body_of_1_gb": (lambda actions: {"huge": actions}, ALL_STEPS),
    "refused": (lambda actions: {"away": True},
                {"check_order", "create_order", "remote_picture", "check_pay"}),
}
NO_FAULT = {"hang": False, "hang_actions": [], "fail_actions": [], "non_json": [], "truncated": [],
            "drop": False, "drop_actions": [], "huge": [], "away": False, "release_hung": True}


# ----- what every step checks -----

def peak_working_set_kb(app):
    with open(f"/proc/{app.proc.pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise AssertionError("no VmHWM for the program's process")


def assert_answers_input(x, window, log_dir, name):
    """The window paints and takes input: the service button lights up under the pointer and
    goes back when the pointer leaves."""
    def pixel(tag):
        return shot(x, window, log_dir, f"{name}-{tag}").getpixel(SERVICE_SPOT)
    x.run("xdotool", "mousemove", "--window", str(window), *map(str, AWAY_FROM_BUTTONS))
    time.sleep(0.3)
    plain = pixel("plain")
    x.run("xdotool", "mousemove", "--window", str(window), *map(str, SERVICE_BUTTON))
    wait_until(lambda: not near(pixel("hover"), plain, 2), 10, interval=0.3,
               what=f"the service button to light up under the pointer ({name})")
    x.run("xdotool", "mousemove", "--window", str(window), *map(str, AWAY_FROM_BUTTONS))
    wait_until(lambda: near(pixel("left"), plain, 2), 10, interval=0.3,
               what=f"the service button to go back when the pointer leaves ({name})")


def order_line(x, window, log_dir, name):
    return shot(x, window, log_dir, name).crop(SCAN_ORDER_NO)


def ink(image):
    """How many pixels of a strip of the scan page are not its background."""
    return sum(n for n, colour in image.getcolors(maxcolors=1 << 20) if not near(colour, PAGE_BG, 24))


def count(shop, action, since=0):
    return len([e for e in shop.requests(path=None)[since:] if e["action"] == action])


def wait_count(shop, action, n, since, timeout):
    wait_until(lambda: count(shop, action, since) >= n, timeout, interval=0.3,
               what=f"{n} {action} request(s)")


def log_position(shop):
    return len(shop.requests(path=None))


def on_scan_page(x, window, log_dir):
    # The home page's submit button is gone, and the back button's frame is drawn.
    image = shot(x, window, log_dir, "page")
    return not near(image.getpixel(SUBMIT_SPOT), SUBMIT_BG) and not near(image.getpixel((352, 489)), PAGE_BG)


def on_home_page(x, window, log_dir):
    return near(shot(x, window, log_dir, "page").getpixel(SUBMIT_SPOT), SUBMIT_BG)


def ended_huge_replies(shop, at_least):
    """The bytes the shop sent of each 1 GB reply that has ended, once at least that many have."""
    sent = shop.state()["huge_bytes_sent"]
    return sent if len(sent) >= at_least else None


def record_figures(log_dir, **figures):
    with open(os.path.join(log_dir, "fault-figures.jsonl"), "a", encoding="utf-8") as f:
        f.write(json.dumps(figures) + "\n")


def close_window(x, app, window):
    """Alt+F4 on the window; the seconds until the process has ended."""
    x.run("xdotool", "mousemove", "--window", str(window), *map(str, AWAY_FROM_BUTTONS))
    x.focus(window)
    started = time.monotonic()
    x.run("xdotool", "key", "--clearmodifiers", "alt+F4")
    app.wait_exit(30)
    return time.monotonic() - started


# ----- the walk -----

@pytest.mark.parametrize("fault", list(FAULTS))
def test_purchase_survives_the_fault_on_each_action(fault, shop, start_app, x, log_dir):
    fault_on, targets = FAULTS[fault]

    def switch(*actions):
        shop.control(**NO_FAULT)
        chosen = [a for a in actions if a in targets]
        if chosen:
            shop.control(**fault_on(chosen))
        return chosen

    shop.control(qr_matrix="malformed", remote_picture=True, delivery="card")
    app, window, _ = open_home(start_app, x, log_dir, f"{fault}-home")
    home_peak = peak_working_set_kb(app)
    name = f"fault-{fault}"
    hanging = fault == "hang"
    refused = fault == "refused"

    # 1. check_order, create_order and the remote picture.
    start = log_position(shop)
    switch("check_order", "create_order", "remote_picture")
    x.click(window, *PHONE_FIELD)
    x.key(window, *PHONES[0])
    x.click(window, *SUBMIT)
    if not refused:
        wait_count(shop, "check_order", 1, start, 20)
    assert_answers_input(x, window, log_dir, f"{name}-lookup")
    wait_until(lambda: on_scan_page(x, window, log_dir), LOOKUP_GIVES_UP_S + 15, interval=0.5,
               what="the scan page after the lookup")
    if not refused:
        wait_count(shop, "create_order", 1, start, 20)
    # The creation fails, by its time-out when the shop never answers.
    time.sleep(TIMEOUTS["create_order"] + 1 if hanging else 3)
    assert_answers_input(x, window, log_dir, f"{name}-creation")
    no_order = ink(order_line(x, window, log_dir, f"{name}-no-order"))

    # 2. The QR picture of a new order, bought with another number. A refusal would refuse the
    # purchase too, so with it the step runs without a fault.
    step2_faults = ("qr_picture", "remote_picture") if "qr_picture" in targets else ()
    switch(*step2_faults)
    x.click(window, *BACK_BUTTON)
    wait_until(lambda: on_home_page(x, window, log_dir), 15, interval=0.3, what="the home page after going back")
    x.click(window, *PHONE_FIELD)
    x.key(window, "ctrl+a", *PHONES[1])  # the typed number replaces the selected one
    step2 = log_position(shop)
    x.click(window, *SUBMIT)
    order = wait_until(lambda: [o for o in orders(shop) if o["phone"] == PHONES[1]], 40,
                       what="the order of the second number")[-1]
    wait_until(lambda: ink(order_line(x, window, log_dir, f"{name}-order")) > no_order + 100, 20,
               interval=0.5, what="the order number on the scan page")
    time.sleep(0.5)
    shown = order_line(x, window, log_dir, f"{name}-order")
    if "qr_picture" in targets:
        wait_count(shop, "qr_picture", 1, step2, 10)
        if hanging:
            time.sleep(TIMEOUTS["qr_picture"] + 1)
        assert read_qr(x, window, log_dir, f"{name}-no-qr") is None, "a QR code shows from a faulty picture reply"
    if step2_faults:
        # Asked again after its cool-down, and failing again.
        wait_count(shop, "remote_picture", 2, start, TIMEOUTS["remote_picture"] * 2 + 15)
    assert_answers_input(x, window, log_dir, f"{name}-pictures")
    back = log_position(shop) if step2_faults else step2
    switch()
    # The remote picture is asked again once the shop answers.
    wait_count(shop, "remote_picture", 1, back, TIMEOUTS["remote_picture"] + 10)

    # 3. check_pay.
    step3 = log_position(shop)
    switch("check_pay")
    if refused:
        time.sleep(6)
    else:
        # The second poll comes only after the first has failed (by its time-out when hung).
        wait_count(shop, "check_pay", 2, step3, TIMEOUTS["check_pay"] * 2 + 10)
    assert_answers_input(x, window, log_dir, f"{name}-polling")
    assert order_line(x, window, log_dir, f"{name}-order-polled") == shown, "the order number changed"
    back = log_position(shop)
    switch()
    wait_count(shop, "check_pay", 1, back, TIMEOUTS["check_pay"] + 10)
    polled = {e["params"].get("order_no") for e in shop.requests(path=None)[step3:] if e["action"] == "check_pay"}
    assert polled == {order["order_no"]}, polled
    assert order_line(x, window, log_dir, f"{name}-order-resumed") == shown, "the order number changed"

    # 4. order_info after the payment.
    step4 = log_position(shop)
    switch("order_info")
    shop.control(pay=order["order_no"])
    back = step4
    if "order_info" in targets:
        wait_count(shop, "order_info", 2, step4, TIMEOUTS["order_info"] * 2 + 20)
        assert_answers_input(x, window, log_dir, f"{name}-details")
        back = log_position(shop)
    peak = peak_working_set_kb(app)
    if hanging:
        # The window closes while order_info hangs.
        exit_s = close_window(x, app, window)
        record_figures(log_dir, fault=fault, home_peak_kb=home_peak, peak_kb=peak, exit_during_hang_s=round(exit_s, 2))
        assert peak - home_peak < MEMORY_LIMIT_KB, (home_peak, peak)
        assert exit_s < 2.0, f"the program took {exit_s:.2f} s to end after its window closed"
        return
    switch()
    wait_count(shop, "order_info", 1, back, 20)
    asked = {e["params"].get("order_no") for e in shop.requests(path=None)[step4:] if e["action"] == "order_info"}
    assert asked == {order["order_no"]}, asked

    def card_drawn():
        image = shot(x, window, log_dir, f"{name}-order-page").crop(CARD_TEXT)
        return any(near(colour, CARD_COLOUR, 8) for _, colour in image.getcolors(maxcolors=1 << 20))
    wait_until(card_drawn, 30, interval=0.5, what="the card content on the order page")
    assert_answers_input(x, window, log_dir, f"{name}-order-page")
    peak = peak_working_set_kb(app)
    exit_s = close_window(x, app, window)
    figures = dict(fault=fault, home_peak_kb=home_peak, peak_kb=peak, exit_s=round(exit_s, 2))
    if fault == "body_of_1_gb":
        # Every 1 GB reply was given up at its headers, so the shop could send little of each;
        # once the process is gone, each of them (one per action at least) has ended.
        sent = wait_until(lambda: ended_huge_replies(shop, len(targets)), 15, interval=0.5,
                          what="every 1 GB reply to end")
        figures["huge_bytes_sent"] = sent
    record_figures(log_dir, **figures)
    assert peak - home_peak < MEMORY_LIMIT_KB, (home_peak, peak)
    if fault == "body_of_1_gb":
        assert max(sent) < HUGE_REPLY_CUT_BYTES, sent


def test_polling_resumes_when_the_shop_comes_back(shop, start_app, x, log_dir):
    """The shop goes away (its port closed: every connection refused) while the scan page polls
    the payment, and comes back."""
    shop.control(delivery="card")
    app, window, _ = open_home(start_app, x, log_dir, "away-home")
    home_peak = peak_working_set_kb(app)
    x.click(window, *PHONE_FIELD)
    x.key(window, *PHONES[0])
    x.click(window, *SUBMIT)
    order = wait_until(lambda: orders(shop), 30, what="the order")[-1]
    wait_count(shop, "check_pay", 1, 0, 20)  # polled only once the order is on screen
    time.sleep(0.5)
    shown = order_line(x, window, log_dir, "away-order")

    shop.control(away=True)
    time.sleep(7)  # three polls refused
    assert_answers_input(x, window, log_dir, "away-gone")
    assert order_line(x, window, log_dir, "away-order-gone") == shown, "the order number changed"
    back = log_position(shop)
    shop.control(away=False)
    wait_count(shop, "check_pay", 1, back, 15)
    assert {e["params"]["order_no"] for e in shop.requests(path=None)[back:] if e["action"] == "check_pay"} == \
        {order["order_no"]}
    assert order_line(x, window, log_dir, "away-order-back") == shown, "the order number changed"
    shop.control(pay=order["order_no"])
    wait_count(shop, "order_info", 1, back, 20)
    peak = peak_working_set_kb(app)
    record_figures(log_dir, fault="away_during_polling", home_peak_kb=home_peak, peak_kb=peak)
    assert peak - home_peak < MEMORY_LIMIT_KB, (home_peak, peak)
