import os
import sys

import pytest

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "scripts"))

import unit_tests  # noqa: E402

# What gtest writes for a failed test, a failed parameterised test and a passed one, as the
# i686 build writes it under Wine (CRLF line ends).
SHARD_OUTPUT = (
    "[ RUN      ] Price.TwoDecimals\r\n"
    "price_test.cpp:10: Failure\r\n"
    "[  FAILED  ] Price.TwoDecimals (0 ms)\r\n"
    "[ RUN      ] Templates/StampTest.Writes/0\r\n"
    "stamp_test.cpp:20: Failure\r\n"
    "[  FAILED  ] Templates/StampTest.Writes/0, where GetParam() = \"win32\" (12 ms)\r\n"
    "[ RUN      ] Utf8.Decodes\r\n"
    "[       OK ] Utf8.Decodes (0 ms)\r\n"
    "[  FAILED  ] 2 tests, listed below:\r\n"
    "[  FAILED  ] Price.TwoDecimals\r\n"
    "[  FAILED  ] Templates/StampTest.Writes/0, where GetParam() = \"win32\"\r\n"
)


def test_every_failed_test_is_reported_with_its_output_parameterised_ones_included():
    lines = SHARD_OUTPUT.splitlines()
    blocks = unit_tests.failure_blocks(lines)
    assert [block[0] for block in blocks] == ["[ RUN      ] Price.TwoDecimals",
                                              "[ RUN      ] Templates/StampTest.Writes/0"]
    assert blocks[1][1] == "stamp_test.cpp:20: Failure"
    names = [m.group(1) for m in map(unit_tests.FAILED.match, lines) if m]
    assert names == ["Price.TwoDecimals", "Templates/StampTest.Writes/0"]


def test_the_skip_list_gives_each_name_its_reason(tmp_path):
    listed = tmp_path / "skips.txt"
    listed.write_text("# why these\n\nA.B needs Linux's objdump\nC/D.E/* runs openssl\n", encoding="utf-8")
    assert unit_tests.skipped_under_wine(str(listed)) == [("A.B", "needs Linux's objdump"),
                                                           ("C/D.E/*", "runs openssl")]
    listed.write_text("A.B\n", encoding="utf-8")
    with pytest.raises(ValueError, match="A.B is skipped without a reason"):
        unit_tests.skipped_under_wine(str(listed))


def test_a_windows_program_runs_under_32_bit_wine_without_the_skipped_tests(tmp_path, monkeypatch):
    made = []
    monkeypatch.setattr(unit_tests.wine_setup, "ensure_prefix", lambda prefix, log=None: made.append(prefix) or prefix)
    exe = str(tmp_path / "unit_tests.exe")
    command, env = unit_tests.command_and_env(exe, [("A.B", "why"), ("C.*", "why")], str(tmp_path / "prefix"))
    assert command == [unit_tests.WINE32, exe, "--gtest_color=no", "--gtest_filter=-A.B:C.*"]
    assert made == [str(tmp_path / "prefix")]
    assert env["WINEPREFIX"] == made[0]
    native, _ = unit_tests.command_and_env(str(tmp_path / "unit_tests"), [])
    assert native == [str(tmp_path / "unit_tests"), "--gtest_color=no"]
