"""What a copy of the program costs next to the engine it runs: several
copies side by side, each reloading a page of its own every 1000 ms, against
as many bare WebKitGTK loops with the same protections (bench/bare_loop: an
ephemeral, sandboxed context, one window, one view, no shader cache on disk). For each side: the CPU
time and the proportional memory (PSS) of the processes with all their
descendants (the web engine's processes, the sandbox), and how often the
top process wakes (context switches of its threads a second), with the CPU
time of the top processes alone beside it. The sides alternate, a round each; with
--together all sides run at once in each round, each beside the others, so
that whatever else loads the machine loads them alike, and each round's
ratios (CPU a load, memory) are given as well.

Run on demand (prints figures, asserts nothing):
    scripts/with-display python3 bench/copies_bench.py --build build [--copies 4] [--seconds 40] [--rounds 2]
        [--bare=--reload ...] [--bare-wx= --bare-wx=--controls] [--no-program] [--other-build B ...] [--together]
The ratios are to the first bare side (plain loads unless --bare says otherwise).
--bare-wx runs the same bare loop inside a bare toolkit frame (bench/bare_wx_loop): what
wxWidgets itself adds to a copy, apart from the program.
"""

import argparse
import contextlib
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


# The program gives back what its start-up left 20 s after its window opens;
# the figures are taken after that, from the state it runs in for hours.
WARM_UP_SECONDS = 25


class Side:
    """The copies of one side, started: their top processes and the paths
    of their pages."""

    def __init__(self, tops, paths):
        self.tops = tops
        self.paths = paths
        self.start = None


def measure(sides, seconds, server):
    """For each side: CPU (s), median PSS (bytes), wakeups a second of the top
    processes, their own CPU (s) and the pages loaded, over seconds, after a
    warm-up in which their start-up work ends. Sides measured together share
    the same seconds."""
    time.sleep(WARM_UP_SECONDS)
    for side in sides:
        processes = [p for top in side.tops for p in tree(top)]
        side.processes = processes
        side.start = (h.cpu_seconds(processes), h.cpu_seconds(side.tops),
                      sum(context_switches(top) for top in side.tops),
                      sum(server.count(p) for p in side.paths))
        side.memory = []
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        time.sleep(2)
        for side in sides:
            side.memory.append(pss_bytes([p for top in side.tops for p in tree(top)]))
    results = []
    for side in sides:
        cpu = h.cpu_seconds(side.processes) - side.start[0]
        top_cpu = h.cpu_seconds(side.tops) - side.start[1]
        wakeups = (sum(context_switches(top) for top in side.tops) - side.start[2]) / seconds / len(side.tops)
        loads = sum(server.count(p) for p in side.paths) - side.start[3]
        results.append((cpu, statistics.median(side.memory), wakeups, top_cpu, loads))
    return results


def start_programs(binary, server, copies, tag, stack):
    paths = [f"/program-{tag}-{i}" for i in range(copies)]
    programs = []
    for path in paths:
        server.set_page(path, h.Page(PAGE))
        program = h.Program(binary, watched=False)
        stack.callback(program.__exit__, None, None, None)
        programs.append(program)
        window = program.wait_window(timeout=15)
        h.replace_text_in(window, ADDRESS_BOX, server.url(path))
    return Side([p.pid for p in programs], paths)


def end_process(process):
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, 9)
        process.wait()


def start_bare(binary, options, server, copies, tag, stack):
    paths = [f"/bare-{tag}-{i}-{os.path.basename(binary)}-{'-'.join(options).replace('-', '')}"
             for i in range(copies)]
    processes = []
    for path in paths:
        server.set_page(path, h.Page(PAGE))
        # Mesa keeps no compiled shaders on disk for the program (it writes
        # no files), so its engine compiles them at each start and holds
        # what compiling left; the bare loop runs under the same rule.
        env = dict(os.environ, HOME=os.environ.get("HOME", "/root"), NO_AT_BRIDGE="1", GDK_BACKEND="x11",
                   MESA_SHADER_CACHE_DISABLE="true")
        process = subprocess.Popen([binary, *options, server.url(path)], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        stack.callback(end_process, process)
        processes.append(process)
    # Their windows are on the screen once their first loads come; a window
    # that maps later would take the keyboard from a program being typed into.
    for path in paths:
        server.wait_for_count(path, 1, timeout=15)
    return Side([p.pid for p in processes], paths)


def run_round(sides, server, copies, seconds, round_number, together):
    """Figures of each side in this round: one side after another, or all at
    once (then every side runs beside the others, under the same load). The
    side started first pays a few per cent more CPU a load than the same
    program started later (seen with two builds swapped), so the order of
    starting turns by one side each round."""
    turn = round_number % len(sides)
    sides = sides[turn:] + sides[:turn]
    groups = [sides] if together else [[side] for side in sides]
    figures = {}
    for group in groups:
        with contextlib.ExitStack() as stack:
            started = []
            for label, options in group:
                tag = f"{round_number}-{len(figures) + len(started)}"
                if isinstance(options, str):  # a program's path
                    started.append(start_programs(options, server, copies, tag, stack))
                else:  # a bare loop's binary and options
                    started.append(start_bare(*options, server, copies, tag, stack))
            for side in started:
                for path in side.paths:
                    server.wait_for_count(path, 2, timeout=15)
            for (label, _), result in zip(group, measure(started, seconds, server)):
                figures[label] = result
    return figures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--copies", type=int, default=4)
    parser.add_argument("--seconds", type=float, default=40)
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--bare", action="append", metavar="OPTIONS",
                        help="a bare loop with these options (bench/bare_loop's --reload, --script WORLD) "
                             "as one more side; the first bare side is the reference")
    parser.add_argument("--bare-wx", action="append", metavar="OPTIONS", default=[],
                        help="the bare loop inside a bare toolkit frame (bench/bare_wx_loop; --controls "
                             "adds the main window's plain controls) as one more side")
    parser.add_argument("--no-program", action="store_true", help="bare loops only")
    parser.add_argument("--other-build", action="append", metavar="B", default=[],
                        help="the program of another build (an earlier commit's) as one more side")
    parser.add_argument("--together", action="store_true",
                        help="all sides at once in each round, each beside the others: the load on the "
                             "machine is then the same for every side, and each round gives ratios of its own")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    program = h.binaries(build)["product"]
    bare = os.path.join(build, "bench", "bare_loop")
    bare_sides = [tuple(o.split()) for o in (args.bare or [""])]
    sides = [] if args.no_program else [("program", program)]
    sides += [(" ".join(("bare",) + o), (bare, o)) for o in bare_sides]
    bare_wx = os.path.join(build, "bench", "bare_wx_loop")
    sides += [(" ".join(("bare wx",) + tuple(o.split())), (bare_wx, tuple(o.split()))) for o in args.bare_wx]
    sides += [(f"program of {b}", h.binaries(os.path.abspath(b))["product"]) for b in args.other_build]
    results = {label: [] for label, _ in sides}
    ratios = {label: [] for label, _ in sides}  # per round, when together: (CPU a load ×, PSS ×)
    with h.PageServer() as server:
        for round_number in range(args.rounds):
            figures = run_round(sides, server, args.copies, args.seconds, round_number, args.together)
            for side, _ in sides:
                *numbers, loads = figures[side]
                cpu, memory, wakeups, top_cpu = numbers
                results[side].append(numbers + [cpu / max(loads, 1)])
                print(f"round {round_number + 1} {side:>8}: {loads} loads, CPU {cpu:.2f} s "
                      f"(top processes {top_cpu:.2f} s), PSS {memory / 2**20:.1f} MiB, "
                      f"top process wakes {wakeups:.1f}/s", flush=True)
            if args.together and len(sides) > 1:
                reference = figures[sides[1 if not args.no_program else 0][0]]
                for side, _ in sides:
                    cpu_per_load = (figures[side][0] / max(figures[side][4], 1)) / (reference[0] / max(reference[4], 1))
                    ratios[side].append((cpu_per_load, figures[side][1] / reference[1]))
    mode = "all sides at once" if args.together else "one side after another"
    print(f"\n{args.copies} copies, {args.seconds:.0f} s, {args.rounds} rounds, {mode} (medians)")
    width = max(len(side) for side in results)
    print(f"{'':>{width}} {'CPU s':>8} {'ms/load':>8} {'PSS MiB':>9} {'wakeups/s':>10} {'top CPU s':>10} "
          f"{'CPU ×':>6} {'/load ×':>7} {'PSS ×':>6}")
    medians = {side: [statistics.median(r[i] for r in runs) for i in range(5)] for side, runs in results.items()}
    reference = medians[sides[1 if not args.no_program else 0][0]] if len(sides) > 1 else None
    for side, (cpu, memory, wakeups, top_cpu, per_load) in medians.items():
        shown = (f" {cpu / reference[0]:>6.2f} {per_load / reference[4]:>7.2f} {memory / reference[1]:>6.2f}"
                 if reference else "")
        print(f"{side:>{width}} {cpu:>8.2f} {per_load * 1000:>8.2f} {memory / 2**20:>9.1f} "
              f"{wakeups:>10.1f} {top_cpu:>10.2f}{shown}")
    if any(ratios.values()):
        print("\nthe same round's ratios, side against the reference beside it (median, lowest, highest):")
        for side, pairs in ratios.items():
            cpu = sorted(p[0] for p in pairs)
            memory = sorted(p[1] for p in pairs)
            print(f"{side:>{width}} CPU a load {statistics.median(cpu):.3f} ({cpu[0]:.3f} to {cpu[-1]:.3f}), "
                  f"PSS {statistics.median(memory):.3f} ({memory[0]:.3f} to {memory[-1]:.3f})")


if __name__ == "__main__":
    main()
