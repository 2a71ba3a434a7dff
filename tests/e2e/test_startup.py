"""Start-up of the program under Wine: the product request, its retries and failures,
the main window, the single-instance rule and the exit codes."""

import datetime
import os
import re

import pytest

from harness import PRODUCT_NAME, SCREEN_H, SCREEN_W, describe

TITLE = re.escape(PRODUCT_NAME)
PRODUCT_BODY = "action=product&code=6&pay_scene=exe&platform=win"
NETWORK_FAILURE = "网络连接失败\n\n无法连接到服务器，请检查网络后重试。"


def main_window(x, timeout=30):
    return x.wait_window(TITLE, timeout, exact_name=PRODUCT_NAME)


def request_times(entries):
    return [datetime.datetime.fromisoformat(e["time"]) for e in entries]


def close_window(x, window):
    x.key(window, "alt+F4")


def test_window_shows_the_product_and_asks_the_shop_once(shop, start_app, x, log_dir):
    app = start_app()
    window = main_window(x)
    left, top, width, height = x.geometry(window)
    # 900 x 600 at 96 dpi is the outer size; the X window is the client area inside Wine's
    # frame: equal borders left, right and bottom, the caption on top.
    border = (900 - width) // 2
    caption = 600 - height - 2 * border
    assert 880 < width < 900 and (900 - width) % 2 == 0
    assert 0 < border <= 8 and 10 <= caption <= 40
    # Centred on the only monitor (the work area is the whole screen without a taskbar).
    assert left - border == (SCREEN_W - 900) // 2
    assert top - border - caption == (SCREEN_H - 600) // 2
    assert (width, height) == (894, 575), "Wine's frame metrics changed; update the layout notes"
    x.wait_painted(window, os.path.join(log_dir, "startup-home.png"))

    requests = shop.requests()
    assert [e["body"] for e in requests] == [PRODUCT_BODY], describe(requests)
    assert requests[0]["content_type"].startswith("application/x-www-form-urlencoded")
    assert app.running()


def test_closing_the_window_ends_the_program_with_code_0(shop, start_app, x):
    app = start_app()
    window = main_window(x)
    close_window(x, window)
    assert app.wait_exit(15) == 0
    assert not x.search(TITLE)


def test_a_second_start_brings_the_first_forward_and_ends_with_code_0(shop, start_app, x):
    first = start_app()
    main_window(x)
    second = start_app()
    assert second.wait_exit(30) == 0
    assert first.running()
    assert len(x.search(TITLE)) == 1
    assert len(shop.requests()) == 1, describe(shop.requests())  # the second copy never asks


def test_two_server_errors_then_the_product_loads(shop, start_app, x):
    shop.reset(fail_first=2)
    app = start_app()
    main_window(x, timeout=60)
    requests = shop.requests()
    assert [e["body"] for e in requests] == [PRODUCT_BODY] * 3, describe(requests)
    t = request_times(requests)
    # The program waits 3 s before the second attempt and 6 s before the third.
    assert (t[1] - t[0]).total_seconds() >= 2.9
    assert (t[2] - t[1]).total_seconds() >= 5.9
    assert app.running()


def test_an_html_reply_shows_the_parse_error_and_ends_with_code_1(shop, start_app, x):
    shop.reset(product_reply="html")
    app = start_app()
    box = app.wait_message_box("解析错误")
    assert app.messages()[-1].startswith("JSON 解析失败\n\n")
    assert not x.search(TITLE)
    app.answer(box, "Return")
    assert app.wait_exit(15) == 1
    assert len(shop.requests()) == 1, describe(shop.requests())  # no new attempt after a reply


@pytest.mark.parametrize("mode,caption,text", [
    ("no_data", "解析错误", "JSON 数据缺少 data 字段"),
    ("no_layout", "配置错误", "产品数据中缺少 exe_layout 字段\n\n请在后台配置产品的 EXE 布局"),
    ("layout_object", "配置错误", "产品数据中缺少 exe_layout 字段\n\n请在后台配置产品的 EXE 布局"),
], ids=["no_data", "no_layout", "layout_object"])
def test_an_unusable_product_reply_ends_with_code_1(shop, start_app, x, mode, caption, text):
    shop.reset(product_reply=mode)
    app = start_app()
    box = app.wait_message_box(caption)
    assert app.messages() == [text]
    app.answer(box, "Return")
    assert app.wait_exit(15) == 1
    assert not x.search(TITLE)


def test_a_layout_that_is_not_json_warns_and_still_opens_the_window(shop, start_app, x):
    shop.reset(product_reply="bad_layout")
    app = start_app()
    box = app.wait_message_box("配置错误")
    assert app.messages() == ["EXE 布局数据为空\n\n请在后台配置产品的 EXE 布局"]
    app.answer(box, "Return")
    window = main_window(x)
    close_window(x, window)
    assert app.wait_exit(15) == 0


def test_an_unreachable_shop_offers_retry_and_cancel_ends_with_code_1(shop, start_app, x):
    shop.stop()  # nothing listens on the shop's port now
    app = start_app()
    # Three refused connections with waits of 3 s and 6 s come before the question.
    box = app.wait_message_box("提示", timeout=45)
    assert app.messages() == [NETWORK_FAILURE]
    app.answer(box, "Escape")
    assert app.wait_exit(15) == 1
    assert not x.search(TITLE)


def test_retry_after_the_shop_comes_back_loads_the_product(shop, start_app, x):
    shop.stop()
    app = start_app()
    box = app.wait_message_box("提示", timeout=45)
    shop.start()
    shop.reset()
    app.answer(box, "Return")  # Retry is the default button
    main_window(x)
    assert [e["body"] for e in shop.requests()] == [PRODUCT_BODY], describe(shop.requests())
    assert app.running()


def test_a_shop_that_never_answers_is_given_up_after_15_s_per_attempt(shop, start_app, x):
    # Wine's HTTP stacks ignore their own time-outs, so this proves the program's deadline. A
    # request stuck in Wine's MSXML (the fallback transport) also holds back the later ones to
    # the same server while the shop keeps the first connection open, so only the first request
    # is certain to be logged, and the question comes after 15 + 3 + 15 + 6 + 15 s.
    shop.reset(hang=True)
    app = start_app()
    box = app.wait_message_box("提示", timeout=100)
    asked_at = datetime.datetime.now()
    requests = shop.requests()
    assert 1 <= len(requests) <= 3, describe(requests)
    assert all(e["body"] == PRODUCT_BODY for e in requests), describe(requests)
    assert (asked_at - request_times(requests)[0]).total_seconds() >= 54 - 0.5
    assert app.messages() == [NETWORK_FAILURE]
    app.answer(box, "Escape")
    assert app.wait_exit(15) == 1  # requests still stuck in the transport do not hold the exit
