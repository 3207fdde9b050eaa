#!/usr/bin/env python3
"""The window as a user meets it, measured in one run on the X server on $DISPLAY, zant
beside its peer (bench/sdl_peer, the least SDL2 program that shows the same page):

  1. from the start of the process to the page drawn in its window, zant and the peer
     taking turns, each run in a fresh window: the one before is gone and the screen
     under the new one is checked to be black before it starts;
  2. the time from a key sent to the window to the end of the process (same runs);
  3. while the page waits for a key, over ten seconds each: the wake-ups a second (the
     process's voluntary context switches) and the processor time a second;
  4. the peak memory of the process while it waits (VmHWM);
  5. that runs without a window (offscreen, terminal) load no SDL library.

"Drawn" means one row near the bottom of the page holds the page's own pixels, sampled
at the centre of every page pixel, in both programs' windows: an unpainted window, a
black one or a page half drawn does not count.

Targets: 1. zant's median within 1.05 x the peer's; 2. under 100 ms; 3. at most one
wake-up a second and under 2 ms of processor time a second; 4. under 20 MB; 5. no SDL.
Prints the figures; exits 1 when one misses.

Usage: bench/window_bench.py [path/to/zant [path/to/sdl_peer]]
  (defaults: build/release/zant; the peer beside it in bench/, else build/dev/bench/)
Needs: an X server on $DISPLAY (Xvfb will do, no window manager), xdotool, xwininfo,
libX11, python3.
"""

import os
import select
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import window_loading_e2e as loading  # noqa: E402
from support import window_page as wp  # noqa: E402
from support import x11 as x  # noqa: E402
from support.pty_run import Run  # noqa: E402

START_RUNS = 20
WAIT_SECONDS = 10.0
SHAPE = wp.SHAPES["4:3"]

# ---- the page and where it shows ------------------------------------------------------


def page_of(binary):
    """The page zant draws today, from an offscreen run's snapshot, as rows of 0 and 1."""
    with tempfile.TemporaryDirectory() as work:
        snapshot = os.path.join(work, "page.png")
        env = dict(os.environ, ZANT_DISPLAY="offscreen", ZANT_SNAPSHOT=snapshot)
        subprocess.run([binary], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30, check=True)
        return wp.read_png_page(snapshot)


def write_pbm(page, path):
    """The page as a binary PBM, where 1 is black."""
    with open(path, "wb") as f:
        f.write(b"P4\n%d %d\n" % (wp.PAGE_WIDTH, wp.PAGE_HEIGHT))
        for row in page:
            bits = "".join("0" if lit else "1" for lit in row)
            f.write(int(bits, 2).to_bytes(wp.PAGE_WIDTH // 8, "big"))


class Probe:
    """Where to look for the page in a window of the first size: one row near the bottom
    of the page and, for each page pixel of it, the window column of its centre."""

    def __init__(self, page, window_size):
        self.width, self.height = window_size
        rx, ry, rw, rh = wp.page_rect(self.width, self.height, SHAPE)
        page_y = max(y for y in range(wp.PAGE_HEIGHT) if any(page[y]))
        self.y = ry + (2 * page_y + 1) * rh // (2 * wp.PAGE_HEIGHT)
        self.columns = [rx + (2 * px + 1) * rw // (2 * wp.PAGE_WIDTH)
                        for px in range(wp.PAGE_WIDTH)]
        self.expected = [page[page_y][px] == 1 for px in range(wp.PAGE_WIDTH)]
        screen_w, screen_h = x.display_size()
        # Both programs centre their first window on the screen.
        self.screen_x = (screen_w - self.width) // 2
        self.screen_y = (screen_h - self.height) // 2

    def drawn(self, xlib, window):
        lit = xlib.lit_in_row(window, self.y, 0, self.width)
        return lit is not None and [lit[c] for c in self.columns] == self.expected

    def screen_dark(self, xlib):
        """Whether the screen where the next window opens is black on the probe's row."""
        lit = xlib.lit_in_row(xlib.root, self.screen_y + self.y, self.screen_x, self.width)
        return lit is not None and not any(lit)


# ---- measurements ------------------------------------------------------------------


class Program:
    def __init__(self, label, binary, args=(), env=None, may_race=False):
        self.label, self.binary, self.args, self.env = label, binary, args, env or {}
        self.may_race = may_race
        self.starts, self.keys = [], []
        self.wakeup_races = 0

    def run(self):
        # Started from a terminal, as at a shell: zant finds its /dev/tty.
        return Run(self.binary, self.env, fake_date=None, args=self.args,
                     controlling_terminal=True)


def start_to_page(xlib, program, probe):
    """Milliseconds from the start of the process to its page drawn in a new window."""
    if not probe.screen_dark(xlib):
        raise RuntimeError("the screen is not black where the window will open")
    run = program.run()
    started = run.started
    try:
        window, deadline = None, started + 10
        while window is None and time.monotonic() < deadline:
            for candidate in xlib.mapped_windows():
                window = candidate
            if window is None:
                time.sleep(0.0002)
        if window is None:
            raise RuntimeError("%s: no window appeared: %s" % (program.label, run.stderr()))
        while time.monotonic() < deadline:
            if probe.drawn(xlib, window):
                elapsed = (time.monotonic() - started) * 1000
                geometry = x.window_geometry(window)
                if geometry is None or geometry[2:] != (probe.width, probe.height):
                    raise RuntimeError("%s: the window is %s, not %dx%d" % (
                        program.label, geometry and geometry[2:], probe.width, probe.height))
                return elapsed, run, window
            time.sleep(0.0002)
        raise RuntimeError("%s: the page never showed" % program.label)
    except BaseException:
        run.stop()
        raise


# What SDL_WaitEvent can leave behind on X11: the wake-up it sends to its own window over
# a second connection reaches the server after the window is destroyed, and the error
# that earns ends the process with status 1 as SDL closes that connection. zant waits on
# its connection itself and must never end so; the peer is the least program and may.
SDL_WAKEUP_RACE = ("BadWindow", "X_SendEvent")


def key_to_end(xlib, program, run, window):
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
    if status == 1 and program.may_race and all(w in run.stderr() for w in SDL_WAKEUP_RACE):
        program.wakeup_races += 1
    elif status != 0:
        raise RuntimeError("%s: the key ended the run with status %s: %r" % (
            program.label, status, run.stderr()[-300:]))
    return elapsed


def wait_gone(xlib, window, timeout_s=5.0):
    deadline = time.monotonic() + timeout_s
    while not xlib.destroyed(window):
        if time.monotonic() > deadline:
            raise RuntimeError("window %s is still there after its process ended" % window)
        time.sleep(0.001)


def task_totals(pid):
    """(voluntary context switches, processor ns) over all threads of a process."""
    switches, cpu = 0, 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/status" % (pid, task)) as f:
            for line in f:
                if line.startswith("voluntary_ctxt_switches:"):
                    switches += int(line.split()[1])
        with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
            cpu += int(f.read().split()[0])
    return switches, cpu


def peak_memory_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def waiting(xlib, program, probe):
    """The program's page waiting for a key: (wake-ups a second, processor ms a second,
    peak memory MB) over WAIT_SECONDS."""
    _, run, window = start_to_page(xlib, program, probe)
    try:
        time.sleep(0.5)
        (switches, cpu), t0 = task_totals(run.pid), time.monotonic()
        time.sleep(WAIT_SECONDS)
        now_switches, now_cpu = task_totals(run.pid)
        seconds = time.monotonic() - t0
        return ((now_switches - switches) / seconds, (now_cpu - cpu) / 1e6 / seconds,
                peak_memory_mb(run.pid))
    finally:
        run.stop()
        wait_gone(xlib, window)


def find_peer(binary, given):
    if given:
        return os.path.abspath(given)
    for candidate in (os.path.join(os.path.dirname(binary), "bench", "sdl_peer"),
                      os.path.join(HERE, "..", "build", "dev", "bench", "sdl_peer")):
        if os.access(candidate, os.X_OK):
            return os.path.abspath(candidate)
    sys.exit("window_bench: no bench/sdl_peer (build the dev preset, or name it)")


def main():
    binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                             os.path.join(HERE, "..", "build", "release", "zant"))
    if not os.access(binary, os.X_OK):
        sys.exit("window_bench: no program at " + binary)
    peer_binary = find_peer(binary, sys.argv[2] if len(sys.argv) > 2 else None)
    if not os.environ.get("DISPLAY"):
        sys.exit("window_bench: DISPLAY is not set")
    xlib = x.Xlib()
    xlib.watch_maps()
    failures = []

    def report(label, value, unit, target):
        missed = value > target
        print("%-46s %8.2f %-5s (target <= %g)%s" % (label, value, unit, target,
                                                      "  MISSED" if missed else ""))
        if missed:
            failures.append(label)

    def show(label, value, unit):
        print("%-46s %8.2f %s" % (label, value, unit))

    page = page_of(binary)
    window_size = wp.first_window_size(*x.display_size(), SHAPE)
    probe = Probe(page, window_size)
    with tempfile.TemporaryDirectory() as work:
        pbm = os.path.join(work, "page.pbm")
        write_pbm(page, pbm)
        zant = Program("zant", binary, env={"ZANT_DISPLAY": "window"})
        peer = Program("sdl_peer", peer_binary, args=(pbm, str(window_size[0]),
                                                      str(window_size[1])), may_race=True)
        for round_number in range(START_RUNS):
            # Each goes first in every other round, so that neither always follows the
            # other's window.
            for program in (zant, peer) if round_number % 2 == 0 else (peer, zant):
                ms, run, window = start_to_page(xlib, program, probe)
                program.starts.append(ms)
                try:
                    program.keys.append(key_to_end(xlib, program, run, window))
                finally:
                    run.stop()
                wait_gone(xlib, window)
        waits = {program.label: waiting(xlib, program, probe) for program in (zant, peer)}

    print("zant window on %s (%dx%d), %s" % (os.environ["DISPLAY"], *window_size, binary))
    print("peer: %s" % peer_binary)
    zant_ms, peer_ms = statistics.median(zant.starts), statistics.median(peer.starts)
    show("start to page drawn, zant, median of %d" % len(zant.starts), zant_ms, "ms")
    show("start to page drawn, sdl_peer, median of %d" % len(peer.starts), peer_ms, "ms")
    report("start to page drawn, zant / sdl_peer", zant_ms / peer_ms, "x", 1.05)
    show("start to page drawn, zant, slowest", max(zant.starts), "ms")
    show("start to page drawn, sdl_peer, slowest", max(peer.starts), "ms")
    for program in (zant, peer):
        report("key to end, %s, median of %d" % (program.label, len(program.keys)),
               statistics.median(program.keys), "ms", 100)
    if peer.wakeup_races:
        print("%-46s %8d of %d" % ("sdl_peer runs ended by SDL's wake-up race",
                                   peer.wakeup_races, len(peer.keys)))
    for program in (zant, peer):
        wakeups, cpu_ms, memory = waits[program.label]
        if program is zant:
            report("wake-ups while waiting, zant", wakeups, "/s", 1)
            report("processor time while waiting, zant", cpu_ms, "ms/s", 2)
            report("peak memory while waiting, zant (VmHWM)", memory, "MB", 20)
        else:
            show("wake-ups while waiting, sdl_peer", wakeups, "/s")
            show("processor time while waiting, sdl_peer", cpu_ms, "ms/s")
            show("peak memory while waiting, sdl_peer (VmHWM)", memory, "MB")

    for label, start in (
            ("offscreen run", lambda: loading.redirected_offscreen(binary)),
            ("terminal run", lambda: loading.in_a_terminal(
                binary, dict(os.environ, ZANT_DISPLAY="terminal")))):
        problem, result = start()
        libraries = loading.loaded(result[0], loading.WINDOW_LIBRARIES) if result else []
        verdict = problem or (("loads " + ", ".join(libraries)) if libraries else "no SDL")
        print("%-46s %s%s" % (label + ": window libraries", verdict,
                              "" if verdict == "no SDL" else "  MISSED"))
        if verdict != "no SDL":
            failures.append(label)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
