"""An X server: whether one answers, its windows (found by their process), their
geometry, screenshots, keys sent to a window and the window manager's close message.

Standard library only: the X server is reached through xdotool, xwininfo and xwd, and
(for keys that leave no trace, the close message, watching windows appear and reading a
row of pixels) through libX11 with ctypes.
"""

import ctypes
import ctypes.util
import os
import subprocess

from support import waiting
from support.cases import missing_tool
from support.window_page import read_xwd


def missing(tools=()):
    """Why no window can be opened and looked at here, or None: xdotool, xwd, xwininfo
    and `tools` on the PATH, and an X server answering on $DISPLAY."""
    reason = missing_tool("xdotool", "xwd", "xwininfo", *tools)
    if reason:
        return reason
    if not os.environ.get("DISPLAY"):
        return "DISPLAY is not set: no X server to open windows on"
    if subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True).returncode != 0:
        return "the X server on " + os.environ["DISPLAY"] + " does not answer"
    return None


def display_size(timeout_s=10.0):
    """The X screen's width and height. xdotool has once answered with nothing at all
    while a compositor's window came and went; it is asked again until it answers."""
    said = []

    def asked():
        result = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, text=True)
        said[:] = [result.returncode, result.stdout, result.stderr]
        out = result.stdout.split()
        ok = result.returncode == 0 and len(out) == 2 and all(word.isdigit() for word in out)
        return (int(out[0]), int(out[1])) if ok else None

    return waiting.wait_until(asked, lambda: "xdotool getdisplaygeometry to answer (status "
                              "%s, %r, %r)" % tuple(said), timeout_s, interval_s=0.05)


def unused_display_number():
    """A display number no X server answers on."""
    for number in range(90, 200):
        if not os.path.exists("/tmp/.X11-unix/X%d" % number) and \
                not os.path.exists("/tmp/.X%d-lock" % number):
            return number
    raise RuntimeError("no unused display number")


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


def property_of(window, name, format_=None):
    """What xprop says of a property of the window (after "=" or ":"), or None when the
    window does not have it."""
    command = ["xprop", "-id", str(window), "-notype"]
    if format_:
        command += ["-f", name, format_]
    out = subprocess.run(command + [name], capture_output=True, text=True)
    if out.returncode != 0 or "not found" in out.stdout or "no such atom" in out.stdout:
        return None
    return out.stdout


def window_icons(window):
    """The window's icons (_NET_WM_ICON) as {size: ARGB pixels, rows from the top}; empty
    when it has none."""
    said = property_of(window, "_NET_WM_ICON", "32c")
    if said is None or "=" not in said:
        return {}
    values = [int(v) for v in said.split("=", 1)[1].replace("\n", " ").split(",") if v.strip()]
    icons, at = {}, 0
    while at + 2 <= len(values):
        width, height = values[at], values[at + 1]
        icons[(width, height)] = values[at + 2:at + 2 + width * height]
        at += 2 + width * height
    return icons


def minimum_size_hint(window):
    """The least size the window asks of a window manager (WM_NORMAL_HINTS), or None."""
    said = property_of(window, "WM_NORMAL_HINTS") or ""
    for line in said.splitlines():
        if "minimum size:" in line:
            words = line.split("minimum size:")[1].split()
            return int(words[0]), int(words[2])
    return None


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


def windows_of(pid, name=None):
    """The visible windows that the process `pid` says are its own (_NET_WM_PID, which
    SDL and wine set), those named `name` (a pattern) when given."""
    named = ["--name", name] if name else []
    return xdotool("search", "--all", "--onlyvisible", "--pid", pid, *named,
                   check=False).split()


def window_of(pid, alive, timeout_s=10.0):
    """The window named "zant" of the process `pid` once it is mapped, or None when
    `timeout_s` passes or `alive()` says the process has ended first. Only the process's
    own: a window of the same name left by anything else on the display is not it."""
    windows = waiting.poll_until(lambda: windows_of(pid, "^zant$") or not alive(),
                                 timeout_s, 0.01)
    return windows[0] if isinstance(windows, list) else None


def zant_window(process, timeout_s=10.0):
    """The window of a process this one started, as window_of finds it."""
    return window_of(process.pid, lambda: process.poll() is None, timeout_s)


def settled_on_screen(complaint, timeout_s=10.0):
    """waiting.settled for a check that reads the screen: a screenshot that fails (xwd
    meeting a window as it goes) is a complaint for the next look, not the case's end."""

    def looked():
        try:
            return complaint()
        except subprocess.CalledProcessError as error:
            return "xwd failed: %s" % error

    return waiting.settled(looked, timeout_s)


def settled_screenshot(window, check, timeout_s=5.0):
    """Screenshots until `check(image)` finds nothing wrong (the window may still be
    repainting after a change); returns the last complaint, or None."""
    return settled_on_screen(lambda: check(screenshot(window)), timeout_s)
