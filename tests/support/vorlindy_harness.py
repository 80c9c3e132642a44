"""Black-box helpers for driving the Vorlindy program on a real X display.

Everything here talks to the program only from the outside: a loopback web
server that counts the pages the browser pane fetches, the process itself,
the X server (xdotool, xwininfo, xprop, xwd) and the watch log that the test
build of the program writes. Python standard library only.
"""

import collections
import contextlib
import ctypes
import ctypes.util
import http.server
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

# ---------------------------------------------------------------------------
# Waiting


class Timeout(AssertionError):
    pass


def wait_until(predicate, timeout, interval=0.05, what="condition"):
    """Polls predicate until it returns a truthy value, which is returned.

    Raises Timeout after timeout seconds; the predicate is always tried once
    more at the deadline so a slow poll cannot lose a result that arrived.
    """
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() >= deadline:
            raise Timeout(f"timed out after {timeout:.1f} s waiting for {what}")
        time.sleep(min(interval, max(0.0, deadline - time.monotonic())))


# ---------------------------------------------------------------------------
# Loopback web server


PLAIN_PAGE = "<!doctype html><html><head><title>{path}</title></head><body>{path}</body></html>"


class Page:
    """What the server answers for one path: a body, an optional delay, and
    the content type and extra headers of the response (a Cache-Control among
    them replaces the server's no-store; a header given as None is not sent,
    so Cache-Control=None sends none at all). body may also be a
    function of the request's number for that path (1 for the first).

    A page with an ETag answers a request whose If-None-Match names it with
    304 Not Modified, and one with a Last-Modified answers any request that
    carries If-Modified-Since the same way, as a server whose page has not
    changed does."""

    def __init__(self, body, delay=0.0, status=200, content_type="text/html; charset=utf-8", headers=None):
        self.body = body
        self.delay = delay
        self.status = status
        self.content_type = content_type
        self.headers = dict(headers or {})

    def body_for(self, number):
        body = self.body(number) if callable(self.body) else self.body
        return body if isinstance(body, bytes) else body.encode("utf-8")

    def not_modified_for(self, request_headers):
        """Whether a request with these headers is answered 304."""
        etag = self.headers.get("ETag")
        if etag and request_headers.get("If-None-Match") == etag:
            return True
        return bool(self.headers.get("Last-Modified") and request_headers.get("If-Modified-Since"))


class Request(collections.namedtuple("Request", "method headers status time_ns", defaults=(0,))):
    """One request as the page server saw it; headers is a dict."""

    @property
    def conditional(self):
        return any(name.lower() in ("if-none-match", "if-modified-since") for name in self.headers)


def script_page(script):
    """A page that runs script as soon as it is parsed."""
    return Page(f"<!doctype html><html><body><p>dialog</p><script>{script}</script></body></html>")


class PageServer:
    """Serves tiny HTML pages on 127.0.0.1 and records every GET and POST per
    path.

    Each request is recorded with time.monotonic_ns() when its request line
    has been read, before any configured delay, so a slow page is counted
    when the browser asks for it, not when it is answered. Paths are counted
    without their query string. Each request's method, headers and status
    are kept too (requests()).
    """

    def __init__(self, port=0):
        self._lock = threading.Condition()
        self._requests = {}  # path -> [monotonic_ns, ...]
        self._queries = {}  # path -> [query string, ...]
        self._details = {}  # path -> [Request, ...]
        self._pages = {}
        self._closing = threading.Event()
        self._held_until_ns = 0
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.0"

            def do_GET(self):
                self._answer()

            def do_POST(self):
                length = int(self.headers.get("Content-Length") or 0)
                if length:
                    self.rfile.read(length)
                self._answer()

            def _answer(self):
                path, _, query = self.path.partition("?")
                page = server._pages.get(path) or Page(PLAIN_PAGE.format(path=path))
                not_modified = self.command == "GET" and page.not_modified_for(self.headers)
                status = 304 if not_modified else page.status
                number = server._record(path, query, Request(self.command, dict(self.headers.items()), status))
                if page.delay and server._closing.wait(page.delay):
                    return
                held = server._held_until_ns - time.monotonic_ns()
                if held > 0 and server._closing.wait(held / 1e9):
                    return
                body = b"" if not_modified else page.body_for(number)
                try:
                    self.send_response(status)
                    if not not_modified:
                        self.send_header("Content-Type", page.content_type)
                        self.send_header("Content-Length", str(len(body)))
                    if "Cache-Control" not in page.headers:
                        self.send_header("Cache-Control", "no-store")
                    for name, value in page.headers.items():
                        if value is not None:
                            self.send_header(name, value)
                    self.end_headers()
                    self.wfile.write(body)
                except (BrokenPipeError, ConnectionResetError):
                    pass  # the browser cancelled this load for a newer one

            def log_message(self, *args):
                pass

        self._httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
        self._httpd.daemon_threads = True
        self._thread = threading.Thread(target=self._httpd.serve_forever, daemon=True)
        self._thread.start()

    @property
    def port(self):
        return self._httpd.server_address[1]

    def url(self, path):
        return f"http://127.0.0.1:{self.port}{path}"

    def set_page(self, path, page):
        self._pages[path] = page

    def hold(self, seconds):
        """Stalls: every request that arrives from now on is answered no
        earlier than seconds from now (it is still recorded on arrival)."""
        self._held_until_ns = time.monotonic_ns() + int(seconds * 1e9)

    def _record(self, path, query="", request=None):
        """Records a request; returns its number for that path (1 for the first)."""
        with self._lock:
            times = self._requests.setdefault(path, [])
            times.append(time.monotonic_ns())
            self._queries.setdefault(path, []).append(query)
            self._details.setdefault(path, []).append(request._replace(time_ns=times[-1]) if request else None)
            self._lock.notify_all()
            return len(times)

    def requests(self, path):
        """The requests for path so far, in order: Request(method, headers,
        status, time_ns)."""
        with self._lock:
            return [r for r in self._details.get(path, ()) if r is not None]

    def times(self, path):
        """Monotonic ns time stamps of the requests for path so far."""
        with self._lock:
            return list(self._requests.get(path, ()))

    def queries(self, path):
        """The query strings of the requests for path so far, in order."""
        with self._lock:
            return list(self._queries.get(path, ()))

    def count(self, path):
        return len(self.times(path))

    def paths(self):
        with self._lock:
            return {p: len(t) for p, t in self._requests.items()}

    def wait_for_count(self, path, n, timeout):
        """Waits until path has been requested at least n times; returns the time stamps."""
        deadline = time.monotonic() + timeout
        with self._lock:
            while len(self._requests.get(path, ())) < n:
                left = deadline - time.monotonic()
                if left <= 0:
                    got = len(self._requests.get(path, ()))
                    others = {p: len(t) for p, t in self._requests.items() if p != path}
                    raise Timeout(
                        f"{path} requested {got} times, wanted {n} within {timeout:.1f} s; other requests: {others}"
                    )
                self._lock.wait(left)
            return list(self._requests[path])

    def close(self):
        self._closing.set()
        self._httpd.shutdown()
        self._httpd.server_close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def count_between(times_ns, start_ns, end_ns):
    return sum(1 for t in times_ns if start_ns <= t < end_ns)


class PacedSoundServer:
    """A PulseAudio server of its own with a null sink named "capture" that
    plays in real time, as a sound card does; the program reaches it through
    ALSA's pulse plugin (program_env). Use it as a context manager."""

    RATE = 44100
    CHANNELS = 2

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="vorlindy-pulse-")
        run = os.path.join(self.dir, "run")
        os.mkdir(run, 0o700)
        self.socket = os.path.join(run, "native")
        self.env = dict(os.environ, XDG_RUNTIME_DIR=run, HOME=self.dir, PULSE_SERVER="unix:" + self.socket)
        self.server = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
             "--use-pid-file=no", "-L", "module-native-protocol-unix socket=" + self.socket,
             "-L", "module-null-sink sink_name=capture rate=%d channels=%d" % (self.RATE, self.CHANNELS)],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_until(lambda: subprocess.run(["pactl", "list", "short", "sinks"], env=self.env,
                                              capture_output=True).returncode == 0,
                       10, what="the sound server")
        except BaseException:
            self.close()
            raise

    @staticmethod
    def stop(process):
        """Ends a process of the sound system (a stopped one too) and reaps it."""
        if process.poll() is None:
            process.send_signal(signal.SIGCONT)
            process.send_signal(signal.SIGINT)
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def program_env(self):
        """The environment that makes the program's default sound device this server."""
        conf = os.path.join(self.dir, "asound.conf")
        with open(conf, "w") as f:
            f.write('pcm.!default { type pulse server "unix:%s" }\n' % self.socket)
        return {"ALSA_CONFIG_PATH": "/usr/share/alsa/alsa.conf:" + conf,
                "XDG_RUNTIME_DIR": self.env["XDG_RUNTIME_DIR"]}

    def close(self):
        self.stop(self.server)
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


# ---------------------------------------------------------------------------
# Processes


def descendants(pid):
    """Every living descendant of pid, from /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            continue
        children.setdefault(ppid, []).append(int(entry))
    found, todo = [], list(children.get(pid, []))
    while todo:
        p = todo.pop()
        found.append(p)
        todo.extend(children.get(p, []))
    return found


def process_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return ""


def process_alive(pid):
    """Whether pid is a process that has not yet ended (a zombie counts as ended)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return False
    return state not in ("Z", "X")


def resident_bytes(pid):
    try:
        with open(f"/proc/{pid}/statm") as f:
            return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")
    except (OSError, ValueError, IndexError):
        return 0


def cpu_seconds(pids):
    """User and system CPU time the processes have used so far (s); a process
    that has gone counts nothing."""
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])  # utime, stime
        except (OSError, ValueError, IndexError):
            pass
    return total / os.sysconf("SC_CLK_TCK")


def page_processes(pid):
    """The web engine's page processes among pid's descendants."""
    return [p for p in descendants(pid) if process_name(p).startswith("WebKitWebProces")]


def engine_processes(pid):
    """All of the web engine's helper processes among pid's descendants."""
    return [p for p in descendants(pid) if process_name(p).startswith("WebKit")]


class MemoryWatch:
    """Samples the resident memory of a program's page processes in a thread
    (every 10 ms) and keeps the largest value seen per process."""

    def __init__(self, pid):
        self._pid = pid
        self.peak = {}  # page process pid -> largest resident bytes seen
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _run(self):
        known = []
        rounds = 0
        while not self._stop.is_set():
            if rounds % 10 == 0:
                known = page_processes(self._pid)
            rounds += 1
            for p in known:
                self.peak[p] = max(self.peak.get(p, 0), resident_bytes(p))
            time.sleep(0.01)

    def largest(self):
        return max(self.peak.values(), default=0)

    def stop(self):
        self._stop.set()
        self._thread.join(5)


def web_process_memory_limit():
    """The bound the program puts on a page process: the smaller of 2 GiB and
    a quarter of physical memory."""
    physical = os.sysconf("SC_PHYS_PAGES") * os.sysconf("SC_PAGE_SIZE")
    return min(2 << 30, physical // 4)


# ---------------------------------------------------------------------------
# Build layout and command line


def binaries(build_dir):
    """Paths of the product binary and of the test variants in a build tree."""
    return {
        "product": os.path.join(build_dir, "vorlindy"),
        "watched": os.path.join(build_dir, "tests", "app", "vorlindy-watched"),
        "broken-design": os.path.join(build_dir, "tests", "app", "vorlindy-broken-design"),
        "no-refresh-timer": os.path.join(build_dir, "tests", "app", "vorlindy-no-refresh-timer"),
        "out-of-memory": os.path.join(build_dir, "tests", "app", "vorlindy-out-of-memory"),
    }


_BUILD_DIR = None


def build_dir():
    if _BUILD_DIR is None:
        raise RuntimeError("run the test file with --build <build directory>")
    return _BUILD_DIR


def binary(kind):
    """The binary of the given kind; fails the calling test when it was not built."""
    path = binaries(build_dir())[kind]
    if not os.access(path, os.X_OK):
        raise AssertionError(f"program not built: {path}")
    return path


def main():
    """Entry point of a GUI test file: `python3 file.py --build DIR [unittest args]`."""
    global _BUILD_DIR
    argv = list(sys.argv)
    if "--build" in argv:
        i = argv.index("--build")
        if i + 1 >= len(argv):
            sys.exit("--build needs a directory")
        _BUILD_DIR = os.path.abspath(argv[i + 1])
        del argv[i : i + 2]
    else:
        sys.exit("usage: %s --build <build directory> [unittest options]" % argv[0])
    unittest.main(argv=argv, verbosity=2)


# ---------------------------------------------------------------------------
# The program


ASSERTION_MARK = "wx assertion:"

# An ALSA set-up whose default device swallows everything, so that the music
# path runs without a sound card and without alsa-lib complaining on stderr.
NULL_SOUND_CONF = "pcm.!default { type null }\n"


def read_watch_log(path):
    """Watch log lines as (microseconds, event, argument) tuples.

    Events are the first word after the time stamp except for two-word
    events ("handler OnStartClicked"), which keep their second word as the
    argument. A missing log reads as empty.
    """
    events = []
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        return events
    for line in lines:
        parts = line.split(" ", 2)
        if len(parts) < 2 or not parts[0].isdigit():
            continue
        events.append((int(parts[0]), parts[1], parts[2] if len(parts) > 2 else ""))
    return events


class Program:
    """One running copy of the program; use it as a context manager.

    Leaving the context always ends the process (SIGKILL to its process
    group if it is still running) and reaps it, so no copy outlives a test.
    """

    def __init__(self, path, watched=True, cwd=None, sound="null", extra_env=None, wrapper=(), args=()):
        self.path = path
        self._dir = tempfile.mkdtemp(prefix="vorlindy-run-")
        self.log_path = os.path.join(self._dir, "watch.log") if watched else None
        self.stderr_path = os.path.join(self._dir, "stderr.txt")
        home = os.path.join(self._dir, "home")
        os.mkdir(home)
        self.home = home
        self.cwd = cwd or self._dir
        display = os.environ.get("DISPLAY")
        if not display:
            raise AssertionError("DISPLAY is not set: the GUI tests need an X server")
        env = {
            "DISPLAY": display,
            "GDK_BACKEND": "x11",
            "NO_AT_BRIDGE": "1",
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,  # a fresh web-engine cache and data store per run
            "LANG": "C.UTF-8",
        }
        # The display's session bus: without one each copy would start a bus
        # of its own, which outlives it.
        if os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            env["DBUS_SESSION_BUS_ADDRESS"] = os.environ["DBUS_SESSION_BUS_ADDRESS"]
        if self.log_path:
            env["VORLINDY_WATCH_LOG"] = self.log_path
        if sound == "null":
            conf = os.path.join(self._dir, "asound.conf")
            with open(conf, "w") as f:
                f.write(NULL_SOUND_CONF)
            env["ALSA_CONFIG_PATH"] = "/usr/share/alsa/alsa.conf:" + conf
        # A value of None in extra_env takes the variable away.
        for name, value in (extra_env or {}).items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        self._stderr = open(self.stderr_path, "wb")
        self.started_ns = time.monotonic_ns()
        # A wrapper runs first and must exec the program in its own process.
        self.process = subprocess.Popen(
            [*wrapper, path, *args],
            cwd=cwd or self._dir,
            env=env,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=self._stderr,
            start_new_session=True,
        )
        self.pid = self.process.pid

    # -- process -----------------------------------------------------------

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout):
        """Exit status once the process has ended; Timeout if it keeps running."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Timeout(f"the program did not exit within {timeout:.1f} s") from None

    def stderr_text(self):
        self._stderr.flush()
        with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def assertions(self):
        return [l for l in self.stderr_text().splitlines() if l.startswith(ASSERTION_MARK)]

    def log(self):
        if not self.log_path:
            raise AssertionError("this copy was started without a watch log")
        return read_watch_log(self.log_path)

    def logged(self, event, argument=None):
        return [e for e in self.log() if e[1] == event and (argument is None or e[2] == argument)]

    def wait_logged(self, event, argument=None, count=1, timeout=5.0):
        """Waits for count logged lines of event (and argument); returns them."""
        def enough():
            found = self.logged(event, argument)
            return found if len(found) >= count else None

        return wait_until(enough, timeout, what=f"{count} x logged line '{event} {argument or ''}'".strip())

    def end(self, grace=5.0):
        """Ends the program as the desktop would at logout (SIGTERM: it closes
        its window and removes what it made, its private runtime folder
        included), then kills whatever is left after grace seconds."""
        if self.process.poll() is None:
            with contextlib.suppress(ProcessLookupError):
                os.kill(self.pid, signal.SIGTERM)
            with contextlib.suppress(subprocess.TimeoutExpired):
                self.process.wait(grace)
        self.kill()

    def kill(self):
        if self.process.poll() is None:
            with contextlib.suppress(ProcessLookupError):
                os.killpg(self.pid, signal.SIGKILL)
            self.process.wait(10)
        # The web engine's helper processes share the process group; end any
        # that did not follow the program out.
        with contextlib.suppress(ProcessLookupError, PermissionError):
            os.killpg(self.pid, signal.SIGKILL)

    def close_files(self):
        self._stderr.close()
        shutil.rmtree(self._dir, ignore_errors=True)

    # -- windows -----------------------------------------------------------

    def windows(self, name="^Vorlindy$"):
        return find_windows(pid=self.pid, name=name)

    def wait_window(self, timeout=10.0, name="^Vorlindy$", exclude=()):
        """The first visible window of this process with the given title."""

        def found():
            if not self.running():
                raise AssertionError(
                    f"the program exited with status {self.process.returncode} before showing a window\n"
                    + self.stderr_text()
                )
            ws = [w for w in self.windows(name) if w not in exclude]
            return ws[0] if ws else None

        return wait_until(found, timeout, interval=0.1, what="the program's window")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        try:
            self.end()
        finally:
            self.close_files()


# ---------------------------------------------------------------------------
# X helpers


def _run(args, timeout=5.0, check=True):
    try:
        done = subprocess.run(args, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Timeout(f"{args[0]} did not answer within {timeout:.1f} s: {' '.join(args)}") from None
    if check and done.returncode != 0:
        raise RuntimeError(f"{' '.join(args)} failed ({done.returncode}): {done.stderr.strip()}")
    return done


def find_windows(pid=None, name=None, class_name=None):
    """Visible windows matching all the given criteria (xdotool search, no --sync)."""
    # --all: xdotool otherwise takes any one criterion as a match.
    args = ["xdotool", "search", "--all", "--onlyvisible"]
    if pid is not None:
        args += ["--pid", str(pid)]
    if name is not None:
        args += ["--name", name]
    if class_name is not None:
        args += ["--class", class_name]
    if name is None and class_name is None:
        args += ["--name", ""]
    # A window destroyed while xdotool walks the tree makes it fail with an X
    # error and print nothing; walk again.
    for _ in range(10):
        done = _run(args, check=False)
        if "X Error" not in done.stderr:
            break
        time.sleep(0.05)
    else:
        raise RuntimeError(f"{' '.join(args)} keeps failing: {done.stderr.strip()}")
    return [int(w) for w in done.stdout.split()]


def top_level_windows():
    """Children of the root window that are mapped: the frames and any override-redirect windows."""
    out = _run(["xwininfo", "-root", "-children"]).stdout
    ids = []
    for line in out.splitlines():
        m = re.match(r"\s+(0x[0-9a-f]+) ", line)
        if m and _is_viewable(int(m.group(1), 16)):
            ids.append(int(m.group(1), 16))
    return ids


def _is_viewable(window):
    done = _run(["xwininfo", "-id", str(window)], check=False)
    return "IsViewable" in done.stdout


class Rect:
    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height

    def __eq__(self, other):
        return (self.x, self.y, self.width, self.height) == (other.x, other.y, other.width, other.height)

    def __repr__(self):
        return f"Rect({self.x}, {self.y}, {self.width}, {self.height})"

    def offset(self, dx, dy):
        return Rect(self.x + dx, self.y + dy, self.width, self.height)


def _wininfo(window):
    out = _run(["xwininfo", "-id", str(window)]).stdout

    def field(label):
        m = re.search(r"^\s*" + re.escape(label) + r":\s+(-?\d+)", out, re.M)
        if not m:
            raise RuntimeError(f"xwininfo gave no '{label}' for window {window}")
        return int(m.group(1))

    return Rect(
        field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")
    ), field("Border width")


def client_rect(window):
    """The window's own (client) rectangle in screen coordinates."""
    return _wininfo(window)[0]


def parent_window(window):
    out = _run(["xwininfo", "-id", str(window), "-tree"]).stdout
    m = re.search(r"Parent window id: (0x[0-9a-f]+)", out)
    return int(m.group(1), 16)


def root_window():
    out = _run(["xwininfo", "-root"]).stdout
    return int(re.search(r"Window id: (0x[0-9a-f]+)", out).group(1), 16)


def frame_window(window):
    """The window manager's frame: the ancestor that is a child of the root."""
    root = root_window()
    current = window
    while True:
        parent = parent_window(current)
        if parent == root:
            return current
        current = parent


def frame_extents(window):
    """(left, right, top, bottom) of the window manager's _NET_FRAME_EXTENTS; zeros without them."""
    values = xprop_cardinals(window, "_NET_FRAME_EXTENTS")
    return tuple(values[:4]) if len(values) >= 4 else (0, 0, 0, 0)


def outer_rect(window):
    """Outer rectangle in screen coordinates: the client window plus the frame
    extents the window manager reports. Not the frame window's own geometry,
    which under mutter includes invisible borders."""
    client = client_rect(window)
    left, right, top, bottom = frame_extents(window)
    return Rect(client.x - left, client.y - top, client.width + left + right, client.height + top + bottom)


def window_name(window):
    return _run(["xdotool", "getwindowname", str(window)]).stdout.rstrip("\n")


def xprop(window, prop):
    """Raw value text of one property, or None when the window does not have it."""
    out = _run(["xprop", "-id", str(window), prop], check=False).stdout.strip()
    if "not found" in out or "no such atom" in out or "=" not in out and ":" not in out:
        return None
    sep = "=" if "=" in out else ":"
    return out.split(sep, 1)[1].strip()


def xprop_atoms(window, prop):
    value = xprop(window, prop)
    return [] if not value else [a.strip() for a in value.split(",") if a.strip()]


def xprop_cardinals(window, prop):
    value = xprop(window, prop)
    return [] if not value else [int(v.strip(), 0) for v in value.split(",") if v.strip()]


MWM_HINTS_FUNCTIONS = 1
MWM_HINTS_DECORATIONS = 2
MWM_FUNC = {"all": 1, "resize": 2, "move": 4, "minimize": 8, "maximize": 16, "close": 32}
MWM_DECOR = {"all": 1, "border": 2, "resizeh": 4, "title": 8, "menu": 16, "minimize": 32, "maximize": 64}


def motif_hints(window):
    """(functions, decorations) of _MOTIF_WM_HINTS as sets of names; None for a field not given."""
    values = xprop_cardinals(window, "_MOTIF_WM_HINTS")
    if not values:
        return None, None

    def names(bits, table):
        # With the "all" bit set, the other bits name what is taken away.
        if bits & table["all"]:
            return {n for n, b in table.items() if n != "all" and not bits & b}
        return {n for n, b in table.items() if n != "all" and bits & b}

    flags = values[0]
    functions = names(values[1], MWM_FUNC) if flags & MWM_HINTS_FUNCTIONS else None
    decorations = names(values[2], MWM_DECOR) if flags & MWM_HINTS_DECORATIONS else None
    return functions, decorations


def window_manager_running():
    out = _run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False).stdout
    return "window id" in out


# -- input -----------------------------------------------------------------


def activate(window):
    _run(["xdotool", "windowactivate", "--sync", str(window)], timeout=5, check=False)
    wait_until(lambda: active_window() == window, 5, what=f"window {window} to become active")


def active_window():
    done = _run(["xdotool", "getactivewindow"], check=False)
    return int(done.stdout) if done.stdout.strip().isdigit() else None


def click_at(x, y, button=1):
    """Moves the pointer to screen x, y and clicks."""
    # mousemove --sync waits for a motion event, which never comes when the
    # pointer is there already.
    if pointer_position() != (x, y):
        _run(["xdotool", "mousemove", "--sync", str(x), str(y)])
    _run(["xdotool", "click", str(button)])


def drag(start, end, steps=10, button=1, before_release=None):
    """Presses at screen point start, moves in steps to end and releases there;
    before_release, if given, is called at end with the button still held."""
    if pointer_position() != tuple(start):
        _run(["xdotool", "mousemove", "--sync", str(start[0]), str(start[1])])
    _run(["xdotool", "mousedown", str(button)])
    try:
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            _run(["xdotool", "mousemove", str(x), str(y)])
            time.sleep(0.02)  # let the window manager follow the motion
        if before_release:
            before_release()
    finally:
        _run(["xdotool", "mouseup", str(button)])


def frame_grip(window):
    """Screen point 2 pixels inside the bottom-right corner of the window manager's
    frame window: openbox's resize grip, xfwm4's border corner, mutter's
    invisible border."""
    frame = frame_window(window)
    rect, border = _wininfo(frame)
    return rect.x + rect.width + border - 3, rect.y + rect.height + border - 3


def title_bar_point(window):
    """Screen point in the middle of the title bar, a third of the way across."""
    client = client_rect(window)
    _, _, top, _ = frame_extents(window)
    return client.x + client.width // 3, client.y - (top + 1) // 2


def pointer_position():
    out = _run(["xdotool", "getmouselocation", "--shell"]).stdout
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(values["X"]), int(values["Y"])


# The main window draws a sunken 2-pixel edge inside its own X window; its
# client area, to which the controls' rectangles are relative, lies inside it.
SUNKEN_EDGE = 2


def client_origin(window):
    """Screen position of the client area's top-left corner (inside the sunken edge)."""
    own = client_rect(window)
    return own.x + SUNKEN_EDGE, own.y + SUNKEN_EDGE


def on_screen(window, rect, scale=1):
    """A client-area rectangle (x, y, w, h) of window as a screen Rect; at a
    scale factor every design value is multiplied by it."""
    own = client_rect(window)
    x, y = own.x + SUNKEN_EDGE * scale, own.y + SUNKEN_EDGE * scale
    return Rect(rect[0] * scale + x, rect[1] * scale + y, rect[2] * scale, rect[3] * scale)


def click_client(window, x, y, button=1):
    """Clicks at client-area coordinates of window."""
    ox, oy = client_origin(window)
    click_at(ox + x, oy + y, button)


def click_control(window, rect, button=1):
    """Clicks the middle of a control given by its client-area rectangle (x, y, w, h)."""
    x, y, w, h = rect
    click_client(window, x + w // 2, y + h // 2, button)


def type_text(text, delay_ms=20):
    """Types into whatever has the keyboard focus."""
    _run(["xdotool", "type", "--delay", str(delay_ms), "--", text], timeout=5 + len(text) * delay_ms / 250)


def key(*keys):
    """Presses key combinations ("ctrl+a", "Return") on the focused window."""
    _run(["xdotool", "key", "--delay", "30", *keys])


def replace_text_in(window, rect, text):
    """Clicks into an edit box, selects its whole text and types text over it."""
    click_control(window, rect)
    key("ctrl+a")
    type_text(text)


def close_by_window_manager(window):
    """Closes a window the way a user does: activate it and press Alt+F4 (openbox's Close)."""
    activate(window)
    key("alt+F4")


def request_close(window):
    """Asks the window manager to close the window, as a task bar's Close does
    (_NET_CLOSE_WINDOW; the program gets the same WM_DELETE_WINDOW as from
    Alt+F4). The first Alt+F4 pressed through xdotool after a start was seen
    lost now and then, the request never."""
    send_root_message(window, "_NET_CLOSE_WINDOW", [0, 2, 0, 0, 0])


# -- window-manager requests through Xlib (ctypes, no extra packages) --------


class _XClientMessage(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessage), ("pad", ctypes.c_long * 24)]


def _xlib():
    lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XInternAtom.restype = ctypes.c_ulong
    lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    lib.XDefaultRootWindow.restype = ctypes.c_ulong
    lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    lib.XFlush.argtypes = [ctypes.c_void_p]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return lib


def send_root_message(window, message_type, data):
    """Sends an EWMH client message about window to the root (the window manager)."""
    lib = _xlib()
    dpy = lib.XOpenDisplay(None)
    if not dpy:
        raise RuntimeError("cannot open the X display")
    try:
        event = _XEvent()
        msg = event.xclient
        msg.type = 33  # ClientMessage
        msg.send_event = 1
        msg.display = dpy
        msg.window = window
        msg.message_type = lib.XInternAtom(dpy, message_type.encode(), 0)
        msg.format = 32
        for i, value in enumerate(data):
            msg.data[i] = lib.XInternAtom(dpy, value.encode(), 0) if isinstance(value, str) else value
        substructure_redirect_and_notify = (1 << 20) | (1 << 19)
        lib.XSendEvent(dpy, lib.XDefaultRootWindow(dpy), 0, substructure_redirect_and_notify, ctypes.byref(event))
        lib.XFlush(dpy)
    finally:
        lib.XCloseDisplay(dpy)


_EVENT_HEADER = [
    ("type", ctypes.c_int),
    ("serial", ctypes.c_ulong),
    ("send_event", ctypes.c_int),
    ("display", ctypes.c_void_p),
]

_GEOMETRY = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int)]


class _XCreateWindowEvent(ctypes.Structure):
    _fields_ = _EVENT_HEADER + [("parent", ctypes.c_ulong), ("window", ctypes.c_ulong)] + _GEOMETRY


class _XWindowEvent(ctypes.Structure):
    """The start every Map, Unmap, Reparent and Configure notify shares."""

    _fields_ = _EVENT_HEADER + [("event", ctypes.c_ulong), ("window", ctypes.c_ulong)]


class _XReparentEvent(ctypes.Structure):
    _fields_ = _EVENT_HEADER + [("event", ctypes.c_ulong), ("window", ctypes.c_ulong), ("parent", ctypes.c_ulong)]


class _XConfigureEvent(ctypes.Structure):
    _fields_ = _EVENT_HEADER + [("event", ctypes.c_ulong), ("window", ctypes.c_ulong)] + _GEOMETRY


class RootWatch:
    """Records, in order, what happens to the root window's children: each
    window created, reparented, mapped or configured, with its rectangle.
    Unlike polling, it misses no state however briefly it lasts. Use it as a
    context manager; the recording is complete once the block has ended."""

    CREATE, MAP, REPARENT, CONFIGURE = 16, 19, 21, 22

    def __init__(self):
        self.events = []  # (kind, window, Rect or parent or None)
        self._lib = _xlib()
        self._lib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self._lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self._lib.XPending.argtypes = [ctypes.c_void_p]
        self._lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self._stop = threading.Event()
        self._dpy = None
        self._thread = None

    def __enter__(self):
        self._dpy = self._lib.XOpenDisplay(None)
        if not self._dpy:
            raise RuntimeError("cannot open the X display")
        substructure_notify = 1 << 19
        self._lib.XSelectInput(self._dpy, self._lib.XDefaultRootWindow(self._dpy), substructure_notify)
        self._lib.XSync(self._dpy, 0)  # selected before anything that follows happens
        self._thread = threading.Thread(target=self._record, daemon=True)
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join()
        self._lib.XCloseDisplay(self._dpy)

    def _record(self):
        event = _XEvent()
        while True:
            if not self._lib.XPending(self._dpy):
                if self._stop.is_set():
                    return
                time.sleep(0.002)
                continue
            self._lib.XNextEvent(self._dpy, ctypes.byref(event))
            kind = event.xclient.type
            if kind == self.CREATE:
                e = _XCreateWindowEvent.from_buffer(event)
                self.events.append((kind, e.window, Rect(e.x, e.y, e.width, e.height)))
            elif kind == self.CONFIGURE:
                e = _XConfigureEvent.from_buffer(event)
                self.events.append((kind, e.window, Rect(e.x, e.y, e.width, e.height)))
            elif kind == self.REPARENT:
                e = _XReparentEvent.from_buffer(event)
                self.events.append((kind, e.window, e.parent))
            elif kind == self.MAP:
                self.events.append((kind, _XWindowEvent.from_buffer(event).window, None))

    def frame_of(self, window):
        """The window the manager reparented window into, or None."""
        return next((parent for kind, w, parent in self.events if kind == self.REPARENT and w == window), None)

    def rect_when_first_mapped(self, window):
        """The rectangle window had when it was first mapped, or None if it never was."""
        rect = None
        for kind, w, detail in self.events:
            if w != window:
                continue
            if kind in (self.CREATE, self.CONFIGURE):
                rect = detail
            elif kind == self.MAP:
                return rect
        return None


@contextlib.contextmanager
def keysyms_bound(keysyms):
    """Binds keysyms (X keysym numbers) to free keycodes for the duration.

    xdotool types a keysym that no key carries by binding it to a spare key just
    for that press; a program that has not yet taken in the new mapping then
    reads the press as nothing. Bound beforehand, the keysyms are in the
    keymap a program reads when it starts.
    """
    lib = _xlib()
    lib.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    lib.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
    lib.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    lib.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.XFree.argtypes = [ctypes.c_void_p]
    dpy = lib.XOpenDisplay(None)
    if not dpy:
        raise RuntimeError("cannot open the X display")
    bound = []
    try:
        low, high = ctypes.c_int(), ctypes.c_int()
        lib.XDisplayKeycodes(dpy, ctypes.byref(low), ctypes.byref(high))
        per = ctypes.c_int()
        count = high.value - low.value + 1
        table = lib.XGetKeyboardMapping(dpy, low.value, count, ctypes.byref(per))
        free = [low.value + i for i in range(count)
                if all(table[i * per.value + j] == 0 for j in range(per.value))]
        lib.XFree(table)
        if len(free) < len(keysyms):
            raise RuntimeError("not enough free keycodes to bind keysyms")
        for keycode, keysym in zip(free, keysyms):
            row = (ctypes.c_ulong * 1)(keysym)
            lib.XChangeKeyboardMapping(dpy, keycode, 1, row, 1)
            bound.append(keycode)
        lib.XSync(dpy, 0)
        yield
    finally:
        for keycode in bound:
            row = (ctypes.c_ulong * 1)(0)
            lib.XChangeKeyboardMapping(dpy, keycode, 1, row, 1)
        lib.XSync(dpy, 0)
        lib.XCloseDisplay(dpy)


NET_WM_STATE_REMOVE, NET_WM_STATE_ADD = 0, 1


def set_maximized(window, maximized):
    """Asks the window manager to maximize or restore window, as its maximize button does."""
    action = NET_WM_STATE_ADD if maximized else NET_WM_STATE_REMOVE
    send_root_message(
        window, "_NET_WM_STATE", [action, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", 1, 0]
    )


def move_window(window, x, y):
    """Asks the window manager to move the outer corner of window to x, y, as a pager does."""
    _run(["wmctrl", "-i", "-r", str(window), "-e", f"0,{x},{y},-1,-1"])


def is_viewable(window):
    return _is_viewable(window)


def current_desktop():
    for line in _run(["wmctrl", "-d"]).stdout.splitlines():
        fields = line.split()
        if len(fields) > 1 and fields[1] == "*":
            return int(fields[0])
    return None


def switch_desktop(number):
    """Asks the window manager to show desktop number (0-based) and waits until it does."""
    _run(["wmctrl", "-s", str(number)])
    wait_until(lambda: current_desktop() == number, 5, what=f"desktop {number} shown")


def is_maximized(window):
    state = xprop_atoms(window, "_NET_WM_STATE")
    return "_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state


# ---------------------------------------------------------------------------
# Screenshots


class Screenshot:
    """Pixels of an XWD ZPixmap dump (24 or 32 bits per pixel, TrueColor)."""

    def __init__(self, data):
        header = struct.unpack(">25I", data[:100])
        (header_size, version, pixmap_format, _depth, width, height, _xoffset, byte_order, _unit, _bit_order,
         _pad, bits_per_pixel, bytes_per_line, _visual_class, red_mask, green_mask, blue_mask, _bits_per_rgb,
         _entries, ncolors) = header[:20]
        if version != 7 or pixmap_format != 2:
            raise ValueError(f"not an XWD ZPixmap dump (version {version}, format {pixmap_format})")
        if bits_per_pixel not in (24, 32):
            raise ValueError(f"unsupported {bits_per_pixel} bits per pixel")
        self.width, self.height = width, height
        self._bytes_per_pixel = bits_per_pixel // 8
        self._stride = bytes_per_line
        self._little = byte_order == 0
        self._masks = [(m, (m & -m).bit_length() - 1) for m in (red_mask, green_mask, blue_mask)]
        self._pixels = memoryview(data)[header_size + 12 * ncolors :]

    def pixel(self, x, y):
        """(r, g, b) at x, y of the dump."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError(f"pixel {x},{y} outside the {self.width}x{self.height} dump")
        offset = y * self._stride + x * self._bytes_per_pixel
        raw = int.from_bytes(self._pixels[offset : offset + self._bytes_per_pixel], "little" if self._little else "big")
        return tuple((raw & mask) >> shift for mask, shift in self._masks)

    def pixels(self, rect):
        """Every pixel of a Rect (clipped to the dump)."""
        for y in range(max(0, rect.y), min(self.height, rect.y + rect.height)):
            for x in range(max(0, rect.x), min(self.width, rect.x + rect.width)):
                yield self.pixel(x, y)

    def count_colour(self, rect, colour, tolerance=0):
        """Pixels inside rect within tolerance (per channel) of colour."""
        return sum(1 for p in self.pixels(rect) if all(abs(a - b) <= tolerance for a, b in zip(p, colour)))

    def bounding_box(self, rect, predicate):
        """Smallest Rect holding every pixel of rect for which predicate(colour) holds, or None."""
        xs, ys = [], []
        for y in range(max(0, rect.y), min(self.height, rect.y + rect.height)):
            for x in range(max(0, rect.x), min(self.width, rect.x + rect.width)):
                if predicate(self.pixel(x, y)):
                    xs.append(x)
                    ys.append(y)
        if not xs:
            return None
        return Rect(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)

    def colours(self, rect):
        """Histogram {colour: count} of rect."""
        hist = {}
        for p in self.pixels(rect):
            hist[p] = hist.get(p, 0) + 1
        return hist


def blend_fraction(colour, background, foreground, tolerance=0.1):
    """How far colour lies from background towards foreground (0..1), or None
    when it is no blend of the two, i.e. not what anti-aliased text of
    foreground on background gives."""
    fractions = []
    for c, b, f in zip(colour, background, foreground):
        if f == b:
            if abs(c - b) > 255 * tolerance / 4:
                return None
        else:
            fractions.append((c - b) / (f - b))
    if not fractions:
        return 0.0
    if max(fractions) - min(fractions) > tolerance or min(fractions) < -tolerance or max(fractions) > 1 + tolerance:
        return None
    return sum(fractions) / len(fractions)


def screenshot(attempts=3):
    """The whole screen; coordinates are screen coordinates.

    A dump of the root can fail with BadMatch while a compositing manager
    (mutter) is changing the root's windows, as when it maximizes one; it is
    taken again then, a few times."""
    for attempt in range(attempts):
        try:
            done = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, timeout=10)
        except subprocess.TimeoutExpired:
            raise Timeout("xwd did not answer within 10 s") from None
        if done.returncode == 0:
            return Screenshot(done.stdout)
        if b"BadMatch" not in done.stderr or attempt == attempts - 1:
            raise RuntimeError("xwd failed: " + done.stderr.decode(errors="replace"))
        time.sleep(0.05)


# ---------------------------------------------------------------------------
# Test base


class ProgramTestCase(unittest.TestCase):
    """Starts copies of the program through start(); each one is ended after the test.

    A test fails when any copy wrote a wx assertion to stderr.
    """

    def setUp(self):
        if not window_manager_running():
            self.fail(f"no window manager runs on DISPLAY={os.environ.get('DISPLAY')}; start openbox")
        self._programs = []

    def start(self, kind="watched", **kwargs):
        program = Program(binary(kind), watched=kind != "product", **kwargs)
        self._programs.append(program)
        self.addCleanup(program.__exit__, None, None, None)
        return program

    def tearDown(self):
        for program in self._programs:
            program.end()
            found = program.assertions()
            if found:
                self.fail("the program reported assertions:\n" + "\n".join(found))
