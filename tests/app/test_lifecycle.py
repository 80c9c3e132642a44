"""Start-up and shutdown of the whole program: closing the window ends it with
status 0 after one clean-up, also when a click is still on its way, a broken
window design or a window that cannot be built ends it with an error box and
status 255, copies run side by side, and the working directory is the
executable's.

Run: python3 tests/app/test_lifecycle.py --build <build directory>
"""

import os
import signal
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import vorlindy_harness as h  # noqa: E402
import window_design  # noqa: E402

DESIGN = window_design.main_window()
MAIN_WINDOW = h.Rect(*DESIGN.window.rect)
ADDRESS_BOX = DESIGN.control("编辑框1").rect
START_BUTTON = DESIGN.control("按钮1").rect


class LifecycleTest(h.ProgramTestCase):
    def test_closing_the_window_runs_the_clean_up_once_and_exits_with_0(self):
        program = self.start("watched")
        window = program.wait_window()
        program.wait_logged("handler", "OnRefreshTick", timeout=3)
        h.close_by_window_manager(window)
        self.assertEqual(program.wait_exit(5), 0)
        events = program.log()
        names = [e[1] for e in events]
        self.assertEqual(names.count("cleanup"), 1)
        self.assertEqual(events[-1][1:], ("exit", "0"))
        after_cleanup = names[names.index("cleanup") :]
        self.assertNotIn("handler", after_cleanup, "a handler ran after end processing began")
        self.assertEqual(h.find_windows(pid=program.pid), [])

    def test_a_broken_design_shows_an_error_box_and_exits_with_255(self):
        program = self.start("broken-design")
        box = program.wait_window()
        self.assertTrue(program.running(), "the program waits for the box to be dismissed")
        self.assertNotEqual(h.outer_rect(box), MAIN_WINDOW, "this is the main window, not a box")
        h.activate(box)
        h.key("Return")
        self.assertEqual(program.wait_exit(5), 255)
        names = [e[1] for e in program.log()]
        self.assertNotIn("handler", names)
        self.assertNotIn("cleanup", names)
        self.assertNotIn("window-shown", names)

    def test_a_window_that_cannot_be_built_shows_an_error_box_and_exits_with_255(self):
        # The design reads well but has no refresh timer: start-up gets as far as
        # building the window, after the clean-up step has been registered.
        program = self.start("no-refresh-timer")
        box = program.wait_window()
        self.assertTrue(program.running(), "the program waits for the box to be dismissed")
        self.assertNotEqual(h.outer_rect(box), MAIN_WINDOW, "this is the main window, not a box")
        time.sleep(1.5)  # a timer that ticked now would reach no handler
        h.activate(box)
        h.key("Return")
        self.assertEqual(program.wait_exit(5), 255)
        names = [e[1] for e in program.log()]
        self.assertIn("initialize", names, "the failure came after the design was read")
        self.assertNotIn("handler", names)
        self.assertNotIn("cleanup", names)
        self.assertNotIn("window-shown", names)
        self.assertNotIn("exit", names, "the start-up routine did not return")

    def test_a_click_completed_after_the_close_runs_no_handler(self):
        program = self.start("watched")
        window = program.wait_window()
        h.activate(window)
        program.wait_logged("focus", "编辑框1")
        start = h.on_screen(window, START_BUTTON)
        if h.pointer_position() != (start.x + 40, start.y + 16):  # --sync waits for a motion
            h._run(["xdotool", "mousemove", "--sync", str(start.x + 40), str(start.y + 16)])
        h._run(["xdotool", "mousedown", "1"])
        program.wait_logged("focus", "按钮1")
        # With the program held, the close request and the release that completes
        # the click queue up, and GTK delivers the click after the close.
        os.kill(program.pid, signal.SIGSTOP)
        try:
            h.send_root_message(window, "_NET_CLOSE_WINDOW", [0, 2, 0, 0, 0])
            time.sleep(0.3)  # the window manager passes the request on
            h._run(["xdotool", "mouseup", "1"])
            time.sleep(0.2)
        finally:
            os.kill(program.pid, signal.SIGCONT)
        self.assertEqual(program.wait_exit(10), 0)
        names = [e[1:] for e in program.log()]
        self.assertNotIn(("handler", "OnStartClicked"), names)
        self.assertEqual(names.count(("cleanup", "")), 1)

    @staticmethod
    def settled(window):
        """The window once it is at its place and active: both copies open at the
        same place, and a click before the second is there lands on the first."""
        h.wait_until(lambda: h.outer_rect(window) == MAIN_WINDOW, 5,
                     what="the window at its place")
        h.activate(window)
        return window

    def test_two_copies_run_side_by_side_and_both_exit_with_0(self):
        with h.PageServer() as server:
            first = self.start("product")
            first_window = self.settled(first.wait_window())
            h.replace_text_in(first_window, ADDRESS_BOX, server.url("/first"))
            second = self.start("product")
            second_window = self.settled(second.wait_window())
            self.assertNotEqual(first_window, second_window)
            h.replace_text_in(second_window, ADDRESS_BOX, server.url("/second"))
            seen_first = server.wait_for_count("/first", 1, timeout=3)
            server.wait_for_count("/second", 2, timeout=4)
            server.wait_for_count("/first", len(seen_first) + 2, timeout=4)

            h.close_by_window_manager(second_window)
            self.assertEqual(second.wait_exit(5), 0)
            # The other copy keeps its window and keeps refreshing.
            self.assertEqual(first.windows(), [first_window])
            server.wait_for_count("/first", server.count("/first") + 2, timeout=4)
            h.close_by_window_manager(first_window)
            self.assertEqual(first.wait_exit(5), 0)

    def test_the_working_directory_is_the_executables(self):
        with tempfile.TemporaryDirectory() as elsewhere:
            program = self.start("product", cwd=elsewhere)
            program.wait_window()
            cwd = os.readlink(f"/proc/{program.pid}/cwd")
            self.assertEqual(cwd, os.path.dirname(os.path.realpath(program.path)))


if __name__ == "__main__":
    h.main()
