#!/usr/bin/env python3
"""The page as pixels in a terminal, against the cells in the same terminal, measured in
one run in xterm as a VT340 on the X server on $DISPLAY:

  1. from the start of the process to the whole page shown, with the cells
     (ZANT_GRAPHICS=cells) and then with sixel (ZANT_GRAPHICS auto: the query asked
     and replied to, the image drawn), both in one fresh xterm, twenty xterms; medians and
     their ratio; on a black background (the page's black left to it) and, for ten
     xterms, on xterm's own white one (the page's black drawn); and the peer, `cat` of the
     very bytes zant writes for the sixel page (its query left out), started the same way,
     after the cells in a fresh xterm of its own beside each of zant's, and the ratio of
     zant's sixel to it;
  2. while the page waits for a key, with either: the wake-ups (context switches) and the
     processor time of the process over ten seconds;
  3. the program's own share: from its start to the last byte of the page on a
     pseudo-terminal that replies to the query at once as xterm does, auto against cells
     (no terminal drawing counted).

Targets: 1. the pixels within 1.5 x the cells' time on black, and within 1.1 x `cat` of
their bytes; 2. no wake-up, no processor time.
Prints the figures; exits 1 when one misses.

The page counts as shown once the screen holds a row of what is drawn last: of the
image's last band, of the cells' last row. Each run is started
by the shell already waiting in the xterm, so that the xterm's own start is not counted.
A fresh xterm for each pair, the cells first: xterm draws everything more slowly after
each sixel image it has shown (plain `cat` of the same bytes does the same), so that runs
after earlier images would measure xterm's history rather than the program.

Usage: bench/terminal_graphics_start_bench.py [--runs N] [--baseline path/to/other/zant]
                                             [path/to/zant]
       (default: build/release/zant; a baseline, such as a build of an earlier commit,
       takes its turns with it, in an xterm of its own beside each of zant's, and its
       figures are printed after zant's)
The runs are on the real date, without libfaketime, whose start would be counted as the
program's: only "Today" moves with the date, and nothing that is timed.

Needs: an X server on $DISPLAY (Xvfb will do), xterm, xdotool, xwininfo.
"""

import argparse
import fcntl
import os
import pty
import re
import select
import shlex
import shutil
import signal
import statistics
import subprocess
import struct
import sys
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from support import graphics as g  # noqa: E402
from support import x11 as x  # noqa: E402

RUNS = 20
WAIT_SECONDS = 10.0
COLUMNS, ROWS = 120, 40  # 720 x 520 pixels of 6 x 13: the page at 640 x 480
RATIO_TARGET = 1.5
CAT_RATIO_TARGET = 1.1

LAUNCHER = """#!/bin/sh
cd {dir}
printf '\\033[H\\033[2J'
while read mode < request; do
  [ "$mode" = quit ] && exit 0
  if [ "$mode" = cat ]; then
    env {assignments} sh -c 'echo $$ > pid.tmp; mv pid.tmp pid; cat page.bytes; read key'
  else
    env {assignments} ZANT_GRAPHICS=$mode sh -c 'echo $$ > pid.tmp; mv pid.tmp pid; exec "$0"' {zant}
  fi
  printf '\\033[H\\033[2J'
  rm -f pid
  echo ended > ended.tmp; mv ended.tmp ended
done
"""


def fail(message):
    print("cannot measure: " + message)
    sys.exit(2)


WHITE_XTERM = g.Emulator(
    "xterm", "xterm",
    lambda script, columns, rows: [
        "-ti", "vt340", "-b", "2", "-bg", "white", "-fg", "black",
        "-geometry", "%dx%d" % (columns, rows), "-e", script],
    sixel_limit=(1000, 1000))


class Bench:
    def __init__(self, binary, emulator=g.XTERM, page_bytes=None):
        self.dir = tempfile.mkdtemp(prefix="zant-gfx-bench-")
        os.mkfifo(self.path("request"))
        if page_bytes is not None:
            with open(self.path("page.bytes"), "wb") as f:
                f.write(page_bytes)
        environment = {"ZANT_DISPLAY": "terminal"}
        assignments = " ".join("%s=%s" % (k, shlex.quote(v)) for k, v in environment.items())
        with open(self.path("launcher.sh"), "w") as f:
            f.write(LAUNCHER.format(dir=shlex.quote(self.dir), assignments=assignments,
                                    zant=shlex.quote(binary)))
        os.chmod(self.path("launcher.sh"), 0o755)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("ZANT_") and k not in ("TMUX", "TMUX_PANE")}
        self.xterm = subprocess.Popen(emulator.command(self.path("launcher.sh"), COLUMNS, ROWS),
                                      env=env, stdin=subprocess.DEVNULL,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                      start_new_session=True)
        deadline = time.monotonic() + 20
        self.window = None
        while self.window is None and time.monotonic() < deadline:
            found = x.xdotool("search", "--onlyvisible", "--pid", self.xterm.pid,
                              check=False).split()
            if found:
                self.window = found[0]
            time.sleep(0.05)
        if self.window is None:
            fail("the xterm did not open")
        self.text = g.xterm_text_window(self.window)
        x.xdotool("windowfocus", "--sync", self.window, check=False)
        self.xlib = x.xlib()
        width = x.window_geometry(self.text)[2]
        self.width = width
        # A row of what the page draws last, in the text window (inner border 2), which
        # holds both colours on either background: in the image's last band, image row
        # 477 (page row 198: grid lines and the prompt), the image at y 20; for the
        # cells the middle of the page's 25th text row (the prompt and the frame's bottom
        # line): the page centred in the terminal's rows, or, by a build of before, at
        # their top.
        prompt_rows = ((ROWS - 25) // 2 + 24, 24)
        self.last_rows = {"auto": [2 + 20 + 477], "cat": [2 + 20 + 477],
                          "cells": [2 + row * 13 + 6 for row in prompt_rows]}

    def path(self, name):
        return os.path.join(self.dir, name)

    def row_shows_page(self, y):
        """Whether a row of the text window holds both colours, as the page's last row
        does (a cleared row is all background, black or white)."""
        image = self.xlib.lib.XGetImage(self.xlib.display, self.text, 0, y, self.width, 1,
                                        x.ALL_PLANES, x.Z_PIXMAP)
        if not image:
            return False
        try:
            data = x.ctypes.string_at(image.contents.data, image.contents.bytes_per_line)
        finally:
            self.xlib.lib.XDestroyImage(image)
        pixels = [data[i:i + 3] for i in range(0, 4 * self.width, 4)]
        return pixels.count(b"\xff\xff\xff") >= 50 and pixels.count(b"\x00\x00\x00") >= 20

    def request(self, mode):
        started = time.monotonic()
        with open(self.path("request"), "w") as f:
            f.write(mode + "\n")
        return started

    def wait_file(self, name, timeout_s=10.0):
        deadline = time.monotonic() + timeout_s
        while time.monotonic() < deadline:
            if os.path.exists(self.path(name)):
                with open(self.path(name)) as f:
                    text = f.read().strip()
                if text:
                    return text
            time.sleep(0.005)
        fail("no %s from the xterm's shell" % name)

    def run(self, mode, then=None):
        """Milliseconds from the request to the page's last row on the screen."""
        if os.path.exists(self.path("ended")):
            os.unlink(self.path("ended"))
        rows = self.last_rows[mode]
        if any(self.row_shows_page(y) for y in rows):
            fail("the screen is not clear before a run")
        started = self.request(mode)
        deadline = started + 10
        while not any(self.row_shows_page(y) for y in rows):
            if time.monotonic() > deadline:
                fail("the page (%s) never showed" % mode)
            time.sleep(0.0002)
        shown_ms = (time.monotonic() - started) * 1000
        pid = int(self.wait_file("pid"))
        measured = then(pid) if then else None
        x.xdotool("key", "--clearmodifiers", "Return" if mode == "cat" else "x")
        self.wait_file("ended")
        return shown_ms, measured

    def close(self):
        try:
            fd = os.open(self.path("request"), os.O_WRONLY | os.O_NONBLOCK)
            os.write(fd, b"quit\n")
            os.close(fd)
        except OSError:
            pass
        try:
            os.killpg(self.xterm.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.xterm.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def waiting_cost(pid):
    """Context switches and processor milliseconds of the process over WAIT_SECONDS."""
    def sample():
        with open("/proc/%d/status" % pid) as f:
            fields = dict(line.split(":", 1) for line in f if ":" in line)
        switches = int(fields["voluntary_ctxt_switches"]) + int(
            fields["nonvoluntary_ctxt_switches"])
        with open("/proc/%d/stat" % pid) as f:
            stat = f.read().rsplit(")", 1)[1].split()
        ticks = int(stat[11]) + int(stat[12])  # utime, stime
        return switches, ticks

    time.sleep(0.5)  # past the drawing
    switches_0, ticks_0 = sample()
    time.sleep(WAIT_SECONDS)
    switches_1, ticks_1 = sample()
    return switches_1 - switches_0, (ticks_1 - ticks_0) * 1000 / os.sysconf("SC_CLK_TCK")


XTERM_ANSWER = (b"\x1b[?2;0;1000;1000S\x1b]11;rgb:0000/0000/0000\x1b\\"
                b"\x1b[?63;1;2;4;6;9;15;16;22;28c")


def own_run(binary, mode):
    """Milliseconds from the start to the page's last byte on a pseudo-terminal of xterm's
    size that replies to the query as xterm does, at once, and what the program wrote."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 724, 524))
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("ZANT_") and k not in ("TMUX", "TMUX_PANE", "DISPLAY")}
    env.update(ZANT_DISPLAY="terminal", ZANT_GRAPHICS=mode, TERM="xterm")
    # The page ends with the cells' last frame corner, or the image's end and the cursor
    # hidden after it.
    last = b"\x1b\\\x1b[?25l" if mode == "auto" else "\u2518".encode()
    started = time.monotonic()
    process = subprocess.Popen([binary], stdin=slave, stdout=slave, stderr=slave, env=env,
                               start_new_session=True,
                               preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)
    out, replied, took = b"", 0, None
    while took is None and select.select([master], [], [], 5)[0]:
        out += os.read(master, 65536)
        if out.count(b"\x1b[c") > replied:
            os.write(master, XTERM_ANSWER)
            replied += 1
        if out.endswith(last):
            took = (time.monotonic() - started) * 1000
    os.write(master, b"x")
    process.wait()
    os.close(master)
    if took is None:
        fail("the program did not draw the page (%s) on the pseudo-terminal" % mode)
    return took, out


def own_time_ms(binary, mode):
    return own_run(binary, mode)[0]


# What the query asks, left out of the bytes `cat` writes (xterm would reply to them).
QUERY_PIECES = re.compile(rb"\x1b_G[^\x1b]*\x1b\\|\x1b\[14t|\x1b\]11;\?\x1b\\|\x1b\[\?2;4;0S|\x1b\[c")


def sixel_page_bytes(binary):
    """The bytes the program writes for the sixel page, from the start to the image's end,
    without its query."""
    return QUERY_PIECES.sub(b"", own_run(binary, "auto")[1])


def measure(binaries):
    """The times to the page shown, in fresh xterms, each binary's in turn and `cat`'s
    beside them; the waiting costs; the program's own times on a pseudo-terminal, each
    binary's in turn."""
    times = {b: {"auto": [], "cells": []} for b in binaries}
    on_white = {b: {"auto": [], "cells": []} for b in binaries}
    page_bytes = sixel_page_bytes(binaries[0])
    cat_times = []
    for runs, emulator, into in ((RUNS, g.XTERM, times), (RUNS // 2, WHITE_XTERM, on_white)):
        for _ in range(runs):
            for binary in binaries:
                bench = Bench(binary, emulator)
                try:
                    for mode in ("cells", "auto"):
                        into[binary][mode].append(bench.run(mode)[0])
                finally:
                    bench.close()
            if emulator is g.XTERM:
                bench = Bench(binaries[0], emulator, page_bytes)
                try:
                    bench.run("cells")
                    cat_times.append(bench.run("cat")[0])
                finally:
                    bench.close()
    costs = {}
    for mode in ("cells", "auto"):
        bench = Bench(binaries[0])
        try:
            costs[mode] = bench.run(mode, then=waiting_cost)[1]
        finally:
            bench.close()
    own = {b: {"auto": [], "cells": []} for b in binaries}
    for _ in range(RUNS):
        for binary in binaries:
            for mode in ("cells", "auto"):
                own[binary][mode].append(own_time_ms(binary, mode))
    return times, on_white, costs, own, cat_times, len(page_bytes)


def report(name, times, on_white, own):
    sixel, cells = statistics.median(times["auto"]), statistics.median(times["cells"])
    print("%sstart to page shown, sixel (asked, replied to, drawn): median %.1f ms "
          "(min %.1f, max %.1f)" % (name, sixel, min(times["auto"]), max(times["auto"])))
    print("%sstart to page shown, cells (ZANT_GRAPHICS=cells):    median %.1f ms "
          "(min %.1f, max %.1f)" % (name, cells, min(times["cells"]), max(times["cells"])))
    print("%sratio sixel / cells: %.2f (target: within %.1f)" % (name, sixel / cells,
                                                                RATIO_TARGET))
    white_sixel = statistics.median(on_white["auto"])
    white_cells = statistics.median(on_white["cells"])
    print("%son xterm's white, %d xterms: sixel %.1f ms, cells %.1f ms, ratio %.2f"
          % (name, RUNS // 2, white_sixel, white_cells, white_sixel / white_cells))
    print("%sthe program's own, to the page's last byte (a pseudo-terminal replying at once):"
          " sixel %.1f ms, cells %.1f ms"
          % (name, statistics.median(own["auto"]), statistics.median(own["cells"])))
    return sixel / cells


def main():
    global RUNS
    parser = argparse.ArgumentParser()
    parser.add_argument("--baseline", help="another zant to take turns with")
    parser.add_argument("--runs", type=int, default=RUNS, help="xterms of each (default %d)" % RUNS)
    parser.add_argument("zant", nargs="?", default="build/release/zant")
    arguments = parser.parse_args()
    RUNS = arguments.runs
    binaries = [os.path.abspath(arguments.zant)]
    if arguments.baseline:
        binaries.append(os.path.abspath(arguments.baseline))
    for binary in binaries:
        if not os.access(binary, os.X_OK):
            fail(binary + " is not a program")
    if not os.environ.get("DISPLAY"):
        fail("DISPLAY is not set")
    for tool in ("xterm", "xdotool", "xwininfo"):
        if shutil.which(tool) is None:
            fail(tool + " is not installed")
    os.environ["ZANT_BINARY"] = binaries[0]
    times, on_white, costs, own, cat_times, cat_bytes = measure(binaries)

    print("xterm -ti vt340, %d x %d cells, %d fresh xterms, the cells then sixel in each"
          % (COLUMNS, ROWS, RUNS))
    zant = binaries[0]
    ratio = report("", times[zant], on_white[zant], own[zant])
    cat = statistics.median(cat_times)
    cat_ratio = statistics.median(times[zant]["auto"]) / cat
    print("cat of the sixel page's %d bytes, after the cells in a fresh xterm: median %.1f ms "
          "(min %.1f, max %.1f)" % (cat_bytes, cat, min(cat_times), max(cat_times)))
    print("ratio sixel / cat of its bytes: %.2f (target: within %.1f)" % (cat_ratio,
                                                                         CAT_RATIO_TARGET))
    for mode, name in (("auto", "sixel"), ("cells", "cells")):
        switches, cpu_ms = costs[mode]
        print("waiting for a key, %s: %d wake-ups, %.0f ms of processor time in %.0f s"
              % (name, switches, cpu_ms, WAIT_SECONDS))
    if arguments.baseline:
        baseline = binaries[1]
        report("baseline: ", times[baseline], on_white[baseline], own[baseline])
        for mode, name in (("auto", "sixel"), ("cells", "cells")):
            print("zant / baseline, %s: start to page shown %.2f, the program's own %.2f"
                  % (name, statistics.median(times[zant][mode])
                     / statistics.median(times[baseline][mode]),
                     statistics.median(own[zant][mode]) / statistics.median(own[baseline][mode])))
        print("baseline: ratio sixel / cat of zant's bytes: %.2f"
              % (statistics.median(times[baseline]["auto"]) / cat))
    missed = (ratio > RATIO_TARGET or cat_ratio > CAT_RATIO_TARGET or
              any(c[0] > 0 or c[1] > 0 for c in costs.values()))
    sys.exit(1 if missed else 0)


if __name__ == "__main__":
    main()
