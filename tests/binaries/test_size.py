"""The shipped program stays one small download: build/win32/shopfront.exe under 2 MiB.

What grows it most is the standard library brought in whole by one call (its locales came with
a std::filesystem path conversion in the core: 650 KB), not the program's own code."""

import os

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PROGRAM = os.path.join(REPO, "build", "win32", "shopfront.exe")
LIMIT = 2 * 1024 * 1024


def test_the_shipped_program_is_under_two_mebibytes():
    assert os.path.isfile(PROGRAM), f"{PROGRAM} does not exist: build the win32 preset first"
    size = os.path.getsize(PROGRAM)
    assert size < LIMIT, f"{PROGRAM} is {size:,} bytes, over {LIMIT:,}: link with -Wl,-Map to see what grew"
