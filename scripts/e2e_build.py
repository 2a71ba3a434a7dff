#!/usr/bin/python3
"""The Windows build the end-to-end tests of ./run test run: the shipped i686 program, or the
x86_64 build where this kernel cannot run 32-bit programs, which is then said in one line.

Prints the build's preset and its processor, e.g. "win32 i686"; the build with the https
origin for the network tests is the preset's name with "-https".
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tools", "demo-shop"))

import wine_setup  # noqa: E402

SHIPPED = ("win32", "i686")
FALLBACK = ("win64", "x86_64")


def main():
    if wine_setup.runs_32bit_programs():
        preset, processor = SHIPPED
    else:
        preset, processor = FALLBACK
        print("this kernel cannot run 32-bit programs: the end-to-end tests run the x86_64 build instead",
              file=sys.stderr, flush=True)
    print(preset, processor)
    return 0


if __name__ == "__main__":
    sys.exit(main())
