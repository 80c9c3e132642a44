"""What keeping every tick fresh costs: the shipped program reloads a page
with a 1 MB script (and a picture) that caches may keep for an hour, and the
bench counts, per completed load, the bytes the server sent, the requests it
was asked, and the CPU time of the program with its web-engine processes.
Given a second build (--baseline), both are measured alternately in the same
run, so a loaded machine weighs on both alike.

Run on demand (prints figures, asserts nothing):
    scripts/with-display python3 bench/freshness_bench.py --build build \\
        [--baseline other-build] [--period 1000] [--seconds 30] [--runs 3]
"""

import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "support"))
import vorlindy_harness as h  # noqa: E402
import window_design  # noqa: E402

DESIGN = window_design.main_window()
ADDRESS_BOX = DESIGN.control("编辑框1").rect
INTERVAL_BOX = DESIGN.control("编辑框2").rect
START_BUTTON = DESIGN.control("按钮1").rect

PAGE = (
    "<!doctype html><html><body><p>bench</p><img src=/picture.png>"
    "<script src=/big.js></script><script>fetch('/loaded')</script></body></html>"
)
PICTURE = bytes.fromhex(
    "89504e470d0a1a0a0000000d4948445200000001000000010806000000"
    "1f15c4890000000d4944415478da63f8ffff3f0005fe02fea7d6a4c600"
    "00000049454e44ae426082"
)


def big_script(size=1_000_000):
    """About size bytes of script that the engine must parse and run: many
    small functions, each called once."""
    parts, total, n = [], 0, 0
    while total < size:
        part = f"function f{n}(a) {{ return (a * {n} + {n % 97}) % 1009; }} window.s = (window.s || 0) + f{n}({n});\n"
        parts.append(part)
        total += len(part)
        n += 1
    return "".join(parts)


def served_bytes(server, path, size, since_ns):
    return sum(size for r in server.requests(path) if r.time_ns >= since_ns and r.status == 200)


def one_run(binary, server, period_ms, seconds, sizes):
    with h.Program(binary, watched=False) as program:
        window = program.wait_window(timeout=10)
        h.replace_text_in(window, INTERVAL_BOX, str(period_ms))
        h.click_control(window, START_BUTTON)
        h.replace_text_in(window, ADDRESS_BOX, server.url("/page"))
        # Warm up: the first loads fill the engine's caches.
        server.wait_for_count("/loaded", server.count("/loaded") + 3, timeout=20)
        processes = [program.pid] + h.descendants(program.pid)
        start_ns, start_cpu, start_loads = time.monotonic_ns(), h.cpu_seconds(processes), server.count("/loaded")
        counts_before = {p: server.count(p) for p in sizes}
        time.sleep(seconds)
        loads = server.count("/loaded") - start_loads
        cpu = h.cpu_seconds(processes) - start_cpu
        requests = {p: server.count(p) - counts_before[p] for p in sizes}
        sent = sum(served_bytes(server, p, size, start_ns) for p, size in sizes.items())
        return {"loads": loads, "cpu_ms": 1000 * cpu / max(loads, 1), "bytes": sent / max(loads, 1),
                "requests": {p: n / max(loads, 1) for p, n in requests.items()}}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--baseline", help="another build, measured alternately with --build")
    parser.add_argument("--period", type=int, default=1000)
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    builds = {"build": args.build}
    if args.baseline:
        builds["baseline"] = args.baseline
    binaries = {name: h.binaries(os.path.abspath(path))["product"] for name, path in builds.items()}

    script = big_script().encode()
    page = PAGE.encode()
    sizes = {"/page": len(page), "/big.js": len(script), "/picture.png": len(PICTURE)}
    results = {name: [] for name in builds}
    with h.PageServer() as server:
        server.set_page("/page", h.Page(page))
        server.set_page("/big.js", h.Page(script, content_type="text/javascript",
                                          headers={"Cache-Control": "max-age=3600", "ETag": '"big-1"'}))
        server.set_page("/picture.png", h.Page(PICTURE, content_type="image/png", headers={
            "Cache-Control": "max-age=3600", "Last-Modified": "Mon, 01 Jan 2024 00:00:00 GMT"}))
        for run in range(args.runs):
            for name, binary in binaries.items():
                result = one_run(binary, server, args.period, args.seconds, sizes)
                results[name].append(result)
                per_load = ", ".join(f"{p} {n:.2f}" for p, n in result["requests"].items())
                print(f"run {run + 1} {name:>8}: {result['loads']} loads, {result['cpu_ms']:.1f} ms CPU "
                      f"and {result['bytes'] / 1000:.1f} kB sent per load; requests per load: {per_load}",
                      flush=True)
    print(f"\nperiod {args.period} ms, {args.seconds:.0f} s a run, {args.runs} runs (medians)")
    print(f"{'build':>8} {'loads':>6} {'CPU ms/load':>12} {'kB sent/load':>13}")
    for name, runs in results.items():
        print(f"{name:>8} {statistics.median(r['loads'] for r in runs):>6.0f} "
              f"{statistics.median(r['cpu_ms'] for r in runs):>12.1f} "
              f"{statistics.median(r['bytes'] for r in runs) / 1000:>13.1f}")


if __name__ == "__main__":
    main()
