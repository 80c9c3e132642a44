"""How fast the refreshing comes back after a page process hangs: the shipped
program loads a page whose first answer runs a script that never returns and
whose later answers are normal pages; the time from the hung page's request
to the next completed load is measured, several times at each period.

Run on demand (prints figures, asserts nothing):
    scripts/with-display python3 bench/recovery_bench.py --build build [--runs 5]
"""

import argparse
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "support"))
import vorlindy_harness as h  # noqa: E402
import window_design  # noqa: E402

DESIGN = window_design.main_window()
ADDRESS_BOX = DESIGN.control("编辑框1").rect
INTERVAL_BOX = DESIGN.control("编辑框2").rect
START_BUTTON = DESIGN.control("按钮1").rect
HANG = "<!doctype html><html><body><script>for(;;){}</script></body></html>"
LOADED = "<!doctype html><html><body><script>fetch('/loaded/{name}')</script></body></html>"


def one_run(path, server, period, name):
    server.set_page(f"/{name}", h.Page(lambda n: HANG if n == 1 else LOADED.format(name=name)))
    with h.Program(path, watched=False) as program:
        window = program.wait_window(timeout=10)
        h.replace_text_in(window, INTERVAL_BOX, str(period))
        h.click_control(window, START_BUTTON)
        h.replace_text_in(window, ADDRESS_BOX, server.url(f"/{name}"))
        hang = server.wait_for_count(f"/{name}", 1, timeout=10)[0]
        loaded = h.wait_until(
            lambda: next((t for t in server.times(f"/loaded/{name}") if t > hang), None), 20, what="the next load"
        )
        return (loaded - hang) / 1e6


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    path = h.binaries(os.path.abspath(args.build))["product"]
    print(f"{'period':>8} {'runs':>5} {'median ms':>10} {'min ms':>8} {'max ms':>8}")
    with h.PageServer() as server:
        for period in (1000, 100):
            times = [one_run(path, server, period, f"p{period}-{i}") for i in range(args.runs)]
            print(f"{period:>8} {len(times):>5} {statistics.median(times):>10.0f} {min(times):>8.0f} "
                  f"{max(times):>8.0f}", flush=True)


if __name__ == "__main__":
    main()
