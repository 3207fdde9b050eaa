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
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from support import terminal as t  # noqa: E402
from support import wine as w  # noqa: E402
from support import x11 as x  # noqa: E402

w.require("xdotool", "xwd", "xwininfo")
if not os.environ.get("DISPLAY"):
    x.skip("DISPLAY is not set: no X server to open windows on")
if subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True).returncode != 0:
    x.skip("the X server on " + os.environ["DISPLAY"] + " does not answer")


def start(extra=None, display="window"):
    """zant.exe started from a terminal of its own (a pseudo-terminal as its standard
    handles), as a person starts it, with its window on $DISPLAY."""
    return x.Started(w.command(), w.environment(display, extra), errors_on_terminal=True)


def page_check(shape, rect_of):
    pages = w.pixel_pages()

    def check(image):
        complaints = [x.compare_page(image, rect_of(image), page) for page in pages]
        return None if None in complaints else complaints[0]
    return check


def showing_the_page(shape, extra=None, then=None, display="window"):
    """Starts a run, checks its first window and the page in it, then calls `then`."""
    shape = x.SHAPES[shape]
    run = start(dict(extra or {}), display)
    try:
        window = run.window(timeout_s=30.0, by_pid=False)
        t.check(window is not None, "no window named zant appeared")
        desktop_w, desktop_h = x.display_size()
        expected = x.first_window_size(desktop_w, desktop_h, shape)

        def rect_of(image):
            return x.page_rect(image.width, image.height, shape)

        def size():
            geometry = x.window_geometry(window)
            return geometry[2:] if geometry else None

        t.wait_until(lambda: size() == expected, lambda: "the first window to be %s; it is %s"
                     % (expected, size()), 10.0, 0.05)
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
    t.wait_until(lambda: x.window_geometry(window)[2:] == x.display_size(),
                 lambda: "Alt+Enter to make the window the screen; it is %s"
                 % (x.window_geometry(window)[2:],), 10.0, 0.05)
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
