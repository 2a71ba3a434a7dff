"""Writes the C++ source that carries the demo shop's sample replies into shopfront-layout.

usage: make_preview_sample.py OUT.cpp

The sample is what `demo_shop.py --print-sample` prints: the demo shop's own product reply,
orders and order details, so the preview draws what the demo shows.
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "demo-shop"))

import demo_shop  # noqa: E402


def cxx_string(text):
    """A C++ string literal of the UTF-8 bytes, in pieces of at most 2000 bytes."""
    data = text.encode("utf-8")
    pieces = []
    for start in range(0, len(data), 2000):
        piece = "".join(chr(b) if 32 <= b < 127 and chr(b) not in '"\\?' else f"\\{b:03o}"
                        for b in data[start:start + 2000])
        pieces.append(f'    "{piece}"')
    return "\n".join(pieces) if pieces else '    ""'


def main():
    out = sys.argv[1]
    text = json.dumps(demo_shop.preview_sample(), ensure_ascii=False)
    source = ("// Made by tools/layout/make_preview_sample.py from the demo shop; not edited by hand.\n"
              "#include \"preview_command.h\"\n\n"
              "const char* DemoShopSample() {\n  return\n" + cxx_string(text) + ";\n}\n")
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="ascii") as f:
        f.write(source)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
