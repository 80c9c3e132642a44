"""Nothing of the program outlives it: a termination signal (SIGTERM, SIGINT,
SIGHUP) ends it with status 0 at once in every state, its web engine included;
pages find working storage that lives in memory alone, so no file appears and
a second copy sees nothing of the first; and pages run in the engine's sandbox,
in a mount namespace of their own without the user's home folder, or, where the
sandbox cannot start, unsandboxed with one line on stderr.

Run: python3 tests/app/test_nothing_left_behind.py --build <build directory>
"""

import os
import signal
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import vorlindy_harness as h  # noqa: E402
import window_design  # noqa: E402

DESIGN = window_design.main_window()
ADDRESS_BOX = DESIGN.control("编辑框1").rect
MAIN_WINDOW = h.Rect(*DESIGN.window.rect)
MS = 1_000_000  # ns

HANG = "<!doctype html><html><body><p>hung</p><script>for(;;){}</script></body></html>"

# What every kind of website data holds for this origin before the page writes
# its own mark (the path's last part), then whether each kind reads the mark
# back; reported to /report as a query string.
STORAGE_PAGE = """<!doctype html><html><body><p>storage</p><img src="/picture.gif"><script>
(async () => {
  const mark = location.pathname.split('/').pop();
  const found = {};
  const db = await new Promise((ok, fail) => {
    const open = indexedDB.open('vorlindy-test', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('marks');
    open.onsuccess = () => ok(open.result);
    open.onerror = () => fail(open.error);
  });
  const request = (mode, act) => new Promise((ok, fail) => {
    const r = act(db.transaction('marks', mode).objectStore('marks'));
    r.onsuccess = () => ok(r.result);
    r.onerror = () => fail(r.error);
  });
  const cache = await caches.open('vorlindy-test');
  const cached = async () => { const hit = await cache.match('/mark'); return hit ? hit.text() : ''; };
  const cookie = () => (document.cookie.match(/(?:^|; )mark=([^;]*)/) || [])[1] || '';
  const kinds = {
    cookie: [cookie, async () => { document.cookie = 'mark=' + mark + '; max-age=3600; path=/'; }],
    local: [() => localStorage.getItem('mark') || '', async () => localStorage.setItem('mark', mark)],
    session: [() => sessionStorage.getItem('mark') || '', async () => sessionStorage.setItem('mark', mark)],
    indexeddb: [async () => (await request('readonly', s => s.get('mark'))) || '',
                async () => request('readwrite', s => s.put(mark, 'mark'))],
    cachestorage: [cached, async () => cache.put('/mark', new Response(mark))],
  };
  const report = {};
  for (const [kind, [read, write]] of Object.entries(kinds)) {
    report['before_' + kind] = await read();
    await write();
    report['works_' + kind] = String((await read()) === mark);
  }
  fetch('/report?' + new URLSearchParams(report));
})().catch(e => fetch('/report?error=' + encodeURIComponent(e)));
</script></body></html>"""
KINDS = ("cookie", "local", "session", "indexeddb", "cachestorage")
GIF = b"GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;"
SANDBOX_OFF = "pages run without a sandbox"


def files_under(*roots):
    """Every file, folder and link under the roots, as paths."""
    found = set()
    for root in roots:
        for folder, dirs, files in os.walk(root):
            found.update(os.path.join(folder, name) for name in dirs + files)
    return found


def private_runtime_folders():
    """The runtime folders a copy started without a desktop session makes for itself."""
    return {n for n in os.listdir(tempfile.gettempdir()) if n.startswith("vorlindy-runtime-")}


def takes_over(pid, signal_number):
    """Whether the process has installed a handler for the signal (SigCgt)."""
    try:
        with open(f"/proc/{pid}/status") as f:
            caught = next(int(line.split()[1], 16) for line in f if line.startswith("SigCgt:"))
    except (OSError, StopIteration):
        return False
    return bool(caught & (1 << (signal_number - 1)))


class NothingLeftBehindCase(h.ProgramTestCase):
    def setUp(self):
        super().setUp()
        self.server = h.PageServer()
        self.addCleanup(self.server.close)

    def load(self, window, path):
        """Types the address of path into the window's address box, once the
        window is at its place and active: a second copy opens where the first
        is, and a click before it is there lands on the first."""
        h.wait_until(lambda: h.outer_rect(window) == MAIN_WINDOW, 5, what="the window at its place")
        h.activate(window)
        h.replace_text_in(window, ADDRESS_BOX, self.server.url(path))


class TerminationSignalTest(NothingLeftBehindCase):
    SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)

    def end_by(self, program, number):
        """Sends the signal twice, the second while the program ends; returns
        the seconds from the first to the exit."""
        engine = h.engine_processes(program.pid)
        sent = time.monotonic()
        os.kill(program.pid, number)
        time.sleep(0.02)
        if program.running():
            os.kill(program.pid, number)
        self.assertEqual(program.wait_exit(10), 0, program.stderr_text())
        took = time.monotonic() - sent
        h.wait_until(lambda: not any(h.process_alive(p) for p in engine), 5,
                     what="the web engine's processes to end")
        self.assertEqual(h.find_windows(pid=program.pid), [])
        return took

    def states(self):
        """(name, set-up) pairs; each set-up starts a copy, brings it into its
        state and returns it."""

        def idle(**kwargs):
            program = self.start("product", **kwargs)
            program.wait_window()
            time.sleep(1.5)  # past the first tick
            return program

        def loading(**kwargs):
            self.server.set_page("/slow", h.Page("<p>slow</p>", delay=30))
            program = self.start("product", **kwargs)
            self.load(program.wait_window(), "/slow")
            self.server.wait_for_count("/slow", 1, timeout=10)
            return program

        def hung(**kwargs):
            self.server.set_page("/hang", h.Page(HANG))
            program = self.start("product", **kwargs)
            self.load(program.wait_window(), "/hang")
            # The next tick's load goes to the busy page process, which never answers.
            first = self.server.wait_for_count("/hang", 1, timeout=10)[-1]
            time.sleep(max(0.0, (first + 1500 * MS - time.monotonic_ns()) / 1e9))
            return program

        sound = None

        def music_playing(**kwargs):
            nonlocal sound
            if sound is None:  # one server serves every copy
                sound = h.PacedSoundServer()
                self.addCleanup(sound.close)
            program = self.start("product", sound=None, extra_env=sound.program_env())
            program.wait_window()
            time.sleep(2.0)  # well inside the 12.8 s clip
            return program

        return (("idle", idle), ("loading", loading), ("hung", hung), ("music", music_playing))

    def test_each_signal_in_each_state_ends_the_program_with_0_within_1_s(self):
        for state, bring_into in self.states():
            for number in self.SIGNALS:
                with self.subTest(state=state, signal=number.name):
                    program = bring_into()
                    took = self.end_by(program, number)
                    print(f"{state}, {number.name}: exit {took * 1000:.0f} ms after the signal")
                    self.assertLess(took, 1.0)

    def test_a_signal_during_start_up_ends_it_cleanly(self):
        for number in self.SIGNALS:
            with self.subTest(signal=number.name):
                program = self.start("product")
                # Sent as soon as the program has taken the signal over, before
                # its window is there.
                h.wait_until(lambda: takes_over(program.pid, number), 5, interval=0.001,
                             what="the program to take the signal over")
                shown_before = bool(program.windows())
                os.kill(program.pid, number)
                self.assertEqual(program.wait_exit(10), 0, program.stderr_text())
                self.assertFalse(shown_before, "the signal came before the window")
                self.assertEqual(h.engine_processes(program.pid), [])


class StorageTest(NothingLeftBehindCase):
    def setUp(self):
        super().setUp()
        self.server.set_page("/picture.gif", h.Page(GIF, content_type="image/gif",
                                                     headers={"Cache-Control": "max-age=86400"}))
        page = h.Page(STORAGE_PAGE, headers={"Strict-Transport-Security": "max-age=86400"})
        for copy in ("first", "second"):
            self.server.set_page(f"/store/{copy}", page)

    def reports(self, after=0):
        """The storage reports from the pages so far, as dicts, from number after on."""
        found = [dict(urllib.parse.parse_qsl(q, keep_blank_values=True)) for q in self.server.queries("/report")][after:]
        for report in found:
            self.assertNotIn("error", report)
        return found

    def wait_report(self, count):
        self.server.wait_for_count("/report", count, timeout=10)
        return self.reports()[count - 1]

    def test_storage_works_in_memory_writes_no_file_and_is_not_shared(self):
        with tempfile.TemporaryDirectory() as root:
            # One user, two copies: the same home and the same folders of a desktop.
            env = {"HOME": os.path.join(root, "home")}
            for variable, name in (("XDG_CACHE_HOME", "cache"), ("XDG_DATA_HOME", "data"),
                                   ("XDG_CONFIG_HOME", "config"), ("XDG_STATE_HOME", "state")):
                env[variable] = os.path.join(root, name)
            for folder in env.values():
                os.mkdir(folder)
            before = files_under(root)
            runtime_before = private_runtime_folders()

            first = self.start("product", extra_env=env)
            first_window = first.wait_window()
            self.load(first_window, "/store/first")
            report = self.wait_report(1)
            for kind in KINDS:
                self.assertEqual(report["works_" + kind], "true", f"{kind} stores and reads back")
                self.assertEqual(report["before_" + kind], "", f"{kind} starts empty")
            # The next load of the same page finds what the last one stored
            # (session storage is the tab's, and the tab stays). The engine
            # keeps an origin's Cache Storage in memory only while a page of
            # the origin is open, so a reload finds that one empty.
            again = self.wait_report(2)
            for kind in KINDS[:-1]:
                self.assertEqual(again["before_" + kind], "first", f"{kind} keeps its data while the program runs")

            # A second copy beside the first, same origin: it starts empty.
            second = self.start("product", extra_env=env)
            second_window = second.wait_window()
            seen = self.server.count("/report")
            self.load(second_window, "/store/second")
            self.server.wait_for_count("/store/second", 1, timeout=10)
            theirs = h.wait_until(
                lambda: [r for r in self.reports(seen) if r["before_local"] != "first"], 10,
                what="the second copy's report")[0]
            for kind in KINDS:
                self.assertEqual(theirs["before_" + kind], "", f"{kind} is not shared with the first copy")

            self.assertGreaterEqual(self.server.count("/picture.gif"), 1)
            for program, window in ((second, second_window), (first, first_window)):
                h.close_by_window_manager(window)
                self.assertEqual(program.wait_exit(10), 0)
            self.assertEqual(files_under(root) - before, set(), "files written by the program")
            self.assertEqual(private_runtime_folders() - runtime_before, set(),
                             "the private runtime folders are removed")

    def test_in_a_desktop_session_the_runtime_folder_keeps_no_sandbox_records(self):
        with tempfile.TemporaryDirectory() as runtime:
            os.chmod(runtime, 0o700)
            program = self.start("product", extra_env={"XDG_RUNTIME_DIR": runtime})
            window = program.wait_window()
            self.load(window, "/store/first")
            self.wait_report(1)
            records = os.path.join(runtime, ".flatpak")
            self.assertTrue(os.listdir(records), "the engine records its sandboxed processes while they run")
            h.close_by_window_manager(window)
            self.assertEqual(program.wait_exit(10), 0)
            self.assertEqual(os.listdir(records), [])
            self.assertEqual(files_under(program.home) - {program.home}, set())


class SandboxTest(NothingLeftBehindCase):
    def page_process(self, program):
        return h.wait_until(lambda: (h.page_processes(program.pid) or [None])[0], 10, what="a page process")

    def test_pages_run_in_a_namespace_of_their_own_without_the_home_folder(self):
        program = self.start("product")
        with open(os.path.join(program.home, "private.txt"), "w") as f:
            f.write("the user's own")
        window = program.wait_window()
        self.load(window, "/page")
        self.server.wait_for_count("/page", 1, timeout=10)
        page = self.page_process(program)
        mine = os.readlink(f"/proc/{program.pid}/ns/mnt")
        self.assertNotEqual(os.readlink(f"/proc/{page}/ns/mnt"), mine)
        inside = f"/proc/{page}/root"
        self.assertTrue(os.path.isdir(os.path.join(inside, "usr")), "the page's root is readable from here")
        self.assertFalse(os.path.exists(inside + os.path.join(program.home, "private.txt")))
        self.assertNotIn(SANDBOX_OFF, program.stderr_text())
        h.close_by_window_manager(window)
        self.assertEqual(program.wait_exit(10), 0)

    def test_without_a_working_sandbox_pages_run_unsandboxed_and_it_is_said_once(self):
        if os.geteuid() != 0:
            self.skipTest("taking the sandbox's needs away needs a mount namespace (root)")
        # What the sandbox needs, taken away in the program's mount namespace.
        cases = {
            "no launcher": "mount --bind /dev/null /usr/bin/bwrap",
            "no /sys": "mount -t tmpfs none /sys",
        }
        for case, take_away in cases.items():
            with self.subTest(case=case):
                wrapper = ("unshare", "--mount", "--propagation", "private", "sh", "-c",
                           take_away + ' && exec "$0"')
                program = self.start("product", wrapper=wrapper)
                window = program.wait_window()
                self.load(window, "/page")
                self.server.wait_for_count("/page", self.server.count("/page") + 3, timeout=10)
                page = self.page_process(program)
                self.assertEqual(os.readlink(f"/proc/{page}/ns/mnt"), os.readlink(f"/proc/{program.pid}/ns/mnt"))
                self.assertEqual(program.stderr_text().count(SANDBOX_OFF), 1, program.stderr_text())
                h.close_by_window_manager(window)
                self.assertEqual(program.wait_exit(10), 0)

if __name__ == "__main__":
    h.main()
