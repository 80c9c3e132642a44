"""Pages that would stop the refreshing for good, and the pane's way back:
a script that never returns, a page that allocates without end (busy or
responsive), a response served as an attachment, a self-signed certificate,
a killed page process, a page that navigates away, a pop-up and a server
that stalls. Each case asserts that the loads resume within their bound,
that nothing is written and that no web-engine process outlives the program.

Run: python3 tests/app/test_engine_recovery.py --build <build directory>
"""

import os
import signal
import ssl
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import vorlindy_harness as h  # noqa: E402
import window_design  # noqa: E402

DESIGN = window_design.main_window()
ADDRESS_BOX = DESIGN.control("编辑框1").rect
INTERVAL_BOX = DESIGN.control("编辑框2").rect
START_BUTTON = DESIGN.control("按钮1").rect
MS = 1_000_000  # ns

HANG = "<!doctype html><html><body><p>hung</p><script>for(;;){}</script></body></html>"
# A normal page tells the server that it has been loaded.
LOADED = "<!doctype html><html><body><p>{name}</p><script>fetch('/loaded/{name}')</script></body></html>"


def loaded_page(name):
    return LOADED.format(name=name)


class EngineTestCase(h.ProgramTestCase):
    def setUp(self):
        super().setUp()
        self.server = h.PageServer()
        self.addCleanup(self.server.close)

    def open_program(self, period_ms=None, kind="product", **kwargs):
        program = self.start(kind, **kwargs)
        window = program.wait_window()
        if period_ms is not None:
            h.replace_text_in(window, INTERVAL_BOX, str(period_ms))
            h.click_control(window, START_BUTTON)
        return program, window

    def type_address(self, window, path):
        h.replace_text_in(window, ADDRESS_BOX, self.server.url(path))

    def loaded_after(self, name, t_ns, timeout):
        """Time of the first load report of page name after t_ns."""
        path = f"/loaded/{name}"
        return h.wait_until(
            lambda: next((t for t in self.server.times(path) if t > t_ns), None), timeout, what=f"{name} loaded"
        )

    def close_and_check_no_engine_left(self, program, window, by_signal=None):
        """Closes the window (or sends the program by_signal) and checks that
        it ends with 0 and that every web-engine process ends with it."""
        engine = h.engine_processes(program.pid)
        self.assertTrue(engine, "the web engine runs in processes of its own")
        if by_signal is None:
            h.close_by_window_manager(window)
        else:
            os.kill(program.pid, by_signal)
        self.assertEqual(program.wait_exit(10), 0)
        h.wait_until(lambda: not any(h.process_alive(p) for p in engine), 10, what="the engine's processes to end")


# How long the program lets a page process leave a question unanswered.
ANSWER_LIMIT_MS = 3000


def spinning_page_process(pid):
    """The page process that runs a script that never returns: the one that
    uses the most CPU time over a short look."""
    before = {p: h.cpu_seconds([p]) for p in h.page_processes(pid)}
    time.sleep(0.3)
    gained = {p: h.cpu_seconds([p]) - t for p, t in before.items() if h.process_alive(p)}
    return max(gained, key=gained.get)


class HungPageTest(EngineTestCase):
    def reload_after_a_kill(self, program, name):
        """How long the pane takes, in this run, to load page name again in a
        fresh page process after the one showing it was killed (ns)."""
        [shown] = h.page_processes(program.pid)
        os.kill(shown, signal.SIGKILL)
        killed = time.monotonic_ns()
        return self.loaded_after(name, killed, timeout=10) - killed

    def test_a_hung_page_is_ended_after_the_limit_and_loaded_again(self):
        for period in (1000, 100):
            with self.subTest(period=period):
                # The first answer hangs its page process; later answers are normal.
                name = f"flaky-{period}"
                self.server.set_page(f"/{name}", h.Page(lambda n, name=name: HANG if n == 1 else loaded_page(name)))
                self.server.set_page(f"/before-{period}", h.Page(loaded_page(f"before-{period}")))
                program, window = self.open_program(period)
                self.type_address(window, f"/before-{period}")
                self.loaded_after(f"before-{period}", 0, timeout=10)
                # The same restart in a fresh page process, measured in this run:
                # a busy machine makes it slower, not the program.
                restart_here = self.reload_after_a_kill(program, f"before-{period}")
                self.type_address(window, f"/{name}")
                hang = self.server.wait_for_count(f"/{name}", 1, timeout=5)[0]
                hung = spinning_page_process(program.pid)
                h.wait_until(lambda: not h.process_alive(hung), 10, interval=0.01, what="the hung page process to end")
                ended = time.monotonic_ns()
                recovered = self.loaded_after(name, hang, timeout=10)
                print(f"period {period} ms: hang -> process ended {(ended - hang) / MS:.0f} ms -> "
                      f"loaded again {(recovered - ended) / MS:.0f} ms later "
                      f"(after a kill in this run: {restart_here / MS:.0f} ms); in all {(recovered - hang) / MS:.0f} ms")
                # The first tick after the page hung asks its process, which is
                # ended once the question has waited the limit; a late tick or
                # timer on a busy machine gets a second to spare.
                self.assertLess(ended - hang, (period + ANSWER_LIMIT_MS + 1000) * MS)
                self.assertLess(recovered - ended, max(2000 * MS, 2 * restart_here))
                self.close_and_check_no_engine_left(program, window)

    def test_a_page_process_that_answers_is_never_ended(self):
        # Navigations the page process takes up answer for it. A javascript:
        # address is not one: it runs in the shown page without a navigation,
        # so the program has to ask, and a process that answers stays.
        self.server.set_page("/steady", h.Page(loaded_page("steady")))
        program, window = self.open_program()
        self.type_address(window, "/steady")
        self.loaded_after("steady", 0, timeout=10)
        [process] = h.page_processes(program.pid)
        h.replace_text_in(window, ADDRESS_BOX, "javascript:void(document.title = 'x')")
        time.sleep((ANSWER_LIMIT_MS + 1500) / 1000)
        self.assertEqual(h.page_processes(program.pid), [process], "a page process that answers was ended")
        typed = time.monotonic_ns()
        self.type_address(window, "/steady")
        self.loaded_after("steady", typed, timeout=5)
        self.assertEqual(h.page_processes(program.pid), [process])

    def test_another_address_is_loaded_after_a_page_that_never_returns(self):
        self.server.set_page("/hang", h.Page(HANG))
        self.server.set_page("/after", h.Page(loaded_page("after")))
        program, window = self.open_program()
        self.type_address(window, "/hang")
        hang = self.server.wait_for_count("/hang", 1, timeout=5)[0]
        self.type_address(window, "/after")
        loaded = self.loaded_after("after", hang, timeout=10)
        print(f"hang -> other address loaded {(loaded - hang) / MS:.0f} ms")
        self.assertLess(loaded - hang, 6000 * MS)
        # The hung page process was ended, not left beside the new one.
        self.close_and_check_no_engine_left(program, window)

    def test_a_hung_page_process_ends_with_the_program(self):
        self.server.set_page("/hang", h.Page(HANG))
        for by_signal in (None, signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=by_signal):
                program, window = self.open_program()
                self.type_address(window, "/hang")
                hang = self.server.wait_for_count("/hang", self.server.count("/hang") + 1, timeout=5)[-1]
                # Closed after the next tick has sent the hung process a load it
                # never answers, and before the hang is noticed (some 3 s later).
                time.sleep(max(0.0, (hang + 1500 * MS - time.monotonic_ns()) / 1e9))
                self.close_and_check_no_engine_left(program, window, by_signal)


# A page that allocates in a loop that never returns: unresponsive and growing.
BUSY_ALLOCATOR = ("<!doctype html><html><body><script>const keep = [];"
                  "for (let i = 0; ; i++) keep.push(new Array(1e6).fill(i));</script></body></html>")
# A page that stays responsive while it keeps allocating.
RESPONSIVE_LEAK = ("<!doctype html><html><body><script>const keep = [];"
                   "setInterval(() => { for (let i = 0; i < 20; i++) keep.push(new Array(1e6).fill(i)); }, 50);"
                   "fetch('/loaded/leak');</script></body></html>")


class MemoryBoundTest(EngineTestCase):
    def test_a_page_process_is_ended_below_the_limit_and_the_page_loaded_afresh(self):
        limit = h.web_process_memory_limit()
        for name, body in (("busy", BUSY_ALLOCATOR), ("leak", RESPONSIVE_LEAK)):
            with self.subTest(page=name):
                self.server.set_page(f"/{name}", h.Page(body))
                program, window = self.open_program()
                watch = h.MemoryWatch(program.pid)
                try:
                    self.type_address(window, f"/{name}")
                    self.server.wait_for_count(f"/{name}", 1, timeout=5)
                    # A long period: the page grows undisturbed by the ticks.
                    h.replace_text_in(window, INTERVAL_BOX, "60000")
                    h.click_control(window, START_BUTTON)
                    first = h.wait_until(lambda: watch.peak and min(watch.peak), 5, what="a page process")
                    h.wait_until(lambda: not h.process_alive(first), 30, what="the growing page process to end")
                    ended = time.monotonic_ns()
                    # The pane goes back to the page at once, in a fresh process.
                    again = self.server.wait_for_count(f"/{name}", 2, timeout=5)[1]
                    print(f"{name}: peak {watch.largest() / 2**20:.0f} MiB of {limit / 2**20:.0f} MiB, "
                          f"loaded again {(again - ended) / MS:.0f} ms after the end")
                finally:
                    watch.stop()
                self.assertLess(watch.largest(), limit)
                self.assertLess(again - ended, 2000 * MS)
                self.close_and_check_no_engine_left(program, window)


def names_under(root):
    found = []
    for folder, _, files in os.walk(root):
        found.extend(os.path.join(folder, f) for f in files)
    return found


class DownloadTest(EngineTestCase):
    def test_nothing_is_saved_and_every_tick_asks_again(self):
        attachment = {"Content-Disposition": 'attachment; filename="report.bin"'}
        self.server.set_page("/report.bin", h.Page(b"\x00report" * 1000, content_type="application/octet-stream",
                                                   headers=attachment))
        self.server.set_page("/report.html", h.Page("<p>report</p>", headers=attachment))
        self.server.set_page("/report.zzz", h.Page(b"report", content_type="application/x-report"))
        # A page that starts a download itself, through a link.
        self.server.set_page("/link", h.Page("<a id=a href='/report.bin' download='saved-report.bin'>x</a>"
                                             "<script>document.getElementById('a').click()</script>"))
        program, window = self.open_program()
        for path in ("/report.bin", "/report.html", "/report.zzz", "/link"):
            with self.subTest(path=path):
                self.type_address(window, path)
                self.server.wait_for_count(path, 1, timeout=5)
                # The ticks keep asking: refusing a response stops nothing.
                self.server.wait_for_count(path, 4, timeout=10)
        saved = [f for f in names_under(program.home) + names_under(program.cwd)
                 if "report" in os.path.basename(f) or f.endswith((".wkdownload", ".download"))]
        self.assertEqual(saved, [])
        self.assertEqual(program.windows(), [window])
        self.close_and_check_no_engine_left(program, window)


class TlsServer:
    """A TLS server on 127.0.0.1 with a self-signed certificate made with
    openssl. It counts the connections the browser opens and the requests it
    would have served had the browser trusted it."""

    def __init__(self, folder):
        cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                        "-subj", "/CN=127.0.0.1", "-keyout", key, "-out", cert],
                       check=True, capture_output=True, timeout=60)
        self._context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self._context.load_cert_chain(cert, key)
        self._listener = socket.create_server(("127.0.0.1", 0))
        self.connections = 0
        self.requests = 0
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    @property
    def url(self):
        return f"https://127.0.0.1:{self._listener.getsockname()[1]}/secure"

    def _serve(self):
        while True:
            try:
                conn, _ = self._listener.accept()
            except OSError:
                return
            self.connections += 1
            threading.Thread(target=self._answer, args=(conn,), daemon=True).start()

    def _answer(self, conn):
        conn.settimeout(5)
        try:
            with self._context.wrap_socket(conn, server_side=True) as tls:
                if tls.recv(4096).startswith(b"GET"):
                    self.requests += 1
                    tls.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<p>secret</p>")
        except (OSError, ssl.SSLError):
            pass  # the browser refused the certificate

    def close(self):
        self._listener.close()


class MisbehavingPageTest(EngineTestCase):
    def test_an_untrusted_certificate_serves_nothing_shows_nothing_and_is_tried_every_tick(self):
        folder = tempfile.mkdtemp(prefix="vorlindy-tls-")
        tls = TlsServer(folder)
        self.addCleanup(tls.close)
        program, window = self.open_program()
        windows_before = set(h.top_level_windows())
        h.replace_text_in(window, ADDRESS_BOX, tls.url)
        h.wait_until(lambda: tls.connections >= 4, 8, what="four connection attempts, one a tick")
        self.assertEqual(tls.requests, 0, "a page was served over the untrusted connection")
        self.assertEqual(set(h.top_level_windows()) - windows_before, set(), "a window opened")
        self.close_and_check_no_engine_left(program, window)

    def test_after_the_page_process_is_killed_the_page_is_loaded_again(self):
        self.server.set_page("/page", h.Page(loaded_page("page")))
        program, window = self.open_program()
        self.type_address(window, "/page")
        self.server.wait_for_count("/loaded/page", 1, timeout=5)
        for round in range(2):
            with self.subTest(round=round):
                [victim] = h.page_processes(program.pid)
                os.kill(victim, signal.SIGKILL)
                killed = time.monotonic_ns()
                loaded = self.loaded_after("page", killed, timeout=5)
                self.assertLess(loaded - killed, 2500 * MS)
                h.wait_until(lambda: h.page_processes(program.pid) not in ([], [victim]), 5,
                             what="a fresh page process")
        self.close_and_check_no_engine_left(program, window)

    def test_a_page_that_navigates_away_is_brought_back_by_the_next_tick(self):
        self.server.set_page("/home", h.Page("<p>home</p><script>location.replace('/elsewhere')</script>"))
        program, window = self.open_program()
        self.type_address(window, "/home")
        self.server.wait_for_count("/home", 1, timeout=5)
        self.server.wait_for_count("/home", 4, timeout=6)
        self.assertGreaterEqual(self.server.count("/elsewhere"), 3, "the page did navigate away each time")
        self.close_and_check_no_engine_left(program, window)

    def test_a_pop_up_opens_nothing(self):
        self.server.set_page("/opener", h.Page(
            "<p>opener</p><script>window.open('/popup', '_blank', 'width=200,height=200');"
            "fetch('/loaded/opener')</script>"))
        program, window = self.open_program()
        windows_before = set(h.top_level_windows())
        self.type_address(window, "/opener")
        self.server.wait_for_count("/loaded/opener", 3, timeout=6)
        self.assertEqual(set(h.top_level_windows()) - windows_before, set(), "a window opened")
        self.assertEqual(program.windows(), [window])
        self.close_and_check_no_engine_left(program, window)

    def test_a_stalled_server_is_loaded_again_once_it_answers(self):
        self.server.set_page("/page", h.Page(loaded_page("page")))
        program, window = self.open_program()
        self.type_address(window, "/page")
        self.server.wait_for_count("/loaded/page", 1, timeout=5)
        stall = 4.0
        self.server.hold(stall)
        stalled = time.monotonic_ns()
        answering = stalled + int(stall * 1e9)
        # Every tick asks again meanwhile, and the page comes back soon after.
        loaded = self.loaded_after("page", answering, timeout=stall + 5)
        self.assertLess(loaded - answering, 2500 * MS)
        self.assertGreaterEqual(h.count_between(self.server.times("/page"), stalled, answering), 3)
        self.close_and_check_no_engine_left(program, window)


if __name__ == "__main__":
    h.main()
