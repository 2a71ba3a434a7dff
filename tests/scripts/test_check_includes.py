import os
import subprocess
import sys

import pytest

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
SCRIPT = os.path.join(ROOT, "scripts", "check_includes.py")
sys.path.insert(0, os.path.join(ROOT, "scripts"))

import check_includes  # noqa: E402


def write(root, path, text):
    full = root / path
    full.parent.mkdir(parents=True, exist_ok=True)
    full.write_text(text, encoding="utf-8")


@pytest.fixture
def tree(tmp_path):
    write(tmp_path, "layout/block.h", '#pragma once\n#include <string>\n')
    write(tmp_path, "gfx/surface.h", '#include "base/utf8.h"\n#include "gfx/colors.h"\n')
    write(tmp_path, "widgets/widget.cpp", '#include "gfx/surface.h"\n#include "cjson/cJSON.h"\n')
    write(tmp_path, "platform/win32/window.cpp", '#include <windows.h>\n#include "app/start.h"\n')
    return tmp_path


def run(root):
    return subprocess.run([sys.executable, SCRIPT, str(root)], capture_output=True, text=True)


def test_a_tree_on_its_floors_passes(tree):
    result = run(tree)
    assert result.returncode == 0, result.stdout
    assert result.stdout == ""


@pytest.mark.parametrize(
    "path, text, include",
    [
        ("gfx/bad.h", '#include "widgets/widget.h"\n', "widgets/widget.h"),  # one floor reaching up
        ("layout/bad.cpp", '  #  include "session/state.h"\n', "session/state.h"),  # spacing is no way out
        ("stamp/pe.cpp", '#include "layout/json.h"\n', "layout/json.h"),  # the tool is an island
        ("widgets/bad.h", '#include "platform/win32/window.h"\n', "platform/win32/window.h"),
        ("frame/pass.cpp", '#include "purchase/click.h"\n', "purchase/click.h"),  # the frame is below the purchase
    ],
)
def test_one_wrong_include_fails_naming_file_and_include(tree, path, text, include):
    write(tree, path, text)
    result = run(tree)
    assert result.returncode == 1
    assert result.stdout.splitlines() == [
        f'src/{path}: includes "{include}", an edge the table of docs/architecture.md does not allow'
    ]


# Both pairs point down the floors; only the table tells the sideways one from the other.
@pytest.mark.parametrize(
    "painter, include, refused",
    [
        ("render/painter.cpp", "shop/request.h", True),  # a painter has no business with the shop
        ("widgets/text_input.cpp", "shop/request.h", True),  # a widget reports, the purchase acts
        ("purchase/click.cpp", "shop/request.h", False),
    ],
)
def test_the_table_decides_between_two_downward_edges(tmp_path, painter, include, refused):
    write(tmp_path, include, "#pragma once\n")
    write(tmp_path, painter, f'#include "{include}"\n')
    result = run(tmp_path)
    assert result.returncode == (1 if refused else 0), result.stdout
    assert check_includes.violations(str(tmp_path)) == ([(painter, include)] if refused else [])


def test_a_file_outside_every_folder_fails(tree):
    write(tree, "platform/desktop.h", "#pragma once\n")
    assert check_includes.violations(str(tree)) == [
        ("platform/desktop.h", "(the file lies outside every folder of the table)")
    ]


def test_an_edge_of_the_table_that_points_up_is_named():
    edges = {"layout": ["gfx"], "gfx": ["layout"]}
    assert check_includes.upward_edges(edges) == [("layout", "gfx")]


def test_the_table_points_down_and_names_only_known_folders():
    assert check_includes.upward_edges() == []
    for own, targets in check_includes.EDGES.items():
        assert own in check_includes.FLOORS
        assert set(targets) <= set(check_includes.FLOORS)


def test_the_program_follows_its_floors():
    assert check_includes.violations(os.path.join(ROOT, "src")) == []
