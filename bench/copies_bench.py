"""What a copy of the program costs next to the engine it runs: several
copies side by side, each reloading a page of its own every 1000 ms, against
as many bare WebKitGTK loops with the same protections (bench/bare_loop: an
ephemeral, sandboxed context, one window, one view, no shader cache on disk). For each side: the CPU
time and the proportional memory (PSS) of the processes with all their
descendants (the web engine's processes, the sandbox), and how often the
top process wakes (context switches of its threads a second), with the CPU
time of the top processes alone beside it. The sides alternate, a round each.

Run on demand (prints figures, asserts nothing):
    scripts/with-display python3 bench/copies_bench.py --build build [--copies 4] [--seconds 40] [--rounds 2]
        [--bare=--reload ...] [--no-program] [--other-build B ...]
The ratios are to the first bare side (plain loads unless --bare says otherwise).
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "support"))
import vorlindy_harness as h  # noqa: E402
import window_design  # noqa: E402

ADDRESS_BOX = window_design.main_window().control("编辑框1").rect
PAGE = "<!doctype html><html><body><h1>copy</h1>" + "<p>Some text of the page.</p>" * 120 + "</body></html>"


def tree(pid):
    return [pid] + h.descendants(pid)


def pss_bytes(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1]) * 1024
                        break
        except OSError:
            pass
    return total


def context_switches(pid):
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
    except OSError:
        pass
    return total


WARM_UP_SECONDS = 10


def measure(tops, seconds, server, paths):
    """CPU (s), median PSS (bytes), wakeups a second of the top processes
    and their own CPU (s) over seconds, and the pages loaded in that time,
    after a warm-up in which their start-up work ends."""
    time.sleep(WARM_UP_SECONDS)
    processes = [p for top in tops for p in tree(top)]
    start_cpu = h.cpu_seconds(processes)
    start_top_cpu = h.cpu_seconds(tops)
    start_switches = sum(context_switches(top) for top in tops)
    start_loads = sum(server.count(p) for p in paths)
    memory = []
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        time.sleep(2)
        memory.append(pss_bytes([p for top in tops for p in tree(top)]))
    cpu = h.cpu_seconds(processes) - start_cpu
    top_cpu = h.cpu_seconds(tops) - start_top_cpu
    wakeups = (sum(context_switches(top) for top in tops) - start_switches) / seconds / len(tops)
    loads = sum(server.count(p) for p in paths) - start_loads
    return cpu, statistics.median(memory), wakeups, top_cpu, loads


def run_programs(binary, server, copies, seconds, round_number):
    paths = [f"/program-{round_number}-{i}" for i in range(copies)]
    programs = []
    try:
        for path in paths:
            server.set_page(path, h.Page(PAGE))
            program = h.Program(binary, watched=False)
            programs.append(program)
            window = program.wait_window(timeout=15)
            h.replace_text_in(window, ADDRESS_BOX, server.url(path))
        for path in paths:
            server.wait_for_count(path, 2, timeout=15)
        return measure([p.pid for p in programs], seconds, server, paths)
    finally:
        for program in programs:
            program.__exit__(None, None, None)


def run_bare(binary, options, server, copies, seconds, round_number):
    paths = [f"/bare-{round_number}-{i}-{'-'.join(options).replace('-', '')}" for i in range(copies)]
    processes = []
    try:
        for path in paths:
            server.set_page(path, h.Page(PAGE))
            # Mesa keeps no compiled shaders on disk for the program (it writes
            # no files), so its engine compiles them at each start and holds
            # what compiling left; the bare loop runs under the same rule.
            env = dict(os.environ, HOME=os.environ.get("HOME", "/root"), NO_AT_BRIDGE="1", GDK_BACKEND="x11",
                       MESA_SHADER_CACHE_DISABLE="true")
            processes.append(subprocess.Popen([binary, *options, server.url(path)], env=env, stdout=subprocess.DEVNULL,
                                              stderr=subprocess.DEVNULL, start_new_session=True))
        for path in paths:
            server.wait_for_count(path, 2, timeout=15)
        return measure([p.pid for p in processes], seconds, server, paths)
    finally:
        for process in processes:
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, 9)
                process.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--copies", type=int, default=4)
    parser.add_argument("--seconds", type=float, default=40)
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--bare", action="append", metavar="OPTIONS",
                        help="a bare loop with these options (bench/bare_loop's --reload, --script WORLD) "
                             "as one more side; the first bare side is the reference")
    parser.add_argument("--no-program", action="store_true", help="bare loops only")
    parser.add_argument("--other-build", action="append", metavar="B", default=[],
                        help="the program of another build (an earlier commit's) as one more side")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    program = h.binaries(build)["product"]
    bare = os.path.join(build, "bench", "bare_loop")
    bare_sides = [tuple(o.split()) for o in (args.bare or [""])]
    sides = [] if args.no_program else [("program", program)]
    sides += [(" ".join(("bare",) + o), o) for o in bare_sides]
    sides += [(f"program of {b}", h.binaries(os.path.abspath(b))["product"]) for b in args.other_build]
    results = {label: [] for label, _ in sides}
    with h.PageServer() as server:
        for round_number in range(args.rounds):
            for side, options in sides:
                if isinstance(options, str):  # a program's path
                    *figures, loads = run_programs(options, server, args.copies, args.seconds, round_number)
                else:
                    *figures, loads = run_bare(bare, options, server, args.copies, args.seconds, round_number)
                cpu, memory, wakeups, top_cpu = figures
                results[side].append(figures)
                print(f"round {round_number + 1} {side:>8}: {loads} loads, CPU {cpu:.2f} s "
                      f"(top processes {top_cpu:.2f} s), PSS {memory / 2**20:.1f} MiB, "
                      f"top process wakes {wakeups:.1f}/s", flush=True)
    print(f"\n{args.copies} copies, {args.seconds:.0f} s, {args.rounds} rounds (medians)")
    width = max(len(side) for side in results)
    print(f"{'':>{width}} {'CPU s':>8} {'PSS MiB':>9} {'wakeups/s':>10} {'top CPU s':>10} {'CPU ×':>6} "
          f"{'PSS ×':>6}")
    medians = {side: [statistics.median(r[i] for r in runs) for i in range(4)] for side, runs in results.items()}
    reference = medians[sides[1 if not args.no_program else 0][0]] if len(sides) > 1 else None
    for side, (cpu, memory, wakeups, top_cpu) in medians.items():
        ratios = f" {cpu / reference[0]:>6.2f} {memory / reference[1]:>6.2f}" if reference else ""
        print(f"{side:>{width}} {cpu:>8.2f} {memory / 2**20:>9.1f} {wakeups:>10.1f} {top_cpu:>10.2f}{ratios}")


if __name__ == "__main__":
    main()
