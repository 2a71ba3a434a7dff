"""Stamped programs under Wine: the product id and picture written by shopfront-stamp reach
the shop and the screen, each product keeps its own single instance, and a stamped program
signed afterwards still starts."""

import json
import os
import re
import subprocess

import pytest

from harness import PRODUCT_NAME, REPO, SHOP_DIR, describe, near, wait_until

STAMP_TOOL = os.path.join(REPO, "build", "native", "shopfront-stamp")
SOLID = (0xC8, 0x1E, 0xA0)  # no other part of the demo page has this colour


@pytest.fixture(scope="module")
def products(tmp_path_factory, exe):
    """The template under test stamped as products 519 and 520 with a solid product picture."""
    if not os.path.isfile(STAMP_TOOL):
        pytest.fail(f"{STAMP_TOOL} does not exist: build the native preset first", pytrace=False)
    from PIL import Image
    folder = tmp_path_factory.mktemp("stamped")
    picture = folder / "solid.png"
    Image.new("RGB", (500, 500), SOLID).save(picture)
    made = {}
    for product_id in (519, 520):
        output = folder / f"product-{product_id}.exe"
        subprocess.run([STAMP_TOOL, "--template", exe, "--output", str(output), "--product-id", str(product_id),
                        "--product-png", str(picture)], check=True, capture_output=True, timeout=60)
        made[product_id] = str(output)
    return made


def product_picture_centre():
    """The middle of the demo home page's product picture block."""
    with open(os.path.join(SHOP_DIR, "layout.json"), encoding="utf-8") as f:
        blocks = json.load(f)["home"]["blocks"]
    block = next(b for b in blocks if b["type"] == "product_image")
    return block["x"] + block["w"] // 2, block["y"] + block["h"] // 2


def wait_for_product_picture(x, window, log_dir, name):
    spot = product_picture_centre()
    path = os.path.join(log_dir, f"{name}.png")
    return wait_until(lambda: near(x.client_image(window, path).getpixel(spot), SOLID), 60, interval=0.3,
                      what="the stamped product picture on the home page")


def main_windows(x):
    return x.search(re.escape(PRODUCT_NAME))


def test_the_stamped_id_and_picture_reach_the_shop_and_the_screen(shop, start_app, x, log_dir, products):
    first = start_app(products[519])
    window = x.wait_window(re.escape(PRODUCT_NAME), 60, exact_name=PRODUCT_NAME)
    wait_for_product_picture(x, window, log_dir, "stamped-519")
    bodies = [e["body"] for e in shop.requests()]
    assert bodies == ["action=product&code=519&pay_scene=exe&platform=win"], describe(shop.requests())

    # The same product again: the first window comes forward and the second copy ends with 0.
    again = start_app(products[519])
    assert again.wait_exit(30) == 0
    assert first.running()
    assert len(main_windows(x)) == 1

    # Another product is another single instance: both windows stay.
    other = start_app(products[520])
    wait_until(lambda: len(main_windows(x)) == 2, 60, what="the window of product 520 beside 519's")
    assert first.running() and other.running()
    assert "action=product&code=520&pay_scene=exe&platform=win" in [e["body"] for e in shop.requests()]


def test_a_stamped_program_signed_afterwards_still_starts(shop, start_app, x, log_dir, products, tmp_path):
    key, cert = tmp_path / "key.pem", tmp_path / "cert.pem"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=shopfront-test",
                    "-days", "2", "-keyout", str(key), "-out", str(cert)], check=True, capture_output=True, timeout=60)
    signed = tmp_path / "signed-519.exe"
    subprocess.run(["osslsigncode", "sign", "-certs", str(cert), "-key", str(key), "-in", products[519],
                    "-out", str(signed)], check=True, capture_output=True, timeout=60)
    verified = subprocess.run(["osslsigncode", "verify", "-CAfile", str(cert), "-in", str(signed)],
                              capture_output=True, text=True, timeout=60)
    assert verified.returncode == 0, verified.stdout + verified.stderr

    app = start_app(str(signed))
    window = x.wait_window(re.escape(PRODUCT_NAME), 60, exact_name=PRODUCT_NAME)
    wait_for_product_picture(x, window, log_dir, "signed-519")
    assert app.running()
    assert [e["body"] for e in shop.requests()] == ["action=product&code=519&pay_scene=exe&platform=win"]


def test_the_windows_build_of_the_tool_stamps_the_same_bytes(wine_prefix, x, exe, products, tmp_path, log_dir):
    """shopfront-stamp.exe (of the template's build, under Wine) gives the native tool's output,
    byte for byte, and replaces an existing output."""
    import wine_setup
    windows_tool = os.path.join(os.path.dirname(exe), "shopfront-stamp.exe")
    picture = os.path.join(os.path.dirname(products[519]), "solid.png")
    output = tmp_path / "product-519.exe"
    output.write_bytes(b"an older output")
    env = wine_setup.wine_env(wine_prefix, x.display)
    # Wine's helper processes keep inherited pipes open after the program ends: log to a file.
    log_path = os.path.join(log_dir, "windows-stamp-tool.log")
    with open(log_path, "wb") as log:
        run = subprocess.run(wine_setup.command(windows_tool, "--template", exe, "--output", str(output),
                                                "--product-id", "519", "--product-png", picture),
                             env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log, timeout=120)
    with open(log_path, encoding="utf-8", errors="replace") as log:
        assert run.returncode == 0, log.read()
    with open(products[519], "rb") as native:
        assert output.read_bytes() == native.read()
    assert sorted(os.listdir(tmp_path)) == ["product-519.exe"]
