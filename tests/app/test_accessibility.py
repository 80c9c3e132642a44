"""The program as a screen reader reads it, on the real program with the
toolkit's accessibility bridge on: the labels are labels with their texts and
name the edit boxes beside them, the buttons and the window are named, the
page's text is readable inside the pane, focus changes are reported as they
happen (Tab into the pane reaches the page itself: the document, named by its
title, from which reading on reads the page; never an unnamed panel), the
focus comes back where it was, the page included, and the program still ends
cleanly.

Each test has a private accessibility bus: a D-Bus session of its own (with no
services to start, so nothing else comes up in it) and at-spi2-core's bus
launcher in that session. The bus is read by accessibility_reader.py under the
system's Python, which has pyatspi.
"""

import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import vorlindy_harness as h  # noqa: E402

READER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "accessibility_reader.py")
SYSTEM_PYTHON = "/usr/bin/python3"
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
PAGE_TEXT = "The quick brown fox reads the page aloud."
PAGE_TITLE = "狐狸之页 · The fox's page"
# The page as the focus reaches it: the document, named by its title.
THE_PAGE = ("document-web", PAGE_TITLE)
# (label text, the box it names, the box's text at start or None for the typed address)
LABELLED_BOXES = [("刷新地址", None), ("刷新频率", "1000")]

# A session bus that starts no services: whatever the program or the web
# engine asks of the desktop (portals, settings) is simply not there.
SESSION_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={folder}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def start_group(args, env):
    return subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, start_new_session=True, text=True)


def end_group(process):
    if process.stdout is not None:
        process.stdout.close()
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGTERM)
            process.wait(5)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait(5)
    try:
        os.killpg(process.pid, signal.SIGKILL)  # anything it left behind
    except (ProcessLookupError, PermissionError):
        pass


class AccessibilityBus:
    """A private session bus with an accessibility bus launched in it."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="vorlindy-a11y-")
        config = os.path.join(self.folder, "session.conf")
        with open(config, "w") as f:
            f.write(SESSION_CONFIG.format(folder=self.folder))
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "XDG_RUNTIME_DIR": self.folder}
        self.session = start_group(["dbus-daemon", "--config-file", config, "--nofork",
                                    "--print-address=1"], env)
        self.session_address = self.session.stdout.readline().strip()
        if not self.session_address:
            raise AssertionError("the private session bus did not start")
        # No DISPLAY: the launcher would publish the bus on the X screen for
        # every program there, not only this test's.
        self.launcher = start_group([BUS_LAUNCHER, "--launch-immediately"],
                                    {**env, "DBUS_SESSION_BUS_ADDRESS": self.session_address})
        self.address = h.wait_until(self._bus_address, 10, interval=0.1, what="the accessibility bus")

    def _bus_address(self):
        done = subprocess.run(
            ["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"],
            env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                 "DBUS_SESSION_BUS_ADDRESS": self.session_address},
            capture_output=True, text=True, timeout=5)
        address = done.stdout.strip()
        return address if done.returncode == 0 and address else None

    def program_env(self):
        return {"NO_AT_BRIDGE": None, "DBUS_SESSION_BUS_ADDRESS": self.session_address,
                "AT_SPI_BUS_ADDRESS": self.address}

    def reader_env(self):
        return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "AT_SPI_BUS_ADDRESS": self.address,
                "DBUS_SESSION_BUS_ADDRESS": self.session_address, "HOME": self.folder}

    def tree(self, pid):
        """The program's tree, or None when the bus did not answer in time (a
        page being replaced by the next tick can keep a call waiting)."""
        try:
            done = subprocess.run([SYSTEM_PYTHON, READER, "tree", str(pid)], env=self.reader_env(),
                                  capture_output=True, text=True, timeout=15)
        except subprocess.TimeoutExpired:
            return None
        if done.returncode != 0:
            raise AssertionError("the reader failed:\n" + done.stderr)
        return json.loads(done.stdout)

    def close(self):
        end_group(self.launcher)
        end_group(self.session)
        subprocess.run(["rm", "-rf", self.folder], check=False)


class FocusFollower:
    """The focus changes on the bus, as the bus reports them: the program's,
    its page process's included, as it is the only one there."""

    def __init__(self, bus):
        self.errors = tempfile.TemporaryFile(mode="w+")
        self.process = subprocess.Popen([SYSTEM_PYTHON, READER, "focus"], env=bus.reader_env(),
                                        stdout=subprocess.PIPE, stderr=self.errors, text=True,
                                        start_new_session=True)
        self.seen = []
        self.reads = []  # what reading on from each focused object reaches
        self.renamed = []  # (role, new name) of every object renamed
        self.inserted = []  # (process, text) of every text inserted into a document
        if json.loads(self.process.stdout.readline() or "{}").get("listening") is not True:
            raise AssertionError("the focus reader did not start")
        os.set_blocking(self.process.stdout.fileno(), False)

    def events(self):
        while True:
            line = self.process.stdout.readline()
            if not line:
                return self.seen
            event = json.loads(line)
            if "renamed" in event:
                self.renamed.append((event["renamed"], event["name"]))
                continue
            if "inserted" in event:
                self.inserted.append((event["pid"], event["text"]))
                continue
            self.seen.append((event["role"], event["name"]))
            self.reads.append(event["reads"])

    def wait_for(self, expected, after):
        """Waits until `expected` is the last object reported focused, after
        the first `after` events, and checks it stays the last a moment on."""
        def last_is_expected():
            return self.events()[after:] and self.seen[-1] == expected

        try:
            h.wait_until(last_is_expected, 10, what=f"the bus to report {expected} focused last")
        except h.Timeout as timeout:
            self.errors.seek(0)
            raise AssertionError(f"{timeout} (seen: {self.seen[after:]}; the reader said: {self.errors.read()})")
        time.sleep(0.3)
        if not last_is_expected():
            raise AssertionError(f"{self.seen[-1]} was reported focused after {expected}")

    def close(self):
        end_group(self.process)
        self.errors.close()


def nodes(tree, inside=None):
    """Every node of the tree, depth first; with `inside`, only those under a node of that role."""
    stack = [(tree, inside is None)]
    while stack:
        node, counted = stack.pop()
        if counted:
            yield node
        for child in reversed(node["children"]):
            stack.append((child, counted or node["role"] == inside))


def find(tree, role, name):
    found = [n for n in nodes(tree) if n["role"] == role and n["name"] == name]
    if len(found) != 1:
        raise AssertionError(f"{len(found)} objects are {role} '{name}'")
    return found[0]


def page_shown(tree):
    return any(PAGE_TEXT in n.get("text", "") for n in nodes(tree, inside="document-web"))


class AccessibilityTest(unittest.TestCase):
    def setUp(self):
        self.bus = AccessibilityBus()
        self.addCleanup(self.bus.close)
        self.server = h.PageServer()
        self.addCleanup(self.server.close)
        self.server.set_page("/page", h.Page(
            f"<html><head><title>{PAGE_TITLE}</title></head><body><p>{PAGE_TEXT}</p></body></html>"))

    def start(self):
        program = h.Program(h.binary("watched"), extra_env=self.bus.program_env())
        self.addCleanup(program.__exit__, None, None, None)
        window = program.wait_window()
        h.activate(window)
        program.wait_logged("focus", "编辑框1")
        return program, window

    def wait_tree(self, program, ready, what):
        return h.wait_until(lambda: (lambda t: t if t and ready(t) else None)(self.bus.tree(program.pid)),
                            30, interval=0.5, what=what)

    def test_the_labels_name_the_boxes_and_the_page_is_readable(self):
        program, window = self.start()
        address = self.server.url("/page")
        h.type_text(address)
        self.server.wait_for_count("/page", 1, timeout=10)
        tree = self.wait_tree(program, page_shown, "the page's text on the bus")

        frame = find(tree, "frame", "Vorlindy")
        self.assertIn("showing", frame["states"])
        for name in ("开始", "停止"):
            self.assertIn("focusable", find(tree, "push-button", name)["states"], name)
        for label_text, start_text in LABELLED_BOXES:
            with self.subTest(label=label_text):
                label = find(tree, "label", label_text)
                box = find(tree, "text", label_text)
                self.assertEqual(label["relations"].get("label_for"), [["text", label_text]])
                self.assertEqual(box["relations"].get("labelled_by"), [["label", label_text]])
                self.assertEqual(box["text"], address if start_text is None else start_text)
                self.assertIn("editable", box["states"])
                self.assertNotIn("focusable", label["states"], "a label never takes the focus")
                self.assertIn("showing", label["states"])
        # Outside the page, no box is left unnamed.
        page_nodes = {id(n) for n in nodes(tree, inside="document-web")}
        unnamed = [n["role"] for n in nodes(tree)
                   if id(n) not in page_nodes and n["role"] in ("text", "label", "push-button") and not n["name"]]
        self.assertEqual(unnamed, [])
        # Nothing outside the page that can take the focus is left unnamed: the
        # pane's container takes none, the page's own widget is its document.
        unnamed_focusable = [n["role"] for n in nodes(tree)
                             if id(n) not in page_nodes and "focusable" in n["states"] and not n["name"]]
        self.assertEqual(unnamed_focusable, [])
        self.assertEqual(program.assertions(), [])

    def test_focus_changes_are_reported_as_they_happen(self):
        program, window = self.start()
        tree = h.wait_until(lambda: self.bus.tree(program.pid), 20, what="the program's tree")
        focused = [(n["role"], n["name"]) for n in nodes(tree) if "focused" in n["states"]]
        self.assertEqual(focused, [("text", "刷新地址")], "the address box has the focus at start")
        # A page for the focus to walk into; it is reloaded at every tick meanwhile.
        h.type_text(self.server.url("/page"))
        self.wait_tree(program, page_shown, "the page's text on the bus")

        follower = FocusFollower(self.bus)
        self.addCleanup(follower.close)

        def expect_focus(expected, after):
            follower.wait_for(expected, after=after)
            if expected == THE_PAGE:
                self.assertIn(PAGE_TEXT, follower.reads[-1], "reading on from the page reads its text")

        # (key, the object the bus then reports focused)
        steps = [("Tab", ("text", "刷新频率")), ("Return", ("push-button", "开始")),
                 ("Return", ("push-button", "停止")), ("shift+Tab", ("push-button", "开始")),
                 # Into the page and out of it, as the keyboard walks.
                 ("Tab", ("push-button", "停止")), ("Tab", THE_PAGE),
                 ("Tab", ("text", "刷新地址")), ("shift+Tab", THE_PAGE),
                 ("shift+Tab", ("push-button", "停止")), ("shift+Tab", ("push-button", "开始"))]
        for key, expected in steps:
            with self.subTest(key=key, expected=expected):
                after = len(follower.events())
                h.key(key)
                expect_focus(expected, after)
        self.assertNotIn(("panel", ""), follower.seen, "an unnamed panel was reported focused")

        # The page is loaded again at every tick; the document keeps its name
        # meanwhile, where a screen reader would announce every change.
        renamed = len(follower.renamed)
        self.server.wait_for_count("/page", self.server.count("/page") + 3, timeout=10)
        follower.events()
        self.assertEqual([r for r in follower.renamed[renamed:] if r[0] == "document-web"], [],
                         "the document was renamed while its page was reloaded")

        # Back from another window, the focus comes back to the control that
        # had it, the page included, and is reported again.
        other = h.Program(h.binary("product"), watched=False)
        self.addCleanup(other.__exit__, None, None, None)
        other_window = other.wait_window()
        # (keys from where the focus is, each with the object focused then: the
        # last is the one to come back to; no key for where the walk above ended)
        walks = [[(None, ("push-button", "开始"))],
                 [("Tab", ("push-button", "停止")), ("Tab", THE_PAGE)]]
        for deactivations, walk in enumerate(walks, start=1):
            expected = walk[-1][1]
            with self.subTest(focus_memory=expected):
                for key, reached in walk:
                    after = len(follower.events())
                    if key is not None:
                        h.key(key)
                    follower.wait_for(reached, after=after if key is not None else 0)
                h.activate(other_window)
                program.wait_logged("active", "no", count=deactivations)
                after = len(follower.events())
                h.activate(window)
                expect_focus(expected, after)
        self.assertEqual(program.logged("handler", "OnStartClicked"), [], "Enter moved the focus only")

    def test_reading_on_from_the_page_reads_it_and_a_load_tells_what_it_changed(self):
        # A board whose score changes at every load; the rest of it stays.
        self.server.set_page("/board", h.Page(lambda number: (
            "<html><head><title>Board</title></head><body><h1>Match report</h1>"
            f"<p>Score: {number} to 0.</p><p>Kick-off at noon.</p></body></html>")))
        program, window = self.start()
        h.type_text(self.server.url("/board"))
        tree = self.wait_tree(program, lambda t: any("Kick-off" in n.get("text", "") for n in nodes(t)),
                              "the board's text on the bus")
        # The outermost document is the pane's; the page's own is inside it.
        # While the focus is elsewhere, the page is not asked for its text.
        pane_document = [n for n in nodes(tree) if n["role"] == "document-web"][0]
        self.assertEqual(pane_document["text"], "", "the page was read with the focus elsewhere")

        follower = FocusFollower(self.bus)
        self.addCleanup(follower.close)
        for key in ("Tab", "Tab", "Tab"):
            h.key(key)
        after = len(follower.events())
        h.key("Tab")
        follower.wait_for(("document-web", "Board"), after=after)
        self.assertRegex(follower.reads[-1], r"Match report\s+Score: \d+ to 0\.\s+Kick-off at noon\.",
                         "reading on from the page reads the page")

        # The text came when the focus did; after that, each load tells only
        # what it changed: the score, not the page again.
        def from_program():
            follower.events()
            return [text for pid, text in follower.inserted if pid == program.pid]
        h.wait_until(lambda: len(from_program()) >= 3, 10, what="two loads' changes told")
        told = from_program()
        self.assertIn("Kick-off at noon.", told[0])
        self.assertTrue(all(text.isdigit() for text in told[1:]), told)

        # With the focus out of the page again, its text is no longer read.
        after = len(follower.events())
        h.key("shift+Tab")
        follower.wait_for(("push-button", "停止"), after=after)
        told = len(from_program())
        self.server.wait_for_count("/board", self.server.count("/board") + 3, timeout=10)
        self.assertEqual(len(from_program()), told, "the page's text was read with the focus elsewhere")

    def test_the_program_ends_cleanly_with_the_bridge_on(self):
        # (how it is ended, the signal or None for the window's close)
        for way, sent in (("close", None), ("SIGTERM", signal.SIGTERM), ("SIGINT", signal.SIGINT)):
            with self.subTest(way=way):
                program, window = self.start()
                h.type_text(self.server.url("/page"))
                self.server.wait_for_count("/page", 1, timeout=10)
                engine = h.wait_until(lambda: h.engine_processes(program.pid), 10, what="the engine's processes")
                if sent is None:
                    h.close_by_window_manager(window)
                else:
                    os.kill(program.pid, sent)
                self.assertEqual(program.wait_exit(10), 0, program.stderr_text())
                h.wait_until(lambda: not any(h.process_alive(p) for p in engine), 5,
                             what="the web engine's processes to end")
                self.assertEqual(program.assertions(), [])


if __name__ == "__main__":
    h.main()
