"""shopfront-layout preview of the demo layout, run as `./run preview` runs it (the Windows
build under Wine, with no DISPLAY given): every scene is written at 96 and 144 dpi, the home
page's pixels are the live window's at the same DIPs, and the QR code of each scan page
decodes to the sample order's payment address.
"""

import os
import re
import subprocess
import sys

import pytest

import harness
from harness import LEFT_PANEL, PAGE_BG, SUBMIT_BG, SUBMIT_SPOT, near, open_home


DEMO_LAYOUT = os.path.join(harness.REPO, "tools", "demo-shop", "layout.json")
SCENES = ["home", "home-list-version", "home-phone-error", "home-progress", "home-no-order", "home-toast",
          "scan-wechat", "scan-alipay", "order-card", "order-download", "modal-first_discount_modal",
          "modal-second_discount_modal"]
SIZES = {96: (884, 561), 144: (1326, 842)}

# Solid places of the demo home page, in DIPs, with their colours (see test_home_page.py).
HOME_PROBES = [((10, 300), LEFT_PANEL), ((404, 20), PAGE_BG), (SUBMIT_SPOT, SUBMIT_BG),
               ((372, 366), (0xFA, 0xFA, 0xFA)), ((372, 404), (0xFF, 0xFF, 0xFF))]


@pytest.fixture(scope="module")
def preview(exe, log_dir):
    """The preview's folder and its report; run once for the module."""
    from PIL import Image  # noqa: F401  (the tests below need it; fail early without it)
    out = os.path.join(log_dir, "preview")
    tool = os.path.join(os.path.dirname(exe), "shopfront-layout.exe")
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    run = subprocess.run([sys.executable, os.path.join(harness.REPO, "tools", "layout", "run_preview.py"),
                          DEMO_LAYOUT, "--out", out, "--exe", tool], env=env, stdin=subprocess.DEVNULL,
                         capture_output=True, timeout=900, encoding="utf-8", errors="replace")
    with open(os.path.join(log_dir, "preview-report.txt"), "w", encoding="utf-8") as f:
        f.write(run.stdout + run.stderr)
    assert run.returncode == 0, run.stdout + run.stderr
    return out, run.stdout


def picture(out, scene, dpi):
    from PIL import Image
    with Image.open(os.path.join(out, f"{scene}-{dpi}dpi.png")) as image:
        return image.convert("RGB")


def test_every_scene_is_drawn_at_both_resolutions_with_its_time(preview):
    out, report = preview
    index = open(os.path.join(out, "index.html"), encoding="utf-8").read()
    for scene in SCENES:
        for dpi, size in SIZES.items():
            name = f"{scene}-{dpi}dpi.png"
            assert picture(out, scene, dpi).size == size, name
            assert f'src="{name}"' in index, name
            assert re.search(re.escape(name) + r"\s+\d+x\d+\s+\d+ ms", report), name
    assert "0 errors, 0 warnings" in report


def test_the_home_page_has_the_live_windows_pixels(preview, shop, start_app, x, log_dir):
    out, _ = preview
    _, _, live = open_home(start_app, x, log_dir, "preview-live-home")
    drawn = picture(out, "home", 96)
    for (dip_x, dip_y), colour in HOME_PROBES:
        assert near(live.getpixel((dip_x, dip_y)), colour), (dip_x, dip_y, live.getpixel((dip_x, dip_y)))
        assert near(drawn.getpixel((dip_x, dip_y)), colour), (dip_x, dip_y, drawn.getpixel((dip_x, dip_y)))
    # Beyond the probes: the same renderer draws the same page, texts and pictures included.
    width, height = drawn.size
    same = sum(1 for py in range(0, height, 3) for px in range(0, width, 3)
               if near(drawn.getpixel((px, py)), live.getpixel((px, py))))
    total = len(range(0, height, 3)) * len(range(0, width, 3))
    assert same / total > 0.99, f"{same} of {total} sampled pixels agree"
    # At 144 dpi the same DIPs hold the same colours.
    large = picture(out, "home", 144)
    for (dip_x, dip_y), colour in HOME_PROBES:
        assert near(large.getpixel((dip_x * 3 // 2, dip_y * 3 // 2)), colour), (dip_x, dip_y)


def test_the_open_list_shows_every_version_below_its_box(preview):
    out, _ = preview
    closed = picture(out, "home", 96)
    opened = picture(out, "home-list-version", 96)
    # The demo list: box x 350..870, y 112..154; three rows of 42 below it on white, where the
    # closed page shows the phone label and input on the page background.
    assert near(closed.getpixel((355, 180)), PAGE_BG)
    assert not near(opened.getpixel((355, 180)), PAGE_BG)
    row_texts = [sum(1 for px in range(360, 600) if sum(opened.getpixel((px, py))) < 300)
                 for py in range(160, 160 + 3 * 42)]
    for row in range(3):
        assert max(row_texts[row * 42:(row + 1) * 42]) > 0, f"no text in row {row}"


def test_each_scan_page_shows_a_qr_code_that_decodes(preview):
    out, _ = preview
    for channel, dpi in (("wechat", 96), ("alipay", 144)):
        path = os.path.join(out, f"scan-{channel}-{dpi}dpi.png")
        run = subprocess.run(["zbarimg", "-q", "--raw", path], capture_output=True, timeout=60, text=True)
        assert run.returncode == 0, run.stderr
        assert re.fullmatch(r"http://127\.0\.0\.1:18080/pay\?order_no=DS\d+&channel=" + channel, run.stdout.strip()), \
            run.stdout
