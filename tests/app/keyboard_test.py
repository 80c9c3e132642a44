"""The window's own keyboard and mouse rules, on the real program: Enter and
Tab walk the focus through the edit boxes, the buttons and the page (Enter
never clicks a button, Space does), the interval box takes only digits and '-'
from the keyboard but keeps whatever is pasted, Esc and F1 do nothing, the
window can be dragged by its background and its labels but not by an edit box
or a button and no drag takes the focus from the keyboard, and the window gives
the focus back to the control that had it after another window was active.
"""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import vorlindy_harness as h  # noqa: E402
import window_design  # noqa: E402

DESIGN = window_design.main_window()
# Client-area rectangles (inside the edge) of the controls a drag may start on.
CONTROLS = {name: DESIGN.control(name).rect for name in ("编辑框1", "标签1", "编辑框2", "标签2", "按钮1", "按钮2")}
BACKGROUND_POINT = (200, 255)  # between the boxes and the buttons
CYCLE = ["编辑框1", "编辑框2", "按钮1", "按钮2", "超文本浏览框1"]


class KeyboardTest(unittest.TestCase):
    def start(self, extra_env=None):
        program = h.Program(h.binary("watched"), extra_env=extra_env)
        self.addCleanup(program.__exit__, None, None, None)
        window = program.wait_window()
        # The window manager may still be framing the window; measure nothing before it sits at its place.
        h.wait_until(lambda: h.outer_rect(window) == h.Rect(*DESIGN.window.rect), 5, what="the window at its place")
        h.activate(window)
        program.wait_logged("focus", "编辑框1")
        return program, window

    def focus_after(self, program, keys):
        """Presses keys one by one and returns the control focused after each."""
        seen = []
        for k in keys:
            before = len(program.logged("focus"))
            h.key(k)
            h.wait_until(lambda: len(program.logged("focus")) > before, 5,
                         what=f"the focus to move on {k}")
            seen.append(program.logged("focus")[-1][2])
        return seen

    def test_enter_and_tab_walk_the_cycle_and_enter_never_clicks(self):
        program, _ = self.start()
        self.assertEqual(
            self.focus_after(program, ["Return", "Return", "Return", "Return", "Tab"]),
            ["编辑框2", "按钮1", "按钮2", "超文本浏览框1", "编辑框1"])
        self.assertEqual(self.focus_after(program, ["shift+Tab", "shift+Tab", "Tab"]),
                         ["超文本浏览框1", "按钮2", "超文本浏览框1"])
        self.assertEqual(program.logged("handler", "OnStartClicked"), [])
        self.assertEqual(program.logged("handler", "OnStopClicked"), [])
        self.assertEqual(program.assertions(), [])

    def test_space_clicks_and_the_interval_box_takes_digits_and_minus(self):
        program, _ = self.start()
        self.focus_after(program, ["Tab"])  # the interval box
        h.key("ctrl+a", "BackSpace")
        h.type_text("1a2-x3")
        self.focus_after(program, ["Tab"])  # Start
        h.key("space")
        # What was left in the box is 12-3, whose numeral is 12.
        program.wait_logged("period", "12")
        self.assertEqual(self.interval_text_read(program), "12-3")
        time.sleep(0.5)
        self.assertEqual(len(program.logged("handler", "OnStartClicked")), 1)

    def test_esc_and_f1_neither_close_nor_move_the_focus(self):
        program, window = self.start()
        for k in ("Escape", "F1"):
            focus_events = len(program.logged("focus"))
            h.key(k)
            time.sleep(0.5)
            self.assertTrue(program.running(), k)
            self.assertEqual(program.windows(), [window], k)
            self.assertEqual(len(program.logged("focus")), focus_events, k)
        self.assertEqual(self.focus_after(program, ["Tab"]), ["编辑框2"])
        self.assertEqual(program.assertions(), [])

    @staticmethod
    def interval_text_read(program):
        """What the last Start read from the interval box."""
        found = program.wait_logged("handler", "OnStartClicked")
        texts = [e[2] for e in program.logged("text") if e[0] > found[-1][0]]
        texts = [t.split("=", 1)[1] for t in texts if t.startswith("编辑框2=")]
        if not texts:
            raise AssertionError("Start read nothing from the interval box")
        return texts[0]

    def start_and_read_interval(self, program):
        """Moves the focus to Start with Tab (the interval box loses it), presses Space
        and returns what Start read from the interval box."""
        before = len(program.logged("handler", "OnStartClicked"))
        self.focus_after(program, ["Tab"])
        h.key("space")
        program.wait_logged("handler", "OnStartClicked", count=before + 1)
        return self.interval_text_read(program)

    def test_modifiers_and_input_method_text_are_filtered_but_pastes_are_kept(self):
        # Compose and the full-width digits on keys of their own, before the start.
        bound = h.keysyms_bound([0xFF20, 0x100FF11, 0x100FF12])  # Multi_key, １, ２
        bound.__enter__()
        self.addCleanup(bound.__exit__, None, None, None)
        program, _ = self.start()
        # The address box takes anything: a character composed by the input
        # method (Compose 1 2 gives ½), a letter and a full-width digit; copy them.
        h.key("Multi_key", "1", "2")
        h.type_text("x１")
        program.wait_logged("text", "编辑框1=½x１", timeout=5)
        h.key("ctrl+a", "ctrl+c")
        self.focus_after(program, ["Tab"])
        cases = [
            # keys typed into the emptied interval box -> what Start reads
            (["1", "２", "2"], "12"),  # a typed full-width digit is dropped
            (["7", "Multi_key", "1", "2", "3"], "73"),  # so is ½ committed by the input method
            (["1", "alt+b", "2"], "12"),  # Alt does not let a letter in
            (["1", "ctrl+b", "2"], "12"),  # nor does Ctrl
            (["ctrl+v"], "½x１"),  # pasted text is kept as it is
        ]
        for keys, expected in cases:
            h.key("ctrl+a", "BackSpace")
            for k in keys:
                if len(k) == 1 and not k.isascii():
                    h.type_text(k)
                else:
                    h.key(k)
            self.assertEqual(self.start_and_read_interval(program), expected, keys)
            self.assertEqual(self.focus_after(program, ["shift+Tab"]), ["编辑框2"])
        self.assertEqual(program.assertions(), [])

    def test_text_an_input_method_commits_after_the_key_is_filtered_too(self):
        # GTK's multipress method turns a keypad key into a letter and commits it
        # outside the key event, when the box loses the focus or after a pause.
        program, _ = self.start(extra_env={"GTK_IM_MODULE": "multipress"})
        h.key("KP_2")
        program.wait_logged("text", "编辑框1=a", timeout=5)  # the address box takes the letter
        self.focus_after(program, ["Tab"])
        # It commits Backspace as a character too; the selection goes all the same.
        for keys, expected in [(["1", "KP_2"], "1"), (["KP_3", "4", "KP_2", "minus"], "4-")]:
            h.key("ctrl+a", "BackSpace", *keys)
            self.assertEqual(self.start_and_read_interval(program), expected, keys)
            self.assertEqual(self.focus_after(program, ["shift+Tab"]), ["编辑框2"])

    def test_background_drags_the_window_an_edit_box_does_not(self):
        program, window = self.start()
        before = h.outer_rect(window)
        box = CONTROLS["编辑框1"]
        self.press_and_move(program, window, (box[0] + 20, box[1] + 16), (60, 40), draggable=False)
        time.sleep(0.5)
        self.assertEqual(h.outer_rect(window), before, "a press on an edit box moves nothing")

        self.press_and_move(program, window, BACKGROUND_POINT, (60, 40), draggable=True)
        moved = h.wait_until(
            lambda: (lambda r: r if (r.x, r.y) != (before.x, before.y) else None)(h.outer_rect(window)),
            5, what="the window to move")
        self.assertEqual((moved.x - before.x, moved.y - before.y), (60, 40))
        self.assertEqual((moved.width, moved.height), (before.width, before.height))

    @staticmethod
    def press_and_move(program, window, point, delta, draggable):
        """Presses the left button at a client-area point, moves by delta and
        releases. On a draggable part it waits until the window has started the
        move before moving, and afterwards until the window manager has given
        the window back its keyboard (it takes it for as long as a move lasts)."""
        presses = len(program.logged("press"))
        actives = len(program.logged("active", "yes"))
        ox, oy = h.client_origin(window)
        x, y = ox + point[0], oy + point[1]
        if h.pointer_position() != (x, y):
            h._run(["xdotool", "mousemove", "--sync", str(x), str(y)])
        h._run(["xdotool", "mousedown", "1"])
        try:
            if draggable:
                program.wait_logged("press", count=presses + 1)
            for step in range(1, 6):
                h._run(["xdotool", "mousemove", str(x + delta[0] * step // 5), str(y + delta[1] * step // 5)])
                time.sleep(0.02)
        finally:
            h._run(["xdotool", "mouseup", "1"])
        if draggable:
            program.wait_logged("active", "yes", count=actives + 1)

    def test_every_drag_leaves_the_keyboard_working(self):
        program, window = self.start()
        self.focus_after(program, ["Tab"])  # the interval box
        focused = "编辑框2"
        # (where the press goes, does the window move, who has the focus after it)
        cases = [("background", True, None), ("标签1", True, None), ("标签2", True, None),
                 ("编辑框1", False, "编辑框1"), ("按钮1", False, "按钮1"),
                 ("编辑框2", False, "编辑框2"), ("按钮2", False, "按钮2")]
        direction = 1
        for where, moves, takes_focus in cases:
            point = BACKGROUND_POINT if where == "background" else (
                CONTROLS[where][0] + CONTROLS[where][2] // 2, CONTROLS[where][1] + CONTROLS[where][3] // 2)
            before = h.outer_rect(window)
            focus_events = len(program.logged("focus", takes_focus))
            delta = (40 * direction, 30 * direction)
            self.press_and_move(program, window, point, delta, draggable=moves)
            if moves:
                h.wait_until(lambda: h.outer_rect(window) == before.offset(*delta), 5,
                             what=f"a drag by {where} to move the window")
                direction = -direction
            else:
                time.sleep(0.3)
                self.assertEqual(h.outer_rect(window), before, f"a drag from {where} moves nothing")
            if takes_focus and takes_focus != focused:
                program.wait_logged("focus", takes_focus, count=focus_events + 1)
                focused = takes_focus
            # Tab moves on from the control that has the focus, so the press left
            # the keyboard focus in a control and not on the window.
            expected = CYCLE[(CYCLE.index(focused) + 1) % len(CYCLE)]
            self.assertEqual(self.focus_after(program, ["Tab"]), [expected], f"Tab after a drag by {where}")
            focused = expected
            if focused == "超文本浏览框1":
                self.assertEqual(self.focus_after(program, ["Tab"]), ["编辑框1"])
                focused = "编辑框1"
        # A press on a button released outside it is no click.
        self.assertEqual(program.logged("handler", "OnStartClicked"), [])
        self.assertEqual(program.logged("handler", "OnStopClicked"), [])
        self.assertEqual(program.assertions(), [])

    def test_typing_after_a_background_press_goes_into_the_box(self):
        program, window = self.start()
        self.focus_after(program, ["Tab"])
        h.key("ctrl+a", "BackSpace")
        self.press_and_move(program, window, BACKGROUND_POINT, (0, 0), draggable=True)
        h.type_text("42")
        self.assertEqual(self.start_and_read_interval(program), "42")

    def test_the_focus_comes_back_after_another_window_was_active(self):
        program, window = self.start()
        other = h.Program(h.binary("product"), watched=False)
        self.addCleanup(other.__exit__, None, None, None)
        other_window = other.wait_window()
        # (keys from the address box, a background press first?, the control that has the focus)
        cases = [(["Tab", "Tab"], False, "按钮1"), (["Tab"], True, "编辑框2"),
                 (["shift+Tab"], False, "超文本浏览框1")]
        for keys, press_background, focused in cases:
            h.activate(window)
            while program.logged("focus")[-1][2] != "编辑框1":
                self.focus_after(program, ["Tab"])
            self.assertEqual(self.focus_after(program, keys)[-1], focused)
            if press_background:
                h.click_client(window, *BACKGROUND_POINT)
            inactives = len(program.logged("active", "no"))
            h.activate(other_window)
            program.wait_logged("active", "no", count=inactives + 1)
            actives = len(program.logged("active", "yes"))
            h.activate(window)
            program.wait_logged("active", "yes", count=actives + 1)
            h.wait_until(lambda: program.logged("focus")[-1][2] == focused, 5,
                         what=f"the focus to come back to {focused}")
            expected = CYCLE[(CYCLE.index(focused) + 1) % len(CYCLE)]
            self.assertEqual(self.focus_after(program, ["Tab"]), [expected], keys)
        self.assertEqual(program.assertions(), [])


if __name__ == "__main__":
    h.main()
