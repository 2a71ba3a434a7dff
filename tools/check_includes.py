#!/usr/bin/env python3
"""Fails when a file of src/ includes a folder above its own, naming the file and the include.

The floors, lowest first, are those of docs/architecture.md. The Windows layer may include any
folder; the stamping tool only itself. Includes of other folders (system and third-party
headers) are not the floors' business.
"""

import os
import re
import sys

FLOORS = ["layout", "session", "net", "gfx", "images", "shop", "render", "panels", "ui", "frame", "app",
          "platform/win32"]
ISLANDS = ["stamp"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_of(path):
    """The floor or island a path inside src/ belongs to, or None."""
    for name in sorted(FLOORS + ISLANDS, key=len, reverse=True):
        if path == name or path.startswith(name + "/"):
            return name
    return None


def allowed(own, target):
    if own == target:
        return True
    if own in ISLANDS or target in ISLANDS:
        return False
    return FLOORS.index(target) <= FLOORS.index(own)


def violations(src_root):
    """(file, include) pairs against the floors, files relative to src_root, sorted."""
    found = []
    for directory, _, files in os.walk(src_root):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(directory, name)
            relative = os.path.relpath(path, src_root).replace(os.sep, "/")
            own = folder_of(os.path.dirname(relative))
            if own is None:
                found.append((relative, "(the file lies outside every floor)"))
                continue
            with open(path, encoding="utf-8") as source:
                for line in source:
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = folder_of(os.path.dirname(match.group(1)))
                    if target is not None and not allowed(own, target):
                        found.append((relative, match.group(1)))
    return sorted(found)


def main(argv):
    src_root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    found = violations(src_root)
    for path, include in found:
        print(f"src/{path}: includes \"{include}\" against the floors of docs/architecture.md")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
