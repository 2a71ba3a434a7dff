#!/usr/bin/env python3
"""Fails when a file of src/ includes a folder its own folder may not use, naming the file and
the include.

The folders may use exactly the folders listed for them in EDGES, the table of docs/architecture.md.
Every edge of the table points down the floors, so no two folders can use each other; an edge
that is not in the table is refused even when it points down (a sideways edge such as
render -> shop). Includes of other folders (system and third-party headers) are not the
table's business.
"""

import os
import re
import sys

# Lowest first: an edge may only point to a folder earlier in this list.
FLOORS = ["base", "layout", "session", "net", "gfx", "images", "shop", "render", "panels", "widgets", "frame",
          "purchase", "access", "app", "platform/win32", "stamp"]

# The folders each folder may include, besides itself. Every folder may use the ground, "base".
EDGES = {
    "base": [],
    "layout": ["base"],
    "session": ["base", "layout"],
    "net": ["base"],
    "gfx": ["base", "layout"],  # the hit list records the actions the kind table gives
    "images": ["base", "gfx", "net"],
    "shop": ["base", "layout", "session", "net", "images"],
    "render": ["base", "layout", "session", "gfx", "images"],
    "panels": ["base", "layout", "session", "gfx", "render"],
    "widgets": ["base", "layout", "gfx", "render"],  # they draw and edit; what it means is the purchase's
    "frame": ["base", "layout", "session", "gfx", "images", "shop", "render", "panels", "widgets"],
    "purchase": ["base", "layout", "session", "gfx", "shop", "panels", "widgets", "frame"],
    "access": ["base", "session", "gfx", "widgets", "frame", "purchase"],
    "app": ["base", "session", "shop"],
    "platform/win32": ["base", "layout", "session", "net", "gfx", "images", "shop", "widgets", "frame",
                       "purchase", "access", "app"],
    "stamp": ["base"],  # the stamping tool's library shares only the ground with the program
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_of(path):
    """The folder of the table a path inside src/ belongs to, or None."""
    for name in sorted(EDGES, key=len, reverse=True):
        if path == name or path.startswith(name + "/"):
            return name
    return None


def allowed(own, target):
    return own == target or target in EDGES[own]


def upward_edges(edges=None):
    """(folder, target) pairs of the table that do not point down the floors."""
    edges = EDGES if edges is None else edges
    return [(own, target) for own, targets in edges.items() for target in targets
            if FLOORS.index(target) >= FLOORS.index(own)]


def violations(src_root):
    """(file, include) pairs that the table refuses, files relative to src_root, sorted."""
    found = []
    for directory, _, files in os.walk(src_root):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(directory, name)
            relative = os.path.relpath(path, src_root).replace(os.sep, "/")
            own = folder_of(os.path.dirname(relative))
            if own is None:
                found.append((relative, "(the file lies outside every folder of the table)"))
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
    for own, target in upward_edges():
        print(f"the table lets {own} use {target}, which is not below it")
    found = violations(src_root)
    for path, include in found:
        print(f"src/{path}: includes \"{include}\", an edge the table of docs/architecture.md does not allow")
    return 1 if found or upward_edges() else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
