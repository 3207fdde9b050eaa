"""The page in its window, under an X server: the picture at every size, the keys, closing.

Needs an X server on $DISPLAY (no window manager), xdotool, xwd, xwininfo and faketime;
exits 77 (skipped) without them. Each case starts zant from a terminal of its own with
the date set to 22 September 2009. The expected page is the run's own snapshot
(ZANT_SNAPSHOT), which every display writes at the end of the run.

A wrong window fails here when it smooths or misplaces pixels (sampling at every page
pixel's centre), stretches the page out of its shape (the lit extent's aspect), leaves
the letterbox unpainted, loses the page on expose, resize or full screen, ends on a key
the keyboard drops, does not end on a key or on closing, or sleeps through a signal.
"""

import os
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from support import terminal as t  # noqa: E402
from support import x11 as x  # noqa: E402
from support.terminal import check  # noqa: E402


def wait_for_geometry(window, wanted_size, timeout_s=5.0):
    seen = [None]

    def right():
        seen[0] = x.window_geometry(window)
        return seen[0] if seen[0] and seen[0][2:] == wanted_size else None

    return t.wait_until(right, lambda: "the window to be %dx%d; it is %s" % (
        *wanted_size, seen[0] and seen[0][2:]), timeout_s, 0.02)


def resize(window, size):
    """Resizes as a user's drag would; the window is moved to the corner first, since
    on a small screen the larger window would reach past its edge, where no screenshot
    sees it."""
    x.xdotool("windowmove", "--sync", window, 0, 0)
    x.xdotool("windowsize", window, *size)
    wait_for_geometry(window, size)


def picture_check(window, shape_name):
    """A check for settled_screenshot: the whole window is on the screenshot, the page's
    area is lit somewhere and the letterbox outside it is black; the pixel comparison
    comes once the snapshot exists."""
    shape = x.SHAPES[shape_name]

    def verdict(image):
        geometry = x.window_geometry(window)
        if geometry is None or (image.width, image.height) != geometry[2:]:
            return "the screenshot is %dx%d, the window %s" % (image.width, image.height,
                                                               geometry and geometry[2:])
        rect = x.page_rect(image.width, image.height, shape)
        if image.lit_bounds() is None:
            return "nothing is drawn in the window"
        stray = image.dark_outside(rect)
        if stray is not None:
            return "letterbox pixel %s is lit (page at %s)" % (stray, rect)
        return None

    return verdict


def compare_with_page(label, image, page, shape_name):
    shape = x.SHAPES[shape_name]
    rect = x.page_rect(image.width, image.height, shape)
    mismatch = x.compare_page(image, rect, page)
    check(mismatch is None, "%s (%dx%d window): %s" % (label, image.width, image.height, mismatch))
    # How tall a page pixel is shown against its width: 480 / 200 lines on a 640-wide
    # 4:3 page, 1 with square pixels.
    wanted = (PAGE_SHAPE_ASPECT[shape_name])
    measured = x.shown_pixel_aspect(image, page)
    check(abs(measured - wanted) / wanted < 0.02,
          "%s: pixels shown %.3f times as tall as wide, not %.3f" % (label, measured, wanted))


PAGE_SHAPE_ASPECT = {"4:3": 2.4, "square": 1.0}


def what_it_said(run):
    """The end of what a run wrote, for a failure message."""
    return "; it wrote %r, and on standard error %r" % (run.output[-300:], run.stderr()[-300:])


def end_with_key(run, window):
    x.send_keys(window, "a")
    status = run.wait(10)
    check(status == 0, "a key should end the run with status 0, got %s%s"
          % (status, what_it_said(run)))


def tall_page_at_every_size(binary, workdir):
    snapshot = os.path.join(workdir, "tall.png")
    run = x.Run(binary, {"ZANT_SNAPSHOT": snapshot})
    try:
        window = run.window()
        check(window is not None, "no window appeared: %s" % run.stderr())
        screen = x.display_size()
        first = x.first_window_size(*screen, x.SHAPES["4:3"])
        wait_for_geometry(window, first)
        shots = {}

        def settle(label):
            complaint = x.settled_screenshot(window, picture_check(window, "4:3"))
            check(complaint is None, "%s: %s" % (label, complaint))
            shots[label] = x.screenshot(window)

        settle("first window")
        # Unmapped and mapped again, the window has to paint itself anew.
        x.xdotool("windowunmap", "--sync", window)
        x.xdotool("windowmap", "--sync", window)
        settle("after expose")
        resize(window, (1000, 700))
        settle("resized to 1000x700")
        x.send_keys(window, "alt+Return")
        wait_for_geometry(window, screen)
        settle("full screen")
        x.send_keys(window, "alt+Return")
        wait_for_geometry(window, (1000, 700))
        check(run.process.poll() is None, "Alt+Enter must not end the run")
        end_with_key(run, window)
    finally:
        run.stop()
    check(os.path.exists(snapshot), "the run wrote no snapshot to compare with")
    page = x.read_png_page(snapshot)
    for label, image in shots.items():
        compare_with_page(label, image, page, "4:3")


def square_page(binary, workdir):
    snapshot = os.path.join(workdir, "square.png")
    run = x.Run(binary, {"ZANT_SNAPSHOT": snapshot, "ZANT_ASPECT": "square"})
    shots = {}
    try:
        window = run.window()
        check(window is not None, "no window appeared: %s" % run.stderr())
        first = x.first_window_size(*x.display_size(), x.SHAPES["square"])
        wait_for_geometry(window, first)
        for label, size in (("first window", None), ("resized to 900x600", (900, 600))):
            if size:
                resize(window, size)
            complaint = x.settled_screenshot(window, picture_check(window, "square"))
            check(complaint is None, "%s: %s" % (label, complaint))
            shots[label] = x.screenshot(window)
        end_with_key(run, window)
    finally:
        run.stop()
    page = x.read_png_page(snapshot)
    for label, image in shots.items():
        compare_with_page(label, image, page, "square")


# A character key, an extended key of the cursor block (code 224), a function key, and
# Ctrl+C, which is a key like any other.
ENDING_KEYS = ["a", "Up", "F1", "ctrl+c"]

# Keypad 5 with NumLock off (0, 4Ch), Ctrl+Up (0, 8Dh), Ctrl+Break (0, 0): taken and
# dropped. (KP_5 itself would make xdotool switch NumLock on.)
DROPPED_KEYS = ["KP_Begin", "ctrl+Up", "ctrl+Pause"]


def ending_keys(binary, workdir):
    for key in ENDING_KEYS:
        run = x.Run(binary)
        try:
            window = run.window()
            check(window is not None, "no window appeared: %s" % run.stderr())
            x.send_keys(window, key)
            status = run.wait(10)
            check(status == 0, "%s should end the run with status 0, got %s%s"
                  % (key, status, what_it_said(run)))
        finally:
            run.stop()


def dropped_keys(binary, workdir):
    run = x.Run(binary)
    try:
        window = run.window()
        check(window is not None, "no window appeared: %s" % run.stderr())
        for key in DROPPED_KEYS:
            x.send_keys(window, key)
            status = run.wait(0.5)
            check(status is None, "%s ended the run (status %s)" % (key, status))
        end_with_key(run, window)
    finally:
        run.stop()


def closing(binary, workdir):
    run = x.Run(binary)
    try:
        window = run.window()
        check(window is not None, "no window appeared: %s" % run.stderr())
        x.close_window(window)
        status = run.wait(10)
        check(status == 0, "closing should end the run with status 0, got %s%s"
              % (status, what_it_said(run)))
    finally:
        run.stop()


# The window waits for its key asleep; a signal must still reach the program: these end
# the run by the same signal (not a status of its own, as SDL would make of them), a
# resize notice is no reason to end.
ENDING_SIGNALS = [signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT]


def signals(binary, workdir):
    for number in ENDING_SIGNALS + [signal.SIGWINCH]:
        run = x.Run(binary, controlling_terminal=True)
        try:
            window = run.window()
            check(window is not None, "no window appeared: %s" % run.stderr())
            os.kill(run.pid, number)
            status = run.wait(0.5 if number == signal.SIGWINCH else 10)
            if number == signal.SIGWINCH:
                check(status is None, "SIGWINCH ended the run (status %s)" % status)
                end_with_key(run, window)
            else:
                check(status == -number, "%s should end the run by itself, got status %s%s"
                      % (number.name, status, what_it_said(run)))
            check(run.terminal_settings() == run.original_settings,
                  "after %s the terminal's settings are not the ones it had" % number.name)
        finally:
            run.stop()


def refusals(binary, workdir):
    without_display = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    unused_display = dict(without_display, DISPLAY=":%d" % x.unused_display_number())
    bad_aspect = dict(os.environ, ZANT_ASPECT="wide")
    for label, env, display in (("no DISPLAY", without_display, "window"),
                                ("no X server", unused_display, "window"),
                                ("unknown ZANT_ASPECT", bad_aspect, "window"),
                                ("unknown ZANT_ASPECT with auto", bad_aspect, "auto")):
        env = dict(env, ZANT_DISPLAY=display)
        done = subprocess.run([binary], env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=30)
        lines = done.stderr.decode(errors="replace").splitlines()
        check(done.returncode == 2, "%s: status %d, not 2" % (label, done.returncode))
        check(len(lines) == 1 and lines[0].startswith("zant: "),
              "%s: standard error should be one line, got %r" % (label, lines))
        check(done.stdout == b"", "%s: nothing may be drawn or printed, got %r"
              % (label, done.stdout[:80]))


def main():
    binary = x.require_x_tools(extra=("xwininfo",))
    with tempfile.TemporaryDirectory() as workdir:
        t.run_cases([(name, lambda test=test: test(binary, workdir)) for name, test in (
            ('4:3 page pixel for pixel at the first size, after expose, resized and full screen',
             tall_page_at_every_size),
            ('square pixels: a 3.2:1 page at the first size and resized',
             square_page),
            ('keys that end the run with status 0',
             ending_keys),
            ('dropped keys do not end the run',
             dropped_keys),
            ('closing the window ends the run with status 0',
             closing),
            ('signals end the waiting window by the same signal, the terminal as it was',
             signals),
            ('a window that cannot be had is one line on standard error and status 2',
             refusals),
        )])


if __name__ == "__main__":
    main()
