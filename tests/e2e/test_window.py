"""The window as a whole, under Wine with real X input: an open list does not stay behind when
the window moves, a list uncovered by another window draws itself again, and a close takes the
window (and its list) off the screen at once, even while a request hangs and the program is
still waiting for it before it ends.

Without a window manager the window is moved the way one would: `xdotool windowmove` moves its X
window, and Wine moves the Windows window after it (WM_WINDOWPOSCHANGED, WM_MOVE).
"""

import ctypes
import ctypes.util
import os
import subprocess
import time

from harness import PAGE_BG, near, open_home, shot, wait_until
from test_input import program_windows
from test_purchase import LIST_FIRST_ROW, PHONE, PHONE_FIELD, SECOND_VERSION_ROW, SUBMIT, VERSION_BOX, wait_action

VERSION_TEXT = (362, 114, 858, 152)  # inside the version box: the chosen version's name
# Down past SECOND_VERSION_ROW, so that the row's old place is off the moved window (the window's
# foot leaves the screen; its top with the version box stays on it).
MOVE_DOWN = SECOND_VERSION_ROW[1] + 30
GONE_WITHIN_S = 0.5
COVER_PIXEL = 0xFF0000               # the covering window's background, red
COVER_RGB = (255, 0, 0)
EXIT_WITHIN_S = 2.0


_IGNORE_X_ERRORS = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, event: 0)
_LIBX11 = []


def libx11():
    """libX11 through ctypes, loaded once, with an error handler that ignores errors (a window
    destroyed under a query answers BadWindow, which must not end the test run); the handler
    lives as long as the module."""
    if not _LIBX11:
        lib = ctypes.CDLL(ctypes.util.find_library("X11"))
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
        lib.XDefaultRootWindow.restype = ctypes.c_ulong
        lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        lib.XCreateSimpleWindow.restype = ctypes.c_ulong
        lib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                            ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
        lib.XMapRaised.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        lib.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        lib.XSetErrorHandler(_IGNORE_X_ERRORS)
        _LIBX11.append(lib)
    return _LIBX11[0]


class XConnection:
    def __init__(self, display_name):
        self.lib = libx11()
        self.display = self.lib.XOpenDisplay(display_name.encode())
        assert self.display, f"cannot open the X display {display_name}"

    def close(self):
        self.lib.XCloseDisplay(self.display)


class MapState(XConnection):
    """Whether X windows are on the screen (viewable), asked of the X server directly: a round
    trip costs a fraction of a millisecond where starting xdotool costs tens, so a short
    deadline is measured by the program's latency, not the test's."""

    _VIEWABLE = 2

    class _Attributes(ctypes.Structure):  # XWindowAttributes
        _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                    ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                    ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                    ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                    ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                    ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                    ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                    ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                    ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]

    def viewable(self, window):
        attributes = self._Attributes()
        if not self.lib.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)):
            return False  # destroyed
        return attributes.map_state == self._VIEWABLE


class Cover(XConnection):
    """A plain X window of another client, laid over part of the screen and taken away again,
    as another program's window would be: what it covered is exposed."""

    window = 0

    def show(self, left, top, width, height, colour):
        lib = self.lib
        self.window = lib.XCreateSimpleWindow(self.display, lib.XDefaultRootWindow(self.display), left, top, width,
                                              height, 0, 0, colour)
        lib.XMapRaised(self.display, self.window)
        lib.XSync(self.display, 0)

    def take_away(self):
        if self.window:
            self.lib.XDestroyWindow(self.display, self.window)
            self.lib.XSync(self.display, 0)
            self.window = 0

    def close(self):
        self.take_away()
        super().close()


def popup_of(x, window):
    """The popup list's X window when one is on the screen, else None."""
    others = program_windows(x) - {window}
    return next(iter(others), None)


def test_an_open_list_closes_when_its_window_moves(shop, start_app, x, log_dir):
    app, window, home = open_home(start_app, x, log_dir, "move-home")
    version_before = home.crop(VERSION_TEXT)
    left, top, _, _ = x.geometry(window)

    x.click(window, *VERSION_BOX)
    popup = wait_until(lambda: popup_of(x, window), 10, interval=0.2, what="the popup list")
    popup_left, popup_top, popup_w, popup_h = x.geometry(popup)
    # Where the second row is on the screen while the window has not moved.
    row = (left + SECOND_VERSION_ROW[0], top + SECOND_VERSION_ROW[1])
    assert popup_left <= row[0] < popup_left + popup_w and popup_top <= row[1] < popup_top + popup_h

    x.run("xdotool", "windowmove", str(window), str(left), str(top + MOVE_DOWN))
    wait_until(lambda: x.geometry(window)[:2] == (left, top + MOVE_DOWN), 10, interval=0.1,
               what="the window at its new place")
    # The list is gone: no popup anywhere, neither at the old place nor following the window.
    wait_until(lambda: popup_of(x, window) is None, 5, interval=0.1,
               what="the popup list to close when its window moved")
    assert row[1] < top + MOVE_DOWN, "the old place of the row must be off the moved window"

    # A click where the second row was reaches no list: the version stays the first one.
    x.run("xdotool", "mousemove", *map(str, row), "click", "1")
    time.sleep(1)
    assert popup_of(x, window) is None
    version_after = shot(x, window, log_dir, "move-after-click").crop(VERSION_TEXT)
    assert version_after == version_before, "a click at the old place of the list chose a version"

    # Opened again, the list is below its box at the window's new place.
    x.click(window, *VERSION_BOX)
    popup = wait_until(lambda: popup_of(x, window), 10, interval=0.2, what="the popup list at the new place")
    new_left, new_top, _, _ = x.geometry(window)
    moved_left, moved_top, _, _ = x.geometry(popup)
    assert (moved_left - new_left, moved_top - new_top) == (popup_left - left, popup_top - top)
    wait_until(lambda: not near(shot(x, window, log_dir, "move-reopened").getpixel(LIST_FIRST_ROW), PAGE_BG), 10,
               interval=0.2, what="the list drawn at the new place")
    assert app.running()


def test_an_exposed_list_is_drawn_again_by_itself(shop, start_app, x, log_dir):
    """Nothing here keeps a window's pixels (no compositor, as on Windows 7 with the Basic or
    Classic theme): a list uncovered by another window must draw itself again, though nothing
    else asks for a frame. Only the list is uncovered, not the main window under it."""
    from PIL import Image
    app, window, _ = open_home(start_app, x, log_dir, "expose-home")
    x.click(window, *VERSION_BOX)
    popup = wait_until(lambda: popup_of(x, window), 10, interval=0.2, what="the popup list")
    x.run("xdotool", "mousemove", "0", "0")  # off every target: the window is at rest
    left, top, width, height = x.geometry(popup)
    middle = (left + width // 2, top + height // 2)

    def middle_pixel(name):
        with Image.open(x.screenshot(os.path.join(log_dir, f"{name}.png"))) as image:
            return image.convert("RGB").getpixel(middle)
    listed = wait_until(lambda: (lambda p: p if not near(p, COVER_RGB, 8) else None)(middle_pixel("expose-list")), 10,
                        interval=0.2, what="the list drawn")
    cover = Cover(x.display)
    try:
        cover.show(left + 20, top + 10, width - 40, height - 20, COVER_PIXEL)
        wait_until(lambda: near(middle_pixel("expose-covered"), COVER_RGB, 8), 10, interval=0.2,
                   what="the cover over the list")
        cover.take_away()
        wait_until(lambda: near(middle_pixel("expose-uncovered"), listed, 8), 5, interval=0.2,
                   what="the uncovered list drawn again")
    finally:
        cover.close()
    assert app.running()


def test_a_close_takes_the_window_off_the_screen_at_once_while_a_request_hangs(shop, start_app, x, log_dir):
    # The lookup never answers: the program will wait for it before it ends.
    shop.control(hang=True, hang_actions=["check_order"])
    app, window, _ = open_home(start_app, x, log_dir, "close-home")
    x.click(window, *PHONE_FIELD)
    x.key(window, *PHONE)
    x.click(window, *SUBMIT)
    wait_action(shop, "check_order")
    # With the list open too: it is a window of its own and must go as well.
    x.click(window, *VERSION_BOX)
    popup = wait_until(lambda: popup_of(x, window), 10, interval=0.2, what="the popup list")

    x.focus(window)
    shown = MapState(x.display)
    try:
        assert shown.viewable(window) and shown.viewable(popup)
        # From before xdotool starts, which sends the key a moment later: the measure errs long.
        started = time.monotonic()
        key = subprocess.Popen(["xdotool", "key", "--clearmodifiers", "alt+F4"], env=x.env)
        gone_after = None
        running_then = None
        key_done = None
        popup_gone = None
        while time.monotonic() - started < 10:
            if key_done is None and key.poll() is not None:
                key_done = time.monotonic() - started
            if popup_gone is None and not shown.viewable(popup):
                popup_gone = time.monotonic() - started
            if not shown.viewable(window) and not shown.viewable(popup):
                gone_after = time.monotonic() - started
                running_then = app.running()
                break
            time.sleep(0.002)
        key.wait(20)
    finally:
        shown.close()
    assert not program_windows(x), "a window of the program is still on the screen"
    app.wait_exit(30)
    exit_after = time.monotonic() - started
    print(f"after the close: xdotool done {key_done}, list gone {popup_gone}, window gone {gone_after}, "
          f"process ended {exit_after:.2f} (s)")
    assert gone_after is not None, "the window stayed on the screen"
    assert gone_after < GONE_WITHIN_S, f"the window stayed on the screen {gone_after:.2f} s after the close"
    # The window goes first; the process, which would take it along, ends only after the wait
    # for its tasks (at least its final 100 ms pause).
    assert running_then, "the window went only with the process"
    assert exit_after < EXIT_WITHIN_S, f"the program took {exit_after:.2f} s to end after its window closed"
    # The lookup was still hanging when the window went.
    assert "create_order" not in [e["action"] for e in shop.requests()]
