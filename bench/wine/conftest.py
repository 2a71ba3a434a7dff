"""The Wine figures of ./run bench use the end-to-end tests' fixtures: one Xvfb, the Wine prefix
and the demo shop."""

import importlib.util
import os
import sys

E2E = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e")
sys.path.insert(0, E2E)

_spec = importlib.util.spec_from_file_location("e2e_fixtures", os.path.join(E2E, "conftest.py"))
_fixtures = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_fixtures)

display = _fixtures.display
exe = _fixtures.exe
log_dir = _fixtures.log_dir
pytest_runtest_makereport = _fixtures.pytest_runtest_makereport
shop = _fixtures.shop
shop_process = _fixtures.shop_process
start_app = _fixtures.start_app
wine_prefix = _fixtures.wine_prefix
x = _fixtures.x
