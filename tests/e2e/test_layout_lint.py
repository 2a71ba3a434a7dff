"""shopfront-layout lint on what the demo shop really serves: its layout document and its
product reply (with the layout packed into exe_layout) lint clean with the native tool and with
the Windows build under Wine, and a fault gets the same finding from both."""

import json
import os
import subprocess
import sys

import pytest

import harness

sys.path.insert(0, os.path.join(harness.REPO, "tools", "demo-shop"))
import demo_shop  # noqa: E402

DEMO_LAYOUT = os.path.join(harness.REPO, "tools", "demo-shop", "layout.json")


@pytest.fixture(scope="module")
def demo_reply(tmp_path_factory):
    """The body of the demo shop's "product" reply, as its server answers it."""
    server = demo_shop.make_server("127.0.0.1", 0, demo_shop.DEFAULT_SETTINGS, None, DEMO_LAYOUT)
    try:
        status, _, body = server.shop.action_product({})
    finally:
        server.server_close()
    assert status == 200
    path = tmp_path_factory.mktemp("reply") / "product-reply.json"
    path.write_bytes(body)
    return str(path)


@pytest.fixture(scope="module")
def faulty_reply(demo_reply, tmp_path_factory):
    reply = json.loads(open(demo_reply, encoding="utf-8").read())
    layout = json.loads(reply["data"]["product"]["exe_layout"])
    layout["scan"]["blocks"][2]["content"] = "版本：{{version_nmae}}"
    reply["data"]["product"]["exe_layout"] = json.dumps(layout, ensure_ascii=False)
    path = tmp_path_factory.mktemp("faulty") / "faulty-reply.json"
    path.write_text(json.dumps(reply, ensure_ascii=False), encoding="utf-8")
    return str(path)


def native_tool():
    path = os.path.join(harness.REPO, "build", "native", "shopfront-layout")
    if not os.path.isfile(path):
        pytest.fail(f"{path} does not exist: build the native preset first", pytrace=False)
    return path


def run_native(*args):
    return subprocess.run([native_tool(), *args], capture_output=True, timeout=60)


def run_windows(wine_prefix, x, exe, log_dir, name, *args):
    import wine_setup
    tool = os.path.join(os.path.dirname(exe), "shopfront-layout.exe")
    env = wine_setup.wine_env(wine_prefix, x.display)
    # Wine's helper processes keep inherited pipes open after the program ends: log to files.
    out_path = os.path.join(log_dir, name + ".out")
    err_path = os.path.join(log_dir, name + ".err")
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        run = subprocess.run(wine_setup.command(tool, *args), env=env, stdin=subprocess.DEVNULL,
                             stdout=out, stderr=err, timeout=120)
    with open(out_path, "rb") as out:
        return run.returncode, out.read().replace(b"\r\n", b"\n")


def test_the_demo_layout_and_reply_lint_clean_natively(demo_reply):
    for path in (DEMO_LAYOUT, demo_reply):
        run = run_native("lint", path)
        assert (run.returncode, run.stdout, run.stderr) == (0, b"", b"")
        report = json.loads(run_native("lint", "--json", path).stdout)
        assert (report["errors"], report["warnings"], report["findings"]) == (0, 0, [])
    assert json.loads(run_native("lint", "--json", demo_reply).stdout)["reply"] is True


def test_a_fault_in_the_served_layout_is_placed_in_the_reply(faulty_reply):
    run = run_native("lint", faulty_reply)
    assert run.returncode == 1
    lines = run.stdout.decode().splitlines()
    assert len(lines) == 1, lines
    assert lines[0].startswith(faulty_reply + ":1:")
    assert "unknown template name {{version_nmae}}" in lines[0]
    assert 'did you mean "version_name"' in lines[0]
    assert lines[0].endswith("[/scan/blocks/2/content]")
    # The column is that of the "content" member inside the exe_layout string of the reply.
    column = int(lines[0].split(":")[2])
    text = open(faulty_reply, encoding="utf-8").read()
    assert text[column - 1:].startswith('\\"content\\"')


def test_the_windows_build_gives_the_same_report(wine_prefix, x, exe, log_dir, demo_reply, faulty_reply):
    code, out = run_windows(wine_prefix, x, exe, log_dir, "layout-lint-demo", "lint", demo_reply)
    assert (code, out) == (0, b"")
    code, out = run_windows(wine_prefix, x, exe, log_dir, "layout-lint-faulty", "lint", "--json", faulty_reply)
    assert code == 1
    windows = json.loads(out)
    native = json.loads(run_native("lint", "--json", faulty_reply).stdout)
    assert windows["findings"] == native["findings"]
    code, _ = run_windows(wine_prefix, x, exe, log_dir, "layout-lint-missing", "lint", "Z:\\no\\such\\file.json")
    assert code == 2
