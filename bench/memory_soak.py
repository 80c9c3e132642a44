"""A long run of reloading: the shipped program reloads a loopback page every
50 ms (by default) and the resident memory of the program and of each of the
web engine's processes is sampled every minute.

Prints, per sample, the loads completed (each page reports its own load to
the server), the page processes that ended (crashed or ended by the program)
and the resident sizes; at the end, the growth of each from minute 5 (after
the warm-up) to the end, against the goal of at most 10 % in total.

Run on demand (prints figures, asserts nothing):
    scripts/with-display python3 bench/memory_soak.py --build build            # 60 minutes
    scripts/with-display python3 bench/memory_soak.py --build build --short    # 5 minutes
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "support"))
import vorlindy_harness as h  # noqa: E402
import window_design  # noqa: E402

DESIGN = window_design.main_window()
ADDRESS_BOX = DESIGN.control("编辑框1").rect
INTERVAL_BOX = DESIGN.control("编辑框2").rect
START_BUTTON = DESIGN.control("按钮1").rect
PAGE = ("<!doctype html><html><head><title>soak</title></head><body>" + "<p>line of text</p>" * 200 +
        "<script>fetch('/loaded')</script></body></html>")
MiB = 2**20


def kinds(pid):
    """Resident bytes of the program and of each engine process, by a short name."""
    sizes = {"program": h.resident_bytes(pid)}
    for p in h.engine_processes(pid):
        name = "network" if "Network" in h.process_name(p) else f"page {p}"
        sizes[name] = h.resident_bytes(p)
    return sizes


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--minutes", type=float, default=60)
    parser.add_argument("--short", action="store_true", help="a 5-minute run")
    parser.add_argument("--period-ms", type=int, default=50)
    parser.add_argument("--sample-seconds", type=float, default=60)
    parser.add_argument("--warm-up-minutes", type=float, default=5)
    args = parser.parse_args()
    minutes = 5 if args.short else args.minutes
    warm_up = min(args.warm_up_minutes, minutes / 5) if args.short else args.warm_up_minutes
    path = h.binaries(os.path.abspath(args.build))["product"]
    with h.PageServer() as server, h.Program(path, watched=False) as program:
        server.set_page("/soak", h.Page(PAGE))
        window = program.wait_window(timeout=10)
        h.replace_text_in(window, ADDRESS_BOX, server.url("/soak"))
        h.replace_text_in(window, INTERVAL_BOX, str(args.period_ms))
        h.click_control(window, START_BUTTON)
        server.wait_for_count("/loaded", 5, timeout=10)
        start = time.monotonic()
        loads_at_start = server.count("/loaded")
        page_pids = set(h.page_processes(program.pid))
        samples = []  # (minute, loads, ended, {name: bytes})
        print(f"reloading every {args.period_ms} ms for {minutes:g} min", flush=True)
        while True:
            elapsed = (time.monotonic() - start) / 60
            page_pids.update(h.page_processes(program.pid))
            ended = sum(1 for p in page_pids if not h.process_alive(p))
            sizes = kinds(program.pid)
            loads = server.count("/loaded") - loads_at_start
            samples.append((elapsed, loads, ended, sizes))
            columns = "  ".join(f"{name} {size / MiB:7.1f}" for name, size in sorted(sizes.items()))
            print(f"min {elapsed:5.1f}  loads {loads:7}  ended {ended}  MiB: {columns}  "
                  f"total {sum(sizes.values()) / MiB:7.1f}", flush=True)
            if elapsed >= minutes or not program.running():
                break
            time.sleep(max(0.0, args.sample_seconds - ((time.monotonic() - start) % args.sample_seconds)))

        base = next((s for s in samples if s[0] >= warm_up - 1e-6), samples[0])
        last = samples[-1]
        total_base, total_last = sum(base[3].values()), sum(last[3].values())

        def summed(sizes, prefix):
            return sum(v for k, v in sizes.items() if k.startswith(prefix))

        print(f"\nloads completed: {last[1]} in {last[0]:.1f} min "
              f"({last[1] / max(1e-9, last[0] * 60):.1f}/s); page processes ended: {last[2]}; "
              f"program running: {program.running()}")
        print(f"growth from minute {base[0]:.1f} to {last[0]:.1f}:")
        for label, prefix in (("program", "program"), ("page processes", "page"), ("network", "network")):
            a, b = summed(base[3], prefix), summed(last[3], prefix)
            pct = 100 * (b - a) / a if a else 0.0
            print(f"  {label:15} {a / MiB:8.1f} -> {b / MiB:8.1f} MiB  ({(b - a) / MiB:+.1f} MiB, {pct:+.1f} %)")
        pct = 100 * (total_last - total_base) / total_base
        print(f"  {'total':15} {total_base / MiB:8.1f} -> {total_last / MiB:8.1f} MiB  "
              f"({(total_last - total_base) / MiB:+.1f} MiB, {pct:+.1f} %; goal at most +10 %)")


if __name__ == "__main__":
    main()
