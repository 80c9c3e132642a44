"""What the start-up leaves in memory goes back once it has settled, 20 s
after the window opens: the music clip's pages, read once for its playback,
leave the process (the program file's resident part shrinks by the clip's
size), and the heap the start-up freed is handed back (the heap's resident
size falls). The page goes on loading at every tick as before.

Run: python3 tests/app/test_startup_memory.py --build <build directory>
"""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import vorlindy_harness as h  # noqa: E402
import window_design  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CLIP_BYTES = os.path.getsize(os.path.join(ROOT, "media", "assets", "music.wav"))
ADDRESS_BOX = window_design.main_window().control("编辑框1").rect
SETTLES_AFTER_S = 20
PAGE_BYTES = 4096
KIB = 1024


def resident_kib(pid, path):
    """The resident size (KiB) of the process's mappings of path; "[heap]"
    names the heap."""
    total, inside = 0, False
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            first = line.split(maxsplit=1)[0]
            if "-" in first and not first.endswith(":"):
                inside = line.rstrip("\n").endswith(" " + path)
            elif inside and first == "Rss:":
                total += int(line.split()[1])
    return total


class StartupMemoryTest(unittest.TestCase):
    def test_the_clip_and_the_freed_heap_go_back_once_the_start_up_has_settled(self):
        binary = os.path.realpath(h.binary("product"))
        with h.PageServer() as server, h.Program(binary, watched=False) as program:
            server.set_page("/page", h.Page("<p>settling</p>"))
            window = program.wait_window()
            h.replace_text_in(window, ADDRESS_BOX, server.url("/page"))
            server.wait_for_count("/page", 2, timeout=6)

            # Long before the start-up settles: the clip, copied for its
            # playback, is resident in the program file's mapping.
            file_before = resident_kib(program.pid, binary)
            heap_before = resident_kib(program.pid, "[heap]")
            self.assertGreaterEqual(file_before * KIB, CLIP_BYTES, "the clip was read for its playback")
            loads_before = server.count("/page")

            def released():
                return resident_kib(program.pid, binary) * KIB < file_before * KIB - CLIP_BYTES + 2 * PAGE_BYTES

            h.wait_until(released, SETTLES_AFTER_S + 20, interval=0.5, what="the clip's pages to leave the process")
            released_after_s = (time.monotonic_ns() - program.started_ns) / 1e9
            heap_after = resident_kib(program.pid, "[heap]")
            print(f"\n  released {released_after_s:.1f} s after the start: program file {file_before} -> "
                  f"{resident_kib(program.pid, binary)} KiB, heap {heap_before} -> {heap_after} KiB",
                  file=sys.stderr)
            self.assertGreaterEqual(released_after_s, SETTLES_AFTER_S, "not before the start-up has settled")
            self.assertLessEqual(heap_after, heap_before - 256, "the freed heap went back")

            # The program goes on as before.
            server.wait_for_count("/page", server.count("/page") + 3, timeout=6)
            self.assertGreater(server.count("/page"), loads_before)
            h.close_by_window_manager(window)
            self.assertEqual(program.wait_exit(10), 0)


if __name__ == "__main__":
    h.main()
