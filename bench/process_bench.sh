#!/usr/bin/env bash
# The whole program as a user meets it, measured in one run:
#   1. the whole process (offscreen display, empty standard input) against `cal 9 2009`,
#      with hyperfine;
#   2. the processor time the program uses while it waits for a key in a terminal
#      (tmux), over three seconds;
#   3. the time from a key to the end of the process, in tmux.
# Targets: 1. within 1.2 x cal; 2. under 2 ms of processor time per second of waiting;
# 3. under 20 ms from key to end. Prints the figures and exits 1 when one misses.
#
# Usage: bench/process_bench.sh [path/to/zant]    (default: build/release/zant)
# Needs: hyperfine, tmux, cal (Debian: hyperfine tmux ncal), python3.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
zant="${1:-$here/../build/release/zant}"
zant="$(cd "$(dirname "$zant")" && pwd)/$(basename "$zant")"
for tool in hyperfine tmux cal python3; do
  command -v "$tool" >/dev/null || { echo "process_bench: $tool is not installed" >&2; exit 2; }
done
[[ -x "$zant" ]] || { echo "process_bench: no program at $zant" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "== 1. whole process: zant (offscreen, empty input) against cal 9 2009"
# hyperfine gives every command an empty standard input; ZANT_DISPLAY reaches zant
# through the environment, so neither command pays for a shell.
ZANT_DISPLAY=offscreen hyperfine -N --warmup 100 --runs 1000 --style basic \
  --export-json "$work/start.json" "$zant" "cal 9 2009"

python3 - "$zant" "$work" <<'PY'
import json, os, shlex, subprocess, sys, time

zant, work = sys.argv[1], sys.argv[2]
failures = []

with open(os.path.join(work, "start.json")) as f:
    results = {r["command"]: r for r in json.load(f)["results"]}
zant_ms = results[zant]["mean"] * 1000
cal_ms = results["cal 9 2009"]["mean"] * 1000
ratio = zant_ms / cal_ms
print("whole process: zant %.2f ms, cal %.2f ms, ratio %.2f (target <= 1.20)" % (zant_ms, cal_ms, ratio))
if ratio > 1.2:
    failures.append("whole process")

socket = "zant-bench-%d" % os.getpid()

def tmux(*args, check=True):
    return subprocess.run(["tmux", "-L", socket, "-f", "/dev/null", *args],
                          capture_output=True, text=True, check=check)

def start_page():
    pid_file = os.path.join(work, "pid")
    if os.path.exists(pid_file):
        os.remove(pid_file)
    script = "export LC_ALL=C.UTF-8 TERM=tmux-256color; echo $$ > %s; exec %s" % (
        shlex.quote(pid_file), shlex.quote(zant))
    tmux("new-session", "-d", "-x", "80", "-y", "25", "-s", "b", "sh -c %s" % shlex.quote(script))
    tmux("set-option", "-g", "escape-time", "0", check=False)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        pane = tmux("capture-pane", "-p", "-t", "b", check=False).stdout
        if "PRESS ANY KEY" in pane and os.path.exists(pid_file):
            with open(pid_file) as f:
                return int(f.read())
        time.sleep(0.02)
    raise SystemExit("process_bench: the page did not appear in tmux")

def cpu_ns(pid):
    # The scheduler's count of time on the processor, in nanoseconds.
    with open("/proc/%d/schedstat" % pid) as f:
        return int(f.read().split()[0])

print("\n== 2. processor time while waiting for a key (tmux, 3 s)")
try:
    pid = start_page()
    time.sleep(0.5)  # past the first drawing
    before, t0 = cpu_ns(pid), time.monotonic()
    time.sleep(3.0)
    after, t1 = cpu_ns(pid), time.monotonic()
    per_second_ms = (after - before) / 1e6 / (t1 - t0)
    print("waiting: %.3f ms of processor time per second (target < 2)" % per_second_ms)
    if per_second_ms >= 2:
        failures.append("waiting")
finally:
    tmux("kill-server", check=False)

print("\n== 3. from a key to the end of the process (tmux, median of 15)")
# Timed from just before the tmux client that types the key starts until the process is
# gone, so the figure includes that client's own start; a client that sends nothing is
# timed alone for comparison.
import select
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
samples.sort()
client.sort()
key_ms = samples[len(samples) // 2] * 1000
client_ms = client[len(client) // 2] * 1000
print("key to end: %.2f ms, of which a tmux client alone takes %.2f ms (target < 20)" % (
    key_ms, client_ms))
if key_ms >= 20:
    failures.append("key to end")

if failures:
    print("\nmissed: " + ", ".join(failures))
    sys.exit(1)
print("\nall targets met")
PY
