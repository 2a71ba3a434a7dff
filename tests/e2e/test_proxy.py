"""The proxy the buyer's system names, under Wine: with the user's proxy set in the prefix's
Internet settings, by name or by an automatic-configuration script, the purchase goes through a
real tinyproxy (a CONNECT per request) to the https shop behind nginx; a proxy that asks for a
password gets the connection-failure dialog.
"""

import os
import re

import pytest

from harness import open_home, wait_until
from network_servers import HTTPS_PORT, PROXY_HOST, PROXY_PORT, Nginx, PrefixTrust, Tinyproxy, UserProxy
from test_https import CONNECTION_FAILED, DEBUG_WITH_LOG, log_lines
from test_purchase import orders, type_phone_and_submit, wait_action, wait_qr

PROXY = f"{PROXY_HOST}:{PROXY_PORT}"


def connects(proxy):
    return [line for line in proxy.lines() if re.search(rf"CONNECT localhost:{HTTPS_PORT}\b", line)]


# The proxy named in the user's settings, or found by the automatic-configuration script they
# name (served by nginx itself).
PAC_PATH = "/proxy.pac"
SETTINGS = {
    "named": (dict(server=PROXY), ""),
    "script": (dict(script=f"https://localhost:{HTTPS_PORT}{PAC_PATH}"),
               f"location = {PAC_PATH} {{ default_type application/x-ns-proxy-autoconfig; "
               f"return 200 'function FindProxyForURL(url, host) {{ return \"PROXY {PROXY}\"; }}'; }}"),
}


@pytest.mark.parametrize("kind", list(SETTINGS))
def test_a_purchase_through_the_users_proxy(kind, shop, start_app, x, log_dir, wine_prefix, https_exe, test_ca):
    settings, locations = SETTINGS[kind]
    cert, key = test_ca.server("localhost")
    with PrefixTrust(wine_prefix, x.display, test_ca.pem), UserProxy(wine_prefix, x.display, **settings), \
            Nginx(os.path.join(log_dir, f"nginx-proxy-{kind}"), cert, key, shop.port, locations) as nginx, \
            Tinyproxy(os.path.join(log_dir, f"tinyproxy-{kind}")) as proxy:
        _, window, _ = open_home(lambda: start_app(https_exe), x, log_dir, f"proxy-{kind}-home")
        type_phone_and_submit(x, window, log_dir)
        wait_action(shop, "create_order")
        order = wait_until(lambda: orders(shop), 10, what="the order in the shop")[-1]
        wait_qr(x, window, log_dir, f"proxy-{kind}-scan", order["qrcode_url"])
        shop_posts = [e for e in shop.requests() if e["method"] == "POST"]
        # Each request is its own connection (nginx closes after every reply): one CONNECT each,
        # and nothing reached nginx but through the proxy.
        wait_until(lambda: len(connects(proxy)) >= len(shop_posts), 10, what="the proxy's log of every CONNECT")
        shop_lines = [line for line in nginx.lines() if PAC_PATH not in line]
        # The script is fetched and run once for the process, not once a request.
        assert len(nginx.lines()) - len(shop_lines) == (1 if kind == "script" else 0)
        assert len(shop_lines) == len(connects(proxy)), "\n".join(proxy.lines())
    assert [e["action"] for e in shop_posts[:3]] == ["product", "check_order", "create_order"]


def test_a_proxy_that_asks_for_a_password_gets_the_connection_failure(shop, start_app, x, log_dir, wine_prefix,
                                                                      https_exe, test_ca):
    cert, key = test_ca.server("localhost")
    with PrefixTrust(wine_prefix, x.display, test_ca.pem), UserProxy(wine_prefix, x.display, server=PROXY), \
            Nginx(os.path.join(log_dir, "nginx-407"), cert, key, shop.port) as nginx, \
            Tinyproxy(os.path.join(log_dir, "tinyproxy-407"), password="secret") as proxy:
        app = start_app(https_exe, debug=DEBUG_WITH_LOG)
        box = app.wait_message_box("提示", timeout=90)
        assert app.messages() == [CONNECTION_FAILED]
        app.answer(box, "Escape")
        assert app.wait_exit() == 1
        assert nginx.lines() == []
        # Each of the three attempts asked the proxy once and was turned away there.
        assert len(connects(proxy)) == 3, "\n".join(proxy.lines())
    assert shop.requests(path=None) == []
    failures = log_lines(app)
    assert len(failures) == 3, app.stderr()[-3000:]
    for line in failures:
        assert f"via proxy {PROXY}" in line, line
