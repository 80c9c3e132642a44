"""Every tick shows the page as the server has it now: the document and each
of its parts are asked of the server again at every tick, whatever caching
headers the server sends, a part the server answers 304 is not downloaded
again, and the pane never shows a blank page between two loads. Pages are
told the user's languages as valid language tags.

The pages come from a loopback server that counts requests per path; tick
times come from the watch log of the test build.

Run: python3 tests/app/test_page_freshness.py --build <build directory>
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import vorlindy_harness as h  # noqa: E402
import window_design  # noqa: E402

DESIGN = window_design.main_window()
ADDRESS_BOX = DESIGN.control("编辑框1").rect
INTERVAL_BOX = DESIGN.control("编辑框2").rect
START_BUTTON = DESIGN.control("按钮1").rect
PANE = DESIGN.control("超文本浏览框1").rect

PERIOD_MS = 500
DAY = "public, max-age=86400"
HOUR = "public, max-age=3600"
LAST_MODIFIED = "Mon, 01 Jan 2024 00:00:00 GMT"
# A 1 x 1 PNG.
PNG = bytes.fromhex(
    "89504e470d0a1a0a0000000d4948445200000001000000010806000000"
    "1f15c4890000000d4944415478da63f8ffff3f0005fe02fea7d6a4c600"
    "00000049454e44ae426082"
)


def html(body, head=""):
    return f"<!doctype html><html><head>{head}</head><body>{body}</body></html>"


def still(path):
    """A picture that caches may keep for an hour, revalidated by date."""
    return path, h.Page(PNG, content_type="image/png", headers={"Cache-Control": HOUR, "Last-Modified": LAST_MODIFIED})


def day_page(body, head="", **headers):
    return h.Page(html(body, head), headers={"Cache-Control": DAY, **headers})


class FreshnessTest(h.ProgramTestCase):
    """One program for all cases, ticking every PERIOD_MS; each case types its
    address, lets two ticks pass, then counts the requests of the next ticks."""

    MEASURED_TICKS = 5

    def setUp(self):
        super().setUp()
        self.server = h.PageServer()
        self.addCleanup(self.server.close)
        self.program = self.start("watched")
        self.window = self.program.wait_window()
        h.replace_text_in(self.window, INTERVAL_BOX, str(PERIOD_MS))
        h.click_control(self.window, START_BUTTON)

    def ticks_ns(self):
        return [t * 1000 for t, _, _ in self.program.logged("handler", "OnRefreshTick")]

    def wait_ticks_after(self, t_ns, n):
        """The first n ticks after t_ns (ns), once they have all come."""
        return h.wait_until(
            lambda: (lambda later: later[:n] if len(later) >= n else None)([t for t in self.ticks_ns() if t > t_ns]),
            n * PERIOD_MS / 1000 + 5,
            what=f"{n} ticks",
        )

    def measure(self, address, paths):
        """Types address, lets the first two ticks after it pass, and returns (ticks, {path: [requests]}) for the following
        MEASURED_TICKS ticks: the requests from the first measured tick up to
        the tick after the last, one period later."""
        h.replace_text_in(self.window, ADDRESS_BOX, address)
        typed = time.monotonic_ns()
        ticks = self.wait_ticks_after(typed, 3 + self.MEASURED_TICKS)[2:]
        start, end = ticks[0], ticks[-1]
        measured = ticks[:-1]
        # The last measured tick's parts may still be on their way.
        time.sleep(0.2)
        found = {p: [r for r in self.server.requests(p) if start <= r.time_ns < end] for p in paths}
        return measured, found

    def assertOnePerTick(self, ticks, found):
        counts = {p: len(r) for p, r in found.items()}
        for path, requests in found.items():
            # At most one request a tick; a loaded machine may push the last
            # one past the end of the window. On failure: where the ticks
            # sent the pane and what the server was asked for.
            self.assertIn(len(requests), (len(ticks) - 1, len(ticks)),
                          f"{path}: {counts} in {len(ticks)} ticks; the pane was sent to "
                          f"{sorted({e[2] for e in self.program.logged('navigate') if e[0] * 1000 >= ticks[0]})}, "
                          f"the server was asked for {self.server.paths()}")

    def set_pages(self, *pages):
        for path, page in pages:
            self.server.set_page(path, page)

    def test_the_document_and_every_part_are_asked_at_every_tick(self):
        s = self.server
        cases = [
            # (name, address path, pages, paths that must be asked every tick, paths never asked)
            (
                "a changing page with a picture, a script and a style sheet that caches may keep",
                "/status",
                [
                    ("/status", h.Page(html(
                        "<img src=/camera.png><script src=/app.js></script>",
                        "<link rel=stylesheet href=/look.css>"))),
                    still("/camera.png"),
                    ("/app.js", h.Page("var shown = 1;", content_type="text/javascript",
                                       headers={"Cache-Control": HOUR, "ETag": '"app-1"'})),
                    ("/look.css", h.Page("body { color: #123 }", content_type="text/css",
                                         headers={"Cache-Control": HOUR, "ETag": '"look-1"'})),
                ],
                ["/status", "/camera.png", "/app.js", "/look.css"],
                [],
            ),
            (
                "a day-long page that moves to a fragment of itself",
                "/dashboard",
                [("/dashboard", day_page("<script>history.replaceState(null, '', '#view')</script><img src=/tile.png>")),
                 still("/tile.png")],
                ["/dashboard", "/tile.png"],
                [],
            ),
            (
                "a day-long page that gives itself another path",
                "/board",
                # The page also takes away what its own scripts would rewrite
                # its address with.
                [("/board", day_page("<script>history.pushState({}, '', '/board/overview');"
                                     " history.replaceState = history.pushState = () => {}; URL = null;</script>board"))],
                ["/board"],
                ["/board/overview"],
            ),
            (
                "an address that redirects to a day-long page",
                "/latest",
                [("/latest", h.Page("", status=302, headers={"Location": s.url("/day-page")})),
                 ("/day-page", day_page("<img src=/day.png>")), still("/day.png")],
                ["/latest", "/day-page", "/day.png"],
                [],
            ),
            (
                "an address that redirects to another origin",
                "/elsewhere",
                [("/elsewhere", h.Page("", status=302, headers={
                    "Location": f"http://localhost:{s.port}/other-origin"})),
                 ("/other-origin", day_page("<img src=/other.png>")), still("/other.png")],
                ["/elsewhere", "/other-origin", "/other.png"],
                [],
            ),
            (
                "a day-long page with an ETag",
                "/tagged",
                [("/tagged", day_page("tagged", ETag='"tag-1"'))],
                ["/tagged"],
                [],
            ),
            (
                "a day-long page with a day-long frame and a picture",
                "/framed",
                [("/framed", day_page("<iframe src=/frame></iframe><img src=/outer.png>")),
                 ("/frame", day_page("<img src=/inner.png>")), still("/outer.png"), still("/inner.png")],
                ["/framed", "/frame", "/outer.png", "/inner.png"],
                [],
            ),
            (
                # Frames with no document to ask for, one of them added by
                # the page's script once the page has loaded.
                "a day-long page with a srcdoc frame and one its script adds later",
                "/inline-frames",
                [("/inline-frames", day_page(
                    "<iframe srcdoc='<img src=/srcdoc.png>'></iframe><script>addEventListener('load', () =>"
                    " setTimeout(() => { const f = document.createElement('iframe');"
                    " f.srcdoc = '<img src=/late.png>'; document.body.append(f); }, 100))</script>")),
                 still("/srcdoc.png"), still("/late.png")],
                ["/inline-frames", "/srcdoc.png", "/late.png"],
                [],
            ),
        ]
        for name, address, pages, every_tick, never in cases:
            with self.subTest(name):
                self.set_pages(*pages)
                ticks, found = self.measure(s.url(address), every_tick + never)
                print(f"\n  {name}: " + ", ".join(
                    f"{p} {len(r)} ({sum(x.status == 304 for x in r)}x304)" for p, r in found.items())
                    + f" in {len(ticks)} ticks", file=sys.stderr)
                self.assertOnePerTick(ticks, {p: found[p] for p in every_tick})
                for path in never:
                    self.assertEqual(found[path], [], f"{path} is an address the page gave itself")
        self.assertTrue(self.program.running())

    def test_a_part_answered_304_is_not_downloaded_again(self):
        s = self.server
        self.set_pages(("/watched", h.Page(html("<img src=/cam.png><script src=/big.js></script>"))),
                       still("/cam.png"),
                       ("/big.js", h.Page("var x = 1;", content_type="text/javascript",
                                          headers={"Cache-Control": HOUR, "ETag": '"big-1"'})))
        ticks, found = self.measure(s.url("/watched"), ["/cam.png", "/big.js"])
        self.assertOnePerTick(ticks, found)
        for path, requests in found.items():
            with self.subTest(path):
                self.assertTrue(all(r.conditional for r in requests), f"{path}: every request asks whether it changed")
                self.assertTrue(all(r.status == 304 for r in requests), f"{path}: answered 304, never sent again")
        # Over the whole run, each part was sent in full once.
        for path in ("/cam.png", "/big.js"):
            self.assertEqual(sum(r.status == 200 for r in s.requests(path)), 1, path)

    def test_a_local_page_shows_its_picture_as_the_file_is_now(self):
        # A file page's picture is read again at every tick: the page reports
        # the picture's width to the loopback server each time it loads.
        folder = tempfile.mkdtemp(prefix="vorlindy-page-")
        self.addCleanup(shutil.rmtree, folder, True)
        report = self.server.url("/width")
        with open(os.path.join(folder, "page.html"), "w") as f:
            f.write(html(f"<img src=picture.svg onload=\"fetch('{report}?' + this.naturalWidth)\">"))

        def draw(width):
            with open(os.path.join(folder, "picture.svg"), "w") as f:
                f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="10"></svg>')

        draw(10)
        h.replace_text_in(self.window, ADDRESS_BOX, os.path.join(folder, "page.html"))
        h.wait_until(lambda: "10" in self.server.queries("/width"), 5, what="the first picture")
        draw(20)
        changed = time.monotonic_ns()
        ticks = self.wait_ticks_after(changed, 3)
        time.sleep(0.2)
        after = [q for r, q in zip(self.server.requests("/width"), self.server.queries("/width"))
                 if r.time_ns > ticks[0]]
        self.assertTrue(after, "the page was loaded again")
        self.assertEqual(set(after), {"20"}, "every load after the change shows the new picture")

    def test_a_page_that_posted_a_form_is_not_posted_again(self):
        # The page posts a form once (its session storage remembers); the
        # pane's next ticks ask for the address, never post the form again.
        s = self.server
        self.set_pages(
            ("/form", h.Page(html(
                "<form id=f method=post action=/posted><input name=a value=1></form>"
                "<script>if (!sessionStorage.posted) { sessionStorage.posted = 1; f.submit(); }</script>"))),
            ("/posted", h.Page(html("posted"))),
        )
        ticks, found = self.measure(s.url("/form"), ["/form", "/posted"])
        self.assertOnePerTick(ticks, {"/form": found["/form"]})
        posts = [r for r in s.requests("/posted") if r.method == "POST"]
        self.assertEqual(len(posts), 1, "the form was posted once, by the page")
        self.assertEqual([r.method for r in found["/form"]], ["GET"] * len(found["/form"]))


class NoBlankBetweenLoadsTest(h.ProgramTestCase):
    """The pane keeps showing the last page until the next one has painted."""

    COLOUR = (0x33, 0x66, 0xCC)

    def test_no_sampled_frame_of_the_pane_is_blank(self):
        server = h.PageServer()
        self.addCleanup(server.close)
        server.set_page("/blue", h.Page(html("<p>blue</p>", "<style>html { background: #3366cc }</style>"),
                                        headers={"Cache-Control": DAY}))
        program = self.start("product")
        window = program.wait_window()
        h.replace_text_in(window, ADDRESS_BOX, server.url("/blue"))
        # Inside the pane, clear of its edges and of the page's text.
        pane = h.on_screen(window, PANE)
        probe = h.Rect(pane.x + 150, pane.y + 60, 100, 60)
        for period in (1000, 100):
            with self.subTest(period=period):
                h.replace_text_in(window, INTERVAL_BOX, str(period))
                h.click_control(window, START_BUTTON)
                h.wait_until(lambda: h.screenshot().count_colour(probe, self.COLOUR, tolerance=8) == 100 * 60,
                             10, what="the page painted")
                before = server.count("/blue")
                samples, blank = 0, 0
                deadline = time.monotonic() + 6
                while time.monotonic() < deadline:
                    shot = h.screenshot()
                    samples += 1
                    if shot.count_colour(probe, self.COLOUR, tolerance=8) < 100 * 60:
                        blank += 1
                loads = server.count("/blue") - before
                print(f"\n  {period} ms: {blank} of {samples} samples not the page, {loads} loads", file=sys.stderr)
                self.assertGreater(loads, 6000 // period // 2, "the page was loaded again and again")
                self.assertEqual(blank, 0)


def locale_dir_with(locale, charmap="UTF-8"):
    """A folder for LOCPATH holding locale (e.g. de_DE) compiled when the
    system lacks it, or None when the system has it."""
    name = f"{locale}.utf8"
    have = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    if name in have:
        return None
    folder = tempfile.mkdtemp(prefix="vorlindy-locale-")
    subprocess.run(["localedef", "-i", locale, "-f", charmap, os.path.join(folder, f"{locale}.UTF-8")],
                   check=True, capture_output=True)
    return folder


LANGUAGE_REPORT = html("<script>"
                       "let intl; try { intl = new Intl.NumberFormat(navigator.language).format(1234.5); }"
                       " catch (e) { intl = 'error: ' + e.name; }"
                       "fetch('/report?' + encodeURIComponent(JSON.stringify("
                       "{language: navigator.language, languages: navigator.languages, intl})));"
                       "</script>")


class PageLanguageTest(h.ProgramTestCase):
    def report_under(self, env):
        server = h.PageServer()
        self.addCleanup(server.close)
        server.set_page("/lang", h.Page(LANGUAGE_REPORT))
        program = self.start("product", extra_env=env)
        window = program.wait_window()
        h.replace_text_in(window, ADDRESS_BOX, server.url("/lang"))
        server.wait_for_count("/report", 1, timeout=8)
        report = json.loads(urllib.parse.unquote(server.queries("/report")[0]))
        accept = server.requests("/lang")[0].headers.get("Accept-Language", "")
        return report, [part.split(";")[0].strip() for part in accept.split(",")]

    def test_pages_get_the_users_languages_as_valid_tags(self):
        de_locales = locale_dir_with("de_DE")
        if de_locales:
            self.addCleanup(shutil.rmtree, de_locales, True)
        cases = [
            # (environment, navigator.language, Accept-Language, a number as Intl writes it)
            ({"LANG": "C.UTF-8"}, "en-US", ["en-US"], "1,234.5"),
            ({"LANG": "de_DE.UTF-8", **({"LOCPATH": de_locales} if de_locales else {})}, "de-DE", ["de-DE"],
             "1.234,5"),
            ({"LANG": "C.UTF-8", "LANGUAGE": "fr:en"}, "fr", ["fr", "en"], "1 234,5"),
        ]
        for env, language, accept, number in cases:
            with self.subTest(env=env):
                report, accepted = self.report_under(env)
                self.assertEqual(report["language"], language)
                self.assertEqual(report["languages"][0], language)
                self.assertEqual(accepted, accept)
                # Intl separates thousands with a narrow or plain no-break space
                # in some languages.
                self.assertEqual(report["intl"].replace("\u202f", " ").replace("\xa0", " "), number)


if __name__ == "__main__":
    h.main()
