#!/usr/bin/env python3
"""A headless start, the whole process, of the README's build and of the Debian
package's program, beside `cal 9 2009` (Debian's ncal) and beside the least C program
that writes the same bytes (bench/text_peer.c, built by the dev preset as
zant_text_peer).

Every program runs with an empty standard input and its output to /dev/null (zant
offscreen, as with no terminal and no desktop), the runs taking turns: one run of each
program, then the next turn, RUNS turns a round, ROUNDS rounds. Prints each program's
median wall time, processor time (user + system) and peak resident memory (of 20 runs
of its own a round, traced: see alternating_runs.py) in each round,
and each ratio's range over the rounds and its median, against its target:

  the README's build      <= 0.80 x cal    <= 1.15 x the C program
  the package's program   <= 0.85 x cal    <= 1.10 x the README's build
  the package's peak memory no more than cal's

A program given with --also (an earlier build, a build with other options) takes its
turns too and is shown against the README's build. Exits 1 when a target is missed.

Usage: bench/package_start_bench.py [--rounds R] [--runs N] [--package PATH]
                                    [--text-peer PATH] [--also PATH]... [README_BUILD]
       (defaults: build/release/zant, build/dev/bench/zant_text_peer; the package's
       program an installed one, e.g. from `dpkg -x zant_*.deb root`: root/usr/bin/zant,
       or the package preset's build/package/zant)
Needs: cal (Debian: ncal).
"""

import argparse
import os
import shutil
import statistics
import sys

import alternating_runs as runs_of

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")

# (numerator, denominator, what is compared, target)
TIME_TARGETS = [
    ("readme", "cal", "wall", 0.80),
    ("readme", "c", "wall", 1.15),
    ("package", "cal", "wall", 0.85),
    ("package", "readme", "wall", 1.10),
]
MEMORY_TARGETS = [("package", "cal", 1.00)]


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--runs", type=int, default=1000)
    parser.add_argument("--package", help="the Debian package's program")
    parser.add_argument("--text-peer",
                        default=os.path.join(ROOT, "build", "dev", "bench", "zant_text_peer"))
    parser.add_argument("--also", action="append", default=[],
                        help="another build of zant, shown against the README's")
    parser.add_argument("readme", nargs="?",
                        default=os.path.join(ROOT, "build", "release", "zant"))
    return parser.parse_args()


def commands_of(given):
    cal = shutil.which("cal")
    if cal is None:
        sys.exit("package_start_bench: cal is not installed (Debian: ncal)")
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("ZANT_") and k not in ("DISPLAY", "WAYLAND_DISPLAY", "NO87")}
    zant_env = dict(env, ZANT_DISPLAY="offscreen")
    programs = [("readme", given.readme), ("c", given.text_peer)]
    if given.package:
        programs.append(("package", given.package))
    programs += [("also %d" % (i + 1), path) for i, path in enumerate(given.also)]
    commands = []
    for name, path in programs:
        path = os.path.abspath(path)
        if not os.access(path, os.X_OK):
            sys.exit("package_start_bench: no program at %s" % path)
        commands.append(runs_of.Command(name, [path], env if name == "c" else zant_env))
    commands.append(runs_of.Command("cal", [cal, "9", "2009"], env))
    return commands, dict(programs)


def ratio_line(label, ratios, target=None):
    shown = " ".join("%.2f" % r for r in ratios)
    median = statistics.median(ratios)
    goal = "" if target is None else "  (target <= %.2f%s)" % (
        target, "" if median <= target else ": MISSED")
    print("  %-30s %s  median %.2f%s" % (label, shown, median, goal))
    return target is None or median <= target


def main():
    given = arguments()
    commands, paths = commands_of(given)
    names = [command.name for command in commands]
    print("headless start, %d rounds of %d turns (one run of each program a turn)" % (
        given.rounds, given.runs))
    for name in names:
        print("  %-8s %s" % (name, os.path.relpath(paths[name]) if name in paths else
                             "cal 9 2009"))
    rounds = runs_of.rounds_of_turns(commands, given.rounds, given.runs, memory_runs=20)

    print("\nmedians a round: wall ms / processor ms / peak memory KiB")
    for name in names:
        figures = ["%.3f / %.3f / %d" % (r[name].median_wall_s() * 1e3,
                                        r[name].median_cpu_s() * 1e3,
                                        r[name].median_peak_kib()) for r in rounds]
        print("  %-8s %s" % (name, "   ".join(figures)))

    print("\nratios of the medians, each round, then their median")
    met = True
    for numerator, denominator, _, target in TIME_TARGETS:
        if numerator in names and denominator in names:
            ratios = [r[numerator].median_wall_s() / r[denominator].median_wall_s()
                      for r in rounds]
            met &= ratio_line("%s / %s, wall" % (numerator, denominator), ratios, target)
    for numerator, denominator, target in MEMORY_TARGETS:
        if numerator in names and denominator in names:
            ratios = [r[numerator].median_peak_kib() / r[denominator].median_peak_kib()
                      for r in rounds]
            met &= ratio_line("%s / %s, peak memory" % (numerator, denominator), ratios,
                              target)
    for name in names:
        if name.startswith("also"):
            ratio_line("%s / readme, wall" % name,
                       [r[name].median_wall_s() / r["readme"].median_wall_s()
                        for r in rounds])
    if "package" in names:
        ratio_line("package / readme, processor",
                   [r["package"].median_cpu_s() / r["readme"].median_cpu_s() for r in rounds])
    if not met:
        sys.exit(1)
    print("\nall targets met")


if __name__ == "__main__":
    main()
