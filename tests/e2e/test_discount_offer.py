"""The discount offers under Wine with real input: on the scan page of an unpaid order the
window's close command (Alt+F4: WM_SYSCOMMAND with SC_CLOSE) shows the first offer instead of
closing; accepting it makes the shop create the order anew with discount_level=1 and the scan
page shows the new order's QR code; a second close within 5 s closes the window, one after 5 s
offers again; and a rejection leads to the second offer, whose close mark ends the program
with exit code 0.

Places come from the demo layout's two modals (tools/demo-shop/layout.json), both 400 wide
with paddings 28 and 24, a title (22: 33 + 15), a subtitle (14: 21 + 12), the two price rows
(36 and 44), a tip (12: 18 + 10 + 20) and buttons 150 x 40 after a margin of 20: 321 high,
centred in the client area. The program runs at 96 dpi: one DIP is one pixel.
"""

import time

from harness import PAGE_BG, near, shot, wait_until
from test_purchase import PHONE, orders, reach_scan_page, set_clipboard, wait_action, wait_qr

BOX_W, BOX_H = 400, 321
BUTTON_W, BUTTON_H, BUTTON_GAP = 150, 40, 16
PADDING_BOTTOM = 24
ACCEPT_BG = (0xFF, 0x45, 0x00)  # the accepting button's fill
REJECT_BG = (0x99, 0x99, 0x99)  # the declining button's fill
CLOSE_PASS_THROUGH_S = 5
# The page background under the demo modals' layer of 55 % black.
DIMMED_PAGE = tuple(round(c * 0.45) for c in PAGE_BG)


class ModalPlaces:
    """The modal's box and buttons in the client area of the window."""

    def __init__(self, x, window):
        _, _, width, height = x.geometry(window)
        self.left = (width - BOX_W) // 2
        self.top = (height - BOX_H) // 2
        row_top = self.top + BOX_H - PADDING_BOTTOM - BUTTON_H
        row_left = self.left + (BOX_W - (2 * BUTTON_W + BUTTON_GAP)) // 2
        self.first = (row_left + BUTTON_W // 2, row_top + BUTTON_H // 2)
        self.second = (row_left + BUTTON_W + BUTTON_GAP + BUTTON_W // 2, row_top + BUTTON_H // 2)
        self.close_mark = (self.left + BOX_W - 6 - 12, self.top + 6 + 12)  # 24 square, 6 inside
        self.outside = (width - 10, height - 10)  # the dimmed page, right of and below the box


def scan_page(shop, start_app, x, log_dir, name):
    """The scan page of a new order; the phone is pasted, one key press that a busy machine
    cannot take apart."""
    set_clipboard(x, PHONE)
    return reach_scan_page(shop, start_app, x, log_dir, name, paste=True)


def close_command(x, window):
    """The window's close command, as a user gives it. The pointer goes out of the way first,
    so that no button of the modal is drawn hovered."""
    x.run("xdotool", "mousemove", "0", "0")
    x.key(window, "alt+F4")


def wait_modal(x, window, log_dir, name, places, first_button):
    """Waits until the modal is fully shown: the page dimmed and the buttons in their colours."""
    def shown():
        image = shot(x, window, log_dir, name)
        dimmed = near(image.getpixel(places.outside), DIMMED_PAGE, 4)
        return (dimmed and near(image.getpixel(places.first), first_button, 6)
                and image.getpixel(places.second) != image.getpixel(places.first))
    wait_until(shown, 15, interval=0.3, what=f"the discount modal ({name})")


def wait_modal_gone(x, window, log_dir, name, places):
    wait_until(lambda: near(shot(x, window, log_dir, name).getpixel(places.outside), PAGE_BG, 3),
               15, interval=0.3, what=f"the modal to go ({name})")


def test_accepting_the_offer_orders_at_the_discount(shop, start_app, x, log_dir):
    app, window, first_order = scan_page(shop, start_app, x, log_dir, "offer-accept")
    places = ModalPlaces(x, window)

    close_command(x, window)
    wait_modal(x, window, log_dir, "offer-first", places, ACCEPT_BG)
    assert app.running()
    x.click(window, *places.first)
    created = wait_action(shop, "create_order", count=2)
    assert created[0].get("discount_level", "0") == "0"
    assert created[1]["discount_level"] == "1"
    assert created[1]["phone"] == first_order["phone"]
    discounted = orders(shop)[-1]
    assert discounted["order_no"] != first_order["order_no"]
    assert discounted["discount_level"] == 1
    assert float(discounted["amount"]) == round(float(first_order["amount"]) - 10, 2)
    wait_modal_gone(x, window, log_dir, "offer-accepted", places)
    wait_qr(x, window, log_dir, "offer-new-code", discounted["qrcode_url"])
    assert app.running()


def test_a_second_close_within_5_s_of_the_offer_closes_the_window(shop, start_app, x, log_dir):
    app, window, _ = scan_page(shop, start_app, x, log_dir, "offer-second-close")
    places = ModalPlaces(x, window)
    close_command(x, window)
    first_close = time.monotonic()
    # Screenshots take too long here: the accepted offer itself (the shop's discounted order)
    # shows that the modal was up; its opening takes 150 ms and its closing 150 ms.
    time.sleep(0.6)
    x.click(window, *places.first)
    created = wait_action(shop, "create_order", count=2)
    assert created[1]["discount_level"] == "1"
    time.sleep(0.6)
    assert time.monotonic() - first_close < CLOSE_PASS_THROUGH_S - 1, "too slow to test the 5 s rule"
    close_command(x, window)
    assert app.wait_exit(15) == 0


def test_a_close_after_5_s_offers_the_second_level(shop, start_app, x, log_dir):
    app, window, _ = scan_page(shop, start_app, x, log_dir, "offer-again")
    places = ModalPlaces(x, window)
    close_command(x, window)
    first_close = time.monotonic()
    wait_modal(x, window, log_dir, "offer-again-first", places, ACCEPT_BG)
    x.click(window, *places.first)
    wait_action(shop, "create_order", count=2)
    wait_modal_gone(x, window, log_dir, "offer-again-gone", places)
    time.sleep(max(0.0, first_close + CLOSE_PASS_THROUGH_S + 1 - time.monotonic()))
    close_command(x, window)
    # The second offer puts its declining button first.
    wait_modal(x, window, log_dir, "offer-again-second", places, REJECT_BG)
    assert near(shot(x, window, log_dir, "offer-again-second-buttons").getpixel(places.second), ACCEPT_BG, 6)
    assert app.running()


def test_rejecting_then_the_second_offers_close_mark_ends_with_code_0(shop, start_app, x, log_dir):
    app, window, _ = scan_page(shop, start_app, x, log_dir, "offer-reject")
    places = ModalPlaces(x, window)
    close_command(x, window)
    wait_modal(x, window, log_dir, "offer-reject-first", places, ACCEPT_BG)
    x.click(window, *places.second)  # "残忍拒绝"
    # The second offer follows on its own, its declining button first and its close mark shown.
    wait_modal(x, window, log_dir, "offer-reject-second", places, REJECT_BG)
    assert app.running()
    x.click(window, *places.close_mark)
    assert app.wait_exit(15) == 0
    assert [a for a in (e["action"] for e in shop.requests()) if a == "create_order"] == ["create_order"]
