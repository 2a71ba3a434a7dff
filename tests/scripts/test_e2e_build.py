"""Which build the end-to-end tests run, by the answer of the 32-bit probe."""

import errno
import os
import subprocess
import sys

import pytest

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "scripts"))

import e2e_build  # noqa: E402
import wine_setup  # noqa: E402  (put on the path by e2e_build)

FALLBACK_LINE = "this kernel cannot run 32-bit programs: the end-to-end tests run the x86_64 build instead\n"


@pytest.mark.parametrize("runs_32bit, out, err", [
    (True, "win32 i686\n", ""),
    (False, "win64 x86_64\n", FALLBACK_LINE),
])
def test_the_probes_answer_chooses_the_build(monkeypatch, capsys, runs_32bit, out, err):
    monkeypatch.setattr(wine_setup, "runs_32bit_programs", lambda: runs_32bit)
    assert e2e_build.main() == 0
    assert capsys.readouterr() == (out, err)


def refuse_as_unknown_format(*args, **kwargs):
    raise OSError(errno.ENOEXEC, "Exec format error")


def test_a_kernel_that_refuses_the_32bit_program_gives_the_fallback(monkeypatch, capsys):
    monkeypatch.setattr(wine_setup.subprocess, "run", refuse_as_unknown_format)
    assert e2e_build.main() == 0
    assert capsys.readouterr() == ("win64 x86_64\n", FALLBACK_LINE)


def test_the_probe_is_a_static_i386_linux_program(tmp_path):
    probe = tmp_path / "probe"
    probe.write_bytes(wine_setup.PROBE_32BIT)
    read = subprocess.run(["readelf", "-h", "-l", "-W", str(probe)], capture_output=True, text=True, check=True)
    assert read.stderr == ""
    fields = {k.strip(): v.strip() for k, v in (line.split(":", 1) for line in read.stdout.splitlines()
                                                if line.startswith("  ") and ":" in line)}
    assert (fields["Class"], fields["Machine"], fields["Type"]) == ("ELF32", "Intel 80386", "EXEC (Executable file)")
    assert "INTERP" not in read.stdout  # no dynamic loader, which a bare kernel might lack
