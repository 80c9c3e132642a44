"""Running out of memory, on the whole program: wherever an allocation fails
(on the GUI thread, on another thread, inside GLib, or everywhere for good),
the program ends with status 255 without running its clean-up step or any
handler after the failure; with memory to be had again (the program frees a
reserve), the error box is shown first, from the GUI thread.

The test build vorlindy-out-of-memory fails allocations on SIGUSR2, where
VORLINDY_TEST_OUT_OF_MEMORY says (tests/app/out_of_memory_trigger.cpp).

Run: python3 tests/app/test_out_of_memory.py --build <build directory>
"""

import os
import signal
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import vorlindy_harness as h  # noqa: E402
import window_design  # noqa: E402

MAIN_WINDOW = h.Rect(*window_design.main_window().window.rect)


class OutOfMemoryTest(h.ProgramTestCase):
    def run_out(self, where):
        program = self.start("out-of-memory", extra_env={"VORLINDY_TEST_OUT_OF_MEMORY": where})
        window = program.wait_window()
        program.wait_logged("handler", "OnRefreshTick", timeout=5)
        os.kill(program.pid, signal.SIGUSR2)
        return program, window

    def assert_ended_without_clean_up(self, program):
        events = program.log()
        names = [e[1] for e in events]
        self.assertNotIn("cleanup", names)
        if "error-box" in names:
            after = names[names.index("error-box"):]
            self.assertNotIn("handler", after, "a handler ran after the failure")

    def test_the_box_comes_from_the_gui_thread_and_the_end_is_255(self):
        for where in ("gui", "worker"):
            with self.subTest(where=where):
                program, window = self.run_out(where)
                program.wait_logged("error-box", "The program has run out of memory.", timeout=10)
                box = program.wait_window(exclude=(window,))
                self.assertNotEqual(h.outer_rect(box), MAIN_WINDOW)
                self.assertTrue(program.running(), "the program waits for the box to be dismissed")
                h.activate(box)
                h.key("Return")
                self.assertEqual(program.wait_exit(10), 255)
                self.assert_ended_without_clean_up(program)
                self.assertNotIn("exit", [e[1] for e in program.log()])

    def test_with_no_memory_at_all_or_in_glib_the_end_is_255_at_once(self):
        for where in ("all", "glib"):
            with self.subTest(where=where):
                program, _ = self.run_out(where)
                self.assertEqual(program.wait_exit(20), 255, program.stderr_text()[-2000:])
                self.assert_ended_without_clean_up(program)
                self.assertIn("Vorlindy: The program has run out of memory.", program.stderr_text())


if __name__ == "__main__":
    h.main()
