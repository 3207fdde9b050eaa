"""zant.exe's GDI window under wine on the X server: the page pixel for pixel, its
first size and shape, keys that end the run and keys that are dropped, Alt+Enter, and
closing the window.

wine draws the window into an X window of the same name, which names zant.exe's process
as its own; the test screenshots it and sends keys to it. A wrong window fails here when
it scales other than nearest neighbour, stretches the page out of its shape, picks
another first size, inverts or shifts a pixel, lets a key the PC drops end the run, ends
the run on Alt+Enter, or takes the closed window for anything but a normal end (status
0).
"""

from support import cases, window_page as wp, wine, x11
from support.cases import check
from support.pty_run import Started
from support.waiting import poll_until, wait_until


def start(extra=None, display="window"):
    """zant.exe started from a terminal of its own (a pseudo-terminal as its standard
    handles), as a person starts it, with its window on $DISPLAY."""
    return Started(wine.command(), wine.environment(display, extra), errors_on_terminal=True)


def page_check(shape):
    pages = wine.pixel_pages()

    def verdict(image):
        rect = wp.page_rect(image.width, image.height, shape)
        complaints = [wp.compare_page(image, rect, page) for page in pages]
        return None if None in complaints else complaints[0]
    return verdict


def whole_page_check(shape):
    pages = wine.pixel_pages()

    def verdict(image):
        rect = wp.whole_page_rect(image.width, image.height, shape)
        complaints = [wp.compare_page(image, rect, page) for page in pages]
        if None not in complaints:
            return "the page at %s: %s" % (rect, complaints[0])
        stray = image.dark_outside(rect)
        return None if stray is None else "pixel %s outside the page at %s is lit" % (stray,
                                                                                     rect)
    return verdict


def size_of(window):
    geometry = x11.window_geometry(window)
    return geometry[2:] if geometry else None


def toggle_full_screen(run, window, size, what):
    """Alt+Enter, and the window's new size once it has it: the run took every key sent
    before it, and must still be going."""
    x11.send_keys(window, "alt+Return")
    poll_until(lambda: run.process.poll() is not None or size_of(window) == size, 10.0, 0.05)
    check(run.process.poll() is None, "%s ended the run (status %s)" % (what,
                                                                         run.process.poll()))
    wait_until(lambda: size_of(window) == size, lambda: "Alt+Enter to make the window %s; "
               "it is %s" % (size, size_of(window)), 10.0, 0.05)


class WindowsWindow(wine.Case):
    tools = ("xdotool", "xwd", "xwininfo")

    @classmethod
    def missing(cls):
        return super().missing() or x11.missing()

    def showing_the_page(self, shape_name, extra=None, display="window"):
        """Starts a run, checks its first window and the page in it; returns the run,
        its window and the window's first size, the run ended when the case ends."""
        shape = wp.SHAPES[shape_name]
        run = start(dict(extra or {}), display)
        self.addCleanup(run.stop)
        window = run.window(timeout_s=30.0)
        check(window is not None, "no window of zant.exe appeared")
        expected = wp.first_window_size(*x11.display_size(), shape)
        wait_until(lambda: size_of(window) == expected, lambda: "the first window to be %s; "
                   "it is %s" % (expected, size_of(window)), 10.0, 0.05)
        complaint = x11.settled_screenshot(window, page_check(shape), timeout_s=15)
        check(complaint is None, complaint)
        return run, window, expected

    def test_dropped_keys_then_a_key_ends_it(self):
        """the 4:3 page pixel for pixel; dropped keys, Alt+Enter, then a key ends it"""
        run, window, first = self.showing_the_page("4:3")
        # Keys the PC's keyboard service drops or that give no keystroke at all; they are
        # taken in the order they were sent, so once the Alt+Enter sent after them has
        # made the window the screen, the run has taken them all.
        x11.send_keys(window, "ctrl+Up", "ctrl+Down", "Shift_L", "KP_Begin")
        toggle_full_screen(run, window, tuple(x11.display_size()), "a dropped key")
        complaint = x11.settled_screenshot(window, page_check(wp.SHAPES["4:3"]))
        check(complaint is None, "full screen: %s" % complaint)
        toggle_full_screen(run, window, first, "Alt+Enter")
        x11.send_keys(window, "x")
        status = run.wait(20)
        check(status == 0, "after a key: exit status %s" % status)

    def test_closing_ends_it(self):
        """ZANT_ASPECT=square: the square page; closing the window is status 0"""
        run, window, _ = self.showing_the_page("square", {"ZANT_ASPECT": "square"})
        x11.close_window(window)
        status = run.wait(20)
        check(status == 0, "after closing the window: exit status %s" % status)

    def test_icon(self):
        """the window carries the program's icon, drawn legibly at the large and small size"""
        cases.skip_without("xprop")
        run, window, _ = self.showing_the_page("4:3")
        # wine gives its X window the window class's icons, large and small.
        icons = wait_until(lambda: x11.window_icons(window), "the window's icon (_NET_WM_ICON)")
        for size in (16, 32):
            check((size, size) in icons, "no %d-pixel icon among %s" % (size, sorted(icons)))
            complaint = wp.icon_reads_as_the_page(size, icons[(size, size)])
            check(complaint is None, "the %d-pixel icon: %s" % (size, complaint))
        x11.send_keys(window, "x")
        check(run.wait(20) == 0, "a key should end the run with status 0")

    def test_whole_scaling(self):
        """ZANT_SCALE=whole: full screen, the largest whole multiple, centred, black around"""
        run, window, first = self.showing_the_page("4:3", {"ZANT_SCALE": "whole"})
        toggle_full_screen(run, window, tuple(x11.display_size()), "Alt+Enter")
        complaint = x11.settled_screenshot(window, whole_page_check(wp.SHAPES["4:3"]))
        check(complaint is None, "full screen: %s" % complaint)
        x11.send_keys(window, "x")
        check(run.wait(20) == 0, "a key should end the run with status 0")

    def test_auto_in_a_console_of_its_own(self):
        """auto in a console of its own opens the window; Ctrl+C there is a key, status 0"""
        # Under wine a console on a terminal has zant as its only process, as a console
        # made by a double click has: auto gives it up for the window.
        run, window, _ = self.showing_the_page("4:3", display=None)
        x11.send_keys(window, "ctrl+c")
        status = run.wait(20)
        check(status == 0, "after Ctrl+C: exit status %s" % status)


if __name__ == "__main__":
    cases.main()
