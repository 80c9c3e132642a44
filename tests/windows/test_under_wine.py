"""The Windows build of Vorlindy, run whole under Wine: the real vorlindy.exe
in Wine's virtual desktop on a private Xvfb, against a loopback HTTP server.

What Wine cannot show, and what is checked instead:
  - A page's rendering. Debian ships no Wine Gecko, so the WebBrowser control
    in the browser pane draws nothing: it stays white, and no navigation gets
    a document to show. What the pane does is seen at the server instead:
    every tick's navigation that the control sends arrives there as a GET,
    counted per path. How a page looks, its scripts and its dialogs are not
    tested on Windows, nor is whether Windows' own control would answer a
    tick from its cache (Wine's fetches every time, with the program's
    no-cache flags or without them). The pane's answers to the control's
    events and questions (pop-ups, downloads, the document's dialogs, script
    errors, certificate problems) are tested by browser_container_test,
    which feeds them in as the control sends them; here only what reaches
    the server, the process's windows and the prefix is seen.
  - The labels' Chinese texts on screen. The prefix has no CJK font, so Wine
    draws them as boxes. The labels are checked by place and by colour (text
    colour only inside its own label, on the design's background) and by the
    window text a screen reader reads for them; the edit boxes' and buttons'
    texts are read as window texts through window_probe.
  - The caption buttons' symbols (Wine's missing symbol font draws "0 1 r"):
    the caption buttons are checked through the window's style bits and its
    system menu instead.
  - Windows' own frame metrics. Wine's virtual desktop draws Windows frames
    with Wine's metrics, which are Windows' classic defaults (a 3-pixel dialog
    frame, a 2-pixel client edge).
  - The sound card. Wine's ALSA driver plays into an ALSA file sink, which
    holds exactly the bytes that were written: the clip is compared with the
    sample data of media/assets/music.wav byte for byte.

Everything else is the real program on Wine's implementation of the Windows
API: the window's rectangle, styles and system menu and the controls as the
Windows side reports them (window_probe.exe), the colours from the X screen,
keys and clicks through xdotool, the exit status as Wine reports it.

Run through scripts/test-windows, which makes the Wine session (a fresh
prefix, a virtual desktop, a private Xvfb, a kept wine server):
    python3 tests/windows/test_under_wine.py --build build-windows [unittest args]
"""

import contextlib
import os
import re
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import vorlindy_harness as h  # noqa: E402
import window_design  # noqa: E402
import wine_session as w  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CLIP = os.path.join(ROOT, "media", "assets", "music.wav")

DESIGN = window_design.main_window()
OUTER = DESIGN.window.rect  # (x, y, width, height) in screen pixels
BACKGROUND = DESIGN.window.background
RECT = {name: DESIGN.control(name).rect for name in DESIGN.controls}
PANE = "超文本浏览框1"
ADDRESS_BOX, INTERVAL_BOX, START, STOP = "编辑框1", "编辑框2", "按钮1", "按钮2"
LABELS = ("标签1", "标签2")
TAB_ORDER = [ADDRESS_BOX, INTERVAL_BOX, START, STOP, PANE]

# Client points that no control covers: left of the address label, between
# the boxes and the buttons, under the address box, and the strip right of
# the browser pane (one pixel wide in the 425-pixel client area).
FREE_POINTS = [(150, 250), (20, 240), (210, 255), (424, 100), (180, 180)]
BACKGROUND_POINT = (200, 255)

# Wine's frame metrics, Windows' classic defaults: a fixed (dialog) frame of
# 3 pixels and a sunken client edge of 2. A sizing frame would be 4 + 2.
FIXED_FRAME = 3
CLIENT_EDGE = 2

# The WebBrowser control's own windows inside the pane: the focus may sit in
# any of them.
PANE_CLASSES = {"Shell Embedding", "Shell DocObject View", "Internet Explorer_Server"}

SESSION = None  # the run's Wine session, from setUpModule


def setUpModule():
    global SESSION
    SESSION = w.WineSession.from_environment(BUILD_DIR)


def file_sink_conf(path):
    return 'pcm.!default { type file slave.pcm { type null } file "%s" format "raw" }\n' % path


def clip_chunk(name):
    """A chunk of the clip's WAV file."""
    with open(CLIP, "rb") as f:
        wav = f.read()
    pos = 12
    while pos + 8 <= len(wav):
        tag, size = wav[pos:pos + 4], struct.unpack("<I", wav[pos + 4:pos + 8])[0]
        if tag == name:
            return wav[pos + 8:pos + 8 + size]
        pos += 8 + size + (size & 1)
    raise AssertionError(f"the clip has no {name!r} chunk")


# Samples a second, and bytes a frame (a sample for each channel).
CLIP_RATE = struct.unpack("<I", clip_chunk(b"fmt ")[4:8])[0]
CLIP_FRAME_BYTES = struct.unpack("<H", clip_chunk(b"fmt ")[12:14])[0]


def clip_samples():
    """The sample data of the clip: the data chunk of the WAV file."""
    return clip_chunk(b"data")


def matching_length(a, i, b, j):
    """How many bytes of a from i equal those of b from j."""
    limit = min(len(a) - i, len(b) - j)
    low, high = 0, limit  # a[i:i+low] == b[j:j+low]; a difference lies before high
    if a[i:i + limit] == b[j:j + limit]:
        return limit
    while high - low > 1:
        middle = (low + high) // 2
        if a[i:i + middle] == b[j:j + middle]:
            low = middle
        else:
            high = middle
    return low


def inserted_silence(played, expected, frame_bytes):
    """Compares what the sound device got with the clip's samples, letting
    through whole frames of silence that the device got between them (Wine
    feeds the device silence when a program's sound comes late: a starved
    process on a loaded machine). Returns (clip bytes matched, device bytes
    matched, silent frames inserted); the clip was played exactly, once, when
    the first two are the lengths of the clip and of what was played."""
    played, expected = memoryview(played), memoryview(expected)
    silence = bytes(frame_bytes)
    i = j = inserted = 0
    while i < len(played) and inserted <= CLIP_RATE:
        same = matching_length(played, i, expected, j)
        same -= same % frame_bytes
        i, j = i + same, j + same
        if i < len(played) and played[i:i + frame_bytes] == silence:
            i += frame_bytes
            inserted += 1
        elif same == 0:
            break
    return j, i, inserted


def centre(rect):
    return (rect[0] + rect[2] // 2, rect[1] + rect[3] // 2)


def inside(inner, outer):
    return (inner[0] >= outer[0] and inner[1] >= outer[1] and inner[0] + inner[2] <= outer[0] + outer[2]
            and inner[1] + inner[3] <= outer[1] + outer[3])


def control_named(facts, name):
    """The outermost child window at the design rectangle of a control."""
    child = facts.child_at(RECT[name])
    if child is None:
        raise AssertionError(f"no window at {name}'s design rectangle {RECT[name]}: "
                             f"{[(c['class'], w.rect_of(c['rect'])) for c in facts.children()]}")
    return child


def focused_name(facts):
    """The design name of the control that has the keyboard focus, the class
    of the focused window when it is none of them, or None without a focus
    (or without a report: the probe found no window titled so just then)."""
    focus = facts["focus"] if facts is not None else None
    if focus is None:
        return None
    if focus["class"] in PANE_CLASSES:
        return PANE
    for child in facts.children():
        if child["id"] == focus["id"] and child["class"] == focus["class"]:
            rect = w.rect_of(child["rect"])
            for name, design in RECT.items():
                if rect == design:
                    return name
            if inside(rect, RECT[PANE]):
                return PANE
    return "unknown " + focus["class"]


class ProgramCase(unittest.TestCase):
    """Starts the program (or a test build of it); every copy started is
    ended at the test's end."""

    def start(self, exe="vorlindy.exe", **kwargs):
        program = SESSION.start(exe, **kwargs)
        self.addCleanup(program.close)
        return program

    def open_window(self, **kwargs):
        """Starts vorlindy.exe and waits until its window is at its place and
        the focus is in a control; returns (program, facts)."""
        program = self.start(**kwargs)
        program.wait_window()
        facts = h.wait_until(lambda: (lambda f: f if f and f["focus"] and f.rect == tuple(OUTER) else None)(
            SESSION.probe()), 10, what="the window at its place with the focus in a control")
        # The pointer rests on the desktop, off the window: keys typed go to
        # the focus, and no hover changes what the tests read.
        SESSION.pointer_to(OUTER[0] + OUTER[2] + 40, OUTER[1] + OUTER[3] + 40)
        return program, facts

    @staticmethod
    def on_screen(facts, client_point):
        ox, oy = facts.client_origin
        return ox + client_point[0], oy + client_point[1]

    def click_control(self, facts, name):
        SESSION.click(*self.on_screen(facts, centre(RECT[name])))

    @staticmethod
    def text_of(name):
        return control_named(SESSION.probe(), name)["text"]

    def settled_text(self, name, expected, timeout=2.0):
        """The control's text once it is the expected one, or whatever it is
        after the timeout (the typed keys may still be on their way)."""
        try:
            h.wait_until(lambda: self.text_of(name) == expected, timeout, what=f"{name} to read {expected!r}")
        except h.Timeout:
            pass
        return self.text_of(name)

    def focus_after(self, keys, expected):
        """Presses the keys one by one and returns the control focused after
        each: for each key, the expected one once the probe (which asks the
        program's own thread) sees it there, else whatever has the focus
        after a few seconds. A key expected to leave the focus where it is
        is given half a second."""
        seen = []
        for key, wanted in zip(keys, expected):
            before = focused_name(SESSION.probe())
            SESSION.key(key)
            if wanted == before:
                time.sleep(0.5)
            else:
                with contextlib.suppress(h.Timeout):
                    h.wait_until(lambda: focused_name(SESSION.probe()) == wanted, 3, what=f"the focus on {wanted}")
            seen.append(focused_name(SESSION.probe()))
        return seen


class WindowTest(ProgramCase):
    """The window as it opens: one copy for the class, its music played into
    a file sink, its first report taken before anything touches it."""

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="vorlindy-wine-window-")
        cls.played = os.path.join(cls.dir, "played.raw")
        cls.program = SESSION.start(sound_conf=file_sink_conf(cls.played))
        try:
            cls.first = cls.program.wait_window()
            # Painting follows the showing.
            h.wait_until(lambda: SESSION.grab(*OUTER).count_colour(OUTER, BACKGROUND) > 5000, 10,
                         what="the window painted")
            cls.facts = SESSION.probe()
        except BaseException:
            cls.program.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.program.close()
        for name in os.listdir(cls.dir):
            os.remove(os.path.join(cls.dir, name))
        os.rmdir(cls.dir)

    def test_frame_rectangle_styles_and_client_area(self):
        facts = self.facts
        print(f"\n  window {facts.rect}, client {facts.client_size} at {facts.client_origin}, "
              f"style {facts['style']:#010x}, exstyle {facts['exstyle']:#010x}", file=sys.stderr)
        self.assertEqual(facts["title"], DESIGN.window.title)
        self.assertEqual(facts.rect, tuple(OUTER), "outer rectangle, frame included")
        self.assertFalse(facts["zoomed"])
        self.assertFalse(facts["iconic"])
        style, exstyle = facts["style"], facts["exstyle"]
        cases = [  # (what, bits, set?)
            ("visible", w.WS_VISIBLE, True),
            ("caption", w.WS_CAPTION, True),
            ("system menu", w.WS_SYSMENU, True),
            ("maximize box", w.WS_MAXIMIZEBOX, True),
            ("minimize box", w.WS_MINIMIZEBOX, False),
            ("sizing border", w.WS_THICKFRAME, False),
        ]
        for what, bits, wanted in cases:
            with self.subTest(what):
                self.assertEqual((style & bits) == bits, wanted, f"style {style:#x}")
        self.assertTrue(exstyle & w.WS_EX_CLIENTEDGE, f"sunken client edge, exstyle {exstyle:#x}")

        # The client area lies inside a fixed frame and the sunken edge on
        # three sides and under the caption on top.
        left, top = facts.client_origin[0] - OUTER[0], facts.client_origin[1] - OUTER[1]
        width, height = facts.client_size
        right = OUTER[2] - left - width
        bottom = OUTER[3] - top - height
        self.assertEqual((left, right, bottom), (FIXED_FRAME + CLIENT_EDGE,) * 3, "borders left, right, bottom")
        self.assertGreater(top - FIXED_FRAME - CLIENT_EDGE, 10, "a caption above the client area")
        # Every control lies inside the client area, so none is cut off.
        for name in (ADDRESS_BOX, INTERVAL_BOX, START, STOP) + LABELS:
            with self.subTest(name):
                self.assertTrue(inside(RECT[name], (0, 0, width, height)), f"{RECT[name]} in {width}x{height}")

    def test_system_menu_and_icons(self):
        facts = self.facts
        self.assertEqual(facts["facts_from"], "hook", "read inside the program's process")
        menu = facts["system_menu"]
        self.assertEqual(menu["minimize"]["present"], False, "no Minimize in the system menu")
        self.assertEqual(menu["maximize"], {"present": True, "grayed": False})
        self.assertEqual(menu["close"], {"present": True, "grayed": False})
        icons = facts["icons"]
        print(f"\n  icons: big {icons['big']}, small {icons['small']}", file=sys.stderr)
        for which in ("big", "small"):
            with self.subTest(which):
                icon = icons[which]
                self.assertTrue(icon["present"], f"{which} icon")
                self.assertGreater(icon["width"], 0)
                self.assertEqual(icon["width"], icon["height"], "a square picture")

    def test_focus_starts_in_the_address_box_of_the_active_window(self):
        first = self.first
        self.assertTrue(first["active_is_window"], "the window is active when it opens")
        self.assertEqual(focused_name(self.facts), ADDRESS_BOX)

    def test_controls_at_their_design_places_with_their_texts(self):
        facts = self.facts
        cases = [  # (control, its window's class or None for the toolkit's own, window text, a tab stop?)
            (ADDRESS_BOX, "Edit", DESIGN.control(ADDRESS_BOX).text, True),
            (INTERVAL_BOX, "Edit", DESIGN.control(INTERVAL_BOX).text, True),
            (START, "Button", DESIGN.control(START).text, True),
            (STOP, "Button", DESIGN.control(STOP).text, True),
            # The labels paint their own text; their window text is what a
            # screen reader reads.
            ("标签1", None, DESIGN.control("标签1").text, False),
            ("标签2", None, DESIGN.control("标签2").text, False),
            # The pane's window walks the tab order through the toolkit, not
            # as a dialog's tab stop: its style is not compared.
            (PANE, None, None, None),
        ]
        for name, class_name, text, tab_stop in cases:
            with self.subTest(name):
                child = control_named(facts, name)
                self.assertTrue(child["visible"])
                if class_name:
                    self.assertEqual(child["class"], class_name)
                    self.assertEqual(child["text"], text)
                else:
                    self.assertNotIn(child["class"], ("Edit", "Button", "Static"))
                    if text is not None:
                        self.assertEqual(child["text"], text)
                if tab_stop is not None:
                    self.assertEqual(bool(child["style"] & w.WS_TABSTOP), tab_stop, "a tab stop")
        # The pane hosts the WebBrowser control, filling it.
        hosted = [c for c in facts.children() if c["class"] == "Shell Embedding"]
        self.assertEqual(len(hosted), 1, "one WebBrowser control")
        self.assertEqual(w.rect_of(hosted[0]["rect"]), RECT[PANE])
        # The timers are no windows: nothing sits at their design rectangles.
        for name, control in DESIGN.controls.items():
            if control.kind == "Timer":
                with self.subTest(name):
                    self.assertIsNone(facts.child_at(control.rect))
        edits = [c["text"] for c in facts.children("Edit")]
        buttons = [c["text"] for c in facts.children("Button")]
        self.assertEqual(len(edits), 2, edits)
        self.assertEqual(len(buttons), 2, buttons)

    def test_colours_on_the_screen(self):
        facts = SESSION.probe()
        # The desktop's own colour, far from the window.
        shot = SESSION.grab(0, 0, OUTER[0] + OUTER[2] + 20, OUTER[1] + OUTER[3] + 20)
        desktop = shot.pixel(5, 5)
        self.assertNotEqual(desktop, BACKGROUND)
        # The frame covers exactly the outer rectangle: this also shows that
        # the desktop's origin on the X screen was found.
        x, y, width, height = OUTER
        edges = [  # (outside the window, inside it)
            ((x - 1, y + height // 2), (x, y + height // 2)),
            ((x + width, y + height // 2), (x + width - 1, y + height // 2)),
            ((x + width // 2, y - 1), (x + width // 2, y)),
            ((x + width // 2, y + height), (x + width // 2, y + height - 1)),
        ]
        for outside, within in edges:
            with self.subTest(edge=within):
                self.assertEqual(shot.pixel(*outside), desktop, f"desktop at {outside}")
                self.assertNotEqual(shot.pixel(*within), desktop, f"frame at {within}")

        ox, oy = facts.client_origin
        for cx, cy in FREE_POINTS:
            with self.subTest(point=(cx, cy)):
                self.assertEqual(shot.pixel(ox + cx, oy + cy), BACKGROUND, "the window's background")
        # The edit boxes are white inside.
        for name in (ADDRESS_BOX, INTERVAL_BOX):
            bx, by, bw, bh = RECT[name]
            with self.subTest(name):
                white = shot.count_colour((ox + bx, oy + by, bw, bh), DESIGN.control(name).background)
                self.assertGreater(white, 0.6 * bw * bh)
        # Each label: its own background, its text colour inside it and
        # nowhere else below the pane.
        below_pane = (ox, oy + RECT[PANE][3], facts.client_size[0], facts.client_size[1] - RECT[PANE][3])
        for name in LABELS:
            label = DESIGN.control(name)
            lx, ly, lw, lh = label.rect
            area = (ox + lx, oy + ly, lw, lh)
            with self.subTest(name):
                colours = shot.colours(area)
                print(f"\n  {name}: {sorted(colours.items(), key=lambda kv: -kv[1])[:3]}", file=sys.stderr)
                self.assertGreater(colours.get(label.background, 0), 0.5 * lw * lh, "label background")
                text = colours.get(label.text_colour, 0)
                self.assertGreaterEqual(text, 20, f"pixels of the text colour {label.text_colour}")
                self.assertEqual(shot.count_colour(below_pane, label.text_colour), text,
                                 "the text colour outside the label")

    def test_music_is_played_once_bit_for_bit(self):
        expected = clip_samples()
        h.wait_until(lambda: os.path.exists(self.played) and os.path.getsize(self.played) >= len(expected), 30,
                     what="the clip to reach the sound device")
        reached = time.monotonic() - self.program.started
        # Played once: nothing follows it.
        time.sleep(1.5)
        with open(self.played, "rb") as f:
            played = f.read()
        # The clip's samples, every one in order, once, and nothing else; a
        # late feed (a loaded machine) may put whole frames of silence between
        # them, never more than a tenth of a second in all.
        matched, used, inserted = inserted_silence(played, expected, CLIP_FRAME_BYTES)
        print(f"\n  sound: {len(played)} bytes captured (the clip's data: {len(expected)}; "
              f"{inserted} silent frames put between them), complete by {reached:.1f} s after the start",
              file=sys.stderr)
        self.assertEqual((matched, used), (len(expected), len(played)),
                         "the captured bytes are the clip's samples, exactly once")
        self.assertLessEqual(inserted, CLIP_RATE // 10, "silence put between the samples")


# How long a click takes from xdotool to the program under Wine, at most.
SETTLING_NS = 100_000_000


class RefreshTest(ProgramCase):
    """The pane loads the address box's text at every tick: counted at the
    server. The page allows caching for an hour, so a tick that the control
    answered from its cache would show as a missing request. (Wine's control
    without Gecko was seen to fetch every navigation even when asked without
    the program's no-cache flags; Windows' own control caches.)"""

    CACHEABLE = h.Page("<p>cached</p>", headers={"Cache-Control": "max-age=3600"})

    def setUp(self):
        self.server = h.PageServer()
        self.addCleanup(self.server.close)
        self.program, self.facts = self.open_window()

    def type_address(self, path):
        self.server.set_page(path, self.CACHEABLE)
        self.click_control(self.facts, ADDRESS_BOX)
        SESSION.key("ctrl+a")
        SESSION.type_text(self.server.url(path))
        return time.monotonic_ns()

    def set_interval_and_start(self, text):
        self.click_control(self.facts, INTERVAL_BOX)
        SESSION.key("ctrl+a", "BackSpace")
        SESSION.type_text(text)
        self.assertEqual(self.text_of(INTERVAL_BOX), text)
        SESSION.pointer_to(*self.on_screen(self.facts, centre(RECT[START])))
        clicked = time.monotonic_ns()
        h._run(["xdotool", "click", "1"])
        return clicked

    def measure(self, path, first_ns, ticks, period_ms):
        """Requests for path in the time of ticks ticks from the request at
        first_ns on (half a period either side of each tick): (count, gaps in
        ms); prints them with the requests per tick."""
        end = first_ns + (ticks * period_ms - period_ms // 2) * 1_000_000
        time.sleep(max(0.0, (end - time.monotonic_ns()) / 1e9))
        times = [t for t in self.server.times(path) if first_ns <= t < end]
        gaps = [round((b - a) / 1e6) for a, b in zip(times, times[1:])]
        print(f"\n  {period_ms} ms: {len(times)} requests in {ticks} ticks ({len(times) / ticks:.2f} per tick), "
              f"gaps {gaps} ms", file=sys.stderr)
        return len(times), gaps

    def test_every_tick_loads_the_address_from_the_start(self):
        # No Start: the refresh timer ticks from the moment the window opens.
        typed = self.type_address("/a")
        first = self.server.wait_for_count("/a", 1, timeout=5)[0]
        print(f"\n  first request {(first - typed) / 1e6:.0f} ms after the address was typed", file=sys.stderr)
        self.assertLess((first - typed) / 1e6, 2500, "the next tick loads it")
        count, gaps = self.measure("/a", first, 6, 1000)
        self.assertGreaterEqual(count, 5, "one load a second")
        self.assertLessEqual(count, 7)
        self.assertTrue(all(600 <= g <= 1600 for g in gaps), gaps)
        # A tick while the address was being typed may have loaded the part
        # typed so far ("/" is the only part of it that reaches this server);
        # from the first whole address on, only that.
        self.assertLessEqual(set(self.server.paths()), {"/", "/a"})
        self.assertEqual([t for t in self.server.times("/") if t > first], [], "only the whole address after it")

    def test_start_takes_the_typed_interval_and_stop_ends_the_loads(self):
        self.type_address("/b")
        self.server.wait_for_count("/b", 1, timeout=5)

        rates = {}
        for period in (250, 500):
            with self.subTest(period=period):
                clicked = self.set_interval_and_start(str(period))
                # A tick of the old interval may come due while the click is
                # on its way to the program: the new count starts at the click.
                first = h.wait_until(lambda: next((t for t in self.server.times("/b")
                                                   if t > clicked + SETTLING_NS), None), 3,
                                     what="the first load after Start")
                print(f"\n  first request {(first - clicked) / 1e6:.0f} ms after Start at {period} ms",
                      file=sys.stderr)
                self.assertGreater((first - clicked) / 1e6, period * 0.6, "the count starts at the click")
                self.assertLess((first - clicked) / 1e6, period + 700)
                ticks = 3000 // period
                count, gaps = self.measure("/b", first, ticks, period)
                rates[period] = count
                self.assertGreaterEqual(count, ticks * 0.75, "each tick loads the page")
                self.assertLessEqual(count, ticks + 1)
                self.assertLess(max(gaps), period * 2.5, gaps)
        self.assertGreater(rates[250], rates[500], "the shorter interval loads more often")

        SESSION.pointer_to(*self.on_screen(self.facts, centre(RECT[STOP])))
        h._run(["xdotool", "click", "1"])
        stopped = time.monotonic_ns()
        time.sleep(3.0)
        late = [round((t - stopped) / 1e6) for t in self.server.times("/b") if t > stopped + 300_000_000]
        self.assertEqual(late, [], "no load after Stop (ms after the click)")
        self.assertTrue(self.program.running())


class KeyboardTest(ProgramCase):
    """Keys and the mouse on the window; one fresh copy per test."""

    def setUp(self):
        self.program, self.facts = self.open_window()

    def test_enter_and_tab_walk_the_tab_order(self):
        self.assertEqual(focused_name(self.facts), ADDRESS_BOX)
        cases = [  # (keys, the control focused after each)
            (["Return"] * 4 + ["Tab"], TAB_ORDER[1:] + TAB_ORDER[:1]),
            (["Tab"] * 5, TAB_ORDER[1:] + TAB_ORDER[:1]),
            (["shift+Tab", "shift+Tab", "Tab", "Tab"], [PANE, STOP, PANE, ADDRESS_BOX]),
        ]
        for keys, expected in cases:
            with self.subTest(keys=keys):
                self.assertEqual(self.focus_after(keys, expected), expected)
        self.assertTrue(self.program.running())

    def test_esc_and_f1_do_nothing(self):
        cases = [  # (the control that has the focus, keys that bring it there, the focus along the way)
            (ADDRESS_BOX, [], []),
            (START, ["Tab", "Tab"], [INTERVAL_BOX, START]),
            (PANE, ["Tab", "Tab"], [STOP, PANE]),
        ]
        for focused, keys, path in cases:
            self.assertEqual(self.focus_after(keys, path), path)
            for key in ("Escape", "F1"):
                with self.subTest(focused=focused, key=key):
                    self.assertEqual(self.focus_after([key], [focused]), [focused])
                    facts = SESSION.probe()
                    self.assertIsNotNone(facts, "the window is still there")
                    self.assertEqual(facts.rect, tuple(OUTER))
                    self.assertEqual(control_named(facts, INTERVAL_BOX)["text"], "1000")
                    # No help window nor any other top-level came up.
                    self.assertTrue(facts["active_is_window"], "the window is still the active one")
        self.assertTrue(self.program.running())

    def test_the_interval_box_takes_digits_from_the_keyboard_the_address_box_anything(self):
        cases = [  # (box, typed, what the box then holds)
            (INTERVAL_BOX, "2500", "2500"),
            (INTERVAL_BOX, "1a2b3", "123"),
            (INTERVAL_BOX, "4.5 e+6,7", "4567"),
            (INTERVAL_BOX, "x y", ""),
            # The minus of a negative number is the program's rule too (as on Linux).
            (INTERVAL_BOX, "-40", "-40"),
            (ADDRESS_BOX, "a1.b-2 c", "a1.b-2 c"),
        ]
        for box, typed, expected in cases:
            with self.subTest(box=box, typed=typed):
                self.click_control(self.facts, box)
                SESSION.key("ctrl+a", "BackSpace")
                SESSION.type_text(typed)
                self.assertEqual(self.settled_text(box, expected), expected)

    def test_enter_on_a_button_moves_on_space_clicks_it(self):
        with h.PageServer() as server:
            SESSION.type_text(server.url("/k"))  # the focus starts in the address box
            server.wait_for_count("/k", 1, timeout=5)
            walk = [INTERVAL_BOX, START, STOP]
            self.assertEqual(self.focus_after(["Return"] * 3, walk), walk)
            # Enter on Stop moves the focus on and stops nothing.
            self.assertEqual(self.focus_after(["Return"], [PANE]), [PANE])
            server.wait_for_count("/k", server.count("/k") + 2, timeout=4)
            # Space on Stop is a click.
            self.assertEqual(self.focus_after(["shift+Tab"], [STOP]), [STOP])
            SESSION.key("space")
            pressed = time.monotonic_ns()
            time.sleep(2.5)
            late = [t for t in server.times("/k") if t > pressed + 300_000_000]
            self.assertEqual(late, [], "no load after Stop was pressed with Space")

    def test_a_drag_by_the_background_or_a_label_moves_the_window(self):
        cases = [  # (where the press is, in client coordinates, does the window follow)
            ("background", BACKGROUND_POINT, True),
            ("标签1", centre(RECT["标签1"]), True),
            ("标签2", centre(RECT["标签2"]), True),
            (ADDRESS_BOX, centre(RECT[ADDRESS_BOX]), False),
            (STOP, centre(RECT[STOP]), False),
        ]
        direction = 1
        for where, point, moves in cases:
            with self.subTest(where):
                before = SESSION.probe()
                delta = (60 * direction, 40 * direction)
                SESSION.drag(self.on_screen(before, point), delta)
                if moves:
                    expected = (before.rect[0] + delta[0], before.rect[1] + delta[1]) + before.rect[2:]
                    after = h.wait_until(lambda: (lambda f: f if f.rect == expected else None)(SESSION.probe()), 3,
                                         what=f"the window at {expected}")
                    direction = -direction
                else:
                    time.sleep(0.5)
                    after = SESSION.probe()
                    self.assertEqual(after.rect, before.rect, "the window stays")
                self.assertEqual(after.client_size, before.client_size)
        self.assertTrue(self.program.running())


class LifecycleTest(ProgramCase):
    """How the program ends: closed by the user or by the end of the session
    with status 0, also with a navigation in flight; a fatal start-up failure
    shows an error box and ends with status -1 once it is dismissed."""

    # Wine ends the Linux process with the low byte of the Windows exit
    # status: -1 (0xFFFFFFFF) arrives as 255.
    MINUS_ONE = 255

    def close_box(self, facts):
        # The close box sits at the caption's right end.
        x, y, width, _ = facts.rect
        return (x + width - FIXED_FRAME - 10, y + FIXED_FRAME + 8)

    def test_closing_the_window_exits_with_0(self):
        cases = [  # (how, with a navigation in flight)
            ("close box", False),
            ("close box", True),
            ("alt+F4", True),
        ]
        for how, in_flight in cases:
            with self.subTest(how=how, in_flight=in_flight), h.PageServer() as server:
                program, facts = self.open_window()
                if in_flight:
                    server.hold(30)  # the answer comes long after the close
                SESSION.type_text(server.url("/held" if in_flight else "/quick"))
                if in_flight:
                    server.wait_for_count("/held", 1, timeout=5)
                else:
                    server.wait_for_count("/quick", 1, timeout=5)
                    # The load is answered at once; close between two ticks.
                    time.sleep(0.3)
                closed = time.monotonic()
                if how == "close box":
                    SESSION.click(*self.close_box(facts))
                else:
                    SESSION.pointer_to(*self.on_screen(facts, BACKGROUND_POINT))
                    SESSION.key("alt+F4")
                status = program.wait_exit(15)
                print(f"\n  closed by {how}, navigation in flight: {in_flight}: status {status} "
                      f"after {time.monotonic() - closed:.2f} s", file=sys.stderr)
                self.assertEqual(status, 0, program.stderr_text()[-2000:])
                self.assertIsNone(SESSION.probe(), "no window left")

    def test_the_end_of_the_session_ends_the_program_with_0(self):
        # Log-off, shut-down and restart reach the program as the session's
        # end (WM_QUERYENDSESSION, WM_ENDSESSION), which Wine's wineboot sends
        # to every window of the prefix.
        for in_flight in (False, True):
            with self.subTest(in_flight=in_flight), h.PageServer() as server:
                program, facts = self.open_window()
                if in_flight:
                    server.hold(30)
                SESSION.type_text(server.url("/held" if in_flight else "/quick"))
                server.wait_for_count("/held" if in_flight else "/quick", 1, timeout=5)
                ended = time.monotonic()
                done = subprocess.run([SESSION.wine64, "wineboot", "--end-session"], env=SESSION.env(),
                                      capture_output=True, timeout=60)
                status = program.wait_exit(15)
                print(f"\n  session ended, navigation in flight: {in_flight}: status {status} after "
                      f"{time.monotonic() - ended:.2f} s (wineboot: {done.returncode})", file=sys.stderr)
                self.assertEqual(status, 0, program.stderr_text()[-2000:])
                self.assertIsNone(SESSION.probe(), "no window left")

    def test_a_fatal_start_up_failure_shows_an_error_box_and_exits_with_minus_1(self):
        cases = [  # (test build, words of the box's message)
            ("vorlindy-broken-design.exe", "design data cannot be read"),  # tests/app/broken.design
            ("vorlindy-no-refresh-timer.exe", "main window cannot be opened"),  # a design without 时钟2
        ]
        for exe, words in cases:
            with self.subTest(exe):
                program = self.start(os.path.join("tests", "app", exe))
                box = program.wait_window(title=DESIGN.window.title)
                texts = [c["text"] for c in box.children()]
                self.assertNotEqual(box.rect, tuple(OUTER), "an error box, not the main window")
                self.assertNotIn("Edit", [c["class"] for c in box.children()], "none of the main window's controls")
                self.assertEqual([c["text"] for c in box.children("Button")], ["OK"])
                self.assertTrue(any(words in t for t in texts), f"the box names the failure: {texts}")
                self.assertEqual((box["focus"] or {}).get("text"), "OK", "the OK button has the focus")
                # The probe's list of the process's windows shows a dialog.
                self.assertEqual([x["class"] for x in box["process_windows"]], ["#32770"])
                time.sleep(1.0)
                self.assertTrue(program.running(), "the program waits for the box")
                # A person presses Enter on the box.
                SESSION.pointer_to(box.rect[0] + 20, box.rect[1] + 40)
                SESSION.key("Return")
                status = program.wait_exit(15)
                print(f"\n  {exe}: the box said {[t for t in texts if t]}; status {status}", file=sys.stderr)
                self.assertEqual(status, self.MINUS_ONE)
                self.assertIsNone(SESSION.probe(DESIGN.window.title), "no window left")


# ---------------------------------------------------------------------------
# The browser pane: what a page or its server does never stops the ticks,
# never shows a window and never leaves anything in the prefix.

# What the system keeps for the WebBrowser control in the prefix, under the
# user's folder: its cache, cookies and history (Wine's wininet and urlmon),
# which belong to the system, not to the program.
SYSTEM_BROWSER_FOLDERS = (
    "AppData/Local/Microsoft/Windows/INetCache",
    "AppData/Local/Microsoft/Windows/INetCookies",
    "AppData/Local/Microsoft/Windows/History",
    "AppData/Local/Microsoft/Windows/Temporary Internet Files",
    "AppData/Roaming/Microsoft/Windows/Cookies",
    "Cookies",
    "Local Settings/Temporary Internet Files",
    "Local Settings/History",
)

ATTACHMENT_NAME = "vorlindy-attachment-5kq"


def system_browser_file(path):
    """Whether a file (relative to the prefix) is in one of the control's
    system folders of some user."""
    parts = path.replace("\\", "/").split("/")
    if parts[:2] != ["drive_c", "users"] or len(parts) < 4:
        return False
    inside_user = "/".join(parts[3:])
    return any(inside_user.startswith(folder + "/") for folder in SYSTEM_BROWSER_FOLDERS)


class DialogWatch:
    """Looks at the visible top-level windows of the program's process every
    half second while it runs; any besides the main window is a dialog."""

    def __init__(self):
        self.looks = 0
        self.others = []  # [(seconds since the watch began, [windows])]
        self._began = time.monotonic()
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _run(self):
        while not self._stop.wait(0.5):
            try:
                facts = SESSION.probe()
            except (RuntimeError, subprocess.TimeoutExpired, ValueError):
                continue
            if facts is None:
                continue
            self.looks += 1
            windows = facts["process_windows"]
            main = [x for x in windows if x["title"] == DESIGN.window.title and not x["owned"]]
            if len(main) != 1 or len(windows) != 1:
                self.others.append((round(time.monotonic() - self._began, 1), windows))

    def stop(self):
        self._stop.set()
        self._thread.join(60)
        return self


class PaneCase(ProgramCase):
    def load(self, facts, url):
        """Types url into the address box: the next tick loads it."""
        self.click_control(facts, ADDRESS_BOX)
        SESSION.key("ctrl+a")
        SESSION.type_text(url)
        SESSION.pointer_to(OUTER[0] + OUTER[2] + 40, OUTER[1] + OUTER[3] + 40)

    def watch_dialogs(self):
        watch = DialogWatch()
        self.addCleanup(watch.stop)
        return watch

    def assertNoDialog(self, watch):
        watch.stop()
        self.assertGreater(watch.looks, 3, "the windows were looked at")
        self.assertEqual(watch.others, [], "top-level windows of the program besides its window")

    @staticmethod
    def per_tick(times, start_ns, end_ns, period_ms=1000):
        """Requests between two moments, and the ticks in that time."""
        count = sum(1 for t in times if start_ns <= t < end_ns)
        return count, (end_ns - start_ns) / 1e6 / period_ms


class PaneRequestTest(PaneCase):
    """Every tick reaches the server whatever the page says about caching,
    and a page that sends the pane elsewhere is asked for again at the next
    tick, the page it is sent to too, though caches may keep that for a day.
    One program for the class; one address per case. (Only documents: the
    parts of a page, its pictures, scripts and frames, are asked for by the
    control's rendering engine, which Wine lacks.)"""

    FAR = "Thu, 31 Dec 2037 23:59:59 GMT"
    PAST = "Mon, 01 Jan 2024 00:00:00 GMT"

    def test_every_tick_asks_the_server(self):
        server = h.PageServer()
        self.addCleanup(server.close)
        program, facts = self.open_window()
        watch = self.watch_dialogs()
        cases = [  # (path, page, the path each tick asks for)
            ("/max-age", h.Page("<p>cache me</p>", headers={"Cache-Control": "public, max-age=3600"}), None),
            ("/expires", h.Page("<p>cache me</p>", headers={
                "Cache-Control": None, "Expires": self.FAR, "Last-Modified": self.PAST, "ETag": '"v1"'}), None),
            ("/no-headers", h.Page("<p>plain</p>", headers={"Cache-Control": None}), None),
            ("/moved", h.Page("moved", status=302, headers={"Location": server.url("/elsewhere")}), "/elsewhere"),
        ]
        server.set_page("/elsewhere", h.Page("<p>kept for a day</p>", headers={"Cache-Control": "public, max-age=86400"}))
        for path, page, then in cases:
            with self.subTest(path):
                server.set_page(path, page)
                self.load(facts, server.url(path))
                first = server.wait_for_count(path, 1, timeout=5)[0]
                end = first + 5_000_000_000 - 500_000_000
                time.sleep(max(0.0, (end - time.monotonic_ns()) / 1e9))
                count, ticks = self.per_tick(server.times(path), first, end)
                followed = sum(1 for t in server.times(then) if t >= first) if then else None
                print(f"\n  {path}: {count} requests in {ticks:.1f} ticks"
                      + (f", {then} {followed}" if then else ""), file=sys.stderr)
                self.assertGreaterEqual(count, 4, "every tick reaches the server")
                self.assertLessEqual(count, 6)
                if then:
                    self.assertGreaterEqual(followed, count - 1, "the redirect is followed at every tick")
        self.assertTrue(program.running())
        self.assertNoDialog(watch)


class PaneServerTroubleTest(PaneCase):
    """A server that stalls, or that is not there: the ticks go on at their
    pace, the window answers, and it closes with status 0."""

    def close_and_expect_0(self, program, facts):
        SESSION.pointer_to(*self.on_screen(facts, BACKGROUND_POINT))
        SESSION.key("alt+F4")
        status = program.wait_exit(15)
        self.assertEqual(status, 0, program.stderr_text()[-2000:])

    def assertAnswers(self, facts):
        """The window's thread answers: a text typed into the interval box
        arrives there."""
        self.click_control(facts, INTERVAL_BOX)
        SESSION.key("ctrl+a", "BackSpace")
        SESSION.type_text("1000")
        self.assertEqual(self.settled_text(INTERVAL_BOX, "1000"), "1000")

    def test_a_stalled_server_is_asked_at_every_tick_during_and_after_the_stall(self):
        server = h.PageServer()
        self.addCleanup(server.close)
        program, facts = self.open_window()
        watch = self.watch_dialogs()
        self.load(facts, server.url("/slow"))
        server.wait_for_count("/slow", 1, timeout=5)
        stall = 6.0
        server.hold(stall)
        stalled = time.monotonic_ns()
        self.assertAnswers(facts)
        time.sleep(max(0.0, stall - (time.monotonic_ns() - stalled) / 1e9))
        resumed = time.monotonic_ns()
        time.sleep(5.0)
        during, during_ticks = self.per_tick(server.times("/slow"), stalled, resumed)
        after, after_ticks = self.per_tick(server.times("/slow"), resumed, time.monotonic_ns())
        print(f"\n  stalled: {during} requests in {during_ticks:.1f} ticks; after: {after} in {after_ticks:.1f}",
              file=sys.stderr)
        self.assertGreaterEqual(during, int(during_ticks) - 1, "a request at every tick of the stall")
        self.assertGreaterEqual(after, int(after_ticks) - 1, "and after it")
        self.assertLessEqual(during + after, during_ticks + after_ticks + 2)
        self.assertAnswers(facts)
        self.assertNoDialog(watch)
        self.close_and_expect_0(program, facts)

    def test_a_closed_port_is_asked_again_at_every_tick_until_it_opens(self):
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        program, facts = self.open_window()
        watch = self.watch_dialogs()
        self.load(facts, f"http://127.0.0.1:{port}/later")
        closed_for = 5.0
        time.sleep(closed_for)
        self.assertAnswers(facts)
        server = h.PageServer(port=port)
        self.addCleanup(server.close)
        opened = time.monotonic_ns()
        first = server.wait_for_count("/later", 1, timeout=3)[0]
        time.sleep(5.0)
        count, ticks = self.per_tick(server.times("/later"), opened, time.monotonic_ns())
        print(f"\n  port opened after {closed_for:.0f} s refused: first request {(first - opened) / 1e6:.0f} ms "
              f"later, {count} requests in {ticks:.1f} ticks", file=sys.stderr)
        self.assertLess((first - opened) / 1e6, 1600, "the next tick asks")
        self.assertGreaterEqual(count, int(ticks) - 1)
        self.assertLessEqual(count, ticks + 1)
        self.assertNoDialog(watch)
        self.close_and_expect_0(program, facts)


class PaneLeavesNothingTest(PaneCase):
    """An attachment is refused and the program keeps nothing of its own:
    the prefix's files under drive_c and its registry under Software are the
    same before a run and after it, apart from the system's own folders for
    the WebBrowser control (SYSTEM_BROWSER_FOLDERS) and Wine's own keys."""

    def registry_now(self):
        keys = {}
        for root in ("HKEY_CURRENT_USER\\Software", "HKEY_LOCAL_MACHINE\\Software"):
            keys.update(SESSION.registry(root))
        # The export is the whole of both trees, not an empty answer.
        self.assertIn("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion", keys)
        self.assertIn("HKEY_CURRENT_USER\\Software\\Wine\\WineDbg", keys)
        return keys

    def test_an_attachment_is_refused_and_nothing_is_left_in_the_prefix(self):
        server = h.PageServer()
        self.addCleanup(server.close)
        body = b"Vorlindy attachment " * 200
        server.set_page("/file", h.Page(body, content_type="application/octet-stream", headers={
            "Content-Disposition": f'attachment; filename="{ATTACHMENT_NAME}.bin"'}))
        server.set_page("/cookie", h.Page("<p>cookie</p>", headers={"Set-Cookie": "vorlindy=1; Max-Age=3600"}))
        files_before = SESSION.files()
        registry_before = self.registry_now()
        print(f"\n  before: {len(files_before)} files, {len(registry_before)} registry keys", file=sys.stderr)

        program, facts = self.open_window()
        watch = self.watch_dialogs()
        self.load(facts, server.url("/cookie"))
        server.wait_for_count("/cookie", 2, timeout=5)
        self.load(facts, server.url("/file"))
        first = server.wait_for_count("/file", 1, timeout=5)[0]
        time.sleep(4.5)
        count, ticks = self.per_tick(server.times("/file"), first, time.monotonic_ns())
        print(f"\n  attachment: {count} requests in {ticks:.1f} ticks", file=sys.stderr)
        self.assertGreaterEqual(count, int(ticks), "asked for at every tick")
        self.assertNoDialog(watch)
        SESSION.pointer_to(*self.on_screen(facts, BACKGROUND_POINT))
        SESSION.key("alt+F4")
        self.assertEqual(program.wait_exit(15), 0)

        files_after = SESSION.files()
        named = [p for p in files_after if ATTACHMENT_NAME in p]
        self.assertEqual(named, [], "the attachment was saved")
        changed = sorted(p for p in set(files_before) | set(files_after)
                         if files_before.get(p) != files_after.get(p) and not system_browser_file(p))
        system = sorted(p for p in set(files_after) - set(files_before) if system_browser_file(p))
        print(f"\n  the system's browser files added: {len(system)} {system[:6]}", file=sys.stderr)
        self.assertEqual(changed, [], "files added, changed or removed")

        registry_after = self.registry_now()
        diff = {k: (sorted(registry_before.get(k, set()) ^ registry_after.get(k, set())))
                for k in set(registry_before) | set(registry_after)
                if registry_before.get(k) != registry_after.get(k)}
        self.assertEqual(diff, {}, "registry keys under Software changed by the run")


# ---------------------------------------------------------------------------
# What a Windows user meets that Wine shows only from inside: the control's
# feature controls and the boxes' names for a screen reader.

# The URL moniker's feature controls that the program sets for its process
# (INTERNETFEATURELIST value: what it is for, switched on?).
PROCESS_FEATURES = {
    21: ("FEATURE_DISABLE_NAVIGATION_SOUNDS", 1),
    9: ("FEATURE_SECURITYBAND", 0),
    5: ("FEATURE_WEBOC_POPUPMANAGEMENT", 1),
    27: ("FEATURE_BLOCK_INPUT_PROMPTS", 1),
    12: ("FEATURE_RESTRICT_FILEDOWNLOAD", 1),
    10: ("FEATURE_RESTRICT_ACTIVEXINSTALL", 1),
}
SET_FEATURE_ON_PROCESS = 0x2
# Wine's traces: the feature call, and the WebBrowser control's navigate.
FEATURE_CALL = re.compile(r":trace:urlmon:CoInternetSetFeatureEnabled \((\d+), ([0-9a-fA-F]+), (\d+)\)")
NAVIGATE_CALL = re.compile(r":trace:ieframe:WebBrowser_Navigate2? ")


class BrowserFeatureTest(PaneCase):
    """Wine plays no navigation sound and shows no information bar, so what
    the program asks of the control is read from Wine's traces of urlmon (the
    feature calls) and ieframe (the control's navigations): every feature
    set for the process alone, before the control's first navigation, which
    comes with the first tick."""

    def test_feature_controls_are_set_for_the_process_before_the_first_navigation(self):
        server = h.PageServer()
        self.addCleanup(server.close)
        program, facts = self.open_window(extra_env={"WINEDEBUG": "trace+urlmon,trace+ieframe"})
        self.load(facts, server.url("/first"))
        server.wait_for_count("/first", 1, timeout=10)
        SESSION.pointer_to(*self.on_screen(facts, BACKGROUND_POINT))
        SESSION.key("alt+F4")
        self.assertEqual(program.wait_exit(15), 0)

        lines = program.stderr_text().splitlines()
        calls = [(i, *m.groups()) for i, line in enumerate(lines) for m in [FEATURE_CALL.search(line)] if m]
        navigations = [i for i, line in enumerate(lines) if NAVIGATE_CALL.search(line)]
        print(f"\n  {len(lines)} trace lines; feature calls at lines {[c[0] for c in calls]}, "
              f"first navigation at line {navigations[:1]}", file=sys.stderr)
        self.assertTrue(navigations, "the trace shows the control's navigations")
        set_features = {int(feature): (int(flags, 16), int(enabled)) for _, feature, flags, enabled in calls}
        self.assertEqual(set_features, {feature: (SET_FEATURE_ON_PROCESS, enabled)
                                        for feature, (_, enabled) in PROCESS_FEATURES.items()},
                         "each feature for the process alone, none in the registry")
        late = [lines[i] for i, *_ in calls if i > navigations[0]]
        self.assertEqual(late, [], "feature calls after the first navigation")


ROLE_SYSTEM_TEXT = 42
STATE_SYSTEM_FOCUSED = 0x4


class ScreenReaderTest(ProgramCase):
    """What a screen reader reads of the controls through MSAA, the way
    Narrator and NVDA ask: from its own process, the object each window gives
    for its client area (AccessibleObjectFromWindow, which sends the window
    WM_GETOBJECT). The probe reads it so, beside the system's own object for
    the same window: only the name may be the program's. (Wine's own object
    knows no push button: it reports the buttons as plain clients, named by
    their texts.)"""

    def read(self):
        facts = SESSION.probe(accessible=True)
        return {name: control_named(facts, name)["accessible"]
                for name in (ADDRESS_BOX, INTERVAL_BOX, START, STOP)}

    @staticmethod
    def focused(read):
        return bool(read["state"] & STATE_SYSTEM_FOCUSED)

    def test_the_boxes_are_named_after_their_labels_and_keep_the_rest(self):
        self.open_window()
        SESSION.type_text("abc")  # into the address box, which has the focus
        h.wait_until(lambda: self.text_of(ADDRESS_BOX) == "abc", 3, what="the typed text in the address box")
        cases = [  # (control, the name a screen reader says, value, focused at start)
            (ADDRESS_BOX, DESIGN.control("标签1").text, "abc", True),
            (INTERVAL_BOX, DESIGN.control("标签2").text, DESIGN.control(INTERVAL_BOX).text, False),
            (START, DESIGN.control(START).text, None, False),
            (STOP, DESIGN.control(STOP).text, None, False),
        ]
        controls = self.read()
        for name, spoken, value, focused in cases:
            with self.subTest(name):
                read = controls[name]
                print(f"\n  {name}: {read}", file=sys.stderr)
                self.assertEqual(read["result"], "0x00000000")
                self.assertEqual(read["name"], spoken)
                self.assertEqual(read["value"], value)
                self.assertEqual(self.focused(read), focused, f"state {read['state']:#x}")
                if name in (ADDRESS_BOX, INTERVAL_BOX):
                    self.assertEqual(read["role"], ROLE_SYSTEM_TEXT)
                # Only the name is not what the system's own object for the
                # window says.
                standard = read["standard"]
                self.assertEqual((read["role"], read["value"], read["state"]),
                                 (standard["role"], standard["value"], standard["state"]))

        # The focus moves with Tab as it did, and the reader sees it move.
        SESSION.key("Tab")
        h.wait_until(lambda: focused_name(SESSION.probe()) == INTERVAL_BOX, 3, what="the focus on the interval box")
        controls = self.read()
        focus = {name: self.focused(read) for name, read in controls.items()}
        self.assertEqual(focus, {ADDRESS_BOX: False, INTERVAL_BOX: True, START: False, STOP: False})
        self.assertEqual(controls[INTERVAL_BOX]["name"], DESIGN.control("标签2").text)

BUILD_DIR = None


def main():
    global BUILD_DIR
    argv = list(sys.argv)
    if "--build" not in argv or argv.index("--build") + 1 >= len(argv):
        sys.exit(f"usage: {argv[0]} --build <Windows build directory> [unittest options]")
    i = argv.index("--build")
    BUILD_DIR = os.path.abspath(argv[i + 1])
    del argv[i:i + 2]
    program = unittest.main(argv=argv, verbosity=2, exit=False)
    result = program.result
    # A test with failing cases counts once, however many of its cases failed.
    failed = len({getattr(test, "test_case", test).id() for test, _ in result.failures + result.errors}
                 | {test.id() for test in result.unexpectedSuccesses})
    skipped = len(result.skipped)
    print(f"wine: {result.testsRun - failed - skipped} passed, {failed} failed, {skipped} skipped")
    sys.exit(0 if result.wasSuccessful() and result.testsRun > 0 else 1)


if __name__ == "__main__":
    main()
