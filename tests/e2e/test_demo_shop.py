"""The demo shop on its own: reply shapes, orders, fault switches, the request log.

These run in-process on a free port and need neither Wine nor X.
"""

import http.client
import io
import json
import os
import socket
import subprocess
import sys
import threading
import time
import urllib.parse

import pytest

from harness import SHOP_DIR

sys.path.insert(0, SHOP_DIR)
import demo_shop  # noqa: E402

PHONE = "13800138000"


class Client:
    def __init__(self, server, log_path):
        self.host, self.port = server.server_address[:2]
        self.log_path = log_path

    def request(self, method, path, body=None, timeout=10, headers=None):
        conn = http.client.HTTPConnection(self.host, self.port, timeout=timeout)
        try:
            conn.request(method, path, body=body, headers=headers or {})
            r = conn.getresponse()
            return r.status, r.getheader("Content-Type", ""), r.read()
        finally:
            conn.close()

    def shop_raw(self, action, timeout=10, **params):
        body = urllib.parse.urlencode({"action": action, **params})
        return self.request("POST", "/api/shop", body, timeout,
                            {"Content-Type": "application/x-www-form-urlencoded"})

    def shop(self, action, **params):
        status, _, body = self.shop_raw(action, **params)
        assert status == 200
        return json.loads(body)

    def control(self, **changes):
        status, _, body = self.request("POST", "/__control", json.dumps(changes))
        return status, json.loads(body)

    def log_lines(self):
        with open(self.log_path, encoding="utf-8") as f:
            return [json.loads(line) for line in f]

    def new_order(self, version_id=1, channel="wechat", level=0):
        reply = self.shop("create_order", code="6", version_id=version_id, phone=PHONE, pay_channel=channel,
                          pay_scene="exe", force_new="1", discount_level=level)
        assert reply["code"] == 0, reply
        return reply["data"]


@pytest.fixture
def client(tmp_path):
    log_path = str(tmp_path / "requests.jsonl")
    server = demo_shop.make_server("127.0.0.1", 0, dict(demo_shop.DEFAULT_SETTINGS), log_path,
                                   demo_shop.DEFAULT_LAYOUT)
    thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True)
    thread.start()
    yield Client(server, log_path)
    server.shop.release_hung.set()
    server.shutdown()
    server.server_close()


def test_product_reply_carries_the_layout_as_a_json_string(client):
    reply = client.shop("product", code="6", pay_scene="exe", platform="win")
    assert reply["code"] == 0
    data = reply["data"]
    product = data["product"]
    assert product["name"] == "演示软件 Pro"
    assert isinstance(product["exe_layout"], str)
    layout = json.loads(product["exe_layout"])
    # The layout names its schema for the operator's editor; the program reads the pages alone.
    assert layout.pop("$schema") == "../../docs/layout.schema.json"
    assert set(layout) == {"home", "scan", "order"}
    assert all(layout[page]["blocks"] for page in layout)
    versions = data["versions"]
    assert [v["sort"] for v in versions] == [3, 1, 2]  # not in sort order on purpose
    assert {type(v["price"]) for v in versions} == {str, float}
    assert data["pay_config"]["wechat_enabled"] == 1 and data["pay_config"]["alipay_enabled"] == 1
    assert data["pay_config"]["default_channel"] in ("wechat", "alipay")
    service_url = data["html_settings"]["service_url"]
    assert service_url == f"http://127.0.0.1:{client.port}/service"
    assert client.request("GET", urllib.parse.urlsplit(service_url).path)[0] == 200
    assert data["html_settings"]["show_service_button_non_order"] == "1"
    assert float(product["discount_amount_1"]) > 0 and float(product["discount_amount_2"]) > 0


def test_layout_has_every_block_the_pages_need_and_fits_the_window():
    with open(demo_shop.DEFAULT_LAYOUT, encoding="utf-8") as f:
        layout = json.load(f)
    layout.pop("$schema")  # for the operator's editor, not a page
    types = {page: [b.get("type") for b in layout[page]["blocks"]] for page in layout}
    for needed in ("background", "product_image", "version_dropdown", "phone_input", "submit_button",
                   "service_button", "loading_box", "toast_phone_error", "toast_no_auth", "border", "table"):
        assert needed in types["home"], needed
    for needed in ("qrcode_image", "payment_method_icon", "version_price_text", "button", "discount_modal"):
        assert needed in types["scan"], needed
    for needed in ("info_table", "download_button", "service_button_order", "copy_service_button",
                   "copy_download_button", "copy_card_button"):
        assert needed in types["order"], needed
    titles = {b.get("title") for b in layout["home"]["blocks"] if b.get("type") == "text"}
    assert {"海报标题", "海报副标题", "海报介绍"} <= titles
    modals = {b["id"] for b in layout["scan"]["blocks"] if b.get("type") == "discount_modal"}
    assert modals == {"first_discount_modal", "second_discount_modal"}
    service = next(b for b in layout["home"]["blocks"] if b["type"] == "service_button")
    assert service["visible_when"] == "show_service_button_non_order"
    # The client area of a 900 x 600 window under Wine is 894 x 575.
    for page, doc in layout.items():
        for b in doc["blocks"]:
            if b.get("type") in ("background", "discount_modal") or b.get("title") == "左侧面板":
                continue
            assert b["x"] >= 0 and b["y"] >= 0, (page, b["id"])
            assert b["x"] + b["w"] <= 894 and b["y"] + b["h"] <= 575, (page, b["id"])


@pytest.mark.parametrize("mode,check", [
    ("html", lambda ct, body: ct.startswith("text/html") and len(body) > 500 and body.startswith(b"<!DOCTYPE")),
    ("no_data", lambda ct, body: "data" not in json.loads(body)),
    ("no_layout", lambda ct, body: "exe_layout" not in json.loads(body)["data"]["product"]),
    ("layout_object", lambda ct, body: isinstance(json.loads(body)["data"]["product"]["exe_layout"], dict)),
    ("empty_body", lambda ct, body: body == b""),
    ("code1", lambda ct, body: json.loads(body)["code"] == 1 and "exe_layout" in json.loads(body)["data"]["product"]),
])
def test_product_fault_modes(client, mode, check):
    assert client.control(product_reply=mode)[0] == 200
    status, ct, body = client.shop_raw("product", code="6")
    assert status == 200
    assert check(ct, body)


def test_bad_layout_and_truncated_replies_are_not_json(client):
    client.control(product_reply="bad_layout")
    layout = client.shop("product", code="6")["data"]["product"]["exe_layout"]
    with pytest.raises(ValueError):
        json.loads(layout)
    client.control(product_reply="truncated")
    with pytest.raises(ValueError):
        json.loads(client.shop_raw("product", code="6")[2])


def test_fail_first_counts_shop_requests_and_reset_restarts_the_count(client):
    client.control(fail_first=2)
    assert [client.shop_raw("product", code="6")[0] for _ in range(3)] == [500, 500, 200]
    client.control(reset=True, fail_first=1)
    assert [client.shop_raw("product", code="6")[0] for _ in range(2)] == [500, 200]
    client.control(reset=True)
    assert client.shop_raw("product", code="6")[0] == 200


def test_delay_hang_and_drop(client):
    client.control(delay=0.4, delay_actions=["check_pay"])
    started = time.monotonic()
    client.shop_raw("product", code="6")
    assert time.monotonic() - started < 0.4
    started = time.monotonic()
    client.shop_raw("check_pay", order_no="x")
    assert time.monotonic() - started >= 0.4

    client.control(reset=True, hang=True)
    with pytest.raises(TimeoutError):
        client.shop_raw("product", timeout=0.5, code="6")
    client.control(reset=True)  # releases the hung request and answers again
    assert client.shop_raw("product", code="6")[0] == 200

    client.control(drop=True, drop_actions=["product"])
    with pytest.raises((http.client.RemoteDisconnected, ConnectionError)):
        client.shop_raw("product", code="6")
    assert client.shop("check_pay", order_no="x")["code"] == 1  # other actions still answer


def test_control_rejects_unknown_settings_and_bad_values(client):
    assert client.control(no_such_switch=1)[0] == 400
    assert client.control(product_reply="sometimes")[0] == 400
    assert client.control(fail_first="2")[0] == 400
    status, state = client.control(refuse=["create_order"])
    assert status == 200 and state["settings"]["refuse"] == ["create_order"]
    refused = client.shop("create_order", code="6", version_id=1, phone=PHONE, pay_channel="wechat")
    assert refused["code"] == 1 and "data" not in refused


def test_order_carries_a_real_qr_matrix_of_its_payment_address(client):
    order = client.new_order()
    matrix = order["qrcode_matrix"]
    assert matrix["size"] == len(matrix["rows"]) and 21 <= matrix["size"] <= 200
    assert all(len(row) == matrix["size"] and set(row) <= {"0", "1"} for row in matrix["rows"])
    assert matrix["rows"] == demo_shop.qr_matrix_rows(order["qrcode_url"])
    assert urllib.parse.urlsplit(order["qrcode_url"]).path == "/pay"
    # The PNG shows the same modules: 8 pixels each after a 4-module quiet zone.
    from PIL import Image
    status, ct, png = client.request("GET", urllib.parse.urlsplit(order["qrcode_image_url"]).path)
    assert status == 200 and ct == "image/png"
    picture = Image.open(io.BytesIO(png)).convert("L")
    n = matrix["size"]
    assert picture.size == ((n + 8) * 8, (n + 8) * 8)
    for r in range(n):
        for c in range(n):
            dark = picture.getpixel((32 + c * 8 + 4, 32 + r * 8 + 4)) < 128
            assert dark == (matrix["rows"][r][c] == "1")


@pytest.mark.parametrize("mode", ["missing", "malformed", "short_row"])
def test_qr_matrix_faults(client, mode):
    client.control(qr_matrix=mode)
    order = client.new_order()
    if mode == "missing":
        assert "qrcode_matrix" not in order
        return
    matrix = order["qrcode_matrix"]
    rows_ok = len(matrix["rows"]) == matrix["size"] and all(len(r) == matrix["size"] for r in matrix["rows"])
    assert not rows_ok


def test_payment_by_address_then_order_details(client):
    card = client.new_order(version_id=1)  # the monthly version delivers a card
    download = client.new_order(version_id=2, channel="alipay", level=1)
    assert download["amount"] == 89.0  # 99.00 less the first discount of 10
    assert client.shop("check_pay", order_no=card["order_no"])["data"]["pay_status"] == 0
    unpaid = client.shop("order_info", order_no=card["order_no"], phone=PHONE)
    assert unpaid["code"] == 0 and "order" not in unpaid["data"]
    assert client.shop("check_order", code="6", phone=PHONE)["data"] == {"exists": False}

    assert client.request("GET", urllib.parse.urlsplit(card["qrcode_url"]).path + "?"
                          + urllib.parse.urlsplit(card["qrcode_url"]).query)[0] == 200
    assert client.shop("check_pay", order_no=card["order_no"])["data"]["pay_status"] == 1
    info = client.shop("order_info", order_no=card["order_no"], phone=PHONE)["data"]["order"]
    assert info["is_card_order"] == 1 and info["card_content"] and info["pay_link"] == ""
    assert info["version_name"] == "月度版"
    found = client.shop("check_order", code="6", phone=PHONE)["data"]
    assert found == {"exists": True, "order_no": card["order_no"]}

    status, state = client.control(pay=download["order_no"])
    assert status == 200
    info = client.shop("order_info", order_no=download["order_no"], phone=PHONE)["data"]["order"]
    assert info["is_card_order"] == 0 and info["pay_link"].startswith("http://127.0.0.1:")
    assert client.shop("order_info", order_no=download["order_no"], phone="13900000000")["code"] == 1

    client.control(refund=download["order_no"])
    refused = client.shop("order_info", order_no=download["order_no"], phone=PHONE)
    assert refused["code"] == 1 and refused["msg"] == "订单已退款"


def test_automatic_payment_after_a_while(client):
    client.control(auto_pay_seconds=0.3)
    order = client.new_order()
    assert client.shop("check_pay", order_no=order["order_no"])["data"]["pay_status"] == 0
    time.sleep(0.35)
    assert client.shop("check_pay", order_no=order["order_no"])["data"]["pay_status"] == 1


def test_create_order_refuses_bad_requests(client):
    bad = [dict(version_id=99, phone=PHONE, pay_channel="wechat"),
           dict(version_id=1, phone="12345", pay_channel="wechat"),
           dict(version_id=1, phone=PHONE, pay_channel="paypal")]
    for params in bad:
        reply = client.shop("create_order", code="6", **params)
        assert reply["code"] != 0 and "data" not in reply, params


def test_every_request_is_one_flushed_json_line(client):
    client.shop_raw("product", code="6", pay_scene="exe", platform="win")
    client.request("GET", "/pay?order_no=nothing")
    client.control(fail_first=1)  # control traffic is not the program's and is not logged
    client.shop_raw("check_pay", order_no="A B+C")
    lines = client.log_lines()  # read while the server runs: every line is flushed
    assert [(e["method"], e["path"], e["action"]) for e in lines] == [
        ("POST", "/api/shop", "product"), ("GET", "/pay", ""), ("POST", "/api/shop", "check_pay")]
    first = lines[0]
    assert set(first) >= {"time", "method", "path", "action", "params", "body"}
    assert first["body"] == "action=product&code=6&pay_scene=exe&platform=win"
    assert first["params"] == {"action": "product", "code": "6", "pay_scene": "exe", "platform": "win"}
    assert lines[2]["params"]["order_no"] == "A B+C"


def test_command_line_pay_reaches_the_running_shop(client):
    order = client.new_order()
    r = subprocess.run([sys.executable, os.path.join(SHOP_DIR, "demo_shop.py"), "--port", str(client.port),
                        "--pay", order["order_no"]], capture_output=True, text=True, timeout=30)
    assert r.returncode == 0, r.stdout + r.stderr
    assert client.shop("check_pay", order_no=order["order_no"])["data"]["pay_status"] == 1
    r = subprocess.run([sys.executable, os.path.join(SHOP_DIR, "demo_shop.py"), "--port", str(client.port),
                        "--pay", "no-such-order"], capture_output=True, text=True, timeout=30)
    assert r.returncode == 1


@pytest.mark.parametrize("setting, action, check", [
    ({"fail_actions": ["check_pay"]}, "check_pay", lambda status, body: status == 500),
    ({"truncated": ["check_pay"]}, "check_pay",
     lambda status, body: status == 200 and body.startswith(b'{"code": 1') and not body.endswith(b"}")),
    ({"non_json": ["check_pay"]}, "check_pay", lambda status, body: body.startswith(b"<!DOCTYPE html>")),
    ({"fail_actions": ["check_pay"]}, "order_info", lambda status, body: status == 200),
])
def test_per_action_faults_hit_their_action_only(client, setting, action, check):
    assert client.control(**setting)[0] == 200
    status, _, body = client.shop_raw(action, order_no="NONE")
    assert check(status, body), (status, body[:80])


def test_a_huge_reply_is_streamed_until_the_client_stops_reading(client):
    client.control(huge=["check_pay"])
    with socket.create_connection((client.host, client.port), timeout=10) as s:
        s.sendall(b"POST /api/shop HTTP/1.1\r\nHost: x\r\nContent-Length: 16\r\n\r\naction=check_pay")
        received = b""
        while len(received) < 4 * 1024 * 1024:
            received += s.recv(1 << 20)
        assert f"Content-Length: {demo_shop.HUGE_BODY_BYTES}".encode() in received[:500]
    # The client stopped reading after 4 MB of the 1 GB: the shop stops writing soon after.
    sent = wait_for(lambda: client.control()[1]["huge_bytes_sent"])
    assert 3 * 1024 * 1024 <= sent[0] < demo_shop.HUGE_BODY_BYTES // 4


def test_pictures_take_faults_and_the_remote_picture_joins_the_scan_page(client):
    client.control(remote_picture=True, fail_actions=["remote_picture"])
    layout = json.loads(client.shop("product")["data"]["product"]["exe_layout"])
    block = [b for b in layout["scan"]["blocks"] if b["id"] == "remote_picture"][0]
    path = urllib.parse.urlsplit(block["src"]).path
    assert client.request("GET", path)[0] == 500
    client.control(fail_actions=[], truncated=["remote_picture"])
    status, kind, body = client.request("GET", path)
    assert (status, kind) == (200, "image/png") and body.startswith(b"\x89PNG") and b"IEND" not in body
    client.control(truncated=[])
    assert client.request("GET", path)[2].endswith(b"IEND\xaeB`\x82")
    assert [e["action"] for e in client.log_lines() if e["path"] == path] == ["remote_picture"] * 3


def test_every_second_request_of_an_alternating_action_hangs_for_its_time(client):
    client.control(hang_alternate=["check_pay"], hang_seconds=0.5)
    results = []
    for _ in range(4):
        try:
            results.append(client.shop_raw("check_pay", order_no="NONE")[0])
        except http.client.RemoteDisconnected:
            results.append("dropped")
    assert results == [200, "dropped", 200, "dropped"]


def wait_for(get, timeout=10):
    deadline = time.monotonic() + timeout
    while not (value := get()):
        assert time.monotonic() < deadline, "timed out"
        time.sleep(0.05)
    return value


def test_away_refuses_connections_and_the_control_port_brings_the_shop_back(tmp_path):
    ports = []
    for _ in range(2):
        s = socket.socket()
        s.bind(("127.0.0.1", 0))
        ports.append(s.getsockname()[1])
        s.close()
    shop = subprocess.Popen([sys.executable, os.path.join(SHOP_DIR, "demo_shop.py"), "--port", str(ports[0]),
                             "--control-port", str(ports[1])], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        def control(**changes):
            conn = http.client.HTTPConnection("127.0.0.1", ports[1], timeout=10)
            conn.request("POST", "/__control", json.dumps(changes))
            return json.loads(conn.getresponse().read())

        def refused():
            with socket.socket() as s:
                return s.connect_ex(("127.0.0.1", ports[0])) != 0

        wait_for(lambda: not refused())
        assert control(away=True)["ok"]
        wait_for(refused)
        assert control(away=False)["ok"]
        wait_for(lambda: not refused())
    finally:
        shop.terminate()
        shop.wait(10)
