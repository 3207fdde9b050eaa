"""Shared pieces of the terminal end-to-end tests: the program, tmux, the expected page.

Every test script imports this module; none of it is a test by itself.
"""

import datetime
import glob
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import traceback
import zlib

SKIP = 77

ZANT = os.environ.get("ZANT_BINARY", "")
# tests/e2e, the folder this package is in.
E2E_DIR = os.environ.get("ZANT_E2E_DIR",
                         os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FONT_FILE = os.path.join(E2E_DIR, "..", "data", "pc-bios-8x8.txt")

HEADER = "Sept  SUN       MON        TUE        WED       THU        FRI        SAT 2009"
PROMPT = "PRESS ANY KEY TO CONTINUE"
REPORT_NONE = "Illegal function call in module ZANT     at address "

# The day cells: the text row of each week, the columns of a number and of "Today".
WEEK_ROWS = [3, 8, 13, 17, 22]
NUMBER_COLUMNS = [3, 14, 25, 36, 47, 58, 69]
TODAY_COLUMNS = [7, 18, 29, 40, 51, 62, 73]
# The frame and the grid: rows set from x 0 to 637, columns from y 8 to 199.
LINE_ROWS = [8, 47, 86, 125, 164, 199]
LINE_COLUMNS = [0, 90, 180, 270, 360, 450, 540, 637]

# The page on 22 September as the terminal shows it, trailing blanks cut.
PAGE_22 = """\
Sept  SUN       MON        TUE        WED       THU        FRI        SAT 2009
┌──────────┬──────────┬──────────┬───────────┬──────────┬──────────┬───────────┐
│          │          │  1       │  2        │ 3        │ 4        │ 5         │
│          │          │          │           │          │          │           │
│          │          │          │           │          │          │           │
├──────────┼──────────┼──────────┼───────────┼──────────┼──────────┼───────────┤
│          │          │          │           │          │          │           │
│  6       │  7       │  8       │  9        │ 10       │ 11       │ 12        │
│          │Labor Day │          │           │          │          │           │
│          │          │          │           │          │          │           │
├──────────┼──────────┼──────────┼───────────┼──────────┼──────────┼───────────┤
│          │          │          │           │          │          │           │
│  13      │  14      │  15      │  16       │ 17       │ 18       │ 19        │
│          │          │          │           │          │          │           │
│          │          │          │           │          │          │           │
├──────────┼──────────┼──────────┼───────────┼──────────┼──────────┼───────────┤
│  20      │  21      │  22 Today│  23       │ 24       │ 25       │ 26        │
│          │          │  Autumn  │           │          │          │           │
│          │          │          │           │          │          │           │
│          │          │          │           │          │          │           │
├──────────┼──────────┼──────────┼───────────┼──────────┼──────────┼───────────┤
│  27      │  28      │  29      │  30       │          │          │           │
│          │          │          │           │          │          │           │
│          │          │          │           │          │          │           │
PRESS ANY KEY TO CONTINUE────────┴───────────┴──────────┴──────────┴───────────┘""".split("\n")


def require(*tools):
    """Exits as skipped when the program or one of the tools is missing."""
    if not ZANT or not os.access(ZANT, os.X_OK):
        print("skipped: ZANT_BINARY is not set to the built program")
        sys.exit(SKIP)
    require_tools(*tools)


def require_tools(*tools):
    """Exits as skipped when one of the tools is not on the PATH."""
    for tool in tools:
        if shutil.which(tool) is None:
            print("skipped: %s is not installed" % tool)
            sys.exit(SKIP)


def days():
    """Today's day of the month, and tomorrow's when a run may cross midnight: the days a
    run on the real clock may show."""
    now = datetime.datetime.now()
    later = now + datetime.timedelta(minutes=2)
    return sorted({now.day, later.day})


def day_cell(day):
    """The text row and the "Today" column of a day's cell. The walk's 35 cells count
    from -1 to 33, so the 31st has a cell too, past the 30th, empty but for "Today"."""
    cell = day + 1
    if not 0 <= cell < 35:
        return None
    return WEEK_ROWS[cell // 7], TODAY_COLUMNS[cell % 7]


def terminal_page(day):
    """The page as the terminal shows it when the day of the month is `day`."""
    rows = [list(row.ljust(80)) for row in PAGE_22]
    rows[17 - 1][29 - 1 : 29 - 1 + 5] = list("     ")
    place = day_cell(day)
    if place is not None:
        row, column = place
        rows[row - 1][column - 1 : column - 1 + 5] = list("Today")
    return ["".join(row).rstrip() for row in rows]


def redirected_texts(day):
    """Every text the Calendar prints, in order, as redirected output writes them."""
    texts = [PROMPT, HEADER]
    for cell in range(35):
        counter = cell - 1
        if counter == day:
            texts.append("Today")
        if 1 <= counter <= 30:
            texts.append(" %d " % counter)
    texts += ["Labor Day", "", "Autumn"]
    return "".join(text + "\r\n" for text in texts).encode("ascii")


def report(message):
    """The run-time error report of a message, as a pattern over bytes."""
    return re.compile(b"\r\n" + re.escape(message.encode()) +
                      b" in module ZANT     at address [0-9A-F]{4}:[0-9A-F]{4}\r\n")


def check_full_disk_is_device_fault(run):
    """`run(display, stdout=...)` runs the program; a full disk is its Device fault."""
    with open("/dev/full", "wb") as full:
        result = run("offscreen", stdout=full)
    check(result.returncode == 1, "exit status %d" % result.returncode)
    check(report("Device fault").fullmatch(result.stderr) is not None,
          "standard error %r" % result.stderr)


def check_closed_pipe_is_device_error(run):
    """A standard output whose reader has gone is a Device I/O error, not a death."""
    read_end, write_end = os.pipe()
    os.close(read_end)
    try:
        result = run("offscreen", stdout=write_end)
    finally:
        os.close(write_end)
    check(result.returncode == 1, "exit status %d (killed by SIGPIPE?)" % result.returncode)
    check(report("Device I/O error").fullmatch(result.stderr) is not None,
          "standard error %r" % result.stderr)


# ---- the pixel page, for snapshots ----

def load_font():
    glyphs = {}
    with open(FONT_FILE, encoding="ascii") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            fields = line.split()
            glyphs[int(fields[0], 16)] = [int(b, 16) for b in fields[1:9]]
    return glyphs


def draw_lines(page):
    """The frame and the grid, set on a page of rows of 0/1."""
    for y in LINE_ROWS:
        for x in range(0, 638):
            page[y][x] = 1
    for x in LINE_COLUMNS:
        for y in range(8, 200):
            page[y][x] = 1


def lines_page():
    """The page when the texts went to the redirected output: the frame and the grid."""
    page = [[0] * 640 for _ in range(200)]
    draw_lines(page)
    return page


def pixel_page(day):
    """The 640 x 200 page as rows of 0/1, drawn in the Calendar's order."""
    font = load_font()
    page = [[0] * 640 for _ in range(200)]

    def text(row, column, string):
        for i, ch in enumerate(string):
            glyph = font[ord(ch)]
            for line in range(8):
                for bit in range(8):
                    page[(row - 1) * 8 + line][(column - 1 + i) * 8 + bit] = (glyph[line] >> (7 - bit)) & 1

    text(25, 1, PROMPT)
    draw_lines(page)
    text(1, 1, HEADER)
    for cell in range(35):
        counter = cell - 1
        row = WEEK_ROWS[cell // 7]
        if counter == day:
            text(row, TODAY_COLUMNS[cell % 7], "Today")
        if 1 <= counter <= 30:
            text(row, NUMBER_COLUMNS[cell % 7], " %d " % counter)
    text(9, 13, "Labor Day")
    text(18, 26, "Autumn")
    return page


def read_png(path):
    """Decodes a grey PNG of depth 1 into (width, height, rows of 0/1)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    offset, idat, header = 8, b"", None
    while offset < len(data):
        length = int.from_bytes(data[offset : offset + 4], "big")
        kind = data[offset + 4 : offset + 8]
        body = data[offset + 8 : offset + 8 + length]
        offset += 12 + length
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width = int.from_bytes(header[0:4], "big")
    height = int.from_bytes(header[4:8], "big")
    depth, colour, interlace = header[8], header[9], header[12]
    if (depth, colour, interlace) != (1, 0, 0):
        raise ValueError("PNG is depth %d colour type %d interlace %d" % (depth, colour, interlace))
    raw = zlib.decompress(idat)
    stride = (width + 7) // 8
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1 : start + 1 + stride])
        for i in range(stride):
            left = line[i - 1] if i > 0 else 0
            up = previous[i]
            corner = previous[i - 1] if i > 0 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + predictor) & 0xFF
        previous = line
        rows.append([(line[x // 8] >> (7 - x % 8)) & 1 for x in range(width)])
    return width, height, rows


def first_difference(actual, expected):
    for y, (a, e) in enumerate(zip(actual, expected)):
        for x, (pa, pe) in enumerate(zip(a, e)):
            if pa != pe:
                return "pixel (x %d, y %d), text cell (row %d, column %d): %d, expected %d" % (
                    x, y, y // 8 + 1, x // 8 + 1, pa, pe)
    return None


# ---- tmux ----

def preload_tolerant_asan_options():
    """ASAN_OPTIONS that let a sanitized build run under faketime, whose preloaded
    library would otherwise come before the sanitizer's runtime and stop the run."""
    options = os.environ.get("ASAN_OPTIONS", "")
    return (options + ":" if options else "") + "verify_asan_link_order=0"


def faketime_library():
    """libfaketime itself, or None. The tests preload it rather than run the faketime
    wrapper: the wrapper keeps a named semaphore per process id, and one left behind by a
    killed run makes a later wrapper with the same id refuse to start."""
    for pattern in ("/usr/lib/*/faketime/libfaketime.so.1", "/usr/lib/faketime/libfaketime.so.1",
                    "/usr/local/lib/faketime/libfaketime.so.1"):
        found = sorted(glob.glob(pattern))
        if found:
            return found[0]
    return None


def faked_environment(date_time):
    """The variables that run a program with its clock starting at `date_time`
    ("YYYY-MM-DD HH:MM:SS") and running on; waits stay timed by the real clock."""
    library = faketime_library()
    if library is None:
        print("skipped: libfaketime is not installed")
        sys.exit(SKIP)
    preload = os.environ.get("LD_PRELOAD", "")
    return {
        "LD_PRELOAD": library + (":" + preload if preload else ""),
        "FAKETIME": "@" + date_time,
        "FAKETIME_DONT_FAKE_MONOTONIC": "1",
        "ASAN_OPTIONS": preload_tolerant_asan_options(),
    }


def faked(date, command):
    """The shell words that run `command` with the clock set to `date` (YYYY-MM-DD)."""
    assignments = " ".join("%s=%s" % (name, shlex.quote(value))
                           for name, value in faked_environment(date + " 12:00:00").items())
    return "env %s %s" % (assignments, command)


class Tmux:
    """A tmux server of its own with one 80 x 25 pane running a shell command."""

    def __init__(self, width=80, height=25):
        self.socket = "zant-e2e-%d-%d" % (os.getpid(), int(time.monotonic() * 1000) % 100000)
        self.width, self.height = width, height
        self.dir = tempfile.mkdtemp(prefix="zant-e2e-")

    def path(self, name):
        return os.path.join(self.dir, name)

    def tmux(self, *args, check=True):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", *args],
                              capture_output=True, text=True, timeout=30, check=check)

    def start(self, script):
        """Runs `script` (sh) in the pane, with a UTF-8 locale and the tmux terminal type."""
        wrapped = "export LC_ALL=C.UTF-8 TERM=tmux-256color; %s; sleep 600" % script
        self.tmux("new-session", "-d", "-x", str(self.width), "-y", str(self.height), "-s", "t",
                  "sh -c %s" % shlex.quote(wrapped))
        self.tmux("set-option", "-g", "escape-time", "0", check=False)

    def capture(self):
        out = self.tmux("capture-pane", "-p", "-t", "t").stdout
        return [line.rstrip() for line in out.split("\n")[: self.height]]

    def value(self, fmt):
        return self.tmux("display-message", "-p", "-t", "t", fmt).stdout.strip()

    def send(self, *keys):
        self.tmux("send-keys", "-t", "t", *keys)

    def resize(self, width, height):
        self.tmux("resize-window", "-t", "t", "-x", str(width), "-y", str(height))

    def wait_for(self, predicate, what, timeout_s=20.0):
        wait_until(predicate, lambda: "%s; the pane shows:\n%s" % (
            what, "\n".join(self.capture())), timeout_s, 0.05)

    def wait_for_file(self, name, timeout_s=10.0):
        return read_written(self.path(name), name, timeout_s)

    def close(self):
        self.tmux("kill-server", check=False)
        shutil.rmtree(self.dir, ignore_errors=True)


def check(condition, message):
    """Fails the case with `message` unless `condition` holds."""
    if not condition:
        raise AssertionError(message)


def poll_until(predicate, timeout_s, interval_s):
    """The one wait of the tests: `predicate()` until it returns something true, which is
    returned, or `timeout_s` has passed, when its last false value is."""
    deadline = time.monotonic() + timeout_s
    while True:
        value = predicate()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval_s)


def wait_until(predicate, what, timeout_s=10.0, interval_s=0.01):
    """Waits until `predicate()` returns something true, and returns that; fails the case
    when `timeout_s` passes first, naming `what` (a text, or a function that gives one
    then)."""
    value = poll_until(predicate, timeout_s, interval_s)
    if not value:
        raise AssertionError("timed out waiting for %s" % (what() if callable(what) else what))
    return value


def settled(complaint, timeout_s=10.0, interval_s=0.05):
    """For a check that says what is wrong (None when nothing is): waits until it finds
    nothing and returns None, or returns its last complaint once `timeout_s` has passed."""
    last = ["not checked"]

    def fine():
        last[0] = complaint()
        return last[0] is None

    return None if poll_until(fine, timeout_s, interval_s) else last[0]


def read_written(path, what, timeout_s=20.0, alive=None):
    """The text of a file that a script writes (a pane's pid, status, terminal settings),
    stripped, once it holds a whole line that is not blank; `alive()`, when given, says whether the writer
    may still write it, and the wait fails at once when it may not."""

    def written():
        if os.path.exists(path):
            with open(path) as stream:
                text = stream.read()
            if text.endswith("\n"):
                return text.strip()
        check(alive is None or alive(), "%s will not come: its writer has ended" % what)
        return None

    return wait_until(written, what, timeout_s, 0.02)


class Skipped(Exception):
    """Raised by a case that cannot run here (a tool is missing): the case is skipped."""


def skip_without(*tools):
    """Skips the running case when one of the tools is not on the PATH."""
    for tool in tools:
        if shutil.which(tool) is None:
            raise Skipped("%s is not installed" % tool)


def skip_unless_programs_may_type_into_their_terminal():
    """Skips the running case where Linux lets no program but the administrator's type
    into its terminal (TIOCSTI, dev.tty.legacy_tiocsti = 0)."""
    try:
        with open("/proc/sys/dev/tty/legacy_tiocsti") as setting:
            allowed = setting.read().strip() != "0"
    except OSError:
        allowed = True
    if not allowed and os.geteuid() != 0:
        raise Skipped("this system lets no program type into its terminal (legacy_tiocsti)")


def run_cases(cases, heading=None):
    """Runs each (name, function) case and prints "ok", "skip" or "FAIL" with why; a case
    that breaks (any other exception) fails with its trace. Exits 1 when any case failed,
    else 77 (skipped, with the reasons) when a case was skipped, else 0."""
    if heading:
        print(heading)
    failures, skips = [], []
    for name, function in cases:
        try:
            function()
            print("ok   " + name)
        except Skipped as reason:
            print("skip " + name + ": " + str(reason))
            skips.append(str(reason))
        except (AssertionError, subprocess.SubprocessError, OSError, ValueError) as error:
            print("FAIL " + name + ": " + str(error))
            failures.append(name)
        except Exception:  # a broken case is a failed case, with its trace
            print("FAIL " + name + ":\n" + traceback.format_exc())
            failures.append(name)
    print("%d passed, %d skipped, %d failed" % (len(cases) - len(failures) - len(skips),
                                                len(skips), len(failures)))
    if failures:
        sys.exit(1)
    if skips:
        print("skipped: " + "; ".join(dict.fromkeys(skips)))
        sys.exit(SKIP)
    sys.exit(0)


def page_difference(actual, expected):
    for i, (a, e) in enumerate(zip(actual, expected)):
        if a != e:
            return "row %d reads\n  %r\nexpected\n  %r" % (i + 1, a, e)
    if len(actual) != len(expected):
        return "%d rows, expected %d" % (len(actual), len(expected))
    return None
