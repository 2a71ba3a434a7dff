#!/usr/bin/python3
"""Draws the template executable's own pictures and writes them to resources/pictures/.

The stamping tool replaces them per product; the template carries these so that every picture
name of a layout shows something of ours. All of them are drawn here from simple shapes.

  product_png.bin   PRODUCT_PNG  500 x 500 PNG, length-prefixed (a software box)
  poster_1.bin      POSTER_1     640 x 360 JPEG, length-prefixed (a banner)
  loading.webp      LOADING_GIF  64 x 64 animated WebP, 12 frames of a turning arc
  pm_wechat.png     PM_WECHAT    64 x 64 PNG, a green tile with a white coin
  pm_alipay.png     PM_ALIPAY    200 x 200 PNG, a blue tile with a white wallet
  dui.png           DUI_PNG      100 x 100 PNG, a white check mark on a green disc
  service_icon.png  id 101       80 x 80 PNG, a headset over a chat bubble

Length-prefixed files start with the picture's size as 4 bytes, little-endian, as the program
reads them from its resources.

Run with Debian's python3 and python3-pil (with WebP support):
  /usr/bin/python3 resources/make_pictures.py
"""

import io
import math
import os
import struct

from PIL import Image, ImageDraw, features

SCALE = 4  # everything is drawn this many times larger, then reduced, for smooth edges

BLUE = (24, 144, 255, 255)
DARK_BLUE = (31, 58, 96, 255)
GREEN = (46, 170, 80, 255)
WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)


def canvas(width, height, fill=CLEAR):
    img = Image.new("RGBA", (width * SCALE, height * SCALE), fill)
    return img, ImageDraw.Draw(img)


def reduce(img, width, height):
    return img.resize((width, height), Image.LANCZOS)


def box(x0, y0, x1, y1):
    """A rectangle given in output pixels, on the enlarged canvas."""
    return (x0 * SCALE, y0 * SCALE, x1 * SCALE, y1 * SCALE)


def vertical_gradient(width, height, top, bottom):
    img = Image.new("RGBA", (width, height))
    d = ImageDraw.Draw(img)
    for y in range(height):
        t = y / max(1, height - 1)
        d.line([(0, y), (width, y)], fill=tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,))
    return img


def product_picture():
    """A software box in three-quarter view on a soft blue background."""
    n = 500
    img = vertical_gradient(n * SCALE, n * SCALE, (232, 241, 255), (196, 218, 250))
    d = ImageDraw.Draw(img)
    s = SCALE
    # Shadow under the box.
    d.ellipse(box(110, 410, 400, 450), fill=(150, 175, 215, 255))
    # Front face, side face and top face.
    front = [(120 * s, 150 * s), (300 * s, 190 * s), (300 * s, 430 * s), (120 * s, 390 * s)]
    side = [(300 * s, 190 * s), (390 * s, 140 * s), (390 * s, 370 * s), (300 * s, 430 * s)]
    top = [(120 * s, 150 * s), (210 * s, 100 * s), (390 * s, 140 * s), (300 * s, 190 * s)]
    d.polygon(front, fill=(31, 92, 170, 255))
    d.polygon(side, fill=(22, 66, 126, 255))
    d.polygon(top, fill=(84, 150, 230, 255))
    # A band and an emblem on the front.
    d.polygon([(120 * s, 300 * s), (300 * s, 340 * s), (300 * s, 365 * s), (120 * s, 325 * s)], fill=(255, 196, 61, 255))
    d.ellipse(box(170, 200, 250, 280), fill=WHITE)
    d.polygon([(195 * s, 222 * s), (235 * s, 240 * s), (195 * s, 258 * s)], fill=(31, 92, 170, 255))
    return reduce(img, n, n)


def poster():
    """A banner: gradient, soft circles and a few bars standing in for lines of text."""
    w, h = 640, 360
    img = vertical_gradient(w * SCALE, h * SCALE, (31, 58, 96), (24, 110, 200))
    d = ImageDraw.Draw(img)
    for cx, cy, r, alpha in ((520, 80, 140, 40), (600, 300, 90, 30), (80, 330, 110, 25)):
        layer = Image.new("RGBA", img.size, CLEAR)
        ImageDraw.Draw(layer).ellipse(box(cx - r, cy - r, cx + r, cy + r), fill=(255, 255, 255, alpha))
        img = Image.alpha_composite(img, layer)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle(box(48, 110, 360, 150), radius=8 * SCALE, fill=WHITE)
    d.rounded_rectangle(box(48, 170, 300, 190), radius=6 * SCALE, fill=(159, 195, 255, 255))
    d.rounded_rectangle(box(48, 204, 270, 224), radius=6 * SCALE, fill=(159, 195, 255, 255))
    d.rounded_rectangle(box(48, 256, 180, 296), radius=20 * SCALE, fill=(255, 196, 61, 255))
    return reduce(img, w, h).convert("RGB")


def spinner_frames(count=12, size=64):
    """A light grey ring with a blue arc of 100 degrees that turns once per cycle."""
    frames = []
    width = 7
    for i in range(count):
        img, d = canvas(size, size)
        inset = 6
        ring = box(inset, inset, size - inset, size - inset)
        d.ellipse(ring, outline=(224, 224, 224, 255), width=width * SCALE)
        start = i * 360 / count - 90
        d.arc(ring, start=start, end=start + 100, fill=BLUE, width=width * SCALE)
        frames.append(reduce(img, size, size))
    return frames


def rounded_tile(size, color):
    img, d = canvas(size, size)
    d.rounded_rectangle(box(0, 0, size, size), radius=int(size * 0.22) * SCALE, fill=color)
    return img, d


def wechat_mark():
    """Green tile, white coin with a yen sign cut out of it."""
    n = 64
    img, d = rounded_tile(n, GREEN)
    d.ellipse(box(14, 14, 50, 50), fill=WHITE)
    w = 3 * SCALE
    d.line(box(24, 22, 32, 32), fill=GREEN, width=w)
    d.line(box(40, 22, 32, 32), fill=GREEN, width=w)
    d.line(box(32, 31, 32, 43), fill=GREEN, width=w)
    d.line(box(25, 33, 39, 33), fill=GREEN, width=w)
    d.line(box(25, 38, 39, 38), fill=GREEN, width=w)
    return reduce(img, n, n)


def alipay_mark():
    """Blue tile, white wallet with a clasp."""
    n = 200
    img, d = rounded_tile(n, BLUE)
    d.rounded_rectangle(box(40, 60, 160, 150), radius=14 * SCALE, fill=WHITE)
    d.rounded_rectangle(box(48, 48, 140, 70), radius=8 * SCALE, fill=(190, 225, 255, 255))
    d.rounded_rectangle(box(112, 90, 170, 122), radius=10 * SCALE, fill=BLUE)
    d.ellipse(box(126, 100, 138, 112), fill=WHITE)
    return reduce(img, n, n)


def check_mark():
    n = 100
    img, d = canvas(n, n)
    d.ellipse(box(2, 2, 98, 98), fill=(82, 196, 26, 255))
    d.line([(27 * SCALE, 52 * SCALE), (44 * SCALE, 68 * SCALE), (74 * SCALE, 35 * SCALE)],
           fill=WHITE, width=9 * SCALE, joint="curve")
    for x, y in ((27, 52), (74, 35)):
        r = 4.5
        d.ellipse(box(x - r, y - r, x + r, y + r), fill=WHITE)
    return reduce(img, n, n)


def service_icon():
    """A blue disc with a white chat bubble and a headset band over it."""
    n = 80
    img, d = canvas(n, n)
    d.ellipse(box(0, 0, 80, 80), fill=BLUE)
    # Headset: an arc over the bubble with an ear cup on each side.
    d.arc(box(18, 14, 62, 58), start=180, end=360, fill=WHITE, width=5 * SCALE)
    d.rounded_rectangle(box(14, 34, 24, 50), radius=4 * SCALE, fill=WHITE)
    d.rounded_rectangle(box(56, 34, 66, 50), radius=4 * SCALE, fill=WHITE)
    # Bubble with its tail and three dots.
    d.rounded_rectangle(box(27, 30, 53, 52), radius=7 * SCALE, fill=WHITE)
    d.polygon([(33 * SCALE, 51 * SCALE), (31 * SCALE, 60 * SCALE), (40 * SCALE, 51 * SCALE)], fill=WHITE)
    for x in (34, 40, 46):
        d.ellipse(box(x - 2, 39, x + 2, 43), fill=BLUE)
    return reduce(img, n, n)


def png_bytes(img):
    out = io.BytesIO()
    img.save(out, format="PNG", optimize=True)
    return out.getvalue()


def jpeg_bytes(img):
    out = io.BytesIO()
    img.save(out, format="JPEG", quality=88, optimize=True)
    return out.getvalue()


def webp_animation_bytes(frames, duration_ms):
    out = io.BytesIO()
    frames[0].save(out, format="WEBP", save_all=True, append_images=frames[1:], duration=duration_ms, loop=0,
                   lossless=True, method=6)
    return out.getvalue()


def length_prefixed(data):
    return struct.pack("<I", len(data)) + data


def main():
    if not features.check("webp_anim"):
        raise SystemExit("this Pillow cannot write animated WebP; install Debian's python3-pil with libwebp")
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pictures")
    os.makedirs(folder, exist_ok=True)
    outputs = {
        "product_png.bin": length_prefixed(png_bytes(product_picture())),
        "poster_1.bin": length_prefixed(jpeg_bytes(poster())),
        "loading.webp": webp_animation_bytes(spinner_frames(), 80),
        "pm_wechat.png": png_bytes(wechat_mark()),
        "pm_alipay.png": png_bytes(alipay_mark()),
        "dui.png": png_bytes(check_mark()),
        "service_icon.png": png_bytes(service_icon()),
    }
    for name, data in outputs.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
