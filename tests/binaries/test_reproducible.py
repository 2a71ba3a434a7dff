"""The template builds to the same bytes from another folder, so that an operator or a buyer can
build the commit a template claims to be and compare.

Builds shopfront.exe of the win32 preset a second time from a copy of the tree in a temporary
folder and compares it with build/win32/shopfront.exe (build that first). The second build runs
without ccache: with its base directory set, ccache would hand the copy the objects compiled
in the first folder, folder names and all, and the comparison would prove nothing about them."""

import os
import subprocess

import pytest

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PRESET = "win32"
LAUNCHERS = ("CMAKE_C_COMPILER_LAUNCHER", "CMAKE_CXX_COMPILER_LAUNCHER")


def copy_tree(destination):
    """The files of the working tree (tracked, and new ones not ignored), the build's
    dependencies linked from here: they are an input, as the compiler is."""
    listed = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"], cwd=REPO,
                            capture_output=True, check=True).stdout
    files = [name for name in listed.decode().split("\0") if name and os.path.isfile(os.path.join(REPO, name))]
    subprocess.run(["cp", "--parents", "-a", "-t", str(destination), "--", *files], cwd=REPO, check=True)
    os.makedirs(destination / "build")
    os.symlink(os.path.realpath(os.path.join(REPO, "build", "deps")), destination / "build" / "deps")


def differing_offsets(a, b, at_most=12):
    """The first offsets where the files differ; a shorter file differs where it ends."""
    found = [i for i, (x, y) in enumerate(zip(a, b)) if x != y][:at_most]
    return found if found or len(a) == len(b) else [min(len(a), len(b))]


def test_the_template_builds_to_the_same_bytes_in_another_folder(tmp_path):
    shipped = os.path.join(REPO, "build", PRESET, "shopfront.exe")
    if not os.path.isfile(shipped):
        pytest.fail(f"{shipped} does not exist: build the {PRESET} preset first", pytrace=False)
    clone = tmp_path / "another-clone"
    clone.mkdir()
    copy_tree(clone)
    env = {k: v for k, v in os.environ.items() if k not in LAUNCHERS}
    env["CCACHE_DISABLE"] = "1"  # also where the compilers are ccache's links
    for command in (["cmake", "--preset", PRESET],
                    ["cmake", "--build", os.path.join("build", PRESET), "-j", str(len(os.sched_getaffinity(0))),
                     "--target", "shopfront"]):
        run = subprocess.run(command, cwd=clone, env=env, capture_output=True, text=True)
        assert run.returncode == 0, run.stdout[-4000:] + run.stderr[-4000:]
    with open(shipped, "rb") as f:
        first = f.read()
    with open(clone / "build" / PRESET / "shopfront.exe", "rb") as f:
        second = f.read()
    # The PE link time stamp lies at 136-139 and the checksum, which follows from it, at 216-219.
    assert differing_offsets(first, second) == [], f"{len(first)} and {len(second)} bytes"
