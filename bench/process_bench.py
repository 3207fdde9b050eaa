#!/usr/bin/env python3
"""The whole program as a user meets it, each figure beside its peer, in one run:

  1. the whole process (offscreen display, empty standard input) against `cal 9 2009`,
     the two taking turns (alternating_runs.py), medians; target: within 0.8 x cal;
  2. a run whose NO87 holds 128 KiB (all of it written before the page) against the same
     run without NO87, taking turns; target: within 2 x;
  3. the wake-ups and processor time while the page waits for a key in a terminal
     (tmux), over ten seconds, from the process's own counts; targets: at most one
     wake-up a second, under 2 ms of processor time a second;
  4. the time from a key to the end of the process, in tmux, beside a tmux client
     alone; target: under 20 ms.

Prints the figures and the ratios, and exits 1 when a target is missed.

Usage: bench/process_bench.py [path/to/zant]    (default: build/release/zant)
Needs: tmux, cal (Debian: tmux ncal).
"""

import os
import select
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

import alternating_runs as runs_of

HERE = os.path.dirname(os.path.abspath(__file__))
ZANT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                       os.path.join(HERE, "..", "build", "release", "zant"))
for tool in ("tmux", "cal"):
    if shutil.which(tool) is None:
        sys.exit("process_bench: %s is not installed" % tool)
if not os.access(ZANT, os.X_OK):
    sys.exit("process_bench: no program at %s" % ZANT)

WORK = tempfile.mkdtemp()
failures = []
ENV = {k: v for k, v in os.environ.items()
       if not k.startswith("ZANT_") and k not in ("DISPLAY", "WAYLAND_DISPLAY", "NO87")}


def medians_taking_turns(commands, runs):
    """Median wall seconds of each command, the commands taking turns."""
    samples = runs_of.time_alternately(commands, runs)
    return [samples[command.name].median_wall_s() for command in commands]


def verdict(name, ratio, target):
    print("  ratio %.2f (target <= %.2f)" % (ratio, target))
    if ratio > target:
        failures.append(name)


print("== 1. whole process: zant (offscreen, empty input) against cal 9 2009")
zant_s, cal_s = medians_taking_turns(
    [runs_of.Command("zant", [ZANT], dict(ENV, ZANT_DISPLAY="offscreen")),
     runs_of.Command("cal", ["cal", "9", "2009"], ENV)], 2000)
print("  zant %.3f ms, cal %.3f ms" % (zant_s * 1e3, cal_s * 1e3))
verdict("whole process", zant_s / cal_s, 0.8)

print("\n== 2. NO87 of 128 KiB against no NO87 (offscreen, empty input)")
# The most the kernel passes in one variable, less its name. Both commands start through
# env, one keeping the variable and one dropping it, so that both pay the same.
no87 = "x" * (128 * 1024 - len("NO87=") - 1)
with_no87 = dict(ENV, ZANT_DISPLAY="offscreen", NO87=no87)
with_s, without_s = medians_taking_turns(
    [runs_of.Command("with", ["env", ZANT], with_no87),
     runs_of.Command("without", ["env", "-u", "NO87", ZANT], with_no87)], 500)
print("  with %.3f ms, without %.3f ms" % (with_s * 1e3, without_s * 1e3))
verdict("NO87", with_s / without_s, 2.0)

SOCKET = "zant-bench-%d" % os.getpid()


def tmux(*args, check=True):
    return subprocess.run(["tmux", "-L", SOCKET, "-f", "/dev/null", *args],
                          capture_output=True, text=True, check=check)


def start_page():
    pid_file = os.path.join(WORK, "pid")
    if os.path.exists(pid_file):
        os.remove(pid_file)
    script = "export LC_ALL=C.UTF-8 TERM=tmux-256color; unset DISPLAY WAYLAND_DISPLAY; " \
             "echo $$ > %s; exec %s" % (shlex.quote(pid_file), shlex.quote(ZANT))
    tmux("new-session", "-d", "-x", "80", "-y", "25", "-s", "b", "sh -c %s" % shlex.quote(script))
    tmux("set-option", "-g", "escape-time", "0", check=False)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        pane = tmux("capture-pane", "-p", "-t", "b", check=False).stdout
        if "PRESS ANY KEY" in pane and os.path.exists(pid_file):
            with open(pid_file) as f:
                return int(f.read())
        time.sleep(0.02)
    sys.exit("process_bench: the page did not appear in tmux")


def counts(pid):
    """The process's time on the processor (ns) and its context switches so far."""
    with open("/proc/%d/schedstat" % pid) as f:
        cpu_ns = int(f.read().split()[0])
    switches = 0
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                switches += int(line.split()[1])
    return cpu_ns, switches


print("\n== 3. waiting for a key in tmux, 10 s")
try:
    pid = start_page()
    time.sleep(0.5)  # past the first drawing
    (cpu0, switches0), t0 = counts(pid), time.monotonic()
    time.sleep(10.0)
    (cpu1, switches1), t1 = counts(pid), time.monotonic()
    wakeups = (switches1 - switches0) / (t1 - t0)
    cpu_ms = (cpu1 - cpu0) / 1e6 / (t1 - t0)
    print("  %.2f wake-ups a second (target <= 1), %.3f ms of processor time a second "
          "(target < 2)" % (wakeups, cpu_ms))
    if wakeups > 1:
        failures.append("wake-ups")
    if cpu_ms >= 2:
        failures.append("waiting")
finally:
    tmux("kill-server", check=False)

print("\n== 4. from a key to the end of the process (tmux, median of 15)")
# Timed from just before the tmux client that types the key starts until the process is
# gone, so the figure includes that client's own start; a client that sends nothing is
# timed alone beside it.
samples, client = [], []
try:
    for _ in range(15):
        pid = start_page()
        t0 = time.monotonic()
        tmux("display-message", "-p", "-t", "b", "")
        client.append(time.monotonic() - t0)
        watch = os.pidfd_open(pid)
        t0 = time.monotonic()
        tmux("send-keys", "-t", "b", "x")
        select.select([watch], [], [], 5.0)
        samples.append(time.monotonic() - t0)
        os.close(watch)
        tmux("kill-server", check=False)
finally:
    tmux("kill-server", check=False)
key_ms = sorted(samples)[len(samples) // 2] * 1000
client_ms = sorted(client)[len(client) // 2] * 1000
print("  key to end %.2f ms, a tmux client alone %.2f ms (target < 20)" % (key_ms, client_ms))
if key_ms >= 20:
    failures.append("key to end")

shutil.rmtree(WORK, ignore_errors=True)
if failures:
    print("\nmissed: " + ", ".join(failures))
    sys.exit(1)
print("\nall targets met")
