"""A buyer who cannot see the window buys through a screen reader: our own reader
(tests/reader/screen_reader.cpp, build/win64/screen_reader.exe: 64-bit, as buyers' readers are
beside the 32-bit program) runs in a process of its own, reads the program's window through
MSAA (AccessibleObjectFromWindow) and acts only by default actions, accSelect and typing: it
focuses the phone field, types the number, opens the version list and selects a row, presses
buy, reads the QR code's name and the checked payment option, chooses the other option, and
after the shop marks the order paid reads the card content and copies it, whose toast it hears
come and go. The events it hears through its out-of-context SetWinEventHook are checked as well.

While the discount offer shows, the reader finds the dialog alone, with its parts inside it,
and accepts the offer by its button's default action.

The system caret (GetGUIThreadInfo, as a magnifier finds it) stands invisible over the caret the
phone field draws, follows typing and goes when the field loses the focus or the page changes.
The open version list's own window answers the reader with the list's rows, where they lie on
the screen, so that exploring it by touch finds them, and a row's default action chooses it.

The tree of each page as the reader printed it is written to the log folder
(screen-reader-trees.txt, screen-reader-offer.txt).
"""

import os
import queue
import subprocess
import threading

from harness import PRODUCT_NAME, REPO, open_home, wait_until, wine_setup
from test_purchase import PHONE_FIELD, VERSION_BOX, reach_scan_page

READER = os.path.join(REPO, "build", "win64", "screen_reader.exe")
PHONE = "13800138000"


class ScreenReader:
    """The reader program under Wine: one command line in, its answer lines out (up to "end")."""

    def __init__(self, x, prefix, log_dir):
        assert os.path.isfile(READER), f"{READER} does not exist: build the win64 preset first"
        self.err = open(os.path.join(log_dir, "screen-reader.wine.log"), "wb")
        self.proc = subprocess.Popen(wine_setup.command(READER), env=wine_setup.wine_env(prefix, x.display),
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.err)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        assert self._line(60) == "ready"

    def _read(self):
        for raw in self.proc.stdout:
            self.lines.put(raw.decode("utf-8", "replace").rstrip("\r\n"))
        self.lines.put(None)

    def _line(self, timeout):
        try:
            line = self.lines.get(timeout=timeout)
        except queue.Empty:
            raise TimeoutError(f"the reader said nothing for {timeout} s") from None
        assert line is not None, "the reader ended"
        return line

    def ask(self, command, timeout=30):
        """The answer lines of one command; an "error" line fails the test."""
        self.proc.stdin.write((command + "\n").encode("utf-8"))
        self.proc.stdin.flush()
        answer = []
        while (line := self._line(timeout)) != "end":
            answer.append(line)
        assert not any(line.startswith("error") for line in answer), (command, answer)
        return answer

    def tree(self, command="dump"):
        """The objects as (depth, role, name, value, states, location), the client area first;
        `command` "list" reads the open list's own window instead."""
        objects = []
        for line in self.ask(command):
            depth = (len(line) - len(line.lstrip(" "))) // 2
            role, name, value, states, location = line.lstrip(" ").split(" | ")
            objects.append((depth, role, name, value, set(states.split(",")) - {""}, location))
        return objects

    def wait_tree(self, check, what, timeout=30):
        """Reads the tree until `check(tree)` is true; returns that tree."""
        return wait_until(lambda: (lambda t: t if check(t) else None)(self.tree()), timeout, interval=0.3,
                          what=what)

    def close(self):
        if self.proc.poll() is None:
            self.proc.stdin.close()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
        self.err.close()


def box(location):
    """(left, top, width, height) of a printed "x,y wxh"."""
    place, size = location.split(" ")
    return (*map(int, place.split(",")), *map(int, size.split("x")))


def centre(location):
    left, top, width, height = box(location)
    return left + width // 2, top + height // 2


def caret(reader):
    """The program's system caret as ((left, top, width, height), "blinking" or "hidden"), or None;
    and where its caret object lies (None when it places none)."""
    thread, objected = reader.ask("caret")
    found = None if thread == "none" else (box(thread.split(" | ")[0]), thread.split(" | ")[1])
    return found, (None if objected.startswith("object none") else box(objected[len("object "):]))


def of_role(tree, role):
    return [o for o in tree if o[1] == role]


def the(tree, role, name=None):
    """The one object of the role (and name)."""
    found = [o for o in of_role(tree, role) if name is None or o[2] == name]
    assert len(found) == 1, (role, name, found)
    return found[0]


def printed(tree):
    return "\n".join("  " * d + " | ".join([r, n, v, ",".join(sorted(s)), loc]) for d, r, n, v, s, loc in tree)


def orders(shop):
    return shop.state()["orders"]


def created_orders(shop):
    return [e["params"] for e in shop.requests() if e["action"] == "create_order"]


def test_a_reader_buys_by_default_actions_and_typing(shop, start_app, x, wine_prefix, log_dir):
    shop.control(delivery="card")
    _, window, _ = open_home(start_app, x, log_dir, "reader-home")
    reader = ScreenReader(x, wine_prefix, log_dir)
    pages = []
    try:
        home = reader.wait_tree(lambda t: of_role(t, "edit"), "the home page's objects")
        pages.append(("home", home))
        assert home[0][:3] == (0, "client", PRODUCT_NAME)
        field, box = the(home, "edit"), the(home, "combobox")
        assert "focusable" in the(home, "button", "立即购买")[4]
        assert field[3] == "" and "focusable" in field[4]
        assert box[3] == "月度版" and "collapsed" in box[4]
        assert not of_role(home, "listitem")  # the list is closed

        # Where each object is said to be is where the system finds it (a reader's mouse tracking).
        for _, role, name, _, _, location in home[1:]:
            place, size = location.split(" ")
            (left, top), (width, height) = map(int, place.split(",")), map(int, size.split("x"))
            assert reader.ask(f"hit {left + width // 2} {top + height // 2}") == [f"{role} | {name}"]
        siblings = [o for o in home if o[0] == 1]
        after_box = siblings[siblings.index(box) + 1]
        assert reader.ask(f"navigate next combobox {box[2]}") == [f"{after_box[1]} | {after_box[2]}"]
        assert reader.ask(f"navigate previous {after_box[1]} {after_box[2]}") == [f"combobox | {box[2]}"]

        # The phone field takes the focus from the reader, and the reader hears it move there.
        reader.ask("focus edit")
        reader.ask("wait-focus edit " + field[2])
        assert reader.ask("focused") == [f"edit | {field[2]} | "]
        reader.ask("type " + PHONE)
        reader.wait_tree(lambda t: the(t, "edit")[3] == PHONE, "the phone number in the field")

        # The version list: opened by the box's default action, its rows lie under the box.
        buy_id = reader.ask("id button 立即购买")[0]
        reader.ask("do combobox")
        opened = reader.wait_tree(lambda t: of_role(t, "listitem"), "the version list's rows")
        # The button a reader holds is the same object with the rows before it in the tree.
        assert reader.ask("id button 立即购买") == [buy_id]
        assert reader.ask(f"name {buy_id}") == ["0x00000000 | 立即购买"]
        pages.append(("home, version list open", opened))
        rows = of_role(opened, "listitem")
        assert [r[2] for r in rows] == ["月度版", "年度版", "终身版"]
        assert [("selected" in r[4]) for r in rows] == [True, False, False]
        assert "expanded" in the(opened, "combobox")[4]
        assert all(r[0] == the(opened, "combobox")[0] + 1 for r in rows)
        assert reader.ask("navigate firstchild combobox") == ["listitem | 月度版"]
        assert reader.ask("navigate lastchild combobox") == ["listitem | 终身版"]
        assert reader.ask("navigate next listitem 月度版") == ["listitem | 年度版"]
        reader.ask("select listitem 年度版")  # accSelect(SELFLAG_TAKESELECTION): a row is chosen as by its action
        chosen = reader.wait_tree(lambda t: the(t, "combobox")[3] == "年度版" and not of_role(t, "listitem"),
                                  "the second version chosen and the list closed")
        assert the(chosen, "edit")[3] == PHONE

        reader.ask("do button 立即购买")
        wait_until(lambda: created_orders(shop), 30, interval=0.3, what="the order")
        scan = reader.wait_tree(lambda t: of_role(t, "graphic") and of_role(t, "radio"), "the scan page's objects")
        pages.append(("scan", scan))
        first = orders(shop)[-1]
        assert (first["version_name"], first["phone"], first["pay_channel"]) == ("年度版", PHONE, "wechat")
        code = the(scan, "graphic")
        assert "微信" in code[2] and "99.00" in code[2], code
        options = of_role(scan, "radio")
        assert [("checked" in o[4]) for o in options] == [True, False], options

        # The other option: a new order for Alipay, and the code's name follows it.
        reader.ask("do radio " + options[1][2])
        wait_until(lambda: len(created_orders(shop)) == 2, 30, interval=0.3, what="the Alipay order")
        assert created_orders(shop)[1]["pay_channel"] == "alipay"
        switched = reader.wait_tree(lambda t: "支付宝" in the(t, "graphic")[2], "the Alipay code's name")
        pages.append(("scan, the other option chosen", switched))
        assert [("checked" in o[4]) for o in of_role(switched, "radio")] == [False, True]

        second = orders(shop)[-1]
        shop.control(pay=second["order_no"])
        paid = reader.wait_tree(lambda t: any(o[3] == second["card_content"] for o in t),
                                "the card content on the order page", timeout=40)
        pages.append(("order", paid))
        card = [o for o in paid if o[3] == second["card_content"]][0]
        assert "readonly" in card[4]
        assert not of_role(paid, "edit") and not of_role(paid, "graphic")

        # Child ids name objects, not places: an object of this page answers to its id, and the
        # home page's buy button, gone with its page, is refused rather than read as whatever
        # lies where it was.
        copy_id = reader.ask("id button 复制卡密")[0]
        assert reader.ask(f"name {copy_id}") == ["0x00000000 | 复制卡密"]
        assert reader.ask(f"name {buy_id}")[0].startswith("0x80070057 |")  # E_INVALIDARG

        heard = reader.ask("events")
        pages.append(("the events heard", heard))
        # Each as "event | role | name" of the object it names, read when it was heard.
        for event in ["focus | edit | " + field[2], "show | listitem | 年度版", "focus | radio | 支付宝",
                      "state | radio | 支付宝", "name | graphic | " + the(switched, "graphic")[2]]:
            assert event in heard, (event, heard)
        assert any(e.startswith("alert | ") for e in heard), heard  # the toast while the order is made

        # The card copied: its toast is heard as an alert, and the frame that ends it, which draws
        # only the toast's box again, takes the alert out of the tree and says so. The toast shows
        # for 1.5 s: the events are gathered rather than the alert caught in the tree.
        reader.ask("do button 复制卡密")
        copying = []

        def toast_came_and_went():
            copying.extend(reader.ask("events"))
            return (any(e.startswith("alert | ") for e in copying) and any(e.startswith("hide | ") for e in copying)
                    and not of_role(reader.tree(), "alert"))

        pages.append(("the events heard while the card was copied", copying))
        wait_until(toast_came_and_went, 30, interval=0.3, what="the copy toast's alert, then its hide")
    finally:
        with open(os.path.join(log_dir, "screen-reader-trees.txt"), "w", encoding="utf-8") as out:
            for title, lines in pages:
                text = "\n".join(lines) if lines and isinstance(lines[0], str) else printed(lines)
                out.write(f"== {title}\n{text}\n\n")
        reader.close()


def test_a_reader_finds_only_the_offer_while_it_shows_and_accepts_it(shop, start_app, x, wine_prefix, log_dir):
    _, window, first = reach_scan_page(shop, start_app, x, log_dir, "reader-offer")
    reader = ScreenReader(x, wine_prefix, log_dir)
    try:
        x.run("xdotool", "mousemove", "0", "0")
        x.key(window, "alt+F4")  # the close command, which offers a discount on an unpaid order
        offer = reader.wait_tree(lambda t: of_role(t, "dialog"), "the offer's dialog")
        with open(os.path.join(log_dir, "screen-reader-offer.txt"), "w", encoding="utf-8") as out:
            out.write(printed(offer) + "\n")
        # While it shows, the dialog is all there is, and its parts lie in it.
        dialog = the(offer, "dialog")
        assert [o for o in offer if o[0] == 1] == [dialog]
        parts = offer[2:]
        assert parts and all(o[0] == 2 for o in parts), offer
        buttons = of_role(parts, "button")
        assert len(buttons) >= 2, offer

        reader.ask("do button " + buttons[0][2])  # the first offer puts its accepting button first
        created = wait_until(lambda: [p for p in created_orders(shop) if p.get("discount_level") == "1"], 30,
                             interval=0.3, what="the discounted order")
        assert created[0]["phone"] == first["phone"]
        reader.wait_tree(lambda t: not of_role(t, "dialog") and of_role(t, "graphic"), "the scan page again")
        assert "show | dialog | " + dialog[2] in reader.ask("events")
    finally:
        reader.close()


def test_the_system_caret_stands_over_the_phone_fields_caret(shop, start_app, x, wine_prefix, log_dir):
    _, window, _ = open_home(start_app, x, log_dir, "reader-caret")
    reader = ScreenReader(x, wine_prefix, log_dir)
    try:
        home = reader.wait_tree(lambda t: of_role(t, "edit"), "the home page's objects")
        assert caret(reader)[0] is None  # no field has the focus
        left, top, width, height = box(the(home, "edit")[5])

        def typed(keys, before):
            """The caret's left edge once the field shows the digits typed and the caret left `before`."""
            x.key(window, *keys)
            reader.wait_tree(lambda t: the(t, "edit")[3].endswith(keys), f"{keys!r} in the field")
            moved = wait_until(lambda: (lambda c: c if c and c[0][0] != before else None)(caret(reader)[0]), 10,
                               interval=0.2, what=f"the caret after {keys!r}")
            return moved[0][0]

        x.click(window, *PHONE_FIELD)
        found = wait_until(lambda: caret(reader)[0], 15, interval=0.2, what="the caret in the clicked field")
        # The program never shows it, but Wine says every caret blinks (GUI_CARETBLINKING whenever
        # there is one), so here the flag cannot tell.
        (c_left, c_top, c_width, c_height), _ = found
        # The empty field's caret is drawn in its middle, 8 DIPs below its top and above its bottom.
        assert abs(c_left + c_width / 2 - (left + width / 2)) <= 1, (found, home)
        assert (c_top, c_top + c_height) == (top + 8, top + height - 8), (found, home)
        assert 1 <= c_width <= 2
        empty_left = c_left

        # Typing moves it: the centred digits grow by half a digit each way.
        three = typed("138", empty_left)
        six = typed("001", three)
        assert three > empty_left and abs((six - empty_left) - 2 * (three - empty_left)) <= 1, (empty_left, three, six)
        thread, objected = caret(reader)
        assert (thread[0][1], thread[0][3]) == (c_top, c_height)
        if objected is not None:  # where the system's caret object is available, it says the same
            assert objected[:2] == thread[0][:2], (thread, objected)

        # A click beside the field takes the focus and the caret away; a click on it brings both back.
        x.click(window, 700, 180)
        wait_until(lambda: caret(reader)[0] is None, 10, interval=0.2, what="no caret after a click beside")
        x.click(window, *PHONE_FIELD)
        wait_until(lambda: caret(reader)[0], 10, interval=0.2, what="the caret back in the field")

        # Another program's window comes up and is activated: this one keeps no caret meanwhile.
        other = start_app(os.path.join(wine_prefix, "drive_c", "windows", "notepad.exe"))
        x.wait_window("Notepad", 30)
        wait_until(lambda: caret(reader)[0] is None, 10, interval=0.2, what="no caret while another window is active")
        other.kill()
        x.click(window, *PHONE_FIELD)
        wait_until(lambda: caret(reader)[0], 10, interval=0.2, what="the caret once the window is used again")

        # Enter submits; the field keeps the focus, but the scan page has no field: no caret.
        x.key(window, "End", *"38000", "Return")
        reader.wait_tree(lambda t: of_role(t, "graphic"), "the scan page", timeout=40)
        wait_until(lambda: caret(reader)[0] is None, 10, interval=0.2, what="no caret on the scan page")
    finally:
        reader.close()


def test_the_open_lists_window_answers_a_reader_with_its_rows(shop, start_app, x, wine_prefix, log_dir):
    _, window, _ = open_home(start_app, x, log_dir, "reader-list")
    reader = ScreenReader(x, wine_prefix, log_dir)
    try:
        reader.wait_tree(lambda t: of_role(t, "combobox"), "the home page's objects")
        x.click(window, *VERSION_BOX)
        opened = reader.wait_tree(lambda t: of_role(t, "listitem"), "the version list's rows")
        in_main = of_role(opened, "listitem")
        listed = wait_until(lambda: (lambda t: t if of_role(t, "listitem") else None)(reader.tree("list")), 10,
                            interval=0.3, what="the rows in the list's own window")
        with open(os.path.join(log_dir, "screen-reader-list.txt"), "w", encoding="utf-8") as out:
            out.write(printed(listed) + "\n")
        assert listed[0][:3] == (0, "list", the(opened, "combobox")[2]), listed
        rows = listed[1:]
        assert [(r[0], r[1], r[2]) for r in rows] == [(1, "listitem", n) for n in ["月度版", "年度版", "终身版"]]
        assert [("selected" in r[4]) for r in rows] == [True, False, False]
        # Each row lies where the popup draws it: below the box (x 350..870, bottom 154), 6 down, 42 high.
        left, top, _, _ = x.geometry(window)
        assert [box(r[5]) for r in rows] == [(left + 350, top + 160 + 42 * i, 520, 42) for i in range(3)], rows
        assert [r[5] for r in rows] == [r[5] for r in in_main]

        # Exploring by touch finds the rows in the list's window, and a row's action chooses it.
        assert reader.ask("hit %d %d" % centre(rows[1][5])) == ["listitem | 年度版"]
        assert reader.ask("do-at %d %d" % centre(rows[2][5])) == ["ok"]
        chosen = reader.wait_tree(lambda t: the(t, "combobox")[3] == "终身版" and not of_role(t, "listitem"),
                                  "the third version chosen and the list closed")
        assert "collapsed" in the(chosen, "combobox")[4]
    finally:
        reader.close()
