"""Start-up time of the real program: exec -> window mapped, exec -> the
first request of the typed address reaching a loopback server, and how much
later than the first tick that request comes (the address is typed before
the first tick, which hands it to the pane).

Run on demand (prints figures, asserts nothing):
    scripts/with-display python3 bench/startup_bench.py --build build [--runs 10]

The window-mapped time is the watched build's "window-shown" line (steady clock,
the same CLOCK_MONOTONIC as Python's monotonic clock). For the comparison with a
bare wxFrame + wxWebView of the same size (bench/bare_webview), that frame with
the main window's controls, and the shipped program are timed alike from
outside: exec -> the X server's MapNotify of their window on the root, read as
it arrives (nothing polls beside them), runs alternating. The address is typed the
moment the window shows; the first tick comes 1000 ms after the window was
created, so the request time is bounded below by that period.
"""

import argparse
import ctypes
import os
import select
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "support"))
import vorlindy_harness as h  # noqa: E402


def one_run(server, build, run):
    path = h.binaries(build)["watched"]
    page = f"/start{run}"
    server.set_page(page, h.Page("<p>start</p>"))
    with h.Program(path) as program:
        shown = program.wait_logged("window-shown", timeout=10)[0][0]
        created = program.logged("initialize")[0][0]
        program.wait_window(timeout=10)
        # The focus starts in the address box.
        h.type_text(server.url(page), delay_ms=2)
        server.wait_for_count(page, 1, timeout=10)
        first_request_ns = server.times(page)[0]
        tick = program.wait_logged("handler", "OnRefreshTick", timeout=5)[0][0]
        return {
            "late_ms": (first_request_ns - tick * 1000) / 1e6,
            "created_ms": (created * 1000 - program.started_ns) / 1e6,
            "mapped_ms": (shown * 1000 - program.started_ns) / 1e6,
            "request_ms": (first_request_ns - program.started_ns) / 1e6,
        }


def mapped_from_outside(command, title):
    """ms from exec until the program's window is mapped: the window manager's
    frame around it (the parent it was reparented into), or the window itself
    by its title where no manager runs. Taken from the X server's MapNotify as
    it arrives: nothing polls beside the program. (The toolkit maps a small
    window of its own earlier; that one is neither.)"""
    lib = h._xlib()
    lib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.XPending.argtypes = [ctypes.c_void_p]
    lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    lib.XConnectionNumber.argtypes = [ctypes.c_void_p]
    lib.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
    dpy = lib.XOpenDisplay(None)
    if not dpy:
        raise RuntimeError("cannot open the X display")

    def named(window):
        name = ctypes.c_char_p()
        return lib.XFetchName(dpy, window, ctypes.byref(name)) and name.value == title.encode()

    try:
        substructure_notify = 1 << 19
        lib.XSelectInput(dpy, lib.XDefaultRootWindow(dpy), substructure_notify)
        lib.XSync(dpy, 1)  # selected, and nothing older left in the queue
        fd = lib.XConnectionNumber(dpy)
        event = h._XEvent()
        frames = set()
        with h.Program(command[0], watched=False, args=command[1:]) as program:
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                while lib.XPending(dpy):
                    lib.XNextEvent(dpy, ctypes.byref(event))
                    now = time.monotonic_ns()
                    if event.xclient.type == h.RootWatch.REPARENT:
                        frames.add(h._XReparentEvent.from_buffer(event).parent)
                    elif event.xclient.type == h.RootWatch.MAP:
                        window = h._XWindowEvent.from_buffer(event).window
                        if window in frames or named(window):
                            return (now - program.started_ns) / 1e6
                select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
            raise RuntimeError(f"{command[0]}: its window was not mapped within 10 s")
    finally:
        lib.XCloseDisplay(dpy)


def compare_with_bare(build, runs):
    bare = os.path.join(build, "bench", "bare_webview")
    sides = (("bare", "bare frame + web view", [bare], "Bare web view"),
             ("controls", "bare, with controls", [bare, "--controls"], "Bare web view"),
             ("program", "the program", [h.binaries(build)["product"]], "Vorlindy"))
    times = {key: [] for key, *_ in sides}
    for _ in range(runs):
        for key, _, command, title in sides:
            times[key].append(mapped_from_outside(command, title))
    print(f"exec -> window mapped, seen from outside, over {runs} runs each (ms)")
    print(f"{'':24}{'median':>10}{'min':>10}{'max':>10}")
    for key, label, *_ in sides:
        values = times[key]
        print(f"{label:24}{statistics.median(values):10.1f}{min(values):10.1f}{max(values):10.1f}")
    for key, label in (("bare", "bare"), ("controls", "bare with controls")):
        ratio = statistics.median(times["program"]) / statistics.median(times[key])
        print(f"program / {label} (medians): {ratio:.2f}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=10)
    args = parser.parse_args()
    results = []
    with h.PageServer() as server:
        for run in range(args.runs):
            results.append(one_run(server, os.path.abspath(args.build), run))
    print(f"start-up over {len(results)} runs (ms after exec)")
    print(f"{'':24}{'median':>10}{'min':>10}{'max':>10}")
    for key, label in (("created_ms", "initialisation step"), ("mapped_ms", "window mapped"),
                       ("request_ms", "first request at server"), ("late_ms", "request after 1st tick")):
        values = [r[key] for r in results]
        print(f"{label:24}{statistics.median(values):10.1f}{min(values):10.1f}{max(values):10.1f}")
    compare_with_bare(os.path.abspath(args.build), args.runs)


if __name__ == "__main__":
    main()
