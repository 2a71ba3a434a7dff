"""The purchase under Wine with real input: the phone number typed into the phone field, the
second version chosen in the dropdown's popup list, submit, the scan page's QR code read back
from a screenshot, the payment completed by the shop, the order page with its card content
and copy action; the return of a buyer who already paid, the switch to Alipay (and the order it
replaced, paid anyway), the shop's QR picture in place of a malformed matrix, an expired QR code
refreshed, a refunded order, and a link that is not a web address.

The program runs at 96 dpi, so one DIP of the demo layout (tools/demo-shop/layout.json) is one
pixel of the client area.
"""

import datetime
import os
import subprocess
import time
import urllib.parse

import pytest

from harness import PAGE_BG, SUBMIT_BG, SUBMIT_SPOT, near, open_home, shot, wait_until

PHONE = "13800138000"

# Places of the demo layout, in client pixels.
VERSION_BOX = (600, 133)         # version dropdown: x 350..870, y 112..154
SECOND_VERSION_ROW = (420, 223)  # its popup list below the box: rows 42 high after a 6 margin
LIST_FIRST_ROW = (700, 180)      # page background until the list covers it
PHONE_FIELD = (600, 215)         # phone input: x 350..870, y 194..236
SUBMIT = (600, 279)              # submit button: x 350..870, y 256..302
QR_BLOCK = (630, 84, 850, 304)   # the scan page's QR code block
ALIPAY_BOX = (410, 268)          # second payment channel box: x 350..470, y 248..288
COPY_CARD = (825, 174)           # the order page's "复制卡密": x 780..870, y 162..186
CARD_TEXT = (350, 160, 770, 186)  # the card content, drawn in CARD_COLOUR
CARD_COLOUR = (0xD4, 0x38, 0x0D)
SERVICE_BUTTON = (160, 460)      # the home page's customer-service button
REFRESH_BLUE = (0x18, 0x90, 0xFF)


def actions(shop):
    """(action, params) of the shop requests since the reset, oldest first."""
    return [(e["action"], e["params"]) for e in shop.requests()]


def wait_action(shop, action, count=1, timeout=30):
    """Waits until the shop has seen `count` requests of `action`; returns their parameters."""
    def seen():
        found = [p for a, p in actions(shop) if a == action]
        return found if len(found) >= count else None
    return wait_until(seen, timeout, interval=0.2, what=f"{count} {action} request(s)")


def orders(shop):
    return shop.state()["orders"]


def read_qr(x, window, log_dir, name):
    """The text of the QR code on the screen, or None when none can be read."""
    image = shot(x, window, log_dir, name)
    path = os.path.join(log_dir, f"{name}-qr.png")
    image.crop(QR_BLOCK).save(path)
    r = subprocess.run(["zbarimg", "-q", "--raw", path], capture_output=True, text=True, timeout=30)
    return r.stdout.strip() or None


def wait_qr(x, window, log_dir, name, expected, timeout=30):
    """Waits until the QR code on the screen reads exactly `expected`."""
    last = []

    def reads():
        text = read_qr(x, window, log_dir, name)
        last[:] = [text]
        return text == expected
    try:
        wait_until(reads, timeout, interval=0.5, what=f"the QR code to read {expected!r}")
    except TimeoutError:
        raise AssertionError(f"the QR code reads {last[0]!r}, not {expected!r}") from None


def clipboard(x):
    r = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=x.env, capture_output=True,
                       timeout=10)
    return r.stdout.decode("utf-8", "replace") if r.returncode == 0 else None


def set_clipboard(x, text):
    # xclip stays in the background as the owner of the selection until another one takes it.
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], env=x.env, input=text.encode("utf-8"),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10, check=True)


def card_drawn(x, window, log_dir, name):
    """Whether the order page shows card content (its text colour in the card block)."""
    image = shot(x, window, log_dir, name).crop(CARD_TEXT)
    return any(near(colour, CARD_COLOUR, 8) for _, colour in image.getcolors(maxcolors=1 << 20))


def choose_second_version(x, window, log_dir):
    """Opens the version list and chooses its second row; returns once the list has gone, since
    the list covers the submit button and a click meant for that would land on the list."""
    def list_shown():
        return not near(x.client_image(window, os.path.join(log_dir, "popup.png")).getpixel(LIST_FIRST_ROW), PAGE_BG)
    x.click(window, *VERSION_BOX)
    # The list is a popup window of its own over the page (its first row, the selected
    # version, is highlighted); the click at these window coordinates lands on it.
    wait_until(list_shown, 10, interval=0.2, what="the dropdown's popup list")
    x.click(window, *SECOND_VERSION_ROW)
    wait_until(lambda: not list_shown(), 10, interval=0.2, what="the dropdown's popup list to close")


def type_phone_and_submit(x, window, log_dir, phone=PHONE, second_version=False, paste=False):
    x.click(window, *PHONE_FIELD)
    if paste:
        x.key(window, "ctrl+v")
    else:
        # Letters and spaces typed among the digits never enter the field.
        x.key(window, "a", "space", *phone[:3], "x", *phone[3:])
    if second_version:
        choose_second_version(x, window, log_dir)
    x.click(window, *SUBMIT)


def reach_scan_page(shop, start_app, x, log_dir, name, **submit):
    """Starts the program, buys as a new buyer and waits for the QR code of the order."""
    app, window, _ = open_home(start_app, x, log_dir, name)
    type_phone_and_submit(x, window, log_dir, **submit)
    wait_action(shop, "create_order")
    order = wait_until(lambda: orders(shop), 10, what="the order in the shop")[-1]
    wait_qr(x, window, log_dir, f"{name}-scan", order["qrcode_url"])
    return app, window, order


def test_card_purchase_from_typing_to_copied_card_then_returning_buyer(shop, start_app, x, log_dir):
    shop.control(delivery="card")
    app, window, order = reach_scan_page(shop, start_app, x, log_dir, "card-purchase", second_version=True)

    seen = actions(shop)
    assert [a for a, _ in seen[:3]] == ["product", "check_order", "create_order"]
    assert seen[1][1]["phone"] == PHONE
    created = seen[2][1]
    assert (created["version_id"], created["phone"], created["pay_channel"]) == ("2", PHONE, "wechat")
    assert order["version_name"] == "年度版"
    # The QR code is the payment address that the shop issued for this order.
    assert urllib.parse.parse_qs(urllib.parse.urlsplit(order["qrcode_url"]).query)["order_no"] == \
        [order["order_no"]]

    shop.control(pay=order["order_no"])
    wait_action(shop, "order_info", timeout=20)
    wait_until(lambda: card_drawn(x, window, log_dir, "card-order-page"), 30, interval=0.5,
               what="the card content on the order page")
    x.click(window, *COPY_CARD)
    wait_until(lambda: clipboard(x) == order["card_content"], 15, interval=0.3,
               what=f"the clipboard to hold {order['card_content']!r}")
    app.kill()
    wait_until(lambda: not x.search("."), 15, what="the first run's windows to go")

    # The same buyer again, pasting the number with separators: the paid order is found and
    # shown; no new order is made.
    shop.mark()
    set_clipboard(x, "138-0013 8000")
    _, window, _ = open_home(start_app, x, log_dir, "returning-buyer")
    type_phone_and_submit(x, window, log_dir, paste=True)
    wait_action(shop, "order_info", timeout=30)
    wait_until(lambda: card_drawn(x, window, log_dir, "returning-order-page"), 30, interval=0.5,
               what="the card content of the paid order")
    seen = actions(shop)
    assert [p["phone"] for a, p in seen if a == "check_order"] == [PHONE]
    assert "create_order" not in [a for a, _ in seen]
    assert [p["order_no"] for a, p in seen if a == "order_info"][0] == order["order_no"]


def test_switching_to_alipay_creates_an_alipay_order(shop, start_app, x, log_dir):
    _, window, first = reach_scan_page(shop, start_app, x, log_dir, "alipay")
    assert first["pay_channel"] == "wechat"
    x.click(window, *ALIPAY_BOX)
    created = wait_action(shop, "create_order", count=2)
    assert (created[1]["pay_channel"], created[1]["phone"]) == ("alipay", PHONE)
    second = orders(shop)[-1]
    assert second["order_no"] != first["order_no"] and second["pay_channel"] == "alipay"
    wait_qr(x, window, log_dir, "alipay-scan", second["qrcode_url"])


@pytest.mark.parametrize("check_pay_seconds, pay_after_seconds", [(0, 0), (2.3, 8)],
                         ids=["quick-shop", "slow-shop"])
def test_replaced_order_that_is_paid_anyway_shows_its_order_page(shop, start_app, x, log_dir, check_pay_seconds,
                                                                 pay_after_seconds):
    # The buyer scans the WeChat code, hesitates and switches to Alipay (a new order and code),
    # then completes the first order's payment after all: the program still asks about the
    # first order and shows that order's page, with its own card. Also with a shop that answers
    # every payment check later than the 2 s between checks.
    shop.control(delivery="card", delay=check_pay_seconds, delay_actions=["check_pay"])
    app, window, _ = reach_scan_page(shop, start_app, x, log_dir, "replaced-paid")
    first_no = wait_action(shop, "check_pay")[0]["order_no"]  # the order whose code was shown
    first = [o for o in orders(shop) if o["order_no"] == first_no][0]
    x.click(window, *ALIPAY_BOX)
    switched = time.monotonic()
    wait_action(shop, "create_order", count=2)
    second = orders(shop)[-1]
    assert second["order_no"] != first_no and second["pay_channel"] == "alipay"
    wait_qr(x, window, log_dir, "replaced-paid-alipay", second["qrcode_url"])

    time.sleep(max(0.0, switched + pay_after_seconds - time.monotonic()))
    shop.control(pay=first_no)
    details = wait_action(shop, "order_info", timeout=20)
    assert details[0]["order_no"] == first_no
    wait_until(lambda: card_drawn(x, window, log_dir, "replaced-paid-order-page"), 30, interval=0.5,
               what="the card content of the first order")
    x.click(window, *COPY_CARD)
    wait_until(lambda: clipboard(x) == first["card_content"], 15, interval=0.3,
               what=f"the clipboard to hold the first order's card {first['card_content']!r}")
    assert second["card_content"] != first["card_content"]
    assert [o["status"] for o in orders(shop) if o["order_no"] == second["order_no"]] == [0]  # not paid twice


def test_malformed_qr_matrix_falls_back_to_the_shops_qr_picture(shop, start_app, x, log_dir):
    # The matrix lacks a row, so the program shows the PNG from qrcode_image_url instead.
    shop.control(qr_matrix="malformed")
    _, _, order = reach_scan_page(shop, start_app, x, log_dir, "qr-picture")
    pictures = [e for e in shop.requests(path=None) if e["path"].startswith("/qr/")]
    assert [e["path"] for e in pictures] == [f"/qr/{order['order_no']}.png"]


def test_expired_qr_code_is_refreshed_by_its_button(shop, start_app, x, log_dir):
    shop.control(qr_expire_seconds=5)
    _, window, first = reach_scan_page(shop, start_app, x, log_dir, "expiry")

    def refresh_button():
        # The veil darkens the code; its "点击刷新" button is the only blue in the block.
        image = shot(x, window, log_dir, "expiry-veil").crop(QR_BLOCK)
        blue = [(px, py) for py in range(0, image.height, 2) for px in range(0, image.width, 2)
                if near(image.getpixel((px, py)), REFRESH_BLUE, 6)]
        if len(blue) < 20 or read_qr(x, window, log_dir, "expiry-veil-qr") is not None:
            return None
        xs, ys = [p[0] for p in blue], [p[1] for p in blue]
        return QR_BLOCK[0] + (min(xs) + max(xs)) // 2, QR_BLOCK[1] + (min(ys) + max(ys)) // 2
    button = wait_until(refresh_button, 30, interval=0.5, what="the expiry veil with its refresh button")
    polls_before = len([a for a, _ in actions(shop) if a == "check_pay"])
    x.click(window, *button)
    created = wait_action(shop, "create_order", count=2)
    assert (created[1]["phone"], created[1]["pay_channel"]) == (PHONE, "wechat")
    second = orders(shop)[-1]
    assert second["order_no"] != first["order_no"]
    wait_qr(x, window, log_dir, "expiry-new-code", second["qrcode_url"])
    # The new code is polled again.
    wait_until(lambda: any(p.get("order_no") == second["order_no"]
                           for a, p in actions(shop)[polls_before:] if a == "check_pay"),
               15, what="a payment poll of the new order")


def test_refused_order_details_show_the_refund_notice_and_return_home(shop, start_app, x, log_dir):
    shop.control(refuse=["order_info"], refuse_msg="该订单已退款，如有疑问请联系客服")
    app, window, order = reach_scan_page(shop, start_app, x, log_dir, "refund")
    shop.control(pay=order["order_no"])
    box = app.wait_message_box("提示", timeout=40)
    assert app.messages()[-1] == "该订单已退款，如有疑问请联系客服"
    app.answer(box, "Return")
    wait_until(lambda: not x.search("^提示$"), 10, what="the notice to close")
    x.run("xdotool", "mousemove", "0", "0")  # no hover on the button looked at
    wait_until(lambda: near(shot(x, window, log_dir, "refund-home").getpixel(SUBMIT_SPOT), SUBMIT_BG),
               20, interval=0.5, what="the home page after the notice")
    assert app.running()


def test_link_that_is_not_a_web_address_is_copied_not_opened(shop, start_app, x, log_dir):
    link = "file:///C:/windows/notepad.exe"
    shop.control(service_url=link)
    app, window, _ = open_home(start_app, x, log_dir, "non-http-link")
    x.click(window, *SERVICE_BUTTON)
    box = app.wait_message_box("提示", timeout=20)
    text = app.messages()[-1]
    assert text.startswith("无法自动打开浏览器。") and text.endswith(link)
    assert clipboard(x) == link
    app.answer(box, "Return")
    # Nothing was started: the program's own window is the only one left.
    wait_until(lambda: not x.search("^提示$"), 10, what="the notice to close")
    assert x.search(".") == [window]


BACK_BUTTON = (410, 489)  # the scan page's "返回": x 350..470, y 470..508


def test_back_and_resubmit_while_the_first_creation_runs_shows_the_second_order(shop, start_app, x, log_dir):
    # Each creation takes 14 s (the program waits 15 s for one), so the second submit reaches
    # the scan page while the first creation still runs. Only the second order may ever be shown.
    shop.reset(delay=14, delay_actions=["create_order"])
    app, window, _ = open_home(start_app, x, log_dir, "resubmit")
    type_phone_and_submit(x, window, log_dir)
    wait_action(shop, "check_order")
    submitted = time.monotonic()  # the submit came before its lookup reached the shop
    wait_action(shop, "create_order")
    x.click(window, *BACK_BUTTON)
    wait_until(lambda: near(shot(x, window, log_dir, "resubmit-home").getpixel(SUBMIT_SPOT), SUBMIT_BG), 15,
               interval=0.3, what="the home page after going back")
    choose_second_version(x, window, log_dir)
    # A submit within 3 s of the first one is absorbed as a repeated click, however quickly the
    # way back went.
    time.sleep(max(0.0, submitted + 3.5 - time.monotonic()))
    x.click(window, *SUBMIT)
    created = wait_action(shop, "create_order", count=2)
    assert [p["version_id"] for p in created] == ["1", "2"]

    # The shop's log shows the overlap: the second creation arrived within the first one's 14 s.
    times = [datetime.datetime.fromisoformat(e["time"]) for e in shop.requests() if e["action"] == "create_order"]
    assert (times[1] - times[0]).total_seconds() < 14, times

    # Until the second order's QR code shows, the first order's never does.
    def second_order():
        found = [o for o in orders(shop) if o["version_id"] == 2]
        return found[0] if found else None

    first_url = None
    deadline = time.monotonic() + 60
    while True:
        first = [o for o in orders(shop) if o["version_id"] == 1]
        first_url = first[0]["qrcode_url"] if first else first_url
        second = second_order()
        text = read_qr(x, window, log_dir, "resubmit-scan")
        assert text is None or text != first_url, "the first order's QR code is shown"
        if second and text == second["qrcode_url"]:
            break
        assert time.monotonic() < deadline, f"the second order's QR code never showed (last read {text!r})"
        time.sleep(0.3)
    assert first_url, "the first creation never finished"
    # And it stays the second order's after the first creation has long ended.
    time.sleep(2)
    assert read_qr(x, window, log_dir, "resubmit-scan-later") == second["qrcode_url"]
