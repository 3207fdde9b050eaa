"""Running zant in terminals that draw pixels (xterm as a VT340, kitty, mlterm) on an X
server: starting them, where their text area is, the page they should show and the
screenshot that shows it.

Shared by the terminal graphics end-to-end test and its benchmark; nothing here is a
test by itself. Standard library only, with xdotool and xwd for the X server.
"""

import fcntl
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import termios

from support import faketime, program, window_page, x11
from support.cases import check
from support.processes import end_process_group
from support.waiting import read_written, wait_until

PAGE_WIDTH, PAGE_HEIGHT = 640, 200
FAKE_DATE = "2009-09-22 12:00:00"


# ---- the emulators -----------------------------------------------------------------

def missing(candidates=(), tools=()):
    """Why no terminal can be started on the X server and looked at here, or None: the
    program, an X server answering on $DISPLAY, xdotool, xwd, xwininfo and `tools`,
    libfaketime, and at least one of `candidates` (emulators) when they are given."""
    reason = program.missing() or x11.missing(tools) or faketime.missing()
    if reason is None and candidates and not any(e.available() for e in candidates):
        reason = "none of %s is installed" % ", ".join(e.name for e in candidates)
    return reason


def check_terminal_given_back(run, what):
    """The terminal's settings as before the run, the alternate screen left and the
    cursor shown, as the run's script read them after zant ended."""
    run.file("done")
    before, after = run.file("before"), run.file("after")
    check(before == after, "%s: stty -g reads %s after, %s before" % (what, after, before))
    modes = run.file("modes")
    check("ESC[?1049;2$y" in modes,
                   "%s: the alternate screen is still on: %s" % (what, modes))
    check("ESC[?25;1$y" in modes, "%s: the cursor is hidden: %s" % (what, modes))
    return modes


class Emulator:
    """How to start one terminal emulator on a script, and where its text area is."""

    def __init__(self, name, program, arguments, sixel_limit=None, environment=None):
        self.name, self.program = name, program
        self._arguments = arguments
        # The largest sixel image it draws, when it answers one; None for kitty's images.
        self.sixel_limit = sixel_limit
        self.environment = environment or {}

    def available(self):
        return shutil.which(self.program) is not None

    def command(self, script, columns, rows):
        return [self.program] + self._arguments(script, columns, rows)

    def text_origin(self, window, size):
        """The top-left pixel of the text area on the screen."""
        x, y, width, height = x11.window_geometry(window)
        rows, columns, cell_w, cell_h = size.rows, size.columns, size.cell_w, size.cell_h
        if self.name == "xterm":
            # The text window inside the shell, within its 2-pixel inner border (-b 2).
            child = xterm_text_window(window)
            cx, cy, _, _ = x11.window_geometry(child)
            return cx + 2, cy + 2
        if self.name == "kitty":
            # kitty centres its cells in the window (no padding asked for).
            return x + (width - columns * cell_w) // 2, y + (height - rows * cell_h) // 2
        return x + 2, y + 2  # mlterm's margin, with the scroll bar turned off


def xterm_text_window(window):
    out = subprocess.run(["xwininfo", "-children", "-id", str(window)], capture_output=True,
                         text=True, check=True).stdout
    for line in out.splitlines():
        words = line.split()
        if words and words[0].startswith("0x") and "child" not in line:
            return int(words[0], 16)
    return int(window)


XTERM = Emulator(
    "xterm", "xterm",
    lambda script, columns, rows: [
        "-ti", "vt340", "-b", "2", "-bg", "black", "-fg", "white",
        "-geometry", "%dx%d" % (columns, rows), "-e", script],
    sixel_limit=(1000, 1000))

KITTY = Emulator(
    "kitty", "kitty",
    lambda script, columns, rows: [
        "--config", "NONE", "-o", "window_padding_width=0", "-o", "background=black",
        "-o", "foreground=white", "-o", "remember_window_size=no",
        "-o", "initial_window_width=%dc" % columns, "-o", "initial_window_height=%dc" % rows,
        script],
    # kitty draws with OpenGL; Mesa's software renderer does on a plain X server.
    environment={"LIBGL_ALWAYS_SOFTWARE": "1"})

MLTERM = Emulator(
    "mlterm", "mlterm",
    lambda script, columns, rows: [
        "--sbmod=none", "-bg", "black", "-fg", "white", "-g", "%dx%d" % (columns, rows),
        "-e", script])


def size_in_steps(window, width_px, height_px):
    """The size a window manager gives a window asked to be `width_px` x `height_px`:
    its base size and a whole number of its resize steps (WM_NORMAL_HINTS), no less
    than its minimum size."""
    hints = subprocess.run(["xprop", "-id", str(window), "WM_NORMAL_HINTS"],
                           capture_output=True, text=True).stdout

    def pair(label):
        found = re.search(label + r": (\d+) by (\d+)", hints)
        return (int(found.group(1)), int(found.group(2))) if found else None

    step = pair("resize increment")
    if step is None:
        return width_px, height_px
    base = pair("base size") or pair("minimum size") or (0, 0)
    least = pair("minimum size") or base
    return tuple(max(b + (wanted - b) // s * s, m) for wanted, b, s, m in
                 zip((width_px, height_px), base, step, least))


# ---- the page the terminal should show -------------------------------------------------

class WindowSize:
    """The terminal's size as TIOCGWINSZ gives it, and its cells' size."""

    def __init__(self, rows, columns, width_px, height_px):
        self.rows, self.columns = rows, columns
        self.width_px, self.height_px = width_px, height_px
        self.cell_w = width_px // columns if columns else 0
        self.cell_h = height_px // rows if rows else 0

    def __repr__(self):
        return "%d x %d cells of %d x %d" % (self.columns, self.rows, self.cell_w, self.cell_h)


def read_window_size(tty_path):
    fd = os.open(tty_path, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
    try:
        rows, columns, width, height = struct.unpack(
            "HHHH", fcntl.ioctl(fd, termios.TIOCGWINSZ, b"\0" * 8))
    finally:
        os.close(fd)
    return WindowSize(rows, columns, width, height)


def page_size(room_w, room_h, shape):
    """The largest page in a room: every page pixel `scale` terminal pixels across and the
    window's shape (480 rows a 640 at 4:3, 200 square); at 4:3 in a room lower than 480,
    640 wide and all the room's height; None when not even 640 x 200 fits."""
    if room_w < PAGE_WIDTH or room_h < PAGE_HEIGHT:
        return None
    unit_h = 480 if shape == "4:3" else 200
    scale = min(room_w // PAGE_WIDTH, room_h // unit_h)
    if scale >= 1:
        return scale, PAGE_WIDTH * scale, unit_h * scale
    return 1, PAGE_WIDTH, room_h


def expected_image(size, shape, sixel_limit):
    """(x, y, width, height, scale) of the page in the text area, or None for the cells.

    Centred in the text area (whole cells), at the largest size within the terminal's
    largest sixel image, drawn from its own cell (which adds less than a cell to the
    image) where it ends above the last row, or from the screen's top-left (which adds the
    whole offset), moved up where its last band of six rows would start in the last row,
    which xterm does not draw; where neither stays inside the largest image, from its
    cell, no lower than above the last row, which the cursor below a sixel image would
    scroll.
    """
    text_w, text_h = size.columns * size.cell_w, size.rows * size.cell_h
    limit_w, limit_h = sixel_limit or (text_w, text_h)
    above_last_row = (size.rows - 1) * size.cell_h
    lowest_whole_bottom = ((above_last_row - 1) // 6 + 1) * 6 if above_last_row > 0 else 0
    found = page_size(min(text_w, limit_w), min(text_h, limit_h), shape)
    if found:
        scale, w, h = found
        x, y = (text_w - w) // 2, (text_h - h) // 2
        from_its_cell = (y + h <= above_last_row and x % size.cell_w + w <= limit_w and
                         y % size.cell_h + h <= limit_h)
        if from_its_cell:
            return x, y, w, h, scale
        y = min(y, lowest_whole_bottom - h)
        if y >= 0 and x + w <= limit_w and y + h <= limit_h:
            return x, y, w, h, scale
    found = page_size(min(text_w, limit_w - size.cell_w + 1),
                      min(above_last_row, limit_h - size.cell_h + 1), shape)
    if found:
        scale, w, h = found
        return (text_w - w) // 2, min((text_h - h) // 2, above_last_row - h), w, h, scale
    corner_h = min(text_h, limit_h, lowest_whole_bottom)
    found = page_size(min(text_w, limit_w), corner_h, shape)
    if found:
        scale, w, h = found
        return (min(text_w, limit_w) - w) // 2, (corner_h - h) // 2, w, h, scale
    return None


# ---- screenshots --------------------------------------------------------------------

class Screen:
    """A screenshot of the whole X screen, read as exact colours."""

    def __init__(self):
        data = subprocess.run(["xwd", "-root", "-silent"], capture_output=True,
                              check=True).stdout
        fields = struct.unpack(">25I", data[:100])
        header_size, width, height = fields[0], fields[4], fields[5]
        byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
        masks = fields[14:17]
        if bits_per_pixel not in (24, 32) or byte_order != 0 or \
                masks != (0xFF0000, 0xFF00, 0xFF):
            raise ValueError("unexpected xwd picture: %d bits, byte order %d, masks %r"
                             % (bits_per_pixel, byte_order, masks))
        start = header_size + 12 * fields[19]
        self.width, self.height = width, height
        self.bytes_per_line = bytes_per_line
        self.bpp = bits_per_pixel // 8
        self.data = bytearray(data[start:start + height * bytes_per_line])
        if self.bpp == 4:
            # Only blue, green and red count; the fourth byte is padding.
            self.data[3::4] = bytes(len(self.data[3::4]))
        self.white = b"\xff\xff\xff" + bytes(self.bpp - 3)
        self.black = bytes(self.bpp)

    def holds(self, origin, area):
        """Whether the rectangle of `area` (width, height) at `origin` is on the screen."""
        (x, y), (width, height) = origin, area
        return x >= 0 and y >= 0 and x + width <= self.width and y + height <= self.height

    def colour(self, x, y):
        at = y * self.bytes_per_line + self.bpp * x
        blue, green, red = self.data[at], self.data[at + 1], self.data[at + 2]
        return red, green, blue

    def row(self, y, x0, x1):
        at = y * self.bytes_per_line
        return bytes(self.data[at + self.bpp * x0:at + self.bpp * x1])


def page_row_shown_at(t, height):
    """The page row that image row t of `height` shows: the one under its centre, as the
    window shows it."""
    return window_page.page_pixel_under_centre(t, height, PAGE_HEIGHT)


def expected_rows(screen, page, width, height, scale):
    """Image row t shows the page row under its centre, each page pixel `scale` across,
    as the screenshot's bytes."""
    white, black = screen.white * scale, screen.black * scale
    by_page_row = [b"".join(white if lit else black for lit in row) for row in page]
    return [by_page_row[page_row_shown_at(t, height)] for t in range(height)]


def compare_image(screen, origin, image, page):
    """Every terminal pixel of the image against the page it should show, exactly black or
    white; the first difference, or None."""
    ox, oy = origin
    x, y, w, h, scale = image
    rows = expected_rows(screen, page, w, h, scale)
    n = screen.bpp
    for t in range(h):
        shown = screen.row(oy + y + t, ox + x, ox + x + w)
        if shown != rows[t]:
            for i in range(w):
                if shown[n * i:n * i + n] != rows[t][n * i:n * i + n]:
                    page_x, page_y = i // scale, page_row_shown_at(t, h)
                    return ("image pixel (%d, %d), page pixel (%d, %d), at screen (%d, %d) is "
                            "%r, should be %s" % (
                                i, t, page_x, page_y, ox + x + i, oy + y + t,
                                screen.colour(ox + x + i, oy + y + t),
                                "white" if page[page_y][page_x] else "black"))
    return None


def first_lit_outside(screen, origin, area, image, background="black"):
    """The first pixel of the text area outside the image that is not the terminal's
    background (black or white), or None."""
    ox, oy = origin
    area_w, area_h = area
    x, y, w, h = image[:4]
    colour = screen.black if background == "black" else screen.white
    plain_row = colour * area_w
    n = screen.bpp
    for t in range(area_h):
        shown = screen.row(oy + t, ox, ox + area_w)
        if shown == plain_row:
            continue
        for i in range(area_w):
            inside = x <= i < x + w and y <= t < y + h
            if not inside and shown[n * i:n * i + n] != colour:
                return ox + i, oy + t, screen.colour(ox + i, oy + t)
    return None


def lit_rows(screen, origin, area):
    """The rows of the text area that hold a pixel that is not black."""
    ox, oy = origin
    area_w, area_h = area
    black_row = screen.black * area_w
    return [t for t in range(area_h) if screen.row(oy + t, ox, ox + area_w) != black_row]


# ---- a run ----------------------------------------------------------------------------

# After the run the script asks the terminal for the modes the run changes:
# DECRQM for the alternate screen, the cursor's visibility and sixel display mode.
MODES_SCRIPT = r"""
import os, select, sys, termios, tty
fd = os.open("/dev/tty", os.O_RDWR)
saved = termios.tcgetattr(fd)
tty.setraw(fd)
os.write(fd, b"\x1b[?1049$p\x1b[?25$p\x1b[?80$p\x1b[c")
got = b""
while not got.endswith(b"c") and select.select([fd], [], [], 3)[0]:
    got += os.read(fd, 256)
termios.tcsetattr(fd, termios.TCSANOW, saved)
sys.stdout.write(got.decode("ascii", "replace").replace("\x1b", "ESC") + "\n")
"""


class TerminalRun:
    """zant in a terminal emulator of its own, started from a script that records the
    terminal's settings and tty, the program's pid and status, and the modes after it.
    With `tmux_config`, the program runs in the one pane of a tmux of its own. A context
    manager: the terminal, the program and its tmux are ended when the block is left."""

    def __init__(self, emulator, columns, rows, env=None, tmux_config=None,
                 log=subprocess.DEVNULL):
        """`log`: where the emulator's own standard error goes (its log)."""
        self.emulator = emulator
        self.dir = tempfile.mkdtemp(prefix="zant-gfx-")
        zant_env = {"ZANT_DISPLAY": "terminal"}
        zant_env.update(faketime.faked_environment(FAKE_DATE))
        zant_env.update(env or {})
        assignments = " ".join("%s=%s" % (k, shlex.quote(v)) for k, v in zant_env.items())
        self._write("modes.py", MODES_SCRIPT)
        self._write("program.sh", "\n".join([
            "#!/bin/sh",
            "cd %s" % shlex.quote(self.dir),
            "tty > tty",
            "env %s sh -c 'echo $$ > pid.tmp; mv pid.tmp pid; exec \"$0\"' %s" % (
                assignments, shlex.quote(program.ZANT)),
            "echo $? > status",
            ""]))
        if tmux_config is None:
            launch = "./program.sh"
        else:
            self._write("tmux.conf", tmux_config)
            launch = "tmux -S %s -f tmux.conf new-session ./program.sh" % shlex.quote(
                self.path("tmux.socket"))
        self._write("run.sh", "\n".join([
            "#!/bin/sh",
            "cd %s" % shlex.quote(self.dir),
            "stty -g > before",
            "tty > outer_tty",
            "printf '\\033[H\\033[2JGIVEN BACK\\r\\n'",
            launch,
            "stty -g > after",
            "%s modes.py > modes" % shlex.quote(sys.executable),
            "echo done > done",
            "exec sleep 600",
            ""]))
        for script in ("program.sh", "run.sh"):
            os.chmod(self.path(script), 0o755)
        environment = {k: v for k, v in os.environ.items()
                       if not k.startswith("ZANT_") and k not in ("TMUX", "TMUX_PANE")}
        environment.update(emulator.environment)
        self.process = subprocess.Popen(emulator.command(self.path("run.sh"), columns, rows),
                                        env=environment, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=log,
                                        start_new_session=True)
        self.window = None

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.stop()

    def _write(self, name, text):
        with open(self.path(name), "w") as f:
            f.write(text)

    def path(self, name):
        return os.path.join(self.dir, name)

    def file(self, name, timeout_s=20.0):
        return read_written(self.path(name), "%s: %s from the terminal's script" % (
            self.emulator.name, name), timeout_s, alive=lambda: self.process.poll() is None)

    def wait_started(self, timeout_s=30.0):
        """Waits for the program's pid and the terminal's window; returns the window."""
        self.pid = int(self.file("pid", timeout_s))

        def largest_window():
            found = x11.xdotool("search", "--onlyvisible", "--pid", self.process.pid,
                                check=False).split()
            sizes = [(x11.window_geometry(w), w) for w in found]
            sizes = [(geometry[2] * geometry[3], w) for geometry, w in sizes if geometry]
            return max(sizes)[1] if sizes else None

        self.window = wait_until(largest_window, "%s's window" % self.emulator.name,
                                          timeout_s, 0.05)
        return self.window

    def started(self, timeout_s=30.0):
        """The run once its program and the terminal's window are up (wait_started), for
        a `with` block; a run that does not come up is stopped."""
        try:
            self.wait_started(timeout_s)
        except BaseException:
            self.stop()
            raise
        return self

    def window_size(self):
        """The size of the program's terminal (a tmux pane's, inside tmux)."""
        return read_window_size(self.file("tty"))

    def outer_window_size(self):
        return read_window_size(self.file("outer_tty"))

    def text_origin(self, size):
        return self.emulator.text_origin(self.window, size)

    def press(self, key):
        """A key typed into the terminal, as the X server's keyboard types it."""
        x11.xdotool("windowfocus", "--sync", self.window, check=False)
        x11.xdotool("key", "--clearmodifiers", key)

    def resize(self, width_px, height_px):
        """The window at the screen's top left (a larger window stays on the screen, where
        the screenshot sees it), then made that size as a window manager makes it: in
        the whole cells the terminal asks for. (A size between cells the terminal would
        correct by a second resize of its own, of the same rows and columns, which tells
        the program nothing and may lose the picture drawn after the first.)"""
        width_px, height_px = size_in_steps(self.window, width_px, height_px)
        x11.xdotool("windowmove", "--sync", self.window, 0, 0, check=False)
        x11.xdotool("windowsize", "--sync", self.window, width_px, height_px, check=False)

    def status(self, timeout_s=20.0):
        return int(self.file("status", timeout_s))

    def stop(self):
        end_process_group(self.process)
        if os.path.exists(self.path("tmux.socket")):
            subprocess.run(["tmux", "-S", self.path("tmux.socket"), "kill-server"],
                           capture_output=True)
        shutil.rmtree(self.dir, ignore_errors=True)
