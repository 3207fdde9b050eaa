"""zant.exe's GDI window under wine on the X server: the page pixel for pixel, its
first size and shape, keys that end the run and keys that are dropped, Alt+Enter, and
closing the window.

wine draws the window into an X window of the same name, which the test screenshots
and sends keys to. A wrong window fails here when it scales other than nearest
neighbour, stretches the page out of its shape, picks another first size, inverts or
shifts a pixel, lets a key the PC drops end the run, ends the run on Alt+Enter, or
takes the closed window for anything but a normal end (status 0).
"""

import os
import pty
import select
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from support import terminal as t  # noqa: E402
from support import wine as w  # noqa: E402
from support import x11 as x  # noqa: E402

w.require("xdotool", "xwd", "xwininfo")
if not os.environ.get("DISPLAY"):
    x.skip("DISPLAY is not set: no X server to open windows on")
if subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True).returncode != 0:
    x.skip("the X server on " + os.environ["DISPLAY"] + " does not answer")


class Run:
    """zant.exe started from a terminal of its own (a pseudo-terminal as its standard
    handles), as a person starts it, with its window on $DISPLAY."""

    def __init__(self, extra=None, display="window"):
        master, slave = pty.openpty()
        self.master = master
        self.process = subprocess.Popen(w.command(), stdin=slave, stdout=slave, stderr=slave,
                                        env=w.environment(display, extra),
                                        start_new_session=True)
        os.close(slave)
        self._reader = threading.Thread(target=self._drain, daemon=True)
        self._reader.start()

    def _drain(self):
        while self.process.poll() is None:
            try:
                ready, _, _ = select.select([self.master], [], [], 0.2)
                if ready:
                    os.read(self.master, 4096)
            except OSError:
                return

    def window(self, timeout_s=30.0):
        deadline = time.monotonic() + timeout_s
        while time.monotonic() < deadline and self.process.poll() is None:
            found = x.xdotool("search", "--onlyvisible", "--name", "^zant$", check=False).split()
            if found:
                return found[0]
            time.sleep(0.05)
        return None

    def wait(self, timeout_s):
        try:
            return self.process.wait(timeout_s)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        try:
            os.close(self.master)
        except OSError:
            pass


def page_check(shape, rect_of):
    pages = w.pixel_pages()

    def check(image):
        complaints = [x.compare_page(image, rect_of(image), page) for page in pages]
        return None if None in complaints else complaints[0]
    return check


def showing_the_page(shape, extra=None, then=None, display="window"):
    """Starts a run, checks its first window and the page in it, then calls `then`."""
    shape = x.SHAPES[shape]
    run = Run(dict(extra or {}), display)
    try:
        window = run.window()
        t.check(window is not None, "no window named zant appeared")
        desktop_w, desktop_h = x.display_size()
        expected = x.first_window_size(desktop_w, desktop_h, shape)

        def rect_of(image):
            return x.page_rect(image.width, image.height, shape)

        def size():
            geometry = x.window_geometry(window)
            return geometry[2:] if geometry else None

        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and size() != expected:
            time.sleep(0.05)
        t.check(size() == expected, "first window %s, expected %s" % (size(), expected))
        complaint = x.settled_screenshot(window, page_check(shape, rect_of), timeout_s=15)
        t.check(complaint is None, complaint)
        if then is not None:
            then(run, window, shape)
    finally:
        run.stop()


def dropped_keys_then_a_key_ends_it(run, window, shape):
    # Keys the PC's keyboard service drops or that give no keystroke at all.
    x.send_keys(window, "ctrl+Up", "ctrl+Down", "Shift_L", "KP_Begin")
    t.check(run.wait(2.0) is None, "a dropped key ended the run")
    x.send_keys(window, "alt+Return")
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and x.window_geometry(window)[2:] != x.display_size():
        time.sleep(0.05)
    t.check(x.window_geometry(window)[2:] == x.display_size(),
            "Alt+Enter: the window is %s, not the screen" % (x.window_geometry(window)[2:],))
    complaint = x.settled_screenshot(
        window, page_check(shape, lambda image: x.page_rect(image.width, image.height, shape)))
    t.check(complaint is None, "full screen: %s" % complaint)
    t.check(run.wait(1.0) is None, "Alt+Enter ended the run")
    x.send_keys(window, "x")
    status = run.wait(20)
    t.check(status == 0, "after a key: exit status %s" % status)


def closing_ends_it(run, window, shape):
    x.close_window(window)
    status = run.wait(20)
    t.check(status == 0, "after closing the window: exit status %s" % status)


def ctrl_c_is_a_key(run, window, shape):
    x.send_keys(window, "ctrl+c")
    status = run.wait(20)
    t.check(status == 0, "after Ctrl+C: exit status %s" % status)


t.run_cases([
    ("the 4:3 page pixel for pixel; dropped keys, Alt+Enter, then a key ends it",
     lambda: showing_the_page("4:3", then=dropped_keys_then_a_key_ends_it)),
    ("ZANT_ASPECT=square: the square page; closing the window is status 0",
     lambda: showing_the_page("square", {"ZANT_ASPECT": "square"}, then=closing_ends_it)),
    # Under wine a console on a terminal has zant as its only process, as a console made
    # by a double click has: auto gives it up for the window.
    ("auto in a console of its own opens the window; Ctrl+C there is a key, status 0",
     lambda: showing_the_page("4:3", then=ctrl_c_is_a_key, display=None)),
])
