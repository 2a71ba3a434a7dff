#!/usr/bin/python3
"""Demo shop service: the shop API on 127.0.0.1 for development, tests and demos.

POST /api/shop with a form body ("action=" + parameters) answers in the envelope
{"code", "msg", "data"}. Orders live in memory. Every request is appended to a log file
as one JSON line. Faults for tests are switched by command-line options or at run time
with POST /__control (JSON), so one shop process can serve many tests.

Other addresses:
  GET  /pay?order_no=N          complete the payment of order N (the QR codes encode this)
  GET  /qr/<order_no>.png       the QR picture of an order
  GET  /service                 the customer-service page
  GET  /download/<file>         the download of a download order
  GET  /__control               settings, request counts and orders as JSON
  GET  /picture/remote.png      a small PNG, for the remote picture the layout can name
  POST /__control               change settings: {"reset": true, "fail_first": 2, ...},
                                or act: {"pay": "<order_no>"}, {"refund": "<order_no>"},
                                {"release_hung": true} (ends the requests held by "hang")

Fault switches name shop actions ("check_pay", ...) or the two pictures, "qr_picture" (GET
/qr/...) and "remote_picture" (GET /picture/...). With --control-port the control address is
also served there, so the shop can be told to come back after {"away": true} closed its port.

Command line: `demo_shop.py [--port P] [--log FILE] [fault options]` serves;
`demo_shop.py --port P --pay ORDER_NO` or `--control JSON` talks to a running shop.
"""

import argparse
import copy
import datetime
import http.server
import json
import os
import socket
import struct
import sys
import threading
import time
import urllib.parse
import urllib.request
import zlib

import qrcode

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_LAYOUT = os.path.join(HERE, "layout.json")

PRODUCT_REPLIES = (
    "normal",         # the full product reply
    "html",           # an HTML error page instead of JSON (longer than 500 bytes)
    "no_data",        # a JSON envelope without "data"
    "no_layout",      # "data" without any "exe_layout"
    "bad_layout",     # "exe_layout" is a string that is not JSON
    "layout_object",  # "exe_layout" is a JSON object instead of a string
    "empty_layout",   # "exe_layout" is valid JSON with no pages
    "empty_body",     # status 200 with an empty body
    "truncated",      # the JSON reply cut in half
    "code1",          # "code": 1 with a complete "data"
)
QR_MATRIX_MODES = ("ok", "missing", "malformed", "short_row")
QR_IMAGE_MODES = ("ok", "missing", "broken")
DELIVERY_MODES = ("auto", "card", "download")

DEFAULT_SETTINGS = {
    "fail_first": 0,         # the first N shop requests get fail_status
    "fail_status": 500,
    "product_reply": "normal",
    "delay": 0.0,            # seconds before every shop reply ...
    "delay_actions": [],     # ... of these actions (empty: all)
    "hang": False,           # accept shop requests and never answer ...
    "hang_actions": [],      # ... of these actions (empty: all)
    "drop": False,           # close the connection without any answer ...
    "drop_actions": [],      # ... of these actions (empty: all)
    "refuse": [],            # actions answered with code 1
    "refuse_msg": "演示商店拒绝了此请求",
    "non_json": [],          # actions answered with an HTML page
    "fail_actions": [],      # actions answered with fail_status and a text body
    "truncated": [],         # actions whose reply is cut in half
    "huge": [],              # actions answered with a 1 GB body, streamed until the client stops
    "hang_seconds": 0.0,     # a hung request is dropped after this long (0: held until released)
    "hang_alternate": [],    # every second request of these actions hangs (the 2nd, the 4th, ...)
    "remote_picture": False,  # the scan page shows a picture from /picture/remote.png
    "away": False,           # the shop's port is closed: connections are refused
    "qr_matrix": "ok",
    "qr_image": "ok",
    "auto_pay_seconds": 0.0,  # orders count as paid this long after creation (0: never)
    "delivery": "auto",      # card or download orders; auto: by version
    "qr_expire_seconds": 0,  # QR lifetime of both channels in the product reply (0: the pay config's)
    "service_url": "",       # the customer-service link sent to the program (empty: /service here)
}

# The sample product. Versions are listed out of their sort order on purpose, and the
# prices come as a number and as strings, as real shops send them.
PRODUCT = {
    "id": 6,
    "name": "演示软件 Pro",
    "service_content": "一年免费升级 · 专属客服 · 7×24 小时在线答疑",
    "install_guide": "下载后双击安装包，按提示完成安装，首次启动输入卡密激活。",
    "exe_home_poster_title": "演示软件 Pro",
    "exe_home_poster_subtitle": "让工作快人一步",
    "exe_home_poster_desc": "一键整理文件、批量处理图片、自动备份重要资料。\n正版授权，终身可用，支持三台电脑同时使用。",
    "discount_amount_1": 10,
    "discount_amount_2": "14.90",
}
VERSIONS = [
    {"id": 3, "name": "终身版", "price": "199.00", "sort": 3, "delivery": "download"},
    {"id": 1, "name": "月度版", "price": 29.9, "sort": 1, "delivery": "card"},
    {"id": 2, "name": "年度版", "price": "99.00", "sort": 2, "delivery": "download"},
]
PAY_CONFIG = {
    "default_channel": "wechat",
    "wechat_enabled": 1,
    "alipay_enabled": 1,
    "wechat_v1_expire": 120,
    "alipay_v1_expire": 180,
}

REMOTE_PICTURE_PATH = "/picture/remote.png"
# Beside the scan page's back button, where the demo layout has nothing else.
REMOTE_PICTURE_BLOCK = {"type": "image", "id": "remote_picture", "x": 830, "y": 470, "w": 40, "h": 40}
HUGE_BODY_BYTES = 1 << 30
HUGE_CHUNK = b"7" * 65536  # the 1 GB body is this chunk again and again, never held whole

HTML_ERROR_PAGE = (
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<title>502 Bad Gateway</title>\n<style>\nbody { font-family: sans-serif; margin: 40px; "
    "color: #333; }\nh1 { font-size: 28px; }\np { line-height: 1.6; }\n</style>\n</head>\n<body>\n"
    "<h1>502 Bad Gateway</h1>\n<p>The upstream application server did not answer in time. "
    "This page is served by the demo shop to stand in for a proxy error page.</p>\n"
    "<p>Please try again later. If the problem persists, contact the administrator of this "
    "shop and quote the request time shown below.</p>\n<hr>\n<address>demo-shop/1.0 at "
    "127.0.0.1</address>\n</body>\n</html>\n"
)


def money(value):
    return float(f"{value:.2f}")


def price_of(version):
    price = version["price"]
    return float(price) if isinstance(price, str) else float(price)


def qr_matrix_rows(text):
    """The QR code of text as rows of '1' (dark) and '0' (light), without quiet zone."""
    qr = qrcode.QRCode(border=0, error_correction=qrcode.constants.ERROR_CORRECT_M)
    qr.add_data(text)
    qr.make(fit=True)
    return ["".join("1" if cell else "0" for cell in row) for row in qr.get_matrix()]


def png_from_rows(rows, scale=8, quiet=4):
    """A greyscale PNG of a module matrix, written with zlib only."""
    n = len(rows)
    side = (n + 2 * quiet) * scale
    raw = bytearray()
    blank = b"\xff" * side
    for y in range(side):
        my = y // scale - quiet
        raw.append(0)  # filter: none
        if my < 0 or my >= n:
            raw += blank
            continue
        row = rows[my]
        line = bytearray()
        for mx in range(-quiet, n + quiet):
            dark = 0 <= mx < n and row[mx] == "1"
            line += (b"\x00" if dark else b"\xff") * scale
        raw += line

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", side, side, 8, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


class Shop:
    """All state of one shop process: settings, counters, orders, the request log."""

    def __init__(self, base_settings, log_path, layout_path, origin):
        self.lock = threading.Lock()
        self.base_settings = copy.deepcopy(base_settings)
        self.settings = copy.deepcopy(base_settings)
        self.log_path = log_path
        self.layout_path = layout_path
        self.origin = origin
        self.log_file = open(log_path, "a", encoding="utf-8") if log_path else None
        self.shop_requests = 0
        self.counts = {}
        self.orders = {}
        self.order_serial = 0
        self.release_hung = threading.Event()
        self.huge_bytes_sent = []  # bytes of each 1 GB reply sent before the client stopped
        self.on_away = None        # called with the new "away" value (set by the server's loop)

    # ----- settings -----

    def apply_control(self, changes):
        """Apply a control request; returns (ok, message)."""
        with self.lock:
            if changes.get("reset"):
                self.settings = copy.deepcopy(self.base_settings)
                self.shop_requests = 0
                self.counts = {}
                self.orders = {}
                self.huge_bytes_sent = []
            if changes.get("reset") or changes.get("release_hung"):
                hung, self.release_hung = self.release_hung, threading.Event()
                hung.set()
            for key, value in changes.items():
                if key in ("reset", "pay", "refund", "release_hung"):
                    continue
                if key not in DEFAULT_SETTINGS:
                    return False, f"unknown setting {key}"
                error = check_setting(key, value)
                if error:
                    return False, error
                self.settings[key] = value
            for key, status in (("pay", 1), ("refund", 2)):
                if key in changes:
                    order = self.orders.get(str(changes[key]))
                    if not order:
                        return False, f"no order {changes[key]}"
                    order["status"] = status
                    if status == 1:
                        order["paid_at"] = time.time()
            away = self.settings["away"]
        if self.on_away:
            self.on_away(away)
        return True, "ok"

    def snapshot(self):
        with self.lock:
            return {
                "settings": copy.deepcopy(self.settings),
                "shop_requests": self.shop_requests,
                "counts": dict(self.counts),
                "huge_bytes_sent": list(self.huge_bytes_sent),
                "orders": [self.public_order(o) for o in self.orders.values()],
            }

    def faults_for(self, action):
        """Decide, under the lock, what this shop request gets; counts it too."""
        with self.lock:
            s = self.settings
            self.shop_requests += 1
            self.counts[action] = self.counts.get(action, 0) + 1

            def applies(flag, actions_key):
                return s[flag] and (not s[actions_key] or action in s[actions_key])

            alternate = action in s["hang_alternate"] and self.counts[action] % 2 == 0
            return {
                "fail": self.shop_requests <= s["fail_first"] or action in s["fail_actions"],
                "fail_status": s["fail_status"],
                "delay": s["delay"] if (not s["delay_actions"] or action in s["delay_actions"]) else 0,
                "hang": applies("hang", "hang_actions") or alternate,
                "hang_seconds": s["hang_seconds"] or None,
                "truncated": action in s["truncated"],
                "huge": action in s["huge"],
                "drop": applies("drop", "drop_actions"),
                "refuse": action in s["refuse"],
                "refuse_msg": s["refuse_msg"],
                "non_json": action in s["non_json"],
                "hung_event": self.release_hung,
            }

    # ----- logging -----

    def log(self, entry):
        if not self.log_file:
            return
        line = json.dumps(entry, ensure_ascii=False)
        with self.lock:
            self.log_file.write(line + "\n")
            self.log_file.flush()

    # ----- orders -----

    def status_of(self, order):
        """The payment status, counting the automatic payment of the demo."""
        auto = self.settings["auto_pay_seconds"]
        if order["status"] == 0 and auto and time.time() - order["created"] >= auto:
            order["status"] = 1
            order["paid_at"] = order["created"] + auto
        return order["status"]

    @staticmethod
    def public_order(order):
        return {k: v for k, v in order.items() if k not in ("qr_rows",)}

    def new_order_no(self):
        self.order_serial += 1
        return datetime.datetime.now().strftime("DS%Y%m%d%H%M%S") + f"{self.order_serial:04d}"

    # ----- actions -----

    def action_product(self, params):
        mode = self.settings["product_reply"]
        if mode == "html":
            return 200, "text/html; charset=utf-8", HTML_ERROR_PAGE.encode()
        if mode == "empty_body":
            return 200, "application/json", b""
        if mode == "no_data":
            return 200, "application/json", envelope(0, "ok", None)
        product = dict(PRODUCT)
        if mode == "bad_layout":
            product["exe_layout"] = "{\"home\": {\"blocks\": [ this is not json"
        elif mode == "layout_object":
            product["exe_layout"] = self.read_layout()
        elif mode == "empty_layout":
            product["exe_layout"] = "{}"
        elif mode != "no_layout":
            layout = self.read_layout()
            if self.settings["remote_picture"]:
                layout["scan"]["blocks"].append(dict(REMOTE_PICTURE_BLOCK, src=self.origin + REMOTE_PICTURE_PATH))
            product["exe_layout"] = json.dumps(layout, ensure_ascii=False)
        data = {
            "product": product,
            "versions": [{k: v for k, v in ver.items() if k != "delivery"} for ver in VERSIONS],
            "html_settings": {
                "service_url": self.settings["service_url"] or self.origin + "/service",
                "show_service_button_non_order": "1",
            },
            "pay_config": self.pay_config(),
        }
        body = envelope(1 if mode == "code1" else 0, "ok", data)
        if mode == "truncated":
            body = body[: len(body) // 2]
        return 200, "application/json", body

    def pay_config(self):
        config = dict(PAY_CONFIG)
        if self.settings["qr_expire_seconds"]:
            for channel in ("wechat", "alipay"):
                config[channel + "_v1_expire"] = self.settings["qr_expire_seconds"]
        return config

    def read_layout(self):
        with open(self.layout_path, encoding="utf-8") as f:
            return json.load(f)

    def action_check_order(self, params):
        phone = params.get("phone", "")
        code = params.get("code", "")
        with self.lock:
            paid = [o for o in self.orders.values()
                    if o["phone"] == phone and o["code"] == code and self.status_of(o) == 1]
        if paid:
            latest = max(paid, key=lambda o: o["paid_at"])
            return reply(0, "ok", {"exists": True, "order_no": latest["order_no"]})
        return reply(0, "ok", {"exists": False})

    def action_create_order(self, params):
        try:
            version_id = int(params.get("version_id", ""))
        except ValueError:
            return reply(1, "版本参数错误", None)
        version = next((v for v in VERSIONS if v["id"] == version_id), None)
        if version is None:
            return reply(1, "版本不存在", None)
        phone = params.get("phone", "")
        if len(phone) != 11 or not phone.isdigit():
            return reply(1, "手机号格式错误", None)
        channel = params.get("pay_channel", "")
        if PAY_CONFIG.get(channel + "_enabled") != 1:
            return reply(1, "不支持的支付方式", None)
        try:
            level = int(params.get("discount_level", "0") or "0")
        except ValueError:
            level = 0
        amount = price_of(version)
        if level == 1 and float(PRODUCT["discount_amount_1"]) > 0:
            amount = max(amount - float(PRODUCT["discount_amount_1"]), 0.01)
        elif level == 2 and float(PRODUCT["discount_amount_2"]) > 0:
            amount = float(PRODUCT["discount_amount_2"])
        delivery = self.settings["delivery"]
        if delivery == "auto":
            delivery = version["delivery"]
        with self.lock:
            order_no = self.new_order_no()
            pay_url = f"{self.origin}/pay?order_no={order_no}&channel={channel}"
            rows = qr_matrix_rows(pay_url)
            order = {
                "order_no": order_no,
                "code": params.get("code", ""),
                "version_id": version_id,
                "version_name": version["name"],
                "phone": phone,
                "pay_channel": channel,
                "discount_level": level,
                "amount": money(amount),
                "status": 0,
                "created": time.time(),
                "paid_at": 0,
                "is_card_order": 1 if delivery == "card" else 0,
                "card_content": f"DEMO-{order_no[-8:-4]}-{order_no[-4:]}-PRO6" if delivery == "card" else "",
                "pay_link": f"{self.origin}/download/demo-pro-setup.exe?order_no={order_no}"
                            if delivery == "download" else "",
                "qrcode_url": pay_url,
                "qr_rows": rows,
            }
            self.orders[order_no] = order
            qr_matrix = self.settings["qr_matrix"]
            qr_image = self.settings["qr_image"]
        data = {
            "order_no": order_no,
            "amount": order["amount"],
            "pay_channel": channel,
            "qrcode_url": pay_url,
            "expire_seconds": self.pay_config()[channel + "_v1_expire"],
        }
        if qr_image != "missing":
            data["qrcode_image_url"] = f"{self.origin}/qr/{order_no}.png"
        if qr_matrix == "ok":
            data["qrcode_matrix"] = {"size": len(rows), "rows": rows}
        elif qr_matrix == "malformed":
            data["qrcode_matrix"] = {"size": len(rows), "rows": rows[:-1]}
        elif qr_matrix == "short_row":
            bad = list(rows)
            bad[len(bad) // 2] = bad[len(bad) // 2][:-1]
            data["qrcode_matrix"] = {"size": len(rows), "rows": bad}
        return reply(0, "ok", data)

    def action_check_pay(self, params):
        with self.lock:
            order = self.orders.get(params.get("order_no", ""))
            if order is None:
                return reply(1, "订单不存在", None)
            status = self.status_of(order)
        return reply(0, "ok", {"order_no": order["order_no"], "pay_status": status})

    def action_order_info(self, params):
        with self.lock:
            order = self.orders.get(params.get("order_no", ""))
            if order is None or order["phone"] != params.get("phone", ""):
                return reply(1, "订单不存在", None)
            status = self.status_of(order)
            if status == 2:
                return reply(1, "订单已退款", None)
            if status != 1:
                return reply(0, "订单尚未支付", {"pay_status": status})
            info = {k: order[k] for k in ("order_no", "is_card_order", "card_content", "pay_link",
                                          "version_name", "amount", "phone", "pay_channel")}
        info["pay_status"] = 1
        return reply(0, "ok", {"order": info})

    def pay(self, order_no):
        with self.lock:
            order = self.orders.get(order_no)
            if order is None:
                return False
            if order["status"] == 0:
                order["status"] = 1
                order["paid_at"] = time.time()
            return True

    def qr_png(self, order_no):
        with self.lock:
            order = self.orders.get(order_no)
            mode = self.settings["qr_image"]
        if order is None or mode != "ok":
            return None
        return png_from_rows(order["qr_rows"])


def check_setting(key, value):
    default = DEFAULT_SETTINGS[key]
    if isinstance(default, bool):
        ok = isinstance(value, bool)
    elif isinstance(default, (int, float)):
        ok = isinstance(value, (int, float)) and not isinstance(value, bool) and value >= 0
    elif isinstance(default, list):
        ok = isinstance(value, list) and all(isinstance(v, str) for v in value)
    else:
        ok = isinstance(value, str)
    if not ok:
        return f"bad value for {key}: {value!r}"
    choices = {"product_reply": PRODUCT_REPLIES, "qr_matrix": QR_MATRIX_MODES,
               "qr_image": QR_IMAGE_MODES, "delivery": DELIVERY_MODES}.get(key)
    if choices and value not in choices:
        return f"{key} must be one of {', '.join(choices)}"
    return None


def envelope(code, msg, data):
    body = {"code": code, "msg": msg}
    if data is not None:
        body["data"] = data
    return json.dumps(body, ensure_ascii=False).encode("utf-8")


def reply(code, msg, data):
    return 200, "application/json", envelope(code, msg, data)


ACTIONS = {
    "product": Shop.action_product,
    "check_order": Shop.action_check_order,
    "create_order": Shop.action_create_order,
    "check_pay": Shop.action_check_pay,
    "order_info": Shop.action_order_info,
}


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "demo-shop/1.0"
    shop = None  # set on the subclass made by make_server

    def log_message(self, fmt, *args):  # the JSON log replaces the console log
        pass

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def record(self, body, params, action):
        self.shop.log({
            "time": datetime.datetime.now().isoformat(timespec="milliseconds"),
            "method": self.command,
            "path": urllib.parse.urlsplit(self.path).path,
            "query": urllib.parse.urlsplit(self.path).query,
            "action": action,
            "params": params,
            "body": body.decode("utf-8", "replace"),
            "content_type": self.headers.get("Content-Type", ""),
            "peer_port": self.client_address[1],
            "headers": dict(self.headers.items()),
        })

    truncate = False  # the fault "truncated": the body goes out cut in half

    def send(self, status, content_type, body):
        if self.truncate:
            body = body[: len(body) // 2]
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def send_json(self, status, obj):
        self.send(status, "application/json", json.dumps(obj, ensure_ascii=False).encode("utf-8"))

    def do_POST(self):
        path = urllib.parse.urlsplit(self.path).path
        body = self.read_body()
        if path == "/__control":
            self.control(body)
            return
        params = form_params(body)
        action = params.get("action", "")
        self.record(body, params, action)
        if path != "/api/shop":
            self.send(404, "text/plain", b"not found")
            return
        self.shop_request(action, params)

    def faulted(self, action, content_type):
        """Serves the fault switched onto this action, if any; True when it did."""
        f = self.shop.faults_for(action)
        if f["hang"]:
            f["hung_event"].wait(f["hang_seconds"])
            self.close_connection = True
            return True
        if f["drop"]:
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return True
        if f["delay"]:
            time.sleep(f["delay"])
        if f["fail"]:
            self.send(f["fail_status"], "text/plain", b"demo shop: planned failure")
            return True
        if f["non_json"]:
            self.send(200, "text/html; charset=utf-8", HTML_ERROR_PAGE.encode())
            return True
        if f["huge"]:
            self.send_huge(content_type)
            return True
        if f["refuse"]:
            data = {"exists": False} if action == "check_order" else None
            self.send(*reply(1, f["refuse_msg"], data))
            return True
        self.truncate = f["truncated"]
        return False

    def send_huge(self, content_type):
        """A 1 GB body, written chunk by chunk until it is all sent or the client stops reading."""
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(HUGE_BODY_BYTES))
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        sent = 0
        try:
            self.wfile.write(b'{"code":0,"msg":"')
            while sent < HUGE_BODY_BYTES - len(HUGE_CHUNK):
                self.wfile.write(HUGE_CHUNK)
                sent += len(HUGE_CHUNK)
        except OSError:
            pass
        with self.shop.lock:
            self.shop.huge_bytes_sent.append(sent)

    def shop_request(self, action, params):
        if self.faulted(action, "application/json"):
            return
        handler = ACTIONS.get(action)
        if handler is None:
            self.send(*reply(1, f"未知操作 {action}", None))
            return
        self.send(*handler(self.shop, params))

    def control(self, body):
        try:
            changes = json.loads(body.decode("utf-8") or "{}")
            if not isinstance(changes, dict):
                raise ValueError("not an object")
        except ValueError as e:
            self.send_json(400, {"ok": False, "error": str(e)})
            return
        ok, message = self.shop.apply_control(changes)
        state = self.shop.snapshot()
        state.update({"ok": ok, "error": None if ok else message})
        self.send_json(200 if ok else 400, state)

    def do_GET(self):
        parts = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(parts.query, keep_blank_values=True))
        if parts.path == "/__control":
            self.send_json(200, self.shop.snapshot())
            return
        picture = {"/qr/": "qr_picture", "/picture/": "remote_picture"}.get(
            parts.path[: parts.path.find("/", 1) + 1] if parts.path.count("/") > 1 else "", "")
        self.record(b"", query, picture)
        if picture and self.faulted(picture, "image/png"):
            return
        if parts.path == "/pay":
            order_no = query.get("order_no", "")
            if self.shop.pay(order_no):
                page = f"<html><body><h1>支付成功</h1><p>订单 {order_no} 已支付（演示）。</p></body></html>"
                self.send(200, "text/html; charset=utf-8", page.encode())
            else:
                self.send(404, "text/html; charset=utf-8", "<html><body>订单不存在</body></html>".encode())
        elif parts.path.startswith("/qr/") and parts.path.endswith(".png"):
            png = self.shop.qr_png(parts.path[4:-4])
            if png is None:
                self.send(404, "text/plain", b"no such QR picture")
            else:
                self.send(200, "image/png", png)
        elif parts.path == REMOTE_PICTURE_PATH:
            self.send(200, "image/png", png_from_rows(["101", "010", "101"], scale=4, quiet=1))
        elif parts.path == "/service":
            page = "<html><body><h1>演示商店客服</h1><p>这是演示用的客服页面。</p></body></html>"
            self.send(200, "text/html; charset=utf-8", page.encode())
        elif parts.path.startswith("/download/"):
            self.send(200, "application/octet-stream", b"demo installer placeholder\n")
        else:
            self.send(404, "text/plain", b"not found")

    do_HEAD = do_GET


def form_params(body):
    """The form fields of a body; a field given twice keeps all its values as a list."""
    params = {}
    for key, value in urllib.parse.parse_qsl(body.decode("utf-8", "replace"), keep_blank_values=True):
        if key in params:
            old = params[key]
            params[key] = (old if isinstance(old, list) else [old]) + [value]
        else:
            params[key] = value
    return params


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 64

    def handle_error(self, request, client_address):
        # Clients that go away (the program's deadline, a dropped connection) are normal here.
        if isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            return
        super().handle_error(request, client_address)


def make_server(host, port, settings, log_path, layout_path):
    """Builds (but does not start) a shop server; port 0 picks a free port."""
    server = Server((host, port), Handler)
    origin = f"http://{host}:{server.server_address[1]}"
    shop = Shop(settings, log_path, layout_path, origin)
    server.RequestHandlerClass = type("ShopHandler", (Handler,), {"shop": shop})
    server.shop = shop
    return server


def parse_args(argv):
    p = argparse.ArgumentParser(description="Demo shop service for the storefront client.")
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, default=18080)
    p.add_argument("--control-port", type=int, default=0,
                   help="also serve the control address on this port (it stays open while the shop is away)")
    p.add_argument("--log", help="append one JSON line per request to this file")
    p.add_argument("--layout", default=DEFAULT_LAYOUT, help="the layout document to serve")
    p.add_argument("--fail-first", type=int, default=0, help="answer the first N shop requests with 500")
    p.add_argument("--product-reply", choices=PRODUCT_REPLIES, default="normal")
    p.add_argument("--delay", type=float, default=0.0, help="seconds before every shop reply")
    p.add_argument("--hang", action="store_true", help="accept shop requests and never answer")
    p.add_argument("--drop", action="store_true", help="close shop connections without answering")
    p.add_argument("--refuse", action="append", default=[], metavar="ACTION",
                   help="answer this action with code 1 (repeatable)")
    p.add_argument("--non-json", action="append", default=[], metavar="ACTION",
                   help="answer this action with an HTML page (repeatable)")
    p.add_argument("--qr-matrix", choices=QR_MATRIX_MODES, default="ok")
    p.add_argument("--qr-image", choices=QR_IMAGE_MODES, default="ok")
    p.add_argument("--auto-pay-seconds", type=float, default=0.0,
                   help="orders count as paid this many seconds after creation")
    p.add_argument("--delivery", choices=DELIVERY_MODES, default="auto")
    p.add_argument("--pay", metavar="ORDER_NO", help="complete a payment in the running shop and exit")
    p.add_argument("--control", metavar="JSON", help="send a control request to the running shop and exit")
    p.add_argument("--print-sample", action="store_true",
                   help="print the sample replies the layout preview draws from, and exit")
    return p.parse_args(argv)


def settings_from_args(args):
    s = copy.deepcopy(DEFAULT_SETTINGS)
    s.update({
        "fail_first": args.fail_first,
        "product_reply": args.product_reply,
        "delay": args.delay,
        "hang": args.hang,
        "drop": args.drop,
        "refuse": args.refuse,
        "non_json": args.non_json,
        "qr_matrix": args.qr_matrix,
        "qr_image": args.qr_image,
        "auto_pay_seconds": args.auto_pay_seconds,
        "delivery": args.delivery,
    })
    return s


def send_control(host, port, changes):
    req = urllib.request.Request(f"http://{host}:{port}/__control", data=json.dumps(changes).encode(),
                                 headers={"Content-Type": "application/json"}, method="POST")
    try:
        with urllib.request.urlopen(req, timeout=10) as r:
            return json.load(r)
    except urllib.error.HTTPError as e:
        return json.load(e)


SAMPLE_PHONE = "13800138000"
SAMPLE_ORIGIN = "http://127.0.0.1:18080"


def preview_sample():
    """The replies the layout preview draws from, made by this shop's own actions and sent as
    they would be: the product reply, a new order per channel for the first version, and the
    order_info of a paid card order and of a paid download order."""
    shop = Shop(DEFAULT_SETTINGS, None, DEFAULT_LAYOUT, SAMPLE_ORIGIN)

    def order(version, channel):
        return shop.action_create_order({"version_id": str(version["id"]), "phone": SAMPLE_PHONE,
                                         "pay_channel": channel})[2].decode("utf-8")

    first = min(VERSIONS, key=lambda v: v["sort"])
    sample = {
        "phone": SAMPLE_PHONE,
        "product": shop.action_product({})[2].decode("utf-8"),
        "create_order": {channel: order(first, channel) for channel in ("wechat", "alipay")},
        "order_info": {},
    }
    for delivery in ("card", "download"):
        version = min((v for v in VERSIONS if v["delivery"] == delivery), key=lambda v: v["sort"])
        order_no = json.loads(order(version, "wechat"))["data"]["order_no"]
        shop.pay(order_no)
        sample["order_info"][delivery] = shop.action_order_info(
            {"order_no": order_no, "phone": SAMPLE_PHONE})[2].decode("utf-8")
    return sample


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    if args.print_sample:
        print(json.dumps(preview_sample(), ensure_ascii=False, indent=1))
        return 0
    if args.pay or args.control:
        changes = {"pay": args.pay} if args.pay else json.loads(args.control)
        state = send_control(args.host, args.port, changes)
        print(json.dumps({k: state.get(k) for k in ("ok", "error")}, ensure_ascii=False))
        return 0 if state.get("ok") else 1
    server = make_server(args.host, args.port, settings_from_args(args), args.log, args.layout)
    host, port = server.server_address[:2]
    if args.control_port:
        control = Server((args.host, args.control_port), server.RequestHandlerClass)
        threading.Thread(target=control.serve_forever, kwargs={"poll_interval": 0.2}, daemon=True).start()
    print(f"demo shop listening on http://{host}:{port}", flush=True)
    try:
        serve_with_absences(server)
    except KeyboardInterrupt:
        pass
    finally:
        server.shop.release_hung.set()
        server.server_close()
    return 0


def serve_with_absences(server):
    """Serves until interrupted; while the setting "away" is on, the port is closed, so that
    connections are refused as by a host that has gone, and it opens again when it is off."""
    back = threading.Event()
    back.set()

    def on_away(away):
        if away and back.is_set():
            back.clear()
            # shutdown waits for the serving loop, which may be running this very request.
            threading.Thread(target=server.shutdown, daemon=True).start()
        elif not away:
            back.set()

    server.shop.on_away = on_away
    while True:
        server.serve_forever(poll_interval=0.2)
        server.socket.close()
        back.wait()
        server.socket = socket.socket(server.address_family, server.socket_type)
        server.server_bind()
        server.server_activate()


if __name__ == "__main__":
    sys.exit(main())
