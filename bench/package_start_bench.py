#!/usr/bin/env python3
"""What the system's shared libraries cost a headless start: the whole process of one
build (the README's, with static copies of the terminal database's reader, zlib and
the C++ runtime) beside others (the Debian package's, which load the system's).

Each program runs offscreen with an empty standard input, the runs taking turns (one
run of each program, then the next round), so that the machine's drift reaches every
program alike. Prints the median wall time and processor time (user + system) of each,
and each one's ratio to the first.

Usage: bench/package_start_bench.py [--runs N] BASELINE OTHER...
       e.g. bench/package_start_bench.py build/release/zant build/package/zant
"""

import argparse
import os
import statistics
import sys
import time


def one_run(program, env):
    """Wall and processor seconds of one whole run."""
    null = os.open(os.devnull, os.O_RDWR)
    try:
        start = time.perf_counter()
        pid = os.posix_spawn(program, [program], env,
                             file_actions=[(os.POSIX_SPAWN_DUP2, null, 0),
                                           (os.POSIX_SPAWN_DUP2, null, 1),
                                           (os.POSIX_SPAWN_DUP2, null, 2)])
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - start
    finally:
        os.close(null)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("package_start_bench: %s ended with status %d" % (
            program, os.waitstatus_to_exitcode(status)))
    return wall, usage.ru_utime + usage.ru_stime


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--runs", type=int, default=2000)
    parser.add_argument("programs", nargs="+")
    arguments = parser.parse_args()
    programs = [os.path.abspath(program) for program in arguments.programs]
    for program in programs:
        if not os.access(program, os.X_OK):
            sys.exit("package_start_bench: no program at %s" % program)
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("ZANT_") and k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["ZANT_DISPLAY"] = "offscreen"

    for _ in range(max(1, arguments.runs // 20)):  # warm the caches
        for program in programs:
            one_run(program, env)
    walls = {program: [] for program in programs}
    cpus = {program: [] for program in programs}
    for _ in range(arguments.runs):
        for program in programs:
            wall, cpu = one_run(program, env)
            walls[program].append(wall)
            cpus[program].append(cpu)

    base_wall = statistics.median(walls[programs[0]])
    base_cpu = statistics.median(cpus[programs[0]])
    print("median of %d runs each, taking turns (offscreen, empty input)" % arguments.runs)
    for program in programs:
        wall, cpu = statistics.median(walls[program]), statistics.median(cpus[program])
        print("  %-40s wall %.3f ms (%.2f x)  processor %.3f ms (%.2f x)" % (
            os.path.relpath(program), wall * 1e3, wall / base_wall, cpu * 1e3,
            cpu / base_cpu if base_cpu else float("nan")))


if __name__ == "__main__":
    main()
