"""The folder the program is started from is not its own: a picture that a web page dropped into
a downloads folder, named like the program's payment QR picture, is never shown as the code to
pay, whatever the shop does with the order's own picture.

The program runs at 96 dpi, so one DIP of the demo layout (tools/demo-shop/layout.json) is one
pixel of the client area.
"""

import time

from PIL import Image

from harness import near, open_home, shot, wait_until
from test_purchase import QR_BLOCK, type_phone_and_submit, wait_action

PLACEHOLDER_GREY = (0xCC, 0xCC, 0xCC)  # what a picture that has not come is drawn as
STRAY_COLOUR = (0xFF, 0x00, 0xDC)      # drawn nowhere by the demo layout
WATCH_SECONDS = 4


def stray_pixels(image):
    """How many pixels of the QR block show the stray file's colour."""
    colours = image.crop(QR_BLOCK).getcolors(maxcolors=1 << 20)
    return sum(count for count, colour in colours if near(colour, STRAY_COLOUR, 24))


def test_file_named_like_the_qr_picture_in_the_start_folder_is_never_drawn(shop, start_app, x, log_dir,
                                                                          tmp_path):
    # The order comes without a matrix and its QR picture never answers: the program has no code
    # of the shop's to show, only the placeholder.
    shop.reset(qr_matrix="missing", hang=True, hang_actions=["qr_picture"])
    downloads = tmp_path / "Downloads"
    downloads.mkdir()
    Image.new("RGB", (64, 64), STRAY_COLOUR).save(downloads / "qrcode_runtime", format="PNG")
    _, window, _ = open_home(start_app, x, log_dir, "start-folder", cwd=str(downloads))
    type_phone_and_submit(x, window, log_dir)
    wait_action(shop, "create_order")
    wait_until(lambda: [e for e in shop.requests(path=None) if e["path"].startswith("/qr/")], 30,
               interval=0.2, what="the program to ask for the order's QR picture")

    # The order has been taken over once the QR block no longer shows the loading veil: it then
    # shows either the placeholder or, wrongly, the file.
    centre = ((QR_BLOCK[0] + QR_BLOCK[2]) // 2, (QR_BLOCK[1] + QR_BLOCK[3]) // 2)

    def taken_over():
        image = shot(x, window, log_dir, "start-folder-scan")
        colour = image.getpixel(centre)
        return image if near(colour, PLACEHOLDER_GREY) or near(colour, STRAY_COLOUR, 24) else None
    image = wait_until(taken_over, 30, interval=0.3, what="the scan page to show the order's QR block")
    assert stray_pixels(image) == 0, "the file from the start folder is drawn as the payment code"

    # Nor does it appear later, while the picture's download hangs.
    end = time.monotonic() + WATCH_SECONDS
    while time.monotonic() < end:
        image = shot(x, window, log_dir, "start-folder-watch")
        assert stray_pixels(image) == 0, "the file from the start folder is drawn as the payment code"
        assert near(image.getpixel(centre), PLACEHOLDER_GREY), image.getpixel(centre)
        time.sleep(0.5)
