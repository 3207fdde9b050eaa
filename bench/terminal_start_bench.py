#!/usr/bin/env python3
"""From the start of the process to the page shown in a terminal: zant against a minimal
ncursesw program that draws the same 80 x 25 cells (bench/ncurses_peer.cpp), each run
in the 80 x 25 pane of a tmux server of its own.

  1. start to page: from just before tmux is asked to start the program until the pane
     shows the page's last row (and, on the way, until the pane is on the alternate
     screen, which tells starting up from drawing); medians of many runs, the programs
     taking turns, and the ratio zant / peer; beside them the floor, one write of the
     page's bytes by the least C program (bench/tty_write_peer.c), and its ratio;
  2. what a second load of the terminal's description costs: the peer with and without
     --check-terminal-first (which loads it once more before ncurses starts, as zant's
     check that the terminal can draw does);
  3. under valgrind (callgrind counts are repeatable): the instructions of each whole
     run, and within zant's run those of the cell reading (read_cells) and of the
     terminal check (terminal_can_draw).

The start is watched through a tmux control-mode client that asks for the last row
every fifth of a millisecond, so that no tmux client has to be started while a run is
timed. (The client takes no notices of the pane's output: tmux 3.3a can crash sending
them while a pane is restarted.)

Target: 1. ratio <= 1.00. Prints the figures; exits 1 when the target is missed.

Usage: bench/terminal_start_bench.py [--runs N] [--baseline path/to/other/zant]
                                     [--floor path/to/zant_tty_write_peer]
                                     [path/to/zant [path/to/zant_ncurses_peer]]
       (default: build/dev/zant, build/dev/bench/zant_ncurses_peer and
       build/dev/bench/zant_tty_write_peer; a baseline, such as a build of an earlier
       commit, takes its turns with the others)
Needs: tmux; valgrind and callgrind_annotate for part 3 (skipped without them).
"""

import argparse
import collections
import os
import re
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from support import page  # noqa: E402

LAST_ROW = page.PAGE_22[-1]
WIDTH, HEIGHT = 80, 25


class ControlClient:
    """A tmux control-mode client attached to session `b`: sends commands one at a time
    and reads their replies."""

    def __init__(self, socket):
        self.process = subprocess.Popen(
            ["tmux", "-L", socket, "-f", "/dev/null", "-C", "attach-session", "-t", "b"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
        self.pending = b""
        self.notices = collections.deque(maxlen=8)  # the last lines, for a failure
        # The attach itself replies with a block of its own; let it pass.
        while self.read_line(0.3) is not None:
            pass
        self.command("refresh-client -f no-output")

    def read_line(self, timeout_s):
        """The next line from tmux, or None when none comes within the timeout."""
        deadline = time.monotonic() + timeout_s
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                return None
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                raise RuntimeError("the tmux control client ended after: %s" %
                                   b" | ".join(self.notices).decode("utf-8", "replace"))
            self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        self.notices.append(line[:200])
        return line

    def command(self, text, timeout_s=10.0):
        """Runs one tmux command; its output lines."""
        self.process.stdin.write(text.encode() + b"\n")
        reply, inside = [], False
        deadline = time.monotonic() + timeout_s
        while True:
            line = self.read_line(max(0.0, deadline - time.monotonic()))
            if line is None:
                raise RuntimeError("tmux did not reply " + text)
            if line.startswith(b"%begin "):
                inside = True
            elif inside and (line.startswith(b"%end ") or line.startswith(b"%error ")):
                if line.startswith(b"%error "):
                    raise RuntimeError("tmux refused %s: %s" % (text, b" ".join(reply).decode()))
                return [r.decode("utf-8", "replace") for r in reply]
            elif inside:
                reply.append(line)

    def close(self):
        try:
            self.process.stdin.close()
        except OSError:
            pass
        self.process.wait(timeout=5)


class Terminal:
    """A tmux server of its own with one 80 x 25 pane, in which programs are started."""

    def __init__(self):
        self.socket = "zant-start-bench-%d" % os.getpid()
        self.tmux("new-session", "-d", "-x", str(WIDTH), "-y", str(HEIGHT), "-s", "b", "sleep 100000")
        for option in (("remain-on-exit", "on"), ("window-size", "manual")):
            self.tmux("set-option", "-g", *option)
        self.tmux("resize-window", "-t", "b", "-x", str(WIDTH), "-y", str(HEIGHT))
        self.control = ControlClient(self.socket)
        size = self.control.command("display-message -p -t b '#{pane_width}x#{pane_height}'")
        if size != ["%dx%d" % (WIDTH, HEIGHT)]:
            raise RuntimeError("the pane is %s, not %dx%d" % (size, WIDTH, HEIGHT))

    def tmux(self, *args):
        subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", *args], check=True,
                       capture_output=True, timeout=30)

    def last_row(self):
        rows = self.control.command("capture-pane -p -t b -S %d -E %d" % (HEIGHT - 1, HEIGHT - 1))
        return rows[0].rstrip() if rows else ""

    def alternate_screen_on(self):
        return self.control.command("display-message -p -t b '#{alternate_on}'") == ["1"]

    def start_to_page_ms(self, command, timeout_s=10.0):
        """Starts `command` (a list of words) in the pane; the milliseconds until the
        pane is on the alternate screen (ncurses has started and drawn) and until it
        shows the page's last row. The program is then given a key and waited for."""
        words = " ".join(quote(word) for word in environment_words() + command)
        started = time.monotonic()
        self.control.command("respawn-pane -k -t b " + words)
        deadline = started + timeout_s
        on_screen = None
        while True:
            if on_screen is None and self.alternate_screen_on():
                on_screen = time.monotonic()
            if on_screen is not None and self.last_row() == LAST_ROW:
                shown = time.monotonic()
                break
            if time.monotonic() > deadline:
                raise RuntimeError("the page did not appear for %s" % command[-1])
            time.sleep(0.0002)
        self.control.command("send-keys -t b x")
        self.wait_until_ended(timeout_s)
        return (on_screen - started) * 1000, (shown - started) * 1000

    def wait_until_ended(self, timeout_s):
        deadline = time.monotonic() + timeout_s
        while self.control.command("display-message -p -t b '#{pane_dead}'") != ["1"]:
            if time.monotonic() > deadline:
                raise RuntimeError("the program did not end after a key")
            time.sleep(0.002)

    def close(self):
        self.control.close()
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)


def quote(word):
    """A word for tmux's command parser."""
    return "'" + word.replace("'", "'\\''") + "'" if re.search(r"[^\w@%+=:,./-]", word) else word


def environment_words():
    """What the pane's programs run under: a UTF-8 locale, the tmux terminal type, no X or
    Wayland display (so that zant draws in the terminal). env execs the program without a
    shell, the same for both."""
    return ["/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "LC_ALL=C.UTF-8",
            "TERM=tmux-256color"]


def start_times(terminal, programs, runs):
    """Runs the programs in turns; for each, the medians of the time to the alternate
    screen and to the page, and the quartiles of the time to the page."""
    samples = {name: [] for name in programs}
    for command in programs.values():  # one run each to warm the file cache
        terminal.start_to_page_ms(command)
    for _ in range(runs):
        for name, command in programs.items():
            samples[name].append(terminal.start_to_page_ms(command))
    times = {}
    for name, values in samples.items():
        to_page = [page for _, page in values]
        quartiles = statistics.quantiles(to_page, n=4)
        times[name] = {"screen": statistics.median(screen for screen, _ in values),
                       "page": statistics.median(to_page), "q1": quartiles[0], "q3": quartiles[2]}
    return times


def callgrind_counts(terminal, command, work, functions):
    """The instructions of a whole run under callgrind, and the inclusive counts of the
    named functions."""
    out = os.path.join(work, "callgrind.%d" % len(os.listdir(work)))
    terminal.start_to_page_ms(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out] +
                              command, timeout_s=120)
    annotated = subprocess.run(["callgrind_annotate", "--inclusive=yes", out], capture_output=True,
                               text=True, check=True).stdout
    counts = {}
    for line in annotated.splitlines():
        match = re.match(r"\s*([\d,]+)\s", line)
        if not match:
            continue
        value = int(match.group(1).replace(",", ""))
        if "PROGRAM TOTALS" in line:
            counts["total"] = value
        for function in functions:
            if function + "(" in line and "=>" not in line and function not in counts:
                counts[function] = value
    return counts


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=60)
    parser.add_argument("--baseline", help="another build of zant to time beside the others")
    parser.add_argument("zant", nargs="?", default=os.path.join(HERE, "..", "build", "dev", "zant"))
    parser.add_argument("--floor",
                        default=os.path.join(HERE, "..", "build", "dev", "bench",
                                             "zant_tty_write_peer"))
    parser.add_argument("peer", nargs="?",
                        default=os.path.join(HERE, "..", "build", "dev", "bench", "zant_ncurses_peer"))
    options = parser.parse_args()
    zant, peer = os.path.abspath(options.zant), os.path.abspath(options.peer)
    for program in (zant, peer):
        if not os.access(program, os.X_OK):
            sys.exit("terminal_start_bench: no program at " + program)
    if shutil.which("tmux") is None:
        sys.exit("terminal_start_bench: tmux is not installed")

    programs = {
        "zant": [zant],
        "peer": [peer],
        "peer, terminal loaded twice": [peer, "--check-terminal-first"],
    }
    if options.baseline:
        programs["baseline zant"] = [os.path.abspath(options.baseline)]
    terminal = Terminal()
    work = tempfile.mkdtemp(prefix="zant-start-bench-")
    floor = os.path.abspath(options.floor)
    if os.access(floor, os.X_OK):
        page_bytes = os.path.join(work, "page.bin")
        with open(page_bytes, "wb") as out:
            out.write(("\x1b[?1049h\x1b[H\x1b[2J" +
                       "\r\n".join(row.rstrip() for row in page.PAGE_22)).encode("utf-8"))
        programs["floor: one write of the page"] = [floor, page_bytes]
    failed = False
    try:
        print("== 1. start to page shown in tmux (medians of %d runs each, in ms)" % options.runs)
        times = start_times(terminal, programs, options.runs)
        print("  %-28s %9s %9s %15s" % ("", "to screen", "to page", "page quartiles"))
        for name, value in times.items():
            print("  %-28s %9.2f %9.2f %7.2f %7.2f" % (name, value["screen"], value["page"],
                                                      value["q1"], value["q3"]))
        ratio = times["zant"]["page"] / times["peer"]["page"]
        print("  ratio zant / peer: %.2f (target <= 1.00)" % ratio)
        if options.baseline:
            print("  ratio baseline zant / peer: %.2f" % (times["baseline zant"]["page"] /
                                                       times["peer"]["page"]))
        floor_name = "floor: one write of the page"
        if floor_name in times:
            print("  ratio floor / peer: %.2f; zant's page %.2f ms after the floor's, its "
                  "alternate screen %.2f ms after" %
                  (times[floor_name]["page"] / times["peer"]["page"],
                   times["zant"]["page"] - times[floor_name]["page"],
                   times["zant"]["screen"] - times[floor_name]["screen"]))
        failed = ratio > 1.0

        print("\n== 2. a second load of the terminal's description")
        print("  peer with it - peer without: %+.2f ms to the page" %
              (times["peer, terminal loaded twice"]["page"] - times["peer"]["page"]))

        print("\n== 3. instructions under callgrind")
        if shutil.which("valgrind") is None or shutil.which("callgrind_annotate") is None:
            print("  skipped: valgrind is not installed")
        else:
            zant_counts = callgrind_counts(terminal, programs["zant"], work,
                                           ["read_cells", "terminal_can_draw"])
            peer_total = callgrind_counts(terminal, programs["peer"], work, [])["total"]
            twice_total = callgrind_counts(terminal, programs["peer, terminal loaded twice"], work,
                                           [])["total"]
            total = zant_counts["total"]
            print("  zant                         %10d" % total)
            print("  peer                         %10d" % peer_total)
            print("  ratio zant / peer: %.2f" % (total / peer_total))
            for function in ("read_cells", "terminal_can_draw"):
                value = zant_counts.get(function)
                if value is not None:
                    print("  zant's %-21s %10d (%.1f %% of its run)" % (function, value,
                                                                      100.0 * value / total))
            print("  the peer's second load       %10d" % (twice_total - peer_total))
    finally:
        terminal.close()
        shutil.rmtree(work, ignore_errors=True)
    if failed:
        print("\nmissed: start to page")
        sys.exit(1)
    print("\nall targets met")


if __name__ == "__main__":
    main()
