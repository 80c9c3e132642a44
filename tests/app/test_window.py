"""The main window as the user sees it: place, size, title, colours, the
controls at their places, maximizing, resizing that does not take, placement
that happens once, and a scale factor of 2. Drives the shipped program.

The outer rectangle is the client window plus the window manager's
_NET_FRAME_EXTENTS. The same tests run under openbox, xfwm4 and mutter.

Run: scripts/with-display --wm openbox|xfwm4|mutter python3 tests/app/test_window.py --build <build directory>
"""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import vorlindy_harness as h  # noqa: E402
import window_design  # noqa: E402

DESIGN = window_design.main_window()
BACKGROUND = DESIGN.window.background
WHITE = DESIGN.control("编辑框1").background  # both edit boxes'
# The client area's sunken edge: two lines of shadow above and to the left, two of
# light below and to the right, outer line first.
EDGE_OUTER_SHADOW, EDGE_INNER_SHADOW = (160, 160, 160), (105, 105, 105)
EDGE_OUTER_LIGHT, EDGE_INNER_LIGHT = (255, 255, 255), (227, 227, 227)
OUTER = h.Rect(*DESIGN.window.rect)
DESIGN_SIZE = (OUTER.width, OUTER.height)
MOVED = h.Rect(200, 150, *DESIGN_SIZE)  # somewhere the user may put the window

ADDRESS_BOX = DESIGN.control("编辑框1").rect
INTERVAL_BOX = DESIGN.control("编辑框2").rect
START_BUTTON = DESIGN.control("按钮1").rect
STOP_BUTTON = DESIGN.control("按钮2").rect
PANE = DESIGN.control("超文本浏览框1").rect
ADDRESS_LABEL = (DESIGN.control("标签1").rect, DESIGN.control("标签1").text_colour)
INTERVAL_LABEL = (DESIGN.control("标签2").rect, DESIGN.control("标签2").text_colour)

# Client points that no control covers: under the address label, between
# the boxes and the buttons, and the strip right of the browser pane.
FREE_POINTS = [(150, 250), (20, 240), (210, 255), (426, 100), (180, 180)]


def intersection(a, b):
    x, y = max(a[0], b[0]), max(a[1], b[1])
    right, bottom = min(a[0] + a[2], b[0] + b[2]), min(a[1] + a[3], b[1] + b[3])
    return (x, y, max(0, right - x), max(0, bottom - y))


def grown(rect, by):
    x, y, w, hgt = rect
    return (x - by, y - by, w + 2 * by, hgt + 2 * by)


def window_manager_name():
    """The running window manager's own name (_NET_WM_NAME of its check window)."""
    check = h.xprop(h.root_window(), "_NET_SUPPORTING_WM_CHECK")
    found = re.search(r"0x[0-9a-f]+", check or "")
    return (h.xprop(int(found.group(0), 16), "_NET_WM_NAME") or "") if found else ""


class MainWindowTest(h.ProgramTestCase):
    def open_window(self):
        program = self.start("product")
        window = program.wait_window()
        h.wait_until(lambda: h.outer_rect(window) == OUTER, 3, what=f"outer rectangle {OUTER}")
        # Painting follows the mapping; wait until the boxes are drawn.
        h.wait_until(
            lambda: h.screenshot().count_colour(h.on_screen(window, ADDRESS_BOX), WHITE) > 2000,
            5,
            what="the address box painted",
        )
        return program, window

    def assert_sunken_edge(self, window):
        # Two lines on each side of the client area: shadow above and to the
        # left, light below and to the right, sampled at a third of each side.
        # At its start the window settles its client size in steps (under
        # openbox 435x291, 433x270, then 433x266), each repainted whole; on a
        # loaded machine the last repaint may come a few hundred ms after the
        # controls are drawn. The edge must be whole within 2 s.
        def wrong_points(shot):
            own = h.client_rect(window)
            right, bottom = own.x + own.width - 1, own.y + own.height - 1
            samples = []
            for along in (own.width // 3, 2 * own.width // 3):
                x = own.x + along
                samples += [((x, own.y), EDGE_OUTER_SHADOW), ((x, own.y + 1), EDGE_INNER_SHADOW),
                            ((x, bottom), EDGE_OUTER_LIGHT), ((x, bottom - 1), EDGE_INNER_LIGHT)]
            for along in (own.height // 3, 2 * own.height // 3):
                y = own.y + along
                samples += [((own.x, y), EDGE_OUTER_SHADOW), ((own.x + 1, y), EDGE_INNER_SHADOW),
                            ((right, y), EDGE_OUTER_LIGHT), ((right - 1, y), EDGE_INNER_LIGHT)]
            return [(point, shot.pixel(*point), colour) for point, colour in samples if shot.pixel(*point) != colour]

        first = wrong_points(h.screenshot())
        if first:
            try:
                h.wait_until(lambda: not wrong_points(h.screenshot()), 2, interval=0.05, what="the edge painted")
            except h.Timeout:
                pass
            print(f"the edge not yet whole at first (point, seen, expected): {first}", file=sys.stderr)
        self.assertEqual(wrong_points(h.screenshot()), [], f"the sunken edge of {h.client_rect(window)} (point, seen, expected)")

    def assert_controls_in_place(self, window):
        # What the manager's frame leaves of the design size (mutter's tall title
        # bar, xfwm4's borders) may clip the bottom or right of the controls:
        # each is checked where it is visible.
        own = h.client_rect(window)
        visible = (0, 0, own.width - 2 * h.SUNKEN_EDGE, own.height - 2 * h.SUNKEN_EDGE)
        self.assert_sunken_edge(window)
        shot = h.screenshot()
        sx, sy = h.client_origin(window)
        free = [(x, y) for x, y in FREE_POINTS if x < visible[2] and y < visible[3]]
        self.assertGreaterEqual(len(free), 2, f"free points visible in {visible}")
        for x, y in free:
            self.assertEqual(shot.pixel(sx + x, sy + y), BACKGROUND, f"background at client {x},{y}")
        for box in (ADDRESS_BOX, INTERVAL_BOX):
            # White inside, and nothing but background in a 3-pixel margin around it.
            area = h.on_screen(window, box)
            self.assertGreater(shot.count_colour(area, WHITE), 0.7 * area.width * area.height, f"white box {box}")
        for control in (ADDRESS_BOX, INTERVAL_BOX, START_BUTTON, STOP_BUTTON):
            search = h.on_screen(window, intersection(grown(control, 3), visible))
            drawn = shot.bounding_box(search, lambda c: c != BACKGROUND)
            self.assertEqual(drawn, h.on_screen(window, intersection(control, visible)), f"control drawn at {control}")
        for rect, text_colour in (ADDRESS_LABEL, INTERVAL_LABEL):
            area = h.on_screen(window, rect)
            inked = [c for c in shot.pixels(area) if c != BACKGROUND]
            fractions = [h.blend_fraction(c, BACKGROUND, text_colour) for c in inked]
            strange = [c for c, f in zip(inked, fractions) if f is None]
            self.assertEqual(strange, [], f"label {rect}: only text in {text_colour} on the background")
            self.assertGreater(sum(1 for f in fractions if f >= 0.85), 15, f"label {rect}: text drawn")

    def test_opens_at_its_place_with_its_title_colours_and_controls(self):
        program, window = self.open_window()
        self.assertEqual(h.window_name(window), DESIGN.window.title)
        self.assert_controls_in_place(window)
        # The page draws into an X window of its own, the pane's size, so a
        # load repaints the page alone; the sunken edge checked above shows
        # that it is still clipped to the client area.
        tree = subprocess.run(["xwininfo", "-tree", "-id", str(window)], capture_output=True, text=True).stdout
        sizes = re.findall(r"^\s+0x[0-9a-f]+ .*?\)\s+(\d+)x(\d+)[+-]", tree, re.M)
        self.assertIn((str(PANE[2]), str(PANE[3])), sizes, f"the page's own X window in\n{tree}")
        # A manager may still move a new window after mapping it; the place
        # must still hold a second later.
        time.sleep(1.0)
        self.assertTrue(program.running())
        self.assertEqual(h.outer_rect(window), OUTER)
        # Normal: neither maximized nor minimized nor full-screen.
        state = h.xprop_atoms(window, "_NET_WM_STATE")
        for changed in ("MAXIMIZED_HORZ", "MAXIMIZED_VERT", "HIDDEN", "FULLSCREEN", "SHADED"):
            self.assertNotIn("_NET_WM_STATE_" + changed, state)

        # The keyboard focus starts in the address box: typing without a click lands there.
        def ink(shot, box):
            return sum(1 for c in shot.pixels(h.on_screen(window, box)) if max(c) < 100)

        before = h.screenshot()
        h.type_text("WWWW")
        h.wait_until(
            lambda: ink(h.screenshot(), ADDRESS_BOX) > ink(before, ADDRESS_BOX) + 40, 3, what="text in the address box"
        )
        self.assertEqual(ink(h.screenshot(), INTERVAL_BOX), ink(before, INTERVAL_BOX))

    def test_is_shown_at_its_place_from_the_first_moment(self):
        if "mutter" in window_manager_name().lower():
            # A compositing manager shows what it draws, not what is mapped:
            # mutter 48's frames client maps a new frame at (0, 0) and moves it
            # before anything is drawn, whatever the program does.
            self.skipTest("mutter composites: a frame's first map is not what the user sees")
        # Not first somewhere else (a sliver in the screen's corner) and moved
        # into place afterwards: the manager's frame is at the design place
        # when it is first mapped. Recorded from X events, since a wrong first
        # place may last only a few milliseconds; several starts, since it
        # depended on the order of the manager's answers.
        for start in range(3):
            with self.subTest(start=start):
                with h.RootWatch() as watch:
                    program = self.start("product")
                    window = program.wait_window()
                    h.wait_until(lambda: h.outer_rect(window) == OUTER, 3, what=f"outer rectangle {OUTER}")
                frame = watch.frame_of(window)
                self.assertIsNotNone(frame, "the manager framed the window")
                first = watch.rect_when_first_mapped(frame)
                self.assertIsNotNone(first, "the frame was mapped")
                self.assertEqual((first.x, first.y), (OUTER.x, OUTER.y), f"the frame first mapped as {first}")
                h.request_close(window)
                self.assertEqual(program.wait_exit(10), 0)

    def assert_design_size(self, window, what, settle=1.0, timeout=5.0):
        """The window settles at the design size: within the timeout it is
        seen at that size without a break for settle seconds. A request the
        manager carries out late (a loaded machine) may show another size for
        a moment; the program must put its size back, and the manager must
        not take it away again."""
        def size_now():
            rect = h.outer_rect(window)
            return (rect.width, rect.height)

        deadline = time.monotonic() + timeout
        since, seen = None, []
        while time.monotonic() < deadline:
            size = size_now()
            if size != DESIGN_SIZE:
                since = None
                if size not in seen:
                    seen.append(size)
            elif since is None:
                since = time.monotonic()
            elif time.monotonic() - since >= settle:
                if seen:
                    print(f"\n  {what}: seen at {seen} for a moment, then the design size again", file=sys.stderr)
                return
            time.sleep(0.02)
        self.fail(f"not settled at the design size {DESIGN_SIZE} {what} in {timeout} s; "
                  f"seen {seen}, now {size_now()}")

    def test_dragging_the_frame_border_leaves_the_design_size(self):
        _, window = self.open_window()
        grip = h.frame_grip(window)
        # Where the manager may not resize, a press on its border moves the
        # frame (xfwm4) or does nothing; the size is what must not change,
        # not even while the button is held.
        h.drag(
            grip,
            (grip[0] + 100, grip[1] + 80),
            before_release=lambda: self.assert_design_size(window, "with the border held"),
        )
        self.assert_design_size(window, "after the drag")
        self.assert_controls_in_place(window)

    def test_a_resize_asked_from_outside_leaves_the_design_size(self):
        _, window = self.open_window()
        resizers = [
            ("_NET_MOVERESIZE_WINDOW (wmctrl -e, as a pager asks)", ["wmctrl", "-i", "-r", "{w}", "-e", "0,-1,-1,600,500"]),
            ("a configure request (xdotool windowsize)", ["xdotool", "windowsize", "{w}", "700", "560"]),
            ("a smaller one", ["xdotool", "windowsize", "{w}", "200", "100"]),
        ]
        for what, command in resizers:
            with self.subTest(what):
                subprocess.run([a.format(w=window) for a in command], check=True, capture_output=True, timeout=5)
                self.assert_design_size(window, f"after {what}")
                self.assertEqual(h.outer_rect(window), OUTER, f"still in place after {what}")

    def test_offers_maximize_but_no_minimize(self):
        _, window = self.open_window()
        functions, decorations = h.motif_hints(window)
        self.assertIsNotNone(functions, "_MOTIF_WM_HINTS functions")
        self.assertIn("maximize", functions)
        self.assertIn("close", functions)
        self.assertIn("move", functions)
        self.assertNotIn("minimize", functions)
        if decorations is not None:
            self.assertNotIn("minimize", decorations)
        self.assertIn("_NET_WM_ACTION_MAXIMIZE_HORZ", h.xprop_atoms(window, "_NET_WM_ALLOWED_ACTIONS"))

    def test_maximizing_keeps_the_controls_and_restoring_gives_the_design_size_at_the_previous_place(self):
        _, window = self.open_window()
        h.move_window(window, MOVED.x, MOVED.y)
        h.wait_until(lambda: h.outer_rect(window) == MOVED, 5, what=f"the window moved to {MOVED}")
        h.set_maximized(window, True)
        h.wait_until(lambda: h.is_maximized(window), 5, what="the window maximized")
        h.wait_until(lambda: h.outer_rect(window).width > 800, 5, what="the maximized frame")
        big = h.client_rect(window)
        # Let the bigger area be painted, then check that nothing moved or grew
        # and the new part of the client area shows the background.
        h.wait_until(
            lambda: h.screenshot().pixel(big.x + big.width - 20, big.y + big.height - 20) == BACKGROUND,
            5,
            what="the enlarged client area painted",
        )
        self.assert_controls_in_place(window)
        shot = h.screenshot()
        ox, oy = h.client_origin(window)
        for x, y in [(600, 100), (500, 400), (big.width - 20, big.height - 20)]:
            self.assertEqual(shot.pixel(ox + x, oy + y), BACKGROUND, f"background at client {x},{y} when maximized")

        h.set_maximized(window, False)
        h.wait_until(lambda: not h.is_maximized(window), 5, what="the window restored")
        h.wait_until(lambda: h.outer_rect(window) == MOVED, 5, what=f"outer rectangle {MOVED} after restoring")
        h.wait_until(
            lambda: h.screenshot().count_colour(h.on_screen(window, ADDRESS_BOX), WHITE) > 2000, 5, what="repainted"
        )
        self.assert_controls_in_place(window)

        # Maximize and restore again at once, as a quick double click on the
        # title bar does: the restore must take every time. (xfwm4 refuses to
        # restore a window whose minimum size exceeds its restored size, which
        # a size hint taken from the maximized frame's extents gave it.)
        for round_ in range(1, 4):
            h.move_window(window, MOVED.x + 10 * round_, MOVED.y)
            h.set_maximized(window, True)
            h.wait_until(lambda: h.is_maximized(window), 5, what=f"maximized, round {round_}")
            time.sleep(0.3)
            h.set_maximized(window, False)
            h.wait_until(lambda: not h.is_maximized(window), 5, what=f"restored, round {round_}")
            h.wait_until(
                lambda: (h.outer_rect(window).width, h.outer_rect(window).height) == DESIGN_SIZE,
                5,
                what=f"design size after round {round_}",
            )

    def test_stays_where_the_user_put_it_across_a_desktop_switch(self):
        program = self.start("watched")
        window = program.wait_window()
        h.wait_until(lambda: h.outer_rect(window) == OUTER, 3, what=f"outer rectangle {OUTER}")
        # The manager may show the window at its place before the program has
        # placed it (mutter honours the asked position): wait for the program.
        program.wait_logged("window-shown")
        # mutter now and then lets a press on the title bar of a window it has
        # just mapped go by without a move: the user drags again.
        for attempt in range(3):
            title, now = h.title_bar_point(window), h.outer_rect(window)
            h.drag(title, (title[0] + MOVED.x - now.x, title[1] + MOVED.y - now.y))
            try:
                h.wait_until(lambda: h.outer_rect(window) == MOVED, 2, what=f"the window dragged to {MOVED}")
                break
            except h.Timeout:
                if attempt == 2:
                    raise
        maps = len(program.logged("window-shown"))

        home = h.current_desktop()
        h.switch_desktop(home + 1)
        # openbox and xfwm4 unmap the windows of a hidden desktop; mutter keeps
        # them mapped and only stops drawing them.
        try:
            h.wait_until(lambda: not h.is_viewable(window), 2, what="the window hidden with its desktop")
            unmapped = True
        except h.Timeout:
            unmapped = False
        h.switch_desktop(home)
        h.wait_until(lambda: h.is_viewable(window), 5, what="the window shown again")
        if unmapped:
            program.wait_logged("window-shown", count=maps + 1)
        # A placement on this map would move the window within moments.
        time.sleep(0.5)
        self.assertEqual(h.outer_rect(window), MOVED)

    def test_at_scale_2_every_design_value_is_doubled(self):
        program = self.start("product", extra_env={"GDK_SCALE": "2"})
        window = program.wait_window()
        doubled = h.Rect(2 * OUTER.x, 2 * OUTER.y, 2 * OUTER.width, 2 * OUTER.height)
        h.wait_until(lambda: h.outer_rect(window) == doubled, 5, what=f"outer rectangle {doubled} in device pixels")

        def white_boxes():
            shot = h.screenshot()
            areas = [h.on_screen(window, box, scale=2) for box in (ADDRESS_BOX, INTERVAL_BOX)]
            return all(shot.count_colour(a, WHITE) > 0.7 * a.width * a.height for a in areas)

        h.wait_until(white_boxes, 5, what="both boxes white at twice their design places and sizes")
        shot = h.screenshot()
        own = h.client_rect(window)
        origin = h.on_screen(window, (0, 0, 0, 0), scale=2)
        inside = (own.width // 2 - 2 * h.SUNKEN_EDGE, own.height // 2 - 2 * h.SUNKEN_EDGE)
        free = [(x, y) for x, y in FREE_POINTS if x < inside[0] and y < inside[1]]
        self.assertGreaterEqual(len(free), 2, f"free points visible in {inside}")
        for x, y in free:
            pixel = shot.pixel(origin.x + 2 * x, origin.y + 2 * y)
            self.assertEqual(pixel, BACKGROUND, f"background at client {x},{y} doubled")

        h.set_maximized(window, True)
        h.wait_until(lambda: h.is_maximized(window), 5, what="the window maximized")
        h.set_maximized(window, False)
        try:
            h.wait_until(lambda: not h.is_maximized(window), 3, what="the window restored")
        except h.Timeout:
            # xfwm4 on Debian 13 has dropped this request in full test runs (never
            # when the window tests ran alone): ask once more, as a user would.
            h.set_maximized(window, False)
            h.wait_until(lambda: not h.is_maximized(window), 5, what="the window restored")
        h.wait_until(lambda: h.outer_rect(window) == doubled, 5, what=f"outer rectangle {doubled} after restoring")


if __name__ == "__main__":
    h.main()
