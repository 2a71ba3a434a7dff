"""shopfront-layout preview of the demo layout, run as `./run preview` runs it (the Windows
build under Wine, with no DISPLAY given): every scene is written at 96 and 144 dpi, the home
page's pixels are the live window's at the same DIPs, and the QR code of each scan page
decodes to the sample order's payment address.

`./run preview --watch` on a faulty copy of the demo layout: the index page in headless
Chromium shows every picture and the lint's findings; a colour saved into the file (by
rename, as editors save) reaches the scene's picture; SIGINT ends every process it started.
"""

import html
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

import pytest

import harness
from harness import LEFT_PANEL, PAGE_BG, SUBMIT_BG, SUBMIT_SPOT, near, open_home, wine_setup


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


PREVIEW_PREFIX = os.path.join(harness.REPO, "build", "preview", "wineprefix")  # run_preview.py's
WATCHED_SCENES = 12  # the demo layout's, as above: its faults below remove none


def faulty_demo_layout():
    """The demo layout with faults the lint finds and the program draws past: an unknown block
    type, a colour that does not parse and an unknown field."""
    with open(DEMO_LAYOUT, encoding="utf-8") as f:
        layout = json.load(f)
    layout["scan"]["blocks"].append({"type": "txet", "id": "typo", "x": 10, "y": 10, "w": 50, "h": 20})
    text = next(b for b in layout["home"]["blocks"] if b.get("id") == "poster_title")
    text["color"] = "#12345g"
    text["colour"] = "#ffffff"
    return layout


def save_by_rename(path, layout):
    with open(path + ".new", "w", encoding="utf-8") as f:
        json.dump(layout, f, ensure_ascii=False, indent=1)
    os.replace(path + ".new", path)


def picture_versions(out):
    """preview-state.js's versions by file name, or None before the first drawing."""
    try:
        with open(os.path.join(out, "preview-state.js"), encoding="utf-8") as f:
            text = f.read()
    except FileNotFoundError:
        return None
    return json.loads(text[len("previewState("):text.rindex(")")])["pictures"]


def processes_of(pid):
    """`pid` and its descendants, and every process that runs in the preview's Wine prefix
    (Wine's services are no one's children)."""
    parents, found = {}, set()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace") as f:
                parents[int(entry)] = int(f.read().rsplit(")", 1)[1].split()[1])
            with open(f"/proc/{entry}/environ", "rb") as f:
                if b"WINEPREFIX=" + PREVIEW_PREFIX.encode() + b"\0" in f.read():
                    found.add(int(entry))
        except (OSError, IndexError, ValueError):
            continue
    family = {pid}
    while True:
        more = {child for child, parent in parents.items() if parent in family} - family
        if not more:
            return found | family
        family |= more


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8", errors="replace") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def start_watch(folder, tool):
    """`run_preview.py --watch` on a faulty demo layout in `folder`, after its first drawing:
    (process, layout path, output folder, the layout as saved)."""
    os.makedirs(folder, exist_ok=True)
    layout_path, out = os.path.join(folder, "layout.json"), os.path.join(folder, "out")
    shutil.rmtree(out, ignore_errors=True)
    layout = faulty_demo_layout()
    save_by_rename(layout_path, layout)
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    with open(os.path.join(folder, "watch.log"), "ab") as log:
        proc = subprocess.Popen([sys.executable, os.path.join(harness.REPO, "tools", "layout", "run_preview.py"),
                                 layout_path, "--out", out, "--watch", "--exe", tool],
                                env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
    try:
        harness.wait_until(lambda: picture_versions(out) or proc.poll() is not None, 600, 0.2, "the first drawing")
    except BaseException:
        stop_watch(proc)
        raise
    assert proc.poll() is None, open(os.path.join(folder, "watch.log"), encoding="utf-8").read()
    return proc, layout_path, out, layout


def stop_watch(proc):
    if proc.poll() is None:
        proc.send_signal(signal.SIGINT)
        proc.wait(120)


def layout_tool(exe):
    return os.path.join(os.path.dirname(exe), "shopfront-layout.exe")


@pytest.fixture(scope="module")
def watching(exe, log_dir):
    """One watch for the module (they share the preview's Wine prefix, and so its wineserver)."""
    watch = start_watch(os.path.join(log_dir, "preview-watch"), layout_tool(exe))
    try:
        yield watch
    finally:
        stop_watch(watch[0])


def chromium(page, *args):
    with tempfile.TemporaryDirectory(prefix="chromium-") as profile:
        return subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", f"--user-data-dir={profile}",
                               "--virtual-time-budget=5000", *args, "file://" + page],
                              capture_output=True, timeout=180, encoding="utf-8", errors="replace")


def test_the_page_in_chromium_shows_every_picture_and_the_lints_findings(watching, exe, log_dir):
    proc, layout_path, out, _ = watching
    index = os.path.join(out, "index.html")
    shot = os.path.join(log_dir, "preview-page.png")
    chromium(index, f"--screenshot={shot}", "--window-size=1400,1000")
    run = chromium(index, "--dump-dom")
    assert run.returncode == 0, run.stderr
    dom = run.stdout

    # Each picture reports the width the browser decoded, which is the file's own.
    shown = re.findall(r'<img [^>]*data-picture="([^"]+)"[^>]*data-loaded-width="(\d+)"', dom)
    assert len(shown) == 2 * WATCHED_SCENES, dom
    for name, width in shown:
        scene, dpi = re.fullmatch(r"(.+)-(\d+)dpi\.png", name).groups()
        assert int(width) == picture(out, scene, int(dpi)).width, name
    assert f"{2 * WATCHED_SCENES} of {2 * WATCHED_SCENES} pictures loaded" in dom

    # The findings panel above the scenes lists exactly what the lint finds.
    lint = subprocess.run(wine_setup.command(layout_tool(exe), "lint", "--json", "Z:" + layout_path.replace("/", "\\")),
                          env=wine_setup.wine_env(PREVIEW_PREFIX), capture_output=True, timeout=120)
    findings = json.loads(lint.stdout.decode("utf-8"))["findings"]
    assert {"error", "warning"} >= {f["severity"] for f in findings} and len(findings) >= 3, findings
    panel = dom[dom.index('<section id="findings">'):]
    panel = panel[:panel.index("</section>")]
    assert dom.index('<section id="findings">') < dom.index('<section id="home">')
    assert panel.count("<li ") == len(findings), panel
    for f in findings:
        item = f'{f["line"]}:{f["column"]} <b>{f["severity"]}</b> {html.escape(f["message"], quote=False)}'
        assert item in panel, (item, panel)
    for pointer in ("/scan/blocks/", "/home/blocks/"):
        assert pointer in panel


def test_the_open_page_loads_a_picture_again_when_its_version_changes(watching, tmp_path):
    _, _, out, _ = watching
    # A copy whose state script names a new version of one picture, as after a save.
    copy = tmp_path / "out"
    shutil.copytree(out, copy)
    state = (copy / "preview-state.js").read_text(encoding="utf-8")
    old = picture_versions(out)["home-96dpi.png"]
    (copy / "preview-state.js").write_text(state.replace(f'"home-96dpi.png":"{old}"', '"home-96dpi.png":"0123456789abcdef"'),
                                           encoding="utf-8")
    run = chromium(str(copy / "index.html"), "--dump-dom")
    assert run.returncode == 0, run.stderr
    assert re.search(r'<img src="home-96dpi\.png\?v=0123456789abcdef"[^>]*data-loaded-width="884"', run.stdout), \
        run.stdout[:3000]
    assert '<img src="home-144dpi.png" ' in run.stdout  # unchanged: not loaded again


def test_a_colour_saved_into_the_file_reaches_the_scenes_picture(watching):
    proc, layout_path, out, layout = watching
    assert near(picture(out, "home", 96).getpixel((10, 300)), LEFT_PANEL)
    before = picture_versions(out)["home-96dpi.png"]
    panel = next(b for b in layout["home"]["blocks"] if b.get("id") == "left_panel")
    panel["bg"] = "#208040"
    save_by_rename(layout_path, layout)
    harness.wait_until(lambda: picture_versions(out)["home-96dpi.png"] != before, 300, 0.2, "the home page drawn again")
    assert near(picture(out, "home", 96).getpixel((10, 300)), (0x20, 0x80, 0x40))
    assert proc.poll() is None


def test_sigint_or_sigterm_ends_the_watch_and_everything_it_started(watching, exe, log_dir):
    for signum in (signal.SIGINT, signal.SIGTERM):
        # The module's watch first; a second one, started after it ended, for the other signal.
        proc = watching[0] if signum == signal.SIGINT else \
            start_watch(os.path.join(log_dir, "preview-watch-term"), layout_tool(exe))[0]
        try:
            started = processes_of(proc.pid) - {proc.pid}
            names = {open(f"/proc/{pid}/comm").read().strip() for pid in started if alive(pid)}
            assert "Xvfb" in names and any(name.startswith("wineserver") for name in names), names
            proc.send_signal(signum)
            assert proc.wait(120) == 128 + signum
            harness.wait_until(lambda: not any(alive(pid) for pid in processes_of(proc.pid) | started), 30, 0.2,
                               f"the watch's processes to end after signal {signum}")
        finally:
            stop_watch(proc)
