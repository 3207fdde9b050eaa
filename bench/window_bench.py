#!/usr/bin/env python3
"""The window as a user meets it, measured in one run on the X server on $DISPLAY:

  1. from the start of the process to the page shown in its window (repeated runs;
     the page counts as shown once the window's pixels hold it);
  2. the peak memory of the process while it waits (VmHWM);
  3. the processor time the waiting window uses per second, over three seconds;
  4. the time from a key sent to the window to the end of the process;
  5. that runs without a window (offscreen, terminal) load no SDL library.

Targets: 1. under 40 ms; 2. under 20 MB; 3. under 2 ms a second; 4. under 100 ms;
5. no SDL. Prints the figures; exits 1 when one misses.

Usage: bench/window_bench.py [path/to/zant]    (default: build/release/zant)
Needs: an X server on $DISPLAY (Xvfb will do, no window manager), xdotool, python3.
"""

import os
import select
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import window_loading_e2e as loading  # noqa: E402
import window_xsupport as x  # noqa: E402

START_RUNS = 20
WAIT_SECONDS = 3.0
KEY_RUNS = 10

# ---- measurements ------------------------------------------------------------------

def start_to_page(xlib, binary):
    """Milliseconds from the start of the process to the page in its window."""
    xlib.watch_maps()
    run = x.Run(binary, fake_date=None)
    started = run.started
    try:
        window, deadline = None, started + 10
        while window is None and time.monotonic() < deadline:
            for candidate in xlib.mapped_windows():
                window = candidate
            if window is None:
                time.sleep(0.0002)
        if window is None:
            raise RuntimeError("no window appeared: " + run.stderr())
        width, height = x.window_geometry(window)[2:]
        while time.monotonic() < deadline:
            if xlib.row_lit(window, height // 2, width):
                return (time.monotonic() - started) * 1000, run, window
            time.sleep(0.0002)
        raise RuntimeError("the page never showed")
    except BaseException:
        run.stop()
        raise


def cpu_ns(pid):
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
            total += int(f.read().split()[0])
    return total


def peak_memory_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def key_to_end(xlib, run, window):
    # The end is watched through a pidfd, which wakes the moment the process ends
    # (Popen.wait sleeps up to 50 ms at a time between looks).
    pidfd = os.pidfd_open(run.process.pid)
    try:
        sent = time.monotonic()
        xlib.send_keys(window, "a")
        ended = select.select([pidfd], [], [], 5)[0]
        elapsed = (time.monotonic() - sent) * 1000
    finally:
        os.close(pidfd)
    status = run.wait(1) if ended else None
    if status != 0:
        raise RuntimeError("the key ended the run with status %s" % status)
    return elapsed


def main():
    binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                             os.path.join(HERE, "..", "build", "release", "zant"))
    if not os.access(binary, os.X_OK):
        sys.exit("window_bench: no program at " + binary)
    if not os.environ.get("DISPLAY"):
        sys.exit("window_bench: DISPLAY is not set")
    xlib = x.Xlib()
    failures = []

    def report(label, value, unit, target, worse_when_above=True):
        missed = value > target if worse_when_above else value < target
        print("%-44s %8.2f %-6s (target < %g)%s" % (label, value, unit, target,
                                                    "  MISSED" if missed else ""))
        if missed:
            failures.append(label)

    starts, keys = [], []
    waiting = None
    for i in range(max(START_RUNS, KEY_RUNS)):
        ms, run, window = start_to_page(xlib, binary)
        starts.append(ms)
        if waiting is None:
            waiting = (run, window)
            continue
        keys.append(key_to_end(xlib, run, window))
        run.stop()

    run, window = waiting
    try:
        time.sleep(0.5)
        memory = peak_memory_mb(run.pid)
        before, t0 = cpu_ns(run.pid), time.monotonic()
        time.sleep(WAIT_SECONDS)
        cpu_ms_per_s = (cpu_ns(run.pid) - before) / 1e6 / (time.monotonic() - t0)
        keys.append(key_to_end(xlib, run, window))
    finally:
        run.stop()

    print("zant window on %s, %s" % (os.environ["DISPLAY"], binary))
    report("start to page shown, median of %d" % len(starts), statistics.median(starts), "ms",
           40)
    print("%-44s %8.2f ms" % ("start to page shown, slowest", max(starts)))
    report("peak memory while waiting (VmHWM)", memory, "MB", 20)
    report("processor time while waiting", cpu_ms_per_s, "ms/s", 2)
    report("key to end, median of %d" % len(keys), statistics.median(keys), "ms", 100)
    print("%-44s %8.2f ms" % ("key to end, slowest", max(keys)))

    for label, start in (
            ("offscreen run", lambda: loading.redirected_offscreen(binary)),
            ("terminal run", lambda: loading.in_a_terminal(
                binary, dict(os.environ, ZANT_DISPLAY="terminal")))):
        problem, result = start()
        libraries = loading.loaded(result[0], loading.WINDOW_LIBRARIES) if result else []
        verdict = problem or (("loads " + ", ".join(libraries)) if libraries else "no SDL")
        print("%-44s %s%s" % (label + ": window libraries", verdict,
                              "" if verdict == "no SDL" else "  MISSED"))
        if verdict != "no SDL":
            failures.append(label)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
