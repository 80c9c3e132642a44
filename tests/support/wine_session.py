"""Driving the Windows build of Vorlindy under Wine, from Linux.

scripts/test-windows sets up one Wine session per run and hands it over in
the environment: a fresh prefix (WINEPREFIX) whose programs all open in one
virtual desktop (VORLINDY_WINE_DESKTOP, its size in VORLINDY_WINE_DESKTOP_SIZE),
a private Xvfb (DISPLAY), the 64-bit loader (WINE64) and a wine server that
stays for the whole run. WineSession.from_environment() picks that up.

What the tests see of a program comes from three places:
  - the Windows side, through window_probe.exe (tests/windows/window_probe.cpp),
    which prints the window's rectangles, styles, system menu, icons, controls
    and focus as JSON;
  - the X screen, read with XGetImage through ctypes: the virtual desktop is
    one X window, whose origin on the X screen is looked up, not assumed;
  - the loopback HTTP server of vorlindy_harness, which counts the pane's
    requests.
Input goes in through xdotool at X screen points computed from Windows
screen coordinates. Python standard library only.
"""

import contextlib
import ctypes
import ctypes.util
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import vorlindy_harness as h

# ---------------------------------------------------------------------------
# Windows constants the tests read

WS_MAXIMIZEBOX = 0x00010000
WS_MINIMIZEBOX = 0x00020000
WS_THICKFRAME = 0x00040000
WS_SYSMENU = 0x00080000
WS_CAPTION = 0x00C00000  # WS_BORDER | WS_DLGFRAME
WS_VISIBLE = 0x10000000
WS_TABSTOP = 0x00010000
WS_EX_CLIENTEDGE = 0x00000200


# ---------------------------------------------------------------------------
# The X screen


class _XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, up to the colour masks.
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
        ("red_mask", ctypes.c_ulong),
        ("green_mask", ctypes.c_ulong),
        ("blue_mask", ctypes.c_ulong),
    ]


_ZPIXMAP = 2
_ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)


def _xlib():
    path = ctypes.util.find_library("X11")
    if not path:
        raise RuntimeError("libX11 not found")
    lib = ctypes.CDLL(path)
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XDefaultRootWindow.restype = ctypes.c_ulong
    lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    lib.XGetImage.restype = ctypes.POINTER(_XImage)
    lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    lib.XFree.argtypes = [ctypes.c_void_p]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return lib


class ScreenImage:
    """A rectangle of the X screen as (r, g, b) pixels; coordinates are X
    screen coordinates."""

    def __init__(self, rect, rows):
        self.rect = rect
        self._rows = rows  # [[(r, g, b), ...], ...]

    def pixel(self, x, y):
        if not (self.rect.x <= x < self.rect.x + self.rect.width and self.rect.y <= y < self.rect.y + self.rect.height):
            raise IndexError(f"pixel {x},{y} outside {self.rect}")
        return self._rows[y - self.rect.y][x - self.rect.x]

    def pixels(self, rect):
        for y in range(max(rect.y, self.rect.y), min(rect.y + rect.height, self.rect.y + self.rect.height)):
            for x in range(max(rect.x, self.rect.x), min(rect.x + rect.width, self.rect.x + self.rect.width)):
                yield self.pixel(x, y)

    def count_colour(self, rect, colour):
        return sum(1 for p in self.pixels(rect) if p == tuple(colour))

    def colours(self, rect):
        hist = {}
        for p in self.pixels(rect):
            hist[p] = hist.get(p, 0) + 1
        return hist


def grab_screen(rect):
    """The X screen's pixels in rect (an h.Rect), through XGetImage."""
    lib = _xlib()
    display = lib.XOpenDisplay(os.environ["DISPLAY"].encode())
    if not display:
        raise RuntimeError(f"cannot open the X display {os.environ['DISPLAY']}")
    try:
        image = lib.XGetImage(display, lib.XDefaultRootWindow(display), rect.x, rect.y, rect.width, rect.height,
                              _ALL_PLANES, _ZPIXMAP)
        if not image:
            raise RuntimeError(f"XGetImage of {rect} failed")
        try:
            im = image.contents
            if im.bits_per_pixel != 32:
                raise RuntimeError(f"unsupported {im.bits_per_pixel} bits per pixel")
            raw = ctypes.string_at(im.data, im.bytes_per_line * im.height)
            masks = [(m, (m & -m).bit_length() - 1) for m in (im.red_mask, im.green_mask, im.blue_mask)]
            order = "little" if im.byte_order == 0 else "big"
            rows = []
            for y in range(im.height):
                line = raw[y * im.bytes_per_line:(y + 1) * im.bytes_per_line]
                row = []
                for x in range(im.width):
                    value = int.from_bytes(line[4 * x:4 * x + 4], order)
                    row.append(tuple((value & mask) >> shift for mask, shift in masks))
                rows.append(row)
        finally:
            lib.XFree(im.data)
            lib.XFree(image)
    finally:
        lib.XCloseDisplay(display)
    return ScreenImage(rect, rows)


def x_window_origin(window):
    """Absolute position of an X window on the X screen."""
    out = h._run(["xwininfo", "-id", str(window)]).stdout
    x = re.search(r"Absolute upper-left X:\s+(-?\d+)", out)
    y = re.search(r"Absolute upper-left Y:\s+(-?\d+)", out)
    return int(x.group(1)), int(y.group(1))


# ---------------------------------------------------------------------------
# What window_probe reports


def rect_of(probe_rect):
    """A probe rectangle {left, top, right, bottom} as (x, y, width, height)."""
    r = probe_rect
    return (r["left"], r["top"], r["right"] - r["left"], r["bottom"] - r["top"])


class WindowFacts:
    """One report of window_probe about a top-level window."""

    def __init__(self, data):
        self.data = data

    def __getitem__(self, key):
        return self.data[key]

    @property
    def rect(self):
        return rect_of(self.data["window"])

    @property
    def client_size(self):
        c = self.data["client"]
        return (c["right"] - c["left"], c["bottom"] - c["top"])

    @property
    def client_origin(self):
        return (self.data["client_origin"]["x"], self.data["client_origin"]["y"])

    def children(self, class_name=None):
        return [c for c in self.data["children"] if class_name is None or c["class"] == class_name]

    def child_at(self, rect):
        """The outermost child whose rectangle (client coordinates) is rect, or None."""
        found = [c for c in self.data["children"] if rect_of(c["rect"]) == tuple(rect)]
        return min(found, key=lambda c: c["depth"]) if found else None


# ---------------------------------------------------------------------------
# The session and its programs


class WindowsProgram:
    """One Windows program started under Wine; ended (if still running) by close()."""

    def __init__(self, session, exe, sound_conf, name, extra_env=None):
        self.session = session
        self.name = name
        self._dir = tempfile.mkdtemp(prefix="vorlindy-wine-run-")
        self.stderr_path = os.path.join(self._dir, "stderr.txt")
        conf = os.path.join(self._dir, "asound.conf")
        with open(conf, "w") as f:
            f.write(sound_conf)
        env = session.env()
        # Wine's ALSA driver opens ALSA's default device in the program's own
        # process: its configuration comes from this environment.
        env["ALSA_CONFIG_PATH"] = "/usr/share/alsa/alsa.conf:" + conf
        env.update(extra_env or {})
        self._stderr = open(self.stderr_path, "wb")
        self.started = time.monotonic()
        self.process = subprocess.Popen([session.wine64, exe], cwd=os.path.dirname(exe), env=env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=self._stderr,
                                        start_new_session=True)

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise h.Timeout(f"{self.name} did not exit within {timeout:.1f} s") from None

    def stderr_text(self):
        self._stderr.flush()
        with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def wait_window(self, title="Vorlindy", timeout=20.0):
        """The window's facts once it is shown, painted or not."""
        def shown():
            if not self.running():
                raise AssertionError(f"{self.name} exited with status {self.process.returncode} before its window "
                                     f"showed:\n{self.stderr_text()}")
            facts = self.session.probe(title)
            return facts if facts and facts["visible"] else None

        return h.wait_until(shown, timeout, interval=0.2, what=f"the window '{title}' of {self.name}")

    def close(self):
        if self.process.poll() is None:
            with contextlib.suppress(ProcessLookupError):
                os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait(10)
        self._stderr.close()
        shutil.rmtree(self._dir, ignore_errors=True)


class WineSession:
    """The Wine session of one test run (see the module's comment)."""

    def __init__(self, build_dir, prefix, display, desktop, desktop_size, wine64):
        self.build_dir = build_dir
        self.prefix = prefix
        self.display = display
        self.desktop = desktop
        self.desktop_size = desktop_size
        self.wine64 = wine64
        self.probe_exe = os.path.join(build_dir, "tests", "windows", "window_probe.exe")

    @classmethod
    def from_environment(cls, build_dir):
        missing = [v for v in ("WINEPREFIX", "DISPLAY", "WINE64", "VORLINDY_WINE_DESKTOP",
                               "VORLINDY_WINE_DESKTOP_SIZE") if not os.environ.get(v)]
        if missing:
            raise RuntimeError("no Wine session: " + ", ".join(missing) + " unset; run scripts/test-windows")
        w, _, hgt = os.environ["VORLINDY_WINE_DESKTOP_SIZE"].partition("x")
        return cls(build_dir, os.environ["WINEPREFIX"], os.environ["DISPLAY"], os.environ["VORLINDY_WINE_DESKTOP"],
                   (int(w), int(hgt)), os.environ["WINE64"])

    def env(self):
        return {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": os.environ.get("HOME", "/root"),
            "WINEPREFIX": self.prefix,
            "WINEARCH": "win64",
            "WINEDEBUG": os.environ.get("WINEDEBUG", "-all"),
            "DISPLAY": self.display,
            "LANG": "C.UTF-8",
        }

    def exe(self, relative):
        path = os.path.join(self.build_dir, relative)
        if not os.path.isfile(path):
            raise AssertionError(f"not built: {path}")
        return path

    def start(self, relative="vorlindy.exe", sound_conf=h.NULL_SOUND_CONF, extra_env=None):
        """Starts a program of the build; extra_env is added to the session's
        environment (WINEDEBUG for a trace, say)."""
        return WindowsProgram(self, self.exe(relative), sound_conf, os.path.basename(relative), extra_env)

    # -- what the prefix holds --------------------------------------------------

    def run_reader(self, args, timeout):
        """Runs a Windows tool that only reads (the probe, reg export) and
        returns its CompletedProcess. Now and then the host's dynamic loader
        trips an assertion in its exit handlers after the tool has done its
        work ("Inconsistency detected by ld.so", status 127): that is the
        host's trouble at teardown, not the tool's answer, so the tool is
        asked again, at most twice."""
        for attempt in range(3):
            done = subprocess.run([self.wine64] + args, env=self.env(), capture_output=True, timeout=timeout)
            if b"Inconsistency detected by ld.so" not in done.stderr or attempt == 2:
                break
            sys.stderr.write(f"\n  {os.path.basename(args[0])}: the host's loader failed at exit; asked again\n")
        return done

    def registry(self, key):
        """Every value under a registry key of the prefix as the wine server
        holds it now (the prefix's .reg files lag behind it): {key path: set
        of value lines as reg.exe exports them}."""
        with tempfile.TemporaryDirectory(prefix="vorlindy-reg-") as folder:
            path = os.path.join(folder, "export.reg")
            done = self.run_reader(["reg", "export", key, "Z:" + path.replace("/", "\\"), "/y"], timeout=120)
            if done.returncode != 0 or not os.path.exists(path):
                raise RuntimeError(f"reg export {key} failed ({done.returncode}): {done.stderr.decode(errors='replace')}")
            with open(path, "rb") as f:
                return parse_reg_export(f.read().decode("utf-16"))

    def files(self, folder="drive_c"):
        """{path relative to the prefix: (size, modification time in ns)} of
        every file under a folder of the prefix."""
        found = {}
        top = os.path.join(self.prefix, folder)
        for base, _, names in os.walk(top):
            for name in names:
                path = os.path.join(base, name)
                with contextlib.suppress(FileNotFoundError):
                    st = os.lstat(path)
                    found[os.path.relpath(path, self.prefix)] = (st.st_size, st.st_mtime_ns)
        return found

    def probe(self, title="Vorlindy", accessible=False):
        """window_probe's report on the top-level window with that title, or
        None; with accessible, each child carries what the accessibility
        layer says of it (window_probe's --accessible)."""
        for attempt in range(3):
            done = self.run_reader([self.probe_exe, "--title", title] + (["--accessible"] if accessible else []),
                                   timeout=30)
            # A desktop the probe could not open is the probe's trouble, not
            # the window's: asked again.
            if done.returncode != 1 or b"no desktop named" not in done.stderr:
                break
            time.sleep(0.2)
        if done.returncode == 1:
            if b"no desktop named" in done.stderr:
                raise RuntimeError("window_probe cannot open the desktop: " + done.stderr.decode(errors="replace"))
            return None
        if done.returncode != 0:
            raise RuntimeError(f"window_probe failed ({done.returncode}): {done.stderr.decode(errors='replace')}")
        return WindowFacts(json.loads(done.stdout.decode("utf-8")))

    # -- the virtual desktop on the X screen --------------------------------

    def desktop_window(self):
        """The X window of the virtual desktop."""
        name = "^" + re.escape(self.desktop) + " - Wine desktop$"
        found = h.wait_until(lambda: h.find_windows(name=name), 10, what="the Wine desktop's X window")
        if len(found) != 1:
            raise AssertionError(f"{len(found)} X windows for the desktop {self.desktop}")
        return found[0]

    def desktop_origin(self):
        """Where Windows' screen point (0, 0) lies on the X screen."""
        return x_window_origin(self.desktop_window())

    def to_x(self, x, y):
        ox, oy = self.desktop_origin()
        return ox + x, oy + y

    def grab(self, x, y, width, height):
        """Pixels of a rectangle given in Windows screen coordinates."""
        ox, oy = self.desktop_origin()
        image = grab_screen(h.Rect(ox + x, oy + y, width, height))
        return _Shifted(image, ox, oy)

    # -- input ----------------------------------------------------------------

    def pointer_to(self, x, y):
        """Moves the pointer to Windows screen point (x, y)."""
        tx, ty = self.to_x(x, y)
        if h.pointer_position() != (tx, ty):
            h._run(["xdotool", "mousemove", "--sync", str(tx), str(ty)])

    def click(self, x, y):
        self.pointer_to(x, y)
        h._run(["xdotool", "click", "1"])

    def drag(self, start, delta, steps=6):
        """Presses the left button at Windows screen point start, moves by delta
        in steps and releases."""
        self.pointer_to(*start)
        tx, ty = self.to_x(*start)
        h._run(["xdotool", "mousedown", "1"])
        try:
            time.sleep(0.1)
            for i in range(1, steps + 1):
                h._run(["xdotool", "mousemove", str(tx + delta[0] * i // steps), str(ty + delta[1] * i // steps)])
                time.sleep(0.03)
        finally:
            h._run(["xdotool", "mouseup", "1"])

    @staticmethod
    def key(*keys):
        h._run(["xdotool", "key", "--delay", "40", *keys])

    @staticmethod
    def type_text(text):
        h.type_text(text, delay_ms=30)


def parse_reg_export(text):
    """A REGEDIT5 export as {key path: set of value lines}, each value line
    joined with its continuation lines."""
    keys = {}
    current = None
    pending = ""
    for line in text.splitlines():
        if pending:
            line, pending = pending + line.strip(), ""
        if line.endswith("\\"):
            pending = line[:-1]
            continue
        if line.startswith("[") and line.endswith("]"):
            current = keys.setdefault(line[1:-1], set())
        elif current is not None and line.strip():
            current.add(line)
    return keys


class _Shifted:
    """A ScreenImage read in Windows screen coordinates."""

    def __init__(self, image, ox, oy):
        self._image, self._ox, self._oy = image, ox, oy

    def pixel(self, x, y):
        return self._image.pixel(x + self._ox, y + self._oy)

    def count_colour(self, rect, colour):
        return self._image.count_colour(h.Rect(rect[0] + self._ox, rect[1] + self._oy, rect[2], rect[3]), colour)

    def colours(self, rect):
        return self._image.colours(h.Rect(rect[0] + self._ox, rect[1] + self._oy, rect[2], rect[3]))
