#!/usr/bin/python3
"""Draws the program's icon (a shopping bag) and writes resources/app.ico.

The icon group holds 16, 32, 48 and 256 pixel images at 32 bits per pixel: the small ones as
classic DIB entries (with an AND mask, so every loader reads them), the 256 pixel one as PNG.
Each size is drawn large and scaled down on its own so the small images stay crisp.

Run with Debian's python3 and python3-pil:  /usr/bin/python3 resources/make_icon.py
"""

import io
import os
import struct

from PIL import Image, ImageDraw

SIZES = (16, 32, 48, 256)
CANVAS = 1024  # every size is drawn at this size first, then reduced

BAG = (232, 85, 61, 255)         # body
BAG_SHADE = (196, 62, 44, 255)   # fold along the top edge
HANDLE = (120, 40, 30, 255)
MARK = (255, 255, 255, 255)      # the small tag on the front


def draw_bag(size):
    c = CANVAS
    img = Image.new("RGBA", (c, c), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    # Thicker strokes at small sizes keep the handle visible after reduction.
    handle_width = int(c * (0.085 if size <= 32 else 0.065))
    # Handle: the upper half of an ellipse that dips behind the bag's top edge.
    d.arc((c * 0.30, c * 0.10, c * 0.70, c * 0.52), start=180, end=360, fill=HANDLE, width=handle_width)
    d.line((c * 0.30 + handle_width / 2, c * 0.31, c * 0.30 + handle_width / 2, c * 0.40),
           fill=HANDLE, width=handle_width)
    d.line((c * 0.70 - handle_width / 2, c * 0.31, c * 0.70 - handle_width / 2, c * 0.40),
           fill=HANDLE, width=handle_width)
    # Body: a trapezoid, a little wider at the bottom, with rounded lower corners.
    top, bottom = c * 0.34, c * 0.94
    d.rounded_rectangle((c * 0.12, top + c * 0.08, c * 0.88, bottom), radius=int(c * 0.08), fill=BAG)
    d.polygon([(c * 0.16, top), (c * 0.84, top), (c * 0.88, top + c * 0.16), (c * 0.12, top + c * 0.16)],
              fill=BAG)
    d.rectangle((c * 0.16, top, c * 0.84, top + c * 0.07), fill=BAG_SHADE)
    # Tag: a white rounded square in the middle of the front.
    if size >= 32:
        d.rounded_rectangle((c * 0.40, c * 0.58, c * 0.60, c * 0.78), radius=int(c * 0.04), fill=MARK)
    else:
        d.rectangle((c * 0.38, c * 0.58, c * 0.62, c * 0.80), fill=MARK)
    return img.resize((size, size), Image.LANCZOS)


def dib_entry(img):
    """A 32-bit DIB icon image: header, bottom-up BGRA rows, then the 1-bit AND mask."""
    w, h = img.size
    px = img.load()
    xor = bytearray()
    for y in range(h - 1, -1, -1):
        for x in range(w):
            r, g, b, a = px[x, y]
            xor += bytes((b, g, r, a))
    mask_stride = ((w + 31) // 32) * 4
    mask = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray(mask_stride)
        for x in range(w):
            if px[x, y][3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def png_entry(img):
    out = io.BytesIO()
    img.save(out, format="PNG", optimize=True)
    return out.getvalue()


def write_ico(path):
    images = []
    for size in SIZES:
        img = draw_bag(size)
        images.append((size, png_entry(img) if size >= 256 else dib_entry(img)))
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    directory = b""
    for size, data in images:
        side = 0 if size >= 256 else size  # 0 stands for 256 in the directory
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(header + directory + b"".join(data for _, data in images))


if __name__ == "__main__":
    write_ico(os.path.join(os.path.dirname(os.path.abspath(__file__)), "app.ico"))
