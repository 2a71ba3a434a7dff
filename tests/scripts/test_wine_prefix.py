"""A kept Wine prefix is used again only when it can run the shipped 32-bit program."""

import os
import sys

import pytest

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools", "demo-shop"))

import wine_setup  # noqa: E402


def make_prefix(path, with_wow64):
    """A prefix with its syswow64 folder; with its 32-bit half, the folder holds kernel32.dll."""
    os.makedirs(os.path.join(path, os.path.dirname(wine_setup.WOW64_KERNEL32)))
    if with_wow64:
        open(os.path.join(path, wine_setup.WOW64_KERNEL32), "wb").close()
    open(os.path.join(path, wine_setup.READY_MARK), "w").close()
    open(os.path.join(path, "made-here"), "w").close()


@pytest.fixture
def template(tmp_path, monkeypatch):
    """A complete prefix to copy from, so that no wineboot runs."""
    path = tmp_path / "template"
    make_prefix(path, with_wow64=True)
    os.remove(path / "made-here")
    monkeypatch.setenv("SHOPFRONT_WINEPREFIX_TEMPLATE", str(path))
    return path


@pytest.mark.parametrize("with_wow64, runs_32bit, kept", [
    (True, True, True),
    (False, True, False),  # made before Wine's 32-bit part was installed, or where it could not run
    (False, False, True),  # this kernel starts no 32-bit program: wineboot leaves syswow64 empty
])
def test_a_kept_prefix_is_made_again_when_it_lacks_its_32bit_half(tmp_path, template, monkeypatch,
                                                                 with_wow64, runs_32bit, kept):
    monkeypatch.setattr(wine_setup, "runs_32bit_programs", lambda: runs_32bit)
    prefix = tmp_path / "prefix"
    make_prefix(prefix, with_wow64)
    assert wine_setup.ensure_prefix(prefix) == str(prefix)
    assert (prefix / "made-here").exists() == kept
    assert (prefix / wine_setup.WOW64_KERNEL32).is_file() == (with_wow64 or not kept)


class Started(Exception):
    """Stops ensure_prefix at its first command."""


def test_a_template_without_its_32bit_half_is_not_copied(tmp_path, template, monkeypatch):
    monkeypatch.setattr(wine_setup, "runs_32bit_programs", lambda: True)
    os.remove(template / wine_setup.WOW64_KERNEL32)
    started = []

    def record(command, **kwargs):
        started.append(command)
        raise Started

    monkeypatch.setattr(wine_setup.subprocess, "run", record)
    with pytest.raises(Started):
        wine_setup.ensure_prefix(tmp_path / "prefix")
    assert started == [[wine_setup.WINE64, "wineboot", "-i"]]
