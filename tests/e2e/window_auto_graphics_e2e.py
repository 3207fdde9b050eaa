"""zant with ZANT_DISPLAY=auto in a terminal on a desktop ($DISPLAY set): xterm as a
VT340 and kitty show the page's pixels in the terminal, pixel for pixel, and no window
appears (the window module is never even loaded); xterm as Debian starts it (a VT420,
no pixels) gets the window, showing the exact page, the terminal given back to the user
while it is open; and an 80 x 24 xterm shows the cells with every text and the prompt.

A wrong host fails here when a terminal that draws pixels gets a window over it, when a
terminal without them gets the cells instead of the window or keeps the run's screen or
its raw mode while the window is shown, when a key does not end the run with status 0,
when the terminal is not given back, or when a 24-row terminal cuts the prompt off.

Needs an X server, xdotool, xwd, xwininfo and libfaketime, and xterm or kitty; the cases
of a terminal that is not installed are skipped.
"""

import glob
import os
import termios

from support import cases, page, program, waiting, window_page as wp, x11
from support import graphics as g
from support.cases import check

PAGE = page.pixel_page(22)


def started(emulator, columns, rows, env=None):
    """zant in the terminal with ZANT_DISPLAY=auto unless `env` says otherwise, for a
    `with` block."""
    return g.TerminalRun(emulator, columns, rows,
                         env=dict({"ZANT_DISPLAY": "auto"}, **(env or {}))).started()


def window_libraries(pid):
    """The window module and SDL, where the process has loaded them."""
    with open("/proc/%d/maps" % pid) as f:
        return sorted({line.split()[-1] for line in f
                       if "zant_window" in line or "libSDL" in line})


def pixels_in_the_terminal(run, what):
    """The page's pixels, exactly, in the terminal's text area."""
    seen = {}

    def complaint():
        size = seen["size"] = run.window_size()
        image = g.expected_image(size, "4:3", run.emulator.sixel_limit)
        if image is None:
            return "%r is too small for the test" % size
        return g.compare_image(g.Screen(), run.text_origin(size), image, PAGE)

    found = x11.settled_on_screen(complaint)
    check(found is None, "%s (%r): %s" % (what, seen.get("size"), found))


def ends_and_gives_back(run, what, key=None):
    if key is None:
        run.press("x")
    else:
        key()
    status = run.status()
    check(status == 0, "%s: exit status %d after a key" % (what, status))
    g.check_terminal_given_back(run, what)


def terminal_settings(tty_path):
    fd = os.open(tty_path, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
    try:
        return termios.tcgetattr(fd)
    finally:
        os.close(fd)


def skip_without(emulator):
    if not emulator.available():
        cases.skip("%s is not installed" % emulator.name)


class AutoGraphics(cases.Case):
    @classmethod
    def missing(cls):
        return program.missing_window() or g.missing((g.XTERM, g.KITTY))

    def test_pixels_and_no_window(self):
        """xterm and kitty with auto on a desktop: the pixels there, no window"""
        for emulator, columns, rows in ((g.XTERM, 120, 40), (g.KITTY, 111, 38)):
            what = "%s on a desktop" % emulator.name
            with self.subTest(emulator.name):
                skip_without(emulator)
                with started(emulator, columns, rows) as run:
                    pixels_in_the_terminal(run, what)
                    windows = x11.windows_of(run.pid)
                    check(windows == [], "%s: zant opened windows %s" % (what, windows))
                    loaded = window_libraries(run.pid)
                    check(loaded == [], "%s: zant loaded %s" % (what, loaded))
                    ends_and_gives_back(run, what)

    def test_window_where_the_terminal_has_no_pixels(self):
        """xterm as a VT420 with auto on a desktop: the window"""
        skip_without(g.XTERM)
        # Debian's xterm is a VT420 unless asked: DA1 lists no sixel.
        plain = g.Emulator("xterm", "xterm", lambda script, columns, rows: [
            "-b", "2", "-bg", "black", "-fg", "white", "-geometry", "%dx%d" % (columns, rows),
            "-e", script])
        what = "xterm as a VT420 on a desktop"
        with started(plain, 120, 40) as run:
            window = waiting.wait_until(lambda: x11.windows_of(run.pid, "^zant$"),
                                        "%s: its window" % what)[0]

            def verdict(image):
                rect = wp.page_rect(image.width, image.height, wp.SHAPES["4:3"])
                return wp.compare_page(image, rect, PAGE)

            shown = x11.settled_screenshot(window, verdict, timeout_s=10.0)
            check(shown is None, "%s: the window: %s" % (what, shown))
            # The terminal was asked first; with the window shown, its settings are the
            # user's again (a Ctrl+C there is a signal, typing echoes).
            settings = terminal_settings(run.file("tty"))
            lflag = settings[3]
            check(lflag & termios.ECHO and lflag & termios.ICANON and lflag & termios.ISIG,
                  "%s: the terminal stays raw while the window is shown" % what)
            ends_and_gives_back(run, what, key=lambda: x11.send_keys(window, "a"))

    def test_xterm_of_24_rows_shows_every_text(self):
        """xterm at 80 x 24: every text and the prompt"""
        skip_without(g.XTERM)

        # The cells, in the terminal (no pixels asked for), dumped by xterm's
        # print-immediate.
        def command(script, columns, rows):
            return ["-b", "2", "-bg", "black", "-fg", "white",
                    "-geometry", "%dx%d" % (columns, rows),
                    "-xrm", "XTerm*printFileImmediate: " +
                    os.path.join(os.path.dirname(script), "screen"),
                    "-xrm", "XTerm*printOptsImmediate: 1",
                    "-xrm", "XTerm.vt100.translations: #override <Key>F12: print-immediate()",
                    "-e", script]

        what = "xterm at 80 x 24"
        expected = [row for i, row in enumerate(page.terminal_page(22)) if i != 23]
        with started(g.Emulator("xterm", "xterm", command), 80, 24,
                     env={"ZANT_DISPLAY": "terminal"}) as run:
            read = set()
            last = ["xterm printed no screen"]

            def complaint():
                # A dump is named by the second it was made in: a newer one may replace it.
                dumps = [(os.stat(path).st_mtime_ns, path)
                         for path in glob.glob(run.path("screen*"))]
                new = sorted(dump for dump in dumps if dump not in read)
                if not new:
                    run.press("F12")
                    return last[0]
                read.update(new)
                with open(new[-1][1], encoding="utf-8", errors="replace") as f:
                    shown = [line.rstrip() for line in f.read().split("\n")[:24]]
                last[0] = page.page_difference(shown, expected)
                return last[0]

            found = waiting.settled(complaint)
            check(found is None, "%s: %s" % (what, found))
            ends_and_gives_back(run, what)


if __name__ == "__main__":
    cases.main()
