"""The page in its window, under an X server: the picture at every size, the keys, closing.

Needs an X server on $DISPLAY (no window manager), xdotool, xwd, xwininfo and
libfaketime; its cases are skipped without them. Each case starts zant from a terminal
of its own with the date set to 22 September 2009. The expected page is the run's own
snapshot (ZANT_SNAPSHOT), which every display writes at the end of the run.

A wrong window fails here when it smooths or misplaces pixels (sampling at every page
pixel's centre), stretches the page out of its shape (the lit extent's aspect), leaves
the letterbox unpainted, loses the page on expose, resize or full screen, ends on a key
the keyboard drops, does not end on a key or on closing, or sleeps through a signal.
"""

import os
import signal
import subprocess
import tempfile

from support import cases, faketime, program, window_page as wp, x11
from support.cases import check
from support.pty_run import Run
from support.waiting import poll_until, wait_until


def wait_for_geometry(window, wanted_size, timeout_s=5.0):
    seen = [None]

    def right():
        seen[0] = x11.window_geometry(window)
        return seen[0] if seen[0] and seen[0][2:] == wanted_size else None

    return wait_until(right, lambda: "the window to be %dx%d; it is %s" % (
        *wanted_size, seen[0] and seen[0][2:]), timeout_s, 0.02)


def resize(window, size):
    """Resizes as a user's drag would; the window is moved to the corner first, since
    on a small screen the larger window would reach past its edge, where no screenshot
    sees it."""
    x11.xdotool("windowmove", "--sync", window, 0, 0)
    x11.xdotool("windowsize", window, *size)
    wait_for_geometry(window, size)


def picture_check(window, shape_name):
    """A check for settled_screenshot: the whole window is on the screenshot, the page's
    area is lit somewhere and the letterbox outside it is black; the pixel comparison
    comes once the snapshot exists."""
    shape = wp.SHAPES[shape_name]

    def verdict(image):
        geometry = x11.window_geometry(window)
        if geometry is None or (image.width, image.height) != geometry[2:]:
            return "the screenshot is %dx%d, the window %s" % (image.width, image.height,
                                                               geometry and geometry[2:])
        rect = wp.page_rect(image.width, image.height, shape)
        if image.lit_bounds() is None:
            return "nothing is drawn in the window"
        stray = image.dark_outside(rect)
        if stray is not None:
            return "letterbox pixel %s is lit (page at %s)" % (stray, rect)
        return None

    return verdict


# How tall a page pixel is shown against its width: 480 / 200 lines on a 640-wide 4:3
# page, 1 with square pixels.
PAGE_SHAPE_ASPECT = {"4:3": 2.4, "square": 1.0}


def compare_with_page(label, image, page, shape_name):
    shape = wp.SHAPES[shape_name]
    rect = wp.page_rect(image.width, image.height, shape)
    mismatch = wp.compare_page(image, rect, page)
    check(mismatch is None, "%s (%dx%d window): %s" % (label, image.width, image.height,
                                                       mismatch))
    wanted = PAGE_SHAPE_ASPECT[shape_name]
    measured = wp.shown_pixel_aspect(image, page)
    check(abs(measured - wanted) / wanted < 0.02,
          "%s: pixels shown %.3f times as tall as wide, not %.3f" % (label, measured, wanted))


def what_it_said(run):
    """The end of what a run wrote, for a failure message."""
    return "; it wrote %r, and on standard error %r" % (run.output[-300:], run.stderr()[-300:])


def end_with_key(run, window):
    x11.send_keys(window, "a")
    status = run.wait(10)
    check(status == 0, "a key should end the run with status 0, got %s%s"
          % (status, what_it_said(run)))


def toggle_full_screen(run, window, size, what):
    """Alt+Enter, and the window's new size once it has it: the run took every key sent
    before it, and must still be going."""
    x11.send_keys(window, "alt+Return")
    poll_until(lambda: run.process.poll() is not None or
               (x11.window_geometry(window) or (0,) * 4)[2:] == size, 5.0, 0.02)
    check(run.process.poll() is None, "%s ended the run (status %s)" % (what,
                                                                         run.process.poll()))
    wait_for_geometry(window, size)


# A character key, an extended key of the cursor block (code 224), a function key, and
# Ctrl+C, which is a key like any other.
ENDING_KEYS = ["a", "Up", "F1", "ctrl+c"]

# Keypad 5 with NumLock off (0, 4Ch), Ctrl+Up (0, 8Dh), Ctrl+Break (0, 0): taken and
# dropped. (KP_5 itself would make xdotool switch NumLock on.)
DROPPED_KEYS = ["KP_Begin", "ctrl+Up", "ctrl+Pause"]

# The window waits for its key asleep; a signal must still reach the program: these end
# the run by the same signal (not a status of its own, as SDL would make of them), a
# resize notice is no reason to end.
ENDING_SIGNALS = [signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT]


class Window(cases.Case):
    @classmethod
    def missing(cls):
        return program.missing_window() or super().missing() or x11.missing() or \
            faketime.missing()

    def setUp(self):
        super().setUp()
        workdir = tempfile.TemporaryDirectory(prefix="zant-window-")
        self.addCleanup(workdir.cleanup)
        self.workdir = workdir.name

    def test_tall_page_at_every_size(self):
        """4:3 page pixel for pixel at the first size, after expose, resized and full screen"""
        snapshot = os.path.join(self.workdir, "tall.png")
        shots = {}
        with Run(program.ZANT, {"ZANT_SNAPSHOT": snapshot}) as run:
            window = run.wait_for_window()
            screen = x11.display_size()
            first = wp.first_window_size(*screen, wp.SHAPES["4:3"])
            wait_for_geometry(window, first)

            def settle(label):
                complaint = x11.settled_screenshot(window, picture_check(window, "4:3"))
                check(complaint is None, "%s: %s" % (label, complaint))
                shots[label] = x11.screenshot(window)

            settle("first window")
            # Unmapped and mapped again, the window has to paint itself anew.
            x11.xdotool("windowunmap", "--sync", window)
            x11.xdotool("windowmap", "--sync", window)
            settle("after expose")
            resize(window, (1000, 700))
            settle("resized to 1000x700")
            toggle_full_screen(run, window, screen, "Alt+Enter")
            settle("full screen")
            toggle_full_screen(run, window, (1000, 700), "Alt+Enter")
            end_with_key(run, window)
        check(os.path.exists(snapshot), "the run wrote no snapshot to compare with")
        page = wp.read_png_page(snapshot)
        for label, image in shots.items():
            compare_with_page(label, image, page, "4:3")

    def test_square_page(self):
        """square pixels: a 3.2:1 page at the first size and resized"""
        snapshot = os.path.join(self.workdir, "square.png")
        shots = {}
        with Run(program.ZANT, {"ZANT_SNAPSHOT": snapshot, "ZANT_ASPECT": "square"}) as run:
            window = run.wait_for_window()
            first = wp.first_window_size(*x11.display_size(), wp.SHAPES["square"])
            wait_for_geometry(window, first)
            for label, size in (("first window", None), ("resized to 900x600", (900, 600))):
                if size:
                    resize(window, size)
                complaint = x11.settled_screenshot(window, picture_check(window, "square"))
                check(complaint is None, "%s: %s" % (label, complaint))
                shots[label] = x11.screenshot(window)
            end_with_key(run, window)
        page = wp.read_png_page(snapshot)
        for label, image in shots.items():
            compare_with_page(label, image, page, "square")

    def test_ending_keys(self):
        """keys that end the run with status 0"""
        for key in ENDING_KEYS:
            with self.subTest(key), Run(program.ZANT) as run:
                window = run.wait_for_window()
                x11.send_keys(window, key)
                status = run.wait(10)
                check(status == 0, "%s should end the run with status 0, got %s%s"
                      % (key, status, what_it_said(run)))

    def test_dropped_keys(self):
        """dropped keys do not end the run"""
        with Run(program.ZANT) as run:
            window = run.wait_for_window()
            first = wp.first_window_size(*x11.display_size(), wp.SHAPES["4:3"])
            wait_for_geometry(window, first)
            # The keys are taken in the order they were sent: once the Alt+Enter sent
            # after them has made the window the screen, the run has taken them all.
            x11.send_keys(window, *DROPPED_KEYS)
            toggle_full_screen(run, window, x11.display_size(),
                               "one of %s" % ", ".join(DROPPED_KEYS))
            toggle_full_screen(run, window, first, "Alt+Enter")
            end_with_key(run, window)

    def test_closing(self):
        """closing the window ends the run with status 0"""
        with Run(program.ZANT) as run:
            window = run.wait_for_window()
            x11.close_window(window)
            status = run.wait(10)
            check(status == 0, "closing should end the run with status 0, got %s%s"
                  % (status, what_it_said(run)))

    def test_signals(self):
        """signals end the waiting window by the same signal, the terminal as it was"""
        for number in ENDING_SIGNALS + [signal.SIGWINCH]:
            with self.subTest(number.name), Run(program.ZANT, controlling_terminal=True) as run:
                window = run.wait_for_window()
                os.kill(run.pid, number)
                if number == signal.SIGWINCH:
                    # The notice is taken before the Alt+Enter sent after it.
                    first = wp.first_window_size(*x11.display_size(), wp.SHAPES["4:3"])
                    wait_for_geometry(window, first)
                    toggle_full_screen(run, window, x11.display_size(), "SIGWINCH")
                    end_with_key(run, window)
                else:
                    status = run.wait(10)
                    check(status == -number, "%s should end the run by itself, got status %s%s"
                          % (number.name, status, what_it_said(run)))
                check(run.terminal_settings() == run.original_settings,
                      "after %s the terminal's settings are not the ones it had" % number.name)

    def test_desktop_hints(self):
        """the window asks for its least size and carries the page as its icon"""
        cases.skip_without("xprop")
        for shape_name in ("4:3", "square"):
            with self.subTest(shape_name), Run(program.ZANT, {"ZANT_ASPECT": shape_name}) as run:
                window = run.wait_for_window()
                least = wp.least_window_size(*x11.display_size(), wp.SHAPES[shape_name])
                hint = x11.minimum_size_hint(window)
                check(hint == least, "WM_NORMAL_HINTS asks for a least size of %s, not %s"
                      % (hint, least))
                # The icon is the page the window shows, given once it is on the screen.
                icons = wait_until(lambda: x11.window_icons(window),
                                   "the window's icon (_NET_WM_ICON)")
                for size in (16, 32, 48):
                    check((size, size) in icons, "no %d-pixel icon among %s"
                          % (size, sorted(icons)))
                    complaint = wp.icon_reads_as_the_page(size, icons[(size, size)])
                    check(complaint is None, "the %d-pixel icon: %s" % (size, complaint))
                end_with_key(run, window)

    def test_whole_scaling(self):
        """ZANT_SCALE=whole: the largest whole multiple, centred, black around"""
        snapshot = os.path.join(self.workdir, "whole.png")
        shots = {}
        shape = wp.SHAPES["4:3"]
        with Run(program.ZANT, {"ZANT_SNAPSHOT": snapshot, "ZANT_SCALE": "whole"}) as run:
            window = run.wait_for_window()
            screen = x11.display_size()
            first = wp.first_window_size(*screen, shape)
            wait_for_geometry(window, first)

            def settle(label):
                def verdict(image):
                    rect = wp.whole_page_rect(image.width, image.height, shape)
                    if image.lit_bounds() is None:
                        return "nothing is drawn in the window"
                    stray = image.dark_outside(rect)
                    return None if stray is None else "pixel %s outside the page %s is lit" % (
                        stray, rect)
                complaint = x11.settled_screenshot(window, verdict)
                check(complaint is None, "%s: %s" % (label, complaint))
                shots[label] = x11.screenshot(window)

            settle("first window")
            resize(window, (1000, 700))
            settle("resized to 1000x700")
            toggle_full_screen(run, window, screen, "Alt+Enter")
            settle("full screen")
            end_with_key(run, window)
        page = wp.read_png_page(snapshot)
        for label, image in shots.items():
            rect = wp.whole_page_rect(image.width, image.height, shape)
            multiple = rect[2] // wp.PAGE_WIDTH
            check(rect[2] == multiple * wp.PAGE_WIDTH and multiple >= 1,
                  "%s: the page is %d wide, no whole multiple of 640" % (label, rect[2]))
            mismatch = wp.compare_page(image, rect, page)
            check(mismatch is None, "%s (%dx%d window, page at %s): %s"
                  % (label, image.width, image.height, rect, mismatch))

    def test_refusals(self):
        """a window that cannot be had is one line on standard error and status 2"""
        without_display = {k: v for k, v in os.environ.items()
                           if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        unused_display = dict(without_display, DISPLAY=":%d" % x11.unused_display_number())
        bad_aspect = dict(os.environ, ZANT_ASPECT="wide")
        for label, env, display in (("no DISPLAY", without_display, "window"),
                                    ("no X server", unused_display, "window"),
                                    ("unknown ZANT_ASPECT", bad_aspect, "window"),
                                    ("unknown ZANT_ASPECT with auto", bad_aspect, "auto")):
            with self.subTest(label):
                env = dict(env, ZANT_DISPLAY=display)
                done = subprocess.run([program.ZANT], env=env, stdin=subprocess.DEVNULL,
                                      capture_output=True, timeout=30)
                lines = done.stderr.decode(errors="replace").splitlines()
                check(done.returncode == 2, "%s: status %d, not 2" % (label, done.returncode))
                check(len(lines) == 1 and lines[0].startswith("zant: "),
                      "%s: standard error should be one line, got %r" % (label, lines))
                check(done.stdout == b"", "%s: nothing may be drawn or printed, got %r"
                      % (label, done.stdout[:80]))


if __name__ == "__main__":
    cases.main()
