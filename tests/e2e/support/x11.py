"""Driving zant's window on an X server: runs, screenshots, keys and page checks.

Shared by the window end-to-end tests and the window benchmark. Standard library only:
the X server is reached through xdotool and xwd, and (for the window manager's close
message) through libX11 with ctypes.
"""

import ctypes
import ctypes.util
import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time

from support import terminal

PAGE_WIDTH = 640
PAGE_HEIGHT = 200
# The page's shape as width : height, by ZANT_ASPECT.
SHAPES = {"4:3": (4, 3), "square": (16, 5)}
FAKE_DATE = "2009-09-22 12:00:00"
SKIP = 77


def skip(reason):
    print("skipped: " + reason)
    sys.exit(SKIP)


def require_x_tools(extra=()):
    """Exits 77 (skipped) unless an X server and the tools to drive it are here."""
    for tool in ("xdotool", "xwd", "faketime") + tuple(extra):
        if shutil.which(tool) is None:
            skip(tool + " is not installed")
    if not os.environ.get("DISPLAY"):
        skip("DISPLAY is not set: no X server to open windows on")
    if subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True).returncode != 0:
        skip("the X server on " + os.environ["DISPLAY"] + " does not answer")
    binary = os.environ.get("ZANT_BINARY")
    if not binary or not os.access(binary, os.X_OK):
        skip("ZANT_BINARY does not name the built program")
    if not os.path.exists(os.path.join(os.path.dirname(binary), "zant_window.so")):
        skip("this build has no window module (SDL2 was not found)")
    return binary


def display_size():
    out = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True,
                         check=True).stdout.split()
    return int(out[0]), int(out[1])


# ---- the geometry the window promises ------------------------------------------------

def page_rect(window_w, window_h, shape):
    """The letterboxed page: the largest rectangle of the shape, centred, sides rounded."""
    sw, sh = shape
    if window_w * sh <= window_h * sw:
        w, h = window_w, (2 * window_w * sh + sw) // (2 * sw)
    else:
        w, h = (2 * window_h * sw + sh) // (2 * sh), window_h
    w, h = max(w, 1), max(h, 1)
    return (window_w - w) // 2, (window_h - h) // 2, w, h


def first_window_size(desktop_w, desktop_h, shape):
    """The largest whole multiple of the 640-wide page that fits in 80 % of the desktop."""
    unit_w, unit_h = PAGE_WIDTH, PAGE_WIDTH * shape[1] // shape[0]
    room_w, room_h = desktop_w * 4 // 5, desktop_h * 4 // 5
    k = min(room_w // unit_w, room_h // unit_h)
    return unit_w * k, unit_h * k


def unused_display_number():
    """A display number no X server answers on."""
    for number in range(90, 200):
        if not os.path.exists("/tmp/.X11-unix/X%d" % number) and \
                not os.path.exists("/tmp/.X%d-lock" % number):
            return number
    raise RuntimeError("no unused display number")


# ---- images -----------------------------------------------------------------------

class Image:
    """An RGB picture: width, height and a function from (x, y) to whether it is lit."""

    def __init__(self, width, height, rows, bytes_per_pixel, lit_at):
        self.width, self.height = width, height
        self.rows, self.bytes_per_pixel = rows, bytes_per_pixel
        self._lit_at = lit_at

    def lit(self, x, y):
        return self._lit_at(x, y)

    def dark_outside(self, rect):
        """The first lit pixel outside `rect` (the letterbox must be black), or None."""
        rx, ry, rw, rh = rect
        bpp = self.bytes_per_pixel
        for y in range(self.height):
            row = self.rows[y]
            spans = [(0, self.width)] if y < ry or y >= ry + rh else [
                (0, rx), (rx + rw, self.width)]
            for x0, x1 in spans:
                chunk = row[x0 * bpp:x1 * bpp]
                if chunk.strip(b"\x00"):
                    for x in range(x0, x1):
                        if self.lit(x, y):
                            return x, y
        return None

    def lit_bounds(self):
        """The smallest rectangle (x0, y0, x1, y1), ends exclusive, holding every lit pixel."""
        ys = [y for y in range(self.height) if self.rows[y].strip(b"\x00")]
        if not ys:
            return None
        xs = []
        for y in ys:
            row = self.rows[y]
            lit = [x for x in range(self.width) if self.lit(x, y)]
            if lit:
                xs += [lit[0], lit[-1]]
        return min(xs), ys[0], max(xs) + 1, ys[-1] + 1


def read_xwd(data):
    """Decodes an xwd dump of a TrueColor window (ZPixmap, 24 or 32 bits a pixel)."""
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format = fields[0], fields[1], fields[2]
    width, height = fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    ncolors = fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError("unexpected xwd picture: format %d, %d bits a pixel"
                         % (pixmap_format, bits_per_pixel))
    start = header_size + 12 * ncolors
    rows = [data[start + y * bytes_per_line:start + (y + 1) * bytes_per_line]
            for y in range(height)]
    bpp = bits_per_pixel // 8
    endian = "little" if byte_order == 0 else "big"
    threshold = [(mask, mask // 2) for mask in (red_mask, green_mask, blue_mask)]

    def lit_at(x, y):
        value = int.from_bytes(rows[y][x * bpp:(x + 1) * bpp], endian)
        return all((value & mask) > half for mask, half in threshold)

    return Image(width, height, rows, bpp, lit_at)


def read_png_page(path):
    """The program's 640 x 200 snapshot PNG, as rows of 0 and 1."""
    width, height, page = terminal.read_png(path)
    if (width, height) != (PAGE_WIDTH, PAGE_HEIGHT):
        raise ValueError("snapshot is %dx%d, not the 640 x 200 page" % (width, height))
    return page


def page_pixel_under_centre(index, count, units):
    """The page pixel that pixel `index` of `count` shows, where a side of the page
    `units` pixels long is shown `count` pixels long: the one under its centre. The one
    rule of the window and of the terminal pictures, across and down."""
    return (2 * index + 1) * units // (2 * count)


def compare_page(image, rect, page):
    """Every pixel inside `rect` against the page pixel under its centre; names the first
    mismatch. Each page row is checked pixel by pixel on the first window row that shows
    it, and the other rows that show it must be copies of that one."""
    rx, ry, rw, rh = rect
    bpp = image.bytes_per_pixel
    xs = [page_pixel_under_centre(i, rw, PAGE_WIDTH) for i in range(rw)]
    first_showing = {}
    for t in range(rh):
        y, wy = page_pixel_under_centre(t, rh, PAGE_HEIGHT), ry + t
        if y in first_showing:
            first = first_showing[y]
            shown = image.rows[wy][rx * bpp:(rx + rw) * bpp]
            if shown != image.rows[first][rx * bpp:(rx + rw) * bpp]:
                i = next(i for i in range(rw) if image.lit(rx + i, wy) != image.lit(rx + i, first))
                return ("window (%d, %d) differs from window (%d, %d), though both show page "
                        "pixel (%d, %d)" % (rx + i, wy, rx + i, first, xs[i], y))
            continue
        first_showing[y] = wy
        expected = page[y]
        for i in range(rw):
            if image.lit(rx + i, wy) != (expected[xs[i]] == 1):
                return "page pixel (%d, %d) at window (%d, %d) should be %s" % (
                    xs[i], y, rx + i, wy, "white" if expected[xs[i]] else "black")
    return None


def page_lit_bounds(page):
    ys = [y for y in range(PAGE_HEIGHT) if any(page[y])]
    xs = [x for y in ys for x in range(PAGE_WIDTH) if page[y][x]]
    return min(xs), ys[0], max(xs) + 1, ys[-1] + 1


def shown_pixel_aspect(image, page):
    """How many times taller than wide the window shows a page pixel, measured from the
    lit extent of the picture against the lit extent of the page."""
    sx0, sy0, sx1, sy1 = image.lit_bounds()
    px0, py0, px1, py1 = page_lit_bounds(page)
    return ((sy1 - sy0) / (py1 - py0)) / ((sx1 - sx0) / (px1 - px0))


# ---- the X server ------------------------------------------------------------------

def end_process_group(process):
    """Kills what is left of a process started in a session of its own, and reaps it."""
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()


def xdotool(*args, check=True):
    return subprocess.run(["xdotool"] + [str(a) for a in args], capture_output=True,
                          text=True, check=check).stdout


def window_geometry(window):
    """(x, y, width, height) of a window on the screen."""
    out = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True)
    if out.returncode != 0:
        return None
    values = {}
    for line in out.stdout.splitlines():
        if ":" in line:
            key, _, value = line.strip().partition(":")
            values[key.strip()] = value.strip()
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
            int(values["Width"]), int(values["Height"]))


def screenshot(window):
    data = subprocess.run(["xwd", "-id", str(window), "-silent"], capture_output=True,
                          check=True).stdout
    return read_xwd(data)


# The little of Xlib that xdotool does not do well: keys that leave no trace in the
# server (xdotool falls back to XTEST for a focused window, and a run that ends on the
# press leaves that key held down for every later window), the window manager's close
# message, watching windows appear and reading a row of pixels.

KEY_PRESS, KEY_RELEASE, DESTROY_NOTIFY, MAP_NOTIFY, CLIENT_MESSAGE = 2, 3, 17, 19, 33
KEY_PRESS_MASK, KEY_RELEASE_MASK, SUBSTRUCTURE_NOTIFY_MASK = 1 << 0, 1 << 1, 1 << 19
Z_PIXMAP, ALL_PLANES = 2, 0xFFFFFFFFFFFFFFFF
# Modifier keys by the names xdotool uses, with their state masks.
MODIFIERS = {"shift": ("Shift_L", 1 << 0), "ctrl": ("Control_L", 1 << 2),
             "alt": ("Alt_L", 1 << 3)}


class _MapEvent(ctypes.Structure):
    # XEvent is a union the size of 24 longs; each structure here fills it out.
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("pad", ctypes.c_long * 18)]


class _KeyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("root", ctypes.c_ulong),
                ("subwindow", ctypes.c_ulong), ("time", ctypes.c_ulong),
                ("x", ctypes.c_int), ("y", ctypes.c_int), ("x_root", ctypes.c_int),
                ("y_root", ctypes.c_int), ("state", ctypes.c_uint),
                ("keycode", ctypes.c_uint), ("same_screen", ctypes.c_int),
                ("pad", ctypes.c_long * 12)]


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                ("pad", ctypes.c_long * 12)]


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class Xlib:
    """One connection to the X server on $DISPLAY."""

    def __init__(self):
        name = ctypes.util.find_library("X11")
        if name is None:
            raise RuntimeError("libX11 is not installed")
        lib = self.lib = ctypes.CDLL(name)
        vp, ul = ctypes.c_void_p, ctypes.c_ulong
        signatures = {
            "XOpenDisplay": (vp, [ctypes.c_char_p]),
            "XDefaultRootWindow": (ul, [vp]),
            "XSelectInput": (ctypes.c_int, [vp, ul, ctypes.c_long]),
            "XPending": (ctypes.c_int, [vp]),
            "XNextEvent": (ctypes.c_int, [vp, vp]),
            "XGetImage": (ctypes.POINTER(_XImage), [vp, ul, ctypes.c_int, ctypes.c_int,
                                                    ctypes.c_uint, ctypes.c_uint, ul,
                                                    ctypes.c_int]),
            "XDestroyImage": (ctypes.c_int, [ctypes.POINTER(_XImage)]),
            "XSetErrorHandler": (vp, [vp]),
            "XSync": (ctypes.c_int, [vp, ctypes.c_int]),
            "XFlush": (ctypes.c_int, [vp]),
            "XStringToKeysym": (ul, [ctypes.c_char_p]),
            "XKeysymToKeycode": (ctypes.c_ubyte, [vp, ul]),
            "XInternAtom": (ul, [vp, ctypes.c_char_p, ctypes.c_int]),
            "XSendEvent": (ctypes.c_int, [vp, ul, ctypes.c_int, ctypes.c_long, vp]),
        }
        for function, (restype, argtypes) in signatures.items():
            getattr(lib, function).restype = restype
            getattr(lib, function).argtypes = argtypes
        # A window that is gone by the time a request reaches it is no reason to stop.
        self._ignore_errors = ctypes.CFUNCTYPE(ctypes.c_int, vp, vp)(lambda d, e: 0)
        lib.XSetErrorHandler(ctypes.cast(self._ignore_errors, vp))
        self.display = lib.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the X display")
        self.root = lib.XDefaultRootWindow(self.display)

    def watch_maps(self):
        """From now on, mapped_windows() reports the top-level windows that appear, and
        destroyed() the ones that went."""
        self.lib.XSelectInput(self.display, self.root, SUBSTRUCTURE_NOTIFY_MASK)
        self.lib.XSync(self.display, 0)
        self._destroyed = set()
        self.mapped_windows()

    def mapped_windows(self):
        found, event = [], _MapEvent()
        while self.lib.XPending(self.display):
            self.lib.XNextEvent(self.display, ctypes.byref(event))
            if event.type == MAP_NOTIFY:
                found.append(event.window)
            elif event.type == DESTROY_NOTIFY:
                self._destroyed.add(event.window)
        return found

    def destroyed(self, window):
        """Whether a top-level window seen since watch_maps() is gone (the server has
        painted what was under it by the time its notice comes)."""
        self.mapped_windows()
        return int(window) in self._destroyed

    def row_lit(self, window, y, width):
        """Whether any pixel of one row of a window is bright."""
        lit = self.lit_in_row(window, y, 0, width)
        return lit is not None and any(lit)

    def lit_in_row(self, drawable, y, x0, width):
        """For each pixel of a row of a window (or the root), whether it is bright; None
        when the row cannot be read."""
        image = self.lib.XGetImage(self.display, drawable, x0, y, width, 1, ALL_PLANES,
                                   Z_PIXMAP)
        if not image:
            return None
        try:
            bpp = image.contents.bits_per_pixel // 8
            data = ctypes.string_at(image.contents.data, width * bpp)
            if bpp < 3:
                return [b > 0x80 for b in data[::bpp]]
            return [min(data[i:i + 3]) > 0x80 for i in range(0, width * bpp, bpp)]
        finally:
            self.lib.XDestroyImage(image)

    def _keycode(self, name):
        keysym = self.lib.XStringToKeysym(name.encode())
        keycode = self.lib.XKeysymToKeycode(self.display, keysym) if keysym else 0
        if not keycode:
            raise ValueError("no key for " + name)
        return keycode

    def send_keys(self, window, *combinations):
        """Each combination ("a", "ctrl+Up", "alt+Return") pressed and released in the
        window: modifiers first, as a keyboard sends them, the state mask growing."""
        for combination in combinations:
            *modifiers, key = combination.split("+")
            presses, state = [], 0
            for modifier in modifiers:
                keysym, mask = MODIFIERS[modifier.lower()]
                presses.append((self._keycode(keysym), state))
                state |= mask
            presses.append((self._keycode(key), state))
            for keycode, held in presses:
                self._send_key(window, KEY_PRESS, keycode, held)
            for keycode, held in reversed(presses):
                self._send_key(window, KEY_RELEASE, keycode, state)
                state = held
        self.lib.XFlush(self.display)

    def _send_key(self, window, kind, keycode, state):
        event = _KeyEvent(type=kind, display=self.display, window=int(window), root=self.root,
                          state=state, keycode=keycode, same_screen=1)
        mask = KEY_PRESS_MASK if kind == KEY_PRESS else KEY_RELEASE_MASK
        self.lib.XSendEvent(self.display, int(window), 1, mask, ctypes.byref(event))

    def close_window(self, window):
        """What a window manager's close button does: the WM_DELETE_WINDOW message."""
        event = _ClientMessage(type=CLIENT_MESSAGE, window=int(window), format=32,
                               message_type=self.lib.XInternAtom(self.display,
                                                                 b"WM_PROTOCOLS", 0))
        event.data[0] = self.lib.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        self.lib.XSendEvent(self.display, int(window), 0, 0, ctypes.byref(event))
        self.lib.XFlush(self.display)


_connection = None


def xlib():
    global _connection
    if _connection is None:
        _connection = Xlib()
    return _connection


def send_keys(window, *combinations):
    xlib().send_keys(window, *combinations)


def close_window(window):
    xlib().close_window(window)


# ---- a run of the program ------------------------------------------------------------

def zant_window(process, timeout_s=10.0, by_pid=True):
    """The window named "zant" once it is mapped, or None when `timeout_s` passes or the
    process ends first. `by_pid`: only a window that names the process as its own."""
    pid = ["--pid", process.pid] if by_pid else []

    def found():
        windows = xdotool("search", "--all", "--onlyvisible", *pid, "--name", "^zant$",
                          check=False).split()
        return windows or process.poll() is not None

    windows = terminal.poll_until(found, timeout_s, 0.01)
    return windows[0] if isinstance(windows, list) else None


class Started:
    """A program started the way a person starts it from a terminal: standard input and
    output on a terminal of its own, standard error kept apart, in a session of its own,
    its window on $DISPLAY."""

    def __init__(self, command, environment, controlling_terminal=False,
                 errors_on_terminal=False):
        """`controlling_terminal`: the terminal is also the process's /dev/tty, as at a
        shell (otherwise the program finds no terminal of its own to restore).
        `errors_on_terminal`: standard error is the terminal too, as all three standard
        handles are for a Windows program in a console."""
        self.master, slave = pty.openpty()
        self.original_settings = termios.tcgetattr(slave)
        self._errors = tempfile.TemporaryFile()

        def take_terminal():
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.started = time.monotonic()
        self.process = subprocess.Popen(command, stdin=slave, stdout=slave,
                                        stderr=slave if errors_on_terminal else self._errors,
                                        env=environment, start_new_session=True,
                                        preexec_fn=take_terminal if controlling_terminal
                                        else None)
        os.close(slave)
        self.output = b""
        self._reader = threading.Thread(target=self._drain, daemon=True)
        self._reader.start()

    def _drain(self):
        while True:
            try:
                ready, _, _ = select.select([self.master], [], [], 0.2)
                if ready:
                    chunk = os.read(self.master, 4096)
                    if not chunk:
                        return
                    self.output += chunk
                elif self.process.poll() is not None:
                    return
            except OSError:
                return

    @property
    def pid(self):
        """The program's own process."""
        return self.process.pid

    def window(self, timeout_s=10.0, by_pid=True):
        """The program's window once it is mapped, or None. `by_pid`: only a window that
        names this process as its own (other runs may have windows of the same name on
        this display); wine's windows name another."""
        return zant_window(self.process, timeout_s, by_pid)

    def terminal_settings(self):
        """The terminal's settings now, read through its master side."""
        return termios.tcgetattr(self.master)

    def wait(self, timeout_s):
        """The exit status, or None when it is still running after `timeout_s`."""
        try:
            return self.process.wait(timeout_s)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        """Ends whatever is left of the run (its whole process group)."""
        end_process_group(self.process)
        try:
            os.close(self.master)
        except OSError:
            pass

    def stderr(self):
        """What the program wrote to standard error so far."""
        self._errors.seek(0)
        return self._errors.read().decode(errors="replace")


class Run(Started):
    """zant started from a terminal of its own, with the date faked."""

    def __init__(self, binary, env=None, fake_date=FAKE_DATE, args=(),
                 controlling_terminal=False):
        """`env` over this process's environment, a value of None removing the variable."""
        environment = dict(os.environ)
        environment.setdefault("ZANT_DISPLAY", "window")
        if fake_date:
            environment.update(terminal.faked_environment(fake_date))
        for name, value in (env or {}).items():
            # None takes the variable away.
            if value is None:
                environment.pop(name, None)
            else:
                environment[name] = value
        super().__init__([binary] + list(args), environment, controlling_terminal)


def settled_on_screen(complaint, timeout_s=10.0):
    """terminal.settled for a check that reads the screen: a screenshot that fails (xwd
    meeting a window as it goes) is a complaint for the next look, not the case's end."""

    def looked():
        try:
            return complaint()
        except subprocess.CalledProcessError as error:
            return "xwd failed: %s" % error

    return terminal.settled(looked, timeout_s)


def settled_screenshot(window, check, timeout_s=5.0):
    """Screenshots until `check(image)` finds nothing wrong (the window may still be
    repainting after a change); returns the last complaint, or None."""
    return settled_on_screen(lambda: check(screenshot(window)), timeout_s)
