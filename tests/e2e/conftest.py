"""Fixtures of the end-to-end tests.

One Xvfb, one Wine prefix (build/e2e/wineprefix, made once) and one persistent wineserver
serve the whole session; one demo shop process on the program's built-in port serves every
test and is reset through its control address before each test. Everything started here is
ended here, and `wineserver -k` ends whatever Wine left behind.

Environment:
  SHOPFRONT_EXE       the program to test (default build/win32/shopfront.exe, the shipped one)
  SHOPFRONT_HTTPS_EXE the program built with the origin https://localhost:18443, for the network
                      tests (default build/win32-https/shopfront.exe)
  SHOPFRONT_SHOP_PORT the port of the shop origin built into the program (default 18080)
  SHOPFRONT_SHOP_CONTROL_PORT the demo shop's control port (default the shop port + 1)
  E2E_DISPLAY         use this X display instead of a private Xvfb (it must have no window manager)
  E2E_WINEPREFIX      the Wine prefix to use (default build/e2e/wineprefix)
  E2E_LOG_DIR         the folder of this session's logs (default build/e2e/logs/<start time>)
"""

import datetime
import os
import re
import shutil
import subprocess

import pytest

import harness
import network_servers
from harness import App, ShopProcess, X, Xvfb, wine_setup

SHOP_PORT = int(os.environ.get("SHOPFRONT_SHOP_PORT", "18080"))
CONTROL_PORT = int(os.environ.get("SHOPFRONT_SHOP_CONTROL_PORT", str(SHOP_PORT + 1)))


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    setattr(item, "rep_" + report.when, report)


KEEP_LOG_DIRS = 10


@pytest.fixture(scope="session")
def log_dir():
    """build/e2e/logs/<start time>: the shop's request log, Wine's output, screenshots."""
    if os.environ.get("E2E_LOG_DIR"):  # given by run_parallel.py, which keeps the folders itself
        os.makedirs(os.environ["E2E_LOG_DIR"], exist_ok=True)
        return os.environ["E2E_LOG_DIR"]
    root = os.path.join(harness.E2E_BUILD, "logs")
    stamp = datetime.datetime.now().strftime("%Y%m%d-%H%M%S")
    path = os.path.join(root, stamp)
    os.makedirs(path, exist_ok=True)
    for old in sorted(os.listdir(root))[:-KEEP_LOG_DIRS]:
        shutil.rmtree(os.path.join(root, old), ignore_errors=True)
    return path


@pytest.fixture(scope="session")
def display(log_dir):
    if os.environ.get("E2E_DISPLAY"):
        yield os.environ["E2E_DISPLAY"]
        return
    server = Xvfb(os.path.join(log_dir, "xvfb.log"))
    try:
        yield server.display
    finally:
        server.stop()


@pytest.fixture(scope="session")
def x(display):
    return X(display)


@pytest.fixture(scope="session")
def wine_prefix(display, log_dir):
    prefix = wine_setup.ensure_prefix(os.environ.get("E2E_WINEPREFIX") or os.path.join(harness.E2E_BUILD, "wineprefix"),
                                      log=os.path.join(log_dir, "wineboot.log"))
    env = wine_setup.wine_env(prefix, display)
    # A persistent server makes every start of the program quicker. It exits with 2 when one
    # already runs for this prefix (left by an interrupted session), which is as good.
    subprocess.run([wine_setup.WINESERVER, "-p"], env=env, timeout=60)
    try:
        yield prefix
    finally:
        subprocess.run([wine_setup.WINESERVER, "-k"], env=env, timeout=60)


@pytest.fixture(scope="session")
def exe():
    path = os.path.abspath(os.environ.get("SHOPFRONT_EXE",
                                          os.path.join(harness.REPO, "build", "win32", "shopfront.exe")))
    if not os.path.isfile(path):
        pytest.fail(f"{path} does not exist: build the win32 preset first "
                    "(cmake --preset win32 && cmake --build build/win32)", pytrace=False)
    return path


@pytest.fixture(scope="session")
def https_exe():
    """The program whose built-in origin is nginx's https://localhost:18443 (preset win32-https)."""
    path = os.path.abspath(os.environ.get("SHOPFRONT_HTTPS_EXE",
                                          os.path.join(harness.REPO, "build", "win32-https", "shopfront.exe")))
    if not os.path.isfile(path):
        pytest.fail(f"{path} does not exist: build it first "
                    "(cmake --preset win32-https && cmake --build build/win32-https --target shopfront)",
                    pytrace=False)
    return path


@pytest.fixture(scope="session")
def test_ca(tmp_path_factory):
    """A CA made by openssl for this session, with the certificates of the network tests."""
    return network_servers.TestCa(tmp_path_factory.mktemp("ca"))


@pytest.fixture(scope="session")
def shop_process(log_dir):
    shop = ShopProcess(SHOP_PORT, os.path.join(log_dir, "shop-requests.jsonl"),
                       os.path.join(log_dir, "shop.out"), CONTROL_PORT)
    shop.start()
    try:
        yield shop
    finally:
        shop.stop()


@pytest.fixture
def shop(shop_process):
    """The demo shop, well-behaved and empty; restarted if an earlier test stopped it."""
    if not shop_process.running():
        shop_process.start()
    shop_process.reset()
    return shop_process


@pytest.fixture
def start_app(request, x, wine_prefix, exe, log_dir):
    """Starts the program (or another build of it) under Wine; every run is killed at the end
    of the test."""
    apps = []
    test_name = re.sub(r"[^A-Za-z0-9_.-]+", "_", request.node.name)

    def start(program=None, **options):
        app = App(x, wine_prefix, program or exe, log_dir, f"{test_name}-{len(apps) + 1}", **options)
        apps.append(app)
        return app

    yield start
    failed = getattr(request.node, "rep_call", None) is not None and request.node.rep_call.failed
    if failed:
        try:
            x.screenshot(os.path.join(log_dir, f"{test_name}-failure.png"))
        except Exception:  # a missing screenshot must not hide the failure itself
            pass
    for app in apps:
        app.kill()
    # No window of a killed run may leak into the next test.
    harness.wait_until(lambda: not x.search("."), 15, what="the windows of the test to disappear")
