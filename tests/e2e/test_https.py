"""The secure path under Wine: the program built with an https origin buys through a real nginx
that terminates TLS 1.2 with a certificate of a test CA trusted only in the test's Wine prefix
and passes every reply on chunked; and servers whose certificate must not be trusted (signed by
nobody, for another host name, expired) are refused before any request reaches the shop.
"""

import os

import pytest

from harness import open_home, wait_until
from network_servers import Nginx, PrefixTrust
from test_purchase import card_drawn, orders, type_phone_and_submit, wait_action, wait_qr

CONNECTION_FAILED = "网络连接失败\n\n无法连接到服务器，请检查网络后重试。"
# Wine's debug channel that carries OutputDebugString, where the program's failure lines go.
DEBUG_WITH_LOG = "-all,+msgbox,+debugstr"


def log_lines(app):
    return [line for line in app.stderr().splitlines() if "shopfront: request failed" in line]


def test_a_purchase_over_https_through_nginx(shop, start_app, x, log_dir, wine_prefix, https_exe, test_ca):
    # No QR matrix in the reply, so the QR picture is fetched too; and a remote picture.
    shop.control(delivery="card", qr_matrix="missing", remote_picture=True)
    cert, key = test_ca.server("localhost")
    with PrefixTrust(wine_prefix, x.display, test_ca.pem), \
            Nginx(os.path.join(log_dir, "nginx-purchase"), cert, key, shop.port) as nginx:
        _, window, _ = open_home(lambda: start_app(https_exe), x, log_dir, "https-home")
        type_phone_and_submit(x, window, log_dir)
        wait_action(shop, "create_order")
        order = wait_until(lambda: orders(shop), 10, what="the order in the shop")[-1]
        wait_qr(x, window, log_dir, "https-scan", order["qrcode_url"])
        shop.control(pay=order["order_no"])
        wait_action(shop, "order_info", timeout=20)
        wait_until(lambda: card_drawn(x, window, log_dir, "https-order-page"), 30, interval=0.5,
                   what="the card content on the order page")
        lines = nginx.lines()

    shop_requests = shop.requests(path=None)
    assert {e["path"] for e in shop_requests} >= {"/api/shop", f"/qr/{order['order_no']}.png", "/picture/remote.png"}
    # Everything the shop saw came through nginx, over TLS 1.2, chunked, and closed after the reply.
    assert len(lines) == len(shop_requests), "\n".join(lines)
    for line in lines:
        assert " 200 TLSv1.2 length=- coding=chunked connection=close" in line, line
    assert any(f'"GET /qr/{order["order_no"]}.png HTTP/1.1"' in line for line in lines)
    assert any('"GET /picture/remote.png HTTP/1.1"' in line for line in lines)


REFUSED = {
    # name: how nginx's certificate is made (the test CA is trusted in every case)
    "untrusted": lambda ca: ca.self_signed("self-signed"),
    "wrong-host": lambda ca: ca.server("other-host", host="shop.example.com"),
    "expired": lambda ca: ca.server("expired", start="20200101000000Z", end="20210101000000Z"),
}


@pytest.mark.parametrize("kind", list(REFUSED))
def test_a_certificate_that_is_not_trusted_is_refused(kind, shop, start_app, x, log_dir, wine_prefix, https_exe,
                                                      test_ca):
    cert, key = REFUSED[kind](test_ca)
    with PrefixTrust(wine_prefix, x.display, test_ca.pem), \
            Nginx(os.path.join(log_dir, f"nginx-{kind}"), cert, key, shop.port) as nginx:
        app = start_app(https_exe, debug=DEBUG_WITH_LOG)
        # Three attempts (3 s and 6 s apart), then the connection-failure dialog.
        box = app.wait_message_box("提示", timeout=90)
        assert app.messages() == [CONNECTION_FAILED]
        app.answer(box, "Escape")
        assert app.wait_exit() == 1
        assert nginx.lines() == []  # no request got past the handshake
    assert shop.requests(path=None) == []
    failures = log_lines(app)
    assert len(failures) == 3, app.stderr()[-3000:]
    for line in failures:
        assert "request failed: POST https://localhost:18443/api/shop at send" in line, line
        assert "13800138000" not in line and "action=" not in line


# How the origin answers the "product" request, in nginx directives ({shop}: the demo shop's
# address), and what the buyer sees.
ORIGIN_ANSWERS = {
    # The shop moved: a 307 keeps the POST, and the home page opens from the new address.
    "moved": ("location = /api/shop { return 307 /moved/api/shop; }\n"
              "location /moved/ { proxy_pass {shop}/; }", None),
    # A 301 down to plain http is not followed: the redirect itself is the reply, and the
    # loader finds no JSON in it. Nothing reaches the shop.
    "down-to-http": ("location = /api/shop { return 301 {shop}/api/shop; }", "解析错误"),
    # gzip that nobody asked for: a failed reply, never parsed, so the attempts run out.
    "unasked-coding": ("location = /api/shop { proxy_pass {shop}; add_header Content-Encoding gzip; }", "提示"),
}


@pytest.mark.parametrize("kind", list(ORIGIN_ANSWERS))
def test_redirects_and_content_codings_from_the_origin(kind, shop, start_app, x, log_dir, wine_prefix, https_exe,
                                                       test_ca):
    directives, caption = ORIGIN_ANSWERS[kind]
    cert, key = test_ca.server("localhost")
    with PrefixTrust(wine_prefix, x.display, test_ca.pem), \
            Nginx(os.path.join(log_dir, f"nginx-{kind}"), cert, key, shop.port,
                  locations=directives.replace("{shop}", f"http://127.0.0.1:{shop.port}")) as nginx:
        if caption is None:
            open_home(lambda: start_app(https_exe, debug=DEBUG_WITH_LOG), x, log_dir, f"{kind}-home")
            app = None
        else:
            app = start_app(https_exe, debug=DEBUG_WITH_LOG)
            app.answer(app.wait_message_box(caption, timeout=90), "Escape")
            assert app.wait_exit() == 1
        lines = nginx.lines()
    products = [e for e in shop.requests() if e["action"] == "product"]
    if kind == "moved":
        assert [e["method"] for e in products] == ["POST"]
        assert '"POST /api/shop HTTP/1.1" 307' in lines[0] and '"POST /moved/api/shop HTTP/1.1" 200' in lines[1], lines
    elif kind == "down-to-http":
        assert products == []
        assert len(lines) == 1 and '"POST /api/shop HTTP/1.1" 301' in lines[0], lines
    else:
        assert len(products) == 3
        failures = log_lines(app)
        assert len(failures) == 3 and all(" at content coding, status 200" in line for line in failures), failures
