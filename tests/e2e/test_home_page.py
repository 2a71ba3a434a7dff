"""The demo home page as the program draws it under Wine: pixels at known places of the
demo layout (tools/demo-shop/layout.json), the hover and press feedback of a button, pictures
named by an http address, and the page at 120 dpi. What frames cost at rest is in
test_frames_on_demand.py.

The program runs at 96 dpi here (except in the 120 dpi test), so one DIP of the layout is one
pixel of the client area. Wine draws Direct2D with software OpenGL, so frames are slow: waits
are generous, and nothing is asserted about speed.
"""

import json
import os
import re
import socket
import subprocess
import sys
import threading
import time
import urllib.parse
import urllib.request

import pytest

import harness
from harness import (LEFT_PANEL, PAGE_BG, PRODUCT_NAME, SHOP_DIR, SUBMIT_BG, SUBMIT_SPOT, ShopProcess, near,
                     open_home, shot, wait_until)

TITLE = re.escape(PRODUCT_NAME)

# Colours of the demo layout.
FRAME_BORDER = (0xD6, 0xDE, 0xEA)
TABLE_HEADER = (0xFA, 0xFA, 0xFA)
TABLE_BODY = (0xFF, 0xFF, 0xFF)
HEADING_TEXT = (0x1F, 0x2D, 0x3D)
PLACEHOLDER = (0xCC, 0xCC, 0xCC)

# Places on the page (client pixels), away from texts and rounded corners.
PRODUCT_PICTURE = (70, 122, 250, 302)
TABLE_HEADER_SPOT = (372, 366)  # table x 366..854, y 360..508: header row 37 high
TABLE_BODY_SPOT = (372, 404)


def hexcolour(rgb):
    return "#%02x%02x%02x" % rgb


def scaled(rgb, factor):
    return tuple(min(255, int(round(c * factor))) for c in rgb)


def colours_in(image, box):
    """Count of each colour in the box (left, top, right, bottom; right and bottom excluded)."""
    return image.crop(box).getcolors(maxcolors=1 << 20)


def test_the_home_page_is_drawn_from_the_layout(shop, start_app, x, log_dir):
    _, window, image = open_home(start_app, x, log_dir)
    width, height = image.size
    px = image.getpixel

    # Backgrounds: the page and the left panel ("背景" block drawn over it).
    assert near(px((600, 545)), PAGE_BG), hexcolour(px((600, 545)))
    assert near(px((width - 4, height - 4)), PAGE_BG)
    assert near(px((10, 550)), LEFT_PANEL)
    assert near(px((318, 10)), LEFT_PANEL) and near(px((322, 10)), PAGE_BG)

    # The product picture (PRODUCT_PNG) is drawn, not the grey placeholder.
    colours = colours_in(image, PRODUCT_PICTURE)
    grey = sum(n for n, c in colours if near(c, PLACEHOLDER, 2))
    assert grey < 0.5 * 180 * 180, f"{grey} placeholder pixels in the product picture"
    assert len(colours) > 4, "the product picture is a flat colour"

    # The submit button's fill, and its white label somewhere on it.
    assert near(px(SUBMIT_SPOT), SUBMIT_BG), hexcolour(px(SUBMIT_SPOT))
    label = [c for n, c in colours_in(image, (560, 262, 660, 298)) if min(c) > 0xE0]
    assert label, "no label text on the submit button"

    # The heading text is drawn in its colour (antialiased edges aside, its darkest pixels).
    heading = colours_in(image, (350, 32, 870, 64))
    assert any(near(c, HEADING_TEXT, 24) for n, c in heading), "no heading text"

    # The sample frame's 1-DIP border: a pixel on its left edge is darker than the page.
    column = [px((xx, 420)) for xx in range(347, 354)]
    darkest = min(column, key=sum)
    assert sum(darkest) < sum(PAGE_BG) - 20, column
    assert near(darkest, FRAME_BORDER, 24) or sum(darkest) >= sum(FRAME_BORDER) - 10, column

    # The sample table: header row filled #fafafa, body white, a grid line between them.
    assert px(TABLE_HEADER_SPOT) == TABLE_HEADER, hexcolour(px(TABLE_HEADER_SPOT))
    assert px(TABLE_BODY_SPOT) == TABLE_BODY, hexcolour(px(TABLE_BODY_SPOT))
    grid = [px((372, yy)) for yy in range(394, 400)]
    assert any(near(c, (0xD9, 0xD9, 0xD9), 12) for c in grid), grid
    header_text = colours_in(image, (366, 361, 528, 396))
    assert any(max(c) < 0x60 for n, c in header_text), "no header text in the table"


def test_pointer_over_a_button_lightens_it_and_holding_it_darkens_it(shop, start_app, x, log_dir):
    _, window, image = open_home(start_app, x, log_dir, "button-idle")
    w = str(window)
    assert near(image.getpixel(SUBMIT_SPOT), SUBMIT_BG)

    def fill_becomes(expected, name):
        def check():
            colour = shot(x, window, log_dir, name).getpixel(SUBMIT_SPOT)
            return colour if near(colour, expected, 2) else None
        try:
            return wait_until(check, 20, interval=0.2, what=f"the button to turn {hexcolour(expected)}")
        except TimeoutError:
            raise AssertionError(f"button fill {hexcolour(shot(x, window, log_dir, name).getpixel(SUBMIT_SPOT))}, "
                                 f"expected {hexcolour(expected)}") from None

    hover, pressed = scaled(SUBMIT_BG, 1.08), scaled(SUBMIT_BG, 0.85)
    x.run("xdotool", "mousemove", "--window", w, str(SUBMIT_SPOT[0]), str(SUBMIT_SPOT[1] + 10))
    fill_becomes(hover, "button-hover")
    x.run("xdotool", "mousedown", "1")
    fill_becomes(pressed, "button-pressed")
    # Off the button while holding: back to normal; back on it: dark again.
    x.run("xdotool", "mousemove", "--window", w, "600", "540")
    fill_becomes(SUBMIT_BG, "button-held-outside")
    x.run("xdotool", "mousemove", "--window", w, str(SUBMIT_SPOT[0]), str(SUBMIT_SPOT[1] + 10))
    fill_becomes(pressed, "button-pressed-again")
    x.run("xdotool", "mouseup", "1")
    fill_becomes(hover, "button-released")

    # A press that starts beside the button and is dragged onto it does not darken it.
    x.run("xdotool", "mousemove", "--window", w, "600", "540", "mousedown", "1")
    time.sleep(0.3)
    x.run("xdotool", "mousemove", "--window", w, str(SUBMIT_SPOT[0]), str(SUBMIT_SPOT[1] + 10))
    fill_becomes(hover, "button-dragged-on")
    time.sleep(0.5)
    assert near(shot(x, window, log_dir, "button-dragged-on-later").getpixel(SUBMIT_SPOT), hover, 2)
    x.run("xdotool", "mouseup", "1")


# ----- pictures named by an http address -----

PICTURE_BOX = (600, 340, 700, 440)  # over the sample table, drawn above it (z 5000)
MISSING_BOX = (720, 340, 820, 440)
PHONE = "13800000000"


class LayoutShop(ShopProcess):
    """The demo shop serving another layout document, on the program's port."""

    def __init__(self, port, log_path, out_path, layout_path, control_port):
        super().__init__(port, log_path, out_path, control_port)
        self.layout_path = layout_path

    def start(self):
        out = open(self.out_path, "ab")
        self.proc = subprocess.Popen(
            [sys.executable, os.path.join(SHOP_DIR, "demo_shop.py"), "--port", str(self.port),
             "--control-port", str(self.control_port), "--log", self.log_path, "--layout", self.layout_path],
            stdout=out, stderr=out, stdin=subprocess.DEVNULL)
        out.close()
        wait_until(lambda: self.proc.poll() is not None or (harness.port_in_use(self.port)
                                                             and harness.port_in_use(self.control_port)), 15,
                   what="the demo shop to listen")
        if self.proc.poll() is not None:
            raise RuntimeError(f"the demo shop ended at start; see {self.out_path}")

    def create_order(self):
        body = urllib.parse.urlencode({"action": "create_order", "code": "6", "version_id": "1",
                                       "phone": PHONE, "pay_channel": "wechat"}).encode()
        with urllib.request.urlopen(self.base + "/api/shop", data=body, timeout=10) as r:
            reply = json.load(r)
        assert reply["code"] == 0, reply
        return reply["data"]["order_no"]


@pytest.fixture
def picture_shop(shop_process, log_dir, tmp_path):
    """The demo shop with two picture blocks added to the home page: one whose address is a QR
    picture the shop serves, one whose address the shop answers with 404. The session's shop
    is stopped meanwhile; the next test's `shop` fixture starts it again."""
    shop_process.stop()
    layout_path = tmp_path / "layout.json"
    layout_path.write_text(open(os.path.join(SHOP_DIR, "layout.json"), encoding="utf-8").read(),
                           encoding="utf-8")
    own = LayoutShop(shop_process.port, os.path.join(log_dir, "picture-shop-requests.jsonl"),
                     os.path.join(log_dir, "picture-shop.out"), str(layout_path), shop_process.control_port)
    own.start()
    try:
        own.reset()
        order_no = own.create_order()
        good = f"{own.base}/qr/{order_no}.png"
        bad = f"{own.base}/qr/NO-SUCH-ORDER.png"
        layout = json.loads(layout_path.read_text(encoding="utf-8"))
        for block_id, src, box in (("remote_good", good, PICTURE_BOX), ("remote_bad", bad, MISSING_BOX)):
            layout["home"]["blocks"].append({"type": "image", "id": block_id, "x": box[0], "y": box[1],
                                             "w": box[2] - box[0], "h": box[3] - box[1], "src": src,
                                             "z_index": 5000})
        layout_path.write_text(json.dumps(layout, ensure_ascii=False), encoding="utf-8")
        yield own, good, bad
    finally:
        own.stop()


def test_a_picture_named_by_an_http_address_is_fetched_and_a_failing_one_shows_the_placeholder(
        picture_shop, start_app, x, log_dir):
    shop, good, bad = picture_shop
    started = time.monotonic()
    _, window, image = open_home(start_app, x, log_dir, "remote-pictures")

    # The QR picture: black modules on white, stretched to the block.
    def qr_drawn():
        img = shot(x, window, log_dir, "remote-pictures")
        colours = colours_in(img, PICTURE_BOX)
        dark = sum(n for n, c in colours if max(c) < 0x40)
        light = sum(n for n, c in colours if min(c) > 0xE0)
        return img if dark > 1000 and light > 1000 else None
    image = wait_until(qr_drawn, 40, interval=0.3, what="the QR picture fetched by address")

    # The 404 address: the grey placeholder fills its block.
    colours = colours_in(image, (MISSING_BOX[0] + 2, MISSING_BOX[1] + 2, MISSING_BOX[2] - 2, MISSING_BOX[3] - 2))
    assert len(colours) == 1 and near(colours[0][1], PLACEHOLDER, 1), colours[:5]

    # The good address is fetched once and then drawn from the cache; the bad one is asked
    # again at most once every 5 s.
    time.sleep(6)
    gets = shop.requests(path=None)
    good_path = urllib.parse.urlsplit(good).path
    bad_path = urllib.parse.urlsplit(bad).path
    assert sum(1 for e in gets if e["path"] == good_path) == 1, harness.describe(gets)
    bad_count = sum(1 for e in gets if e["path"] == bad_path)
    assert 1 <= bad_count <= 1 + (time.monotonic() - started) // 5, harness.describe(gets)


class SilentHost:
    """A picture host that accepts every connection and never answers."""

    def __init__(self):
        self.server = socket.socket()
        self.server.bind(("127.0.0.1", 0))
        self.server.listen(64)
        self.port = self.server.getsockname()[1]
        self.accepted = []
        self.thread = threading.Thread(target=self._accept, daemon=True)
        self.thread.start()

    def _accept(self):
        while True:
            try:
                connection, _ = self.server.accept()
            except OSError:
                return
            self.accepted.append(connection)

    def close(self):
        self.server.close()
        for connection in self.accepted:
            connection.close()


@pytest.fixture
def silent_picture_shop(shop_process, log_dir, tmp_path):
    """The demo shop with a picture block on the home page whose address accepts and never
    answers. The session's shop is stopped meanwhile; the next test's `shop` starts it again."""
    shop_process.stop()
    host = SilentHost()
    layout_path = tmp_path / "layout.json"
    layout = json.loads(open(os.path.join(SHOP_DIR, "layout.json"), encoding="utf-8").read())
    layout["home"]["blocks"].append({"type": "image", "id": "silent", "x": PICTURE_BOX[0], "y": PICTURE_BOX[1],
                                     "w": 100, "h": 100, "src": f"http://127.0.0.1:{host.port}/p.png",
                                     "z_index": 5000})
    layout_path.write_text(json.dumps(layout, ensure_ascii=False), encoding="utf-8")
    own = LayoutShop(shop_process.port, os.path.join(log_dir, "silent-shop-requests.jsonl"),
                     os.path.join(log_dir, "silent-shop.out"), str(layout_path), shop_process.control_port)
    own.start()
    try:
        own.reset()
        yield host
    finally:
        own.stop()
        host.close()


def test_a_picture_host_that_never_answers_leaves_the_window_responsive(silent_picture_shop, start_app, x,
                                                                        log_dir):
    host = silent_picture_shop
    _, window, _ = open_home(start_app, x, log_dir, "silent-host")
    wait_until(lambda: host.accepted, 20, interval=0.2, what="the picture download to reach the host")
    w = str(window)
    on_button = (SUBMIT_SPOT[0], SUBMIT_SPOT[1] + 10)
    hover = scaled(SUBMIT_BG, 1.08)

    # A window whose thread waited on the picture would answer only when the download's 10 s
    # were over; 4 s tells the two apart without timing a loaded machine's frames to the second.
    def fill_soon(expected, name):
        def check():
            colour = shot(x, window, log_dir, name).getpixel(SUBMIT_SPOT)
            return colour if near(colour, expected, 2) else None
        wait_until(check, 4, interval=0.05, what=f"the button to turn {hexcolour(expected)} within 4 s")

    # The whole wait for the picture (10 s), and into the next attempt after the cool-down.
    started = time.monotonic()
    while time.monotonic() - started < 17:
        x.run("xdotool", "mousemove", "--window", w, *map(str, on_button))
        fill_soon(hover, "silent-hover")
        x.run("xdotool", "mousemove", "--window", w, "600", "540")
        fill_soon(SUBMIT_BG, "silent-idle")
    assert len(host.accepted) >= 1
    # The picture never came: its block shows the placeholder.
    colours = colours_in(shot(x, window, log_dir, "silent-placeholder"),
                         (PICTURE_BOX[0] + 2, PICTURE_BOX[1] + 2, PICTURE_BOX[0] + 98, PICTURE_BOX[1] + 98))
    assert len(colours) == 1 and near(colours[0][1], PLACEHOLDER, 1), colours[:5]


# ----- another DPI -----

@pytest.fixture(scope="module")
def prefix_120dpi(display, log_dir):
    """A Wine prefix of its own whose screen has 120 dpi (LogPixels), made once."""
    prefix = harness.wine_setup.ensure_prefix(os.path.join(harness.E2E_BUILD, "wineprefix-120dpi"),
                                              log=os.path.join(log_dir, "wineboot-120dpi.log"))
    env = harness.wine_setup.wine_env(prefix, display)
    mark = os.path.join(prefix, ".shopfront-120dpi")
    if not os.path.exists(mark):
        subprocess.run([harness.wine_setup.WINE64, "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                        "/t", "REG_DWORD", "/d", "120", "/f"], env=env, capture_output=True, check=True, timeout=120)
        subprocess.run([harness.wine_setup.WINESERVER, "-w"], env=env, check=True, timeout=120)
        open(mark, "w").close()
    try:
        yield prefix
    finally:
        subprocess.run([harness.wine_setup.WINESERVER, "-k"], env=env, timeout=60)


def test_at_120_dpi_the_page_is_scaled_and_the_pointer_is_read_in_dips(shop, x, prefix_120dpi, exe, log_dir):
    """900 x 600 DIPs become 1125 x 750 pixels; the pointer over the button's pixels (its
    DIPs x 1.25) lightens the button, so the cursor is converted before hit testing. Wine's
    software rendering is slow at this size, hence the long waits."""
    x.run("xdotool", "mousemove", "0", "0")
    app = harness.App(x, prefix_120dpi, exe, log_dir, "dpi-120")
    try:
        window = x.wait_window(TITLE, 60, exact_name=PRODUCT_NAME)
        _, _, width, height = x.geometry(window)
        # The outer size is 1125 x 750; Wine's frame takes a few pixels of it.
        assert 1100 < width <= 1125 and 680 < height <= 750, (width, height)

        def px(dip_x, dip_y):
            return round(dip_x * 1.25), round(dip_y * 1.25)
        wait_until(lambda: near(shot(x, window, log_dir, "dpi-120").getpixel(px(8, 300)), LEFT_PANEL), 90,
                   interval=0.5, what="the home page at 120 dpi")
        image = shot(x, window, log_dir, "dpi-120")
        # The left panel is 320 DIPs wide: 400 pixels.
        assert near(image.getpixel((396, 20)), LEFT_PANEL) and near(image.getpixel((404, 20)), PAGE_BG)
        assert near(image.getpixel(px(*SUBMIT_SPOT)), SUBMIT_BG), hexcolour(image.getpixel(px(*SUBMIT_SPOT)))

        def fill_becomes(expected, name):
            wait_until(lambda: near(shot(x, window, log_dir, name).getpixel(px(*SUBMIT_SPOT)), expected, 2), 60,
                       interval=0.5, what=f"the button to turn {hexcolour(expected)} at 120 dpi")

        # At these pixels the unconverted position (y 347) would lie below the button (y 256..302).
        on_button = px(SUBMIT_SPOT[0], SUBMIT_SPOT[1] + 10)
        x.run("xdotool", "mousemove", "--window", str(window), str(on_button[0]), str(on_button[1]))
        fill_becomes(scaled(SUBMIT_BG, 1.08), "dpi-120-hover")
        x.run("xdotool", "mousedown", "1")
        fill_becomes(scaled(SUBMIT_BG, 0.85), "dpi-120-pressed")
        x.run("xdotool", "mouseup", "1")
    finally:
        app.kill()
    harness.wait_until(lambda: not x.search("."), 15, what="the window to disappear")

