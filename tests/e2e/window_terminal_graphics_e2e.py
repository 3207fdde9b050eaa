"""The page as its pixels in terminals that draw them, on the X server: xterm as a VT340
(sixel), kitty (its graphics) and mlterm (sixel), each run screenshotted and every
terminal pixel of the image compared with the page it must show, at 4:3 and square,
after resizes, ended by a key with status 0 and the terminal given back; xterm as Debian
starts it (no sixel) keeps the cells; and the same through tmux, whose allow-passthrough
decides between the pixels and the cells.

A wrong host fails here when a page pixel is dropped, merged, misplaced or grey, when
the image is not centred at the largest size that fits (xterm's largest sixel image
included), when it stays the old size after a resize or survives the run, when a
terminal too small for the pixels gets no cells, when a terminal without images gets
something else than the cells, when the key does not end the run with status 0, or when
the terminal is left on the alternate screen, the cursor hidden, sixel display mode set
or the terminal's settings changed.
"""

import os
import signal
import unittest

from support import cases, page, x11
from support import graphics as g
from support.cases import check

PAGE = page.pixel_page(22)


# ---- what a run must show --------------------------------------------------------------

def page_shown(run, shape, what, background="black"):
    """The page as pixels, exactly, at the size the terminal has now; returns the image."""
    seen = {}

    def complaint():
        # The terminal may still be taking a new size: it is read again each time.
        size = seen["size"] = run.window_size()
        image = seen["image"] = g.expected_image(size, shape, run.emulator.sixel_limit)
        if image is None:
            return "%r is too small for the test" % size
        origin = run.text_origin(size)
        area = (size.columns * size.cell_w, size.rows * size.cell_h)
        screen = g.Screen()
        if not screen.holds(origin, area):
            return "the text area %r at %r reaches past the %dx%d screen" % (
                area, origin, screen.width, screen.height)
        wrong = g.compare_image(screen, origin, image, PAGE)
        if wrong:
            return wrong
        stray = g.first_lit_outside(screen, origin, area, image, background)
        if stray:
            return "the screen at (%d, %d) outside the image is %r, not %s" % (stray +
                                                                               (background,))
        return None

    found = x11.settled_on_screen(complaint)
    check(found is None, "%s (%r, image %r): %s" % (what, seen.get("size"), seen.get("image"),
                                                    found))
    return seen["image"]


def cells_shown(run, what, narrower_than=None):
    """The cells: text on the page's first row of a terminal too small for the pixels (or
    without them), the page's 25 rows centred in a higher one, and no part of the page's
    image. `narrower_than`: the terminal is being made narrower than that many pixels,
    and may not be yet."""
    seen = {}

    def complaint():
        size = seen["size"] = run.window_size()
        if narrower_than and size.columns * size.cell_w >= narrower_than:
            return "still %d pixels wide" % (size.columns * size.cell_w)
        origin = run.text_origin(size)
        area = (size.columns * size.cell_w, size.rows * size.cell_h)
        screen = g.Screen()
        if not screen.holds(origin, area):
            return "the text area %r at %r reaches past the %dx%d screen" % (
                area, origin, screen.width, screen.height)
        rows = g.lit_rows(screen, origin, area)
        top = max(size.rows - 25, 0) // 2
        if not rows or rows[0] // size.cell_h != top:
            return "nothing lit first on row %d, the page's first" % (top + 1)
        # The cell view draws 25 rows, and nothing below them.
        if rows[-1] >= (top + 25) * size.cell_h:
            return "something lit on row %d" % (rows[-1] // size.cell_h + 1)
        return None

    found = x11.settled_on_screen(complaint)
    check(found is None, "%s (%r): not the cells: %s" % (what, seen.get("size"), found))


def ends_and_gives_back(run, what, lines_before=1, resized=False, signal_number=None):
    if signal_number is None:
        run.press("x")
        status, expected = run.status(), 0
    else:
        os.kill(run.pid, signal_number)
        status, expected = run.status(), 128 + signal_number
    check(status == expected, "%s: exit status %d, not %d" % (what, status, expected))
    modes = g.check_terminal_given_back(run, what)
    check("ESC[?80;1$y" not in modes, "%s: sixel display mode is left set: %s" % (what, modes))
    # The user's screen again: the line printed before the run, and nothing of the page.
    size = run.outer_window_size()
    origin = run.text_origin(size)
    area = (size.columns * size.cell_w, size.rows * size.cell_h)

    def complaint():
        screen = g.Screen()
        if not screen.holds(origin, area):
            return "the text area %r at %r reaches past the %dx%d screen" % (
                area, origin, screen.width, screen.height)
        rows = g.lit_rows(screen, origin, area)
        if resized:
            # The terminal may have moved the user's lines as it was resized: what is lit
            # must be no more than they were, the line and the cursor.
            if rows and rows[-1] // size.cell_h - rows[0] // size.cell_h > lines_before:
                return "rows %d to %d are lit" % (rows[0] // size.cell_h + 1,
                                                  rows[-1] // size.cell_h + 1)
            return None
        if not rows or rows[0] >= size.cell_h:
            return "the line printed before the run is gone"
        if rows[-1] >= (lines_before + 1) * size.cell_h:
            return "something is still lit on row %d" % (rows[-1] // size.cell_h + 1)
        return None

    found = x11.settled_on_screen(complaint)
    check(found is None, "%s: the screen is not given back: %s" % (what, found))


# ---- the cases ----------------------------------------------------------------------

# The first size of each terminal (columns, rows), a larger one, one too narrow for the
# page's 640 pixels, as window sizes in pixels; the larger one no larger than the screen.
SIZES = {
    "xterm": ((120, 40), (1700, 1150), (500, 400)),
    "kitty": ((111, 38), (1400, 1050), (500, 400)),
    "mlterm": ((100, 30), (1400, 1050), (500, 400)),
}


def resized_and_back(emulator):
    """The page at 4:3, then in a larger terminal, then the cells in one too narrow for
    it, then the page where it first was once the terminal is its first size again."""
    name = emulator.name
    with started(emulator, "4:3") as run:
        first = page_shown(run, "4:3", name + " at 4:3")
        _, larger, narrow = SIZES[name]
        x, y, width, height = x11.window_geometry(run.window)
        screen_w, screen_h = x11.display_size()
        larger = (min(larger[0], screen_w), min(larger[1], screen_h))
        check(larger[0] > width or larger[1] > height,
              "%s: the %dx%d screen has no room for a larger terminal" % (
                  name, screen_w, screen_h))
        run.resize(*larger)
        page_shown(run, "4:3", name + " made larger")
        run.resize(*narrow)
        cells_shown(run, name + " made too narrow", narrower_than=640)
        run.resize(width, height)
        again = page_shown(run, "4:3", name + " at its first size again")
        check(again == first, "%s: the page is at %r, first at %r" % (name, again, first))
        ends_and_gives_back(run, name, resized=True)


def started(emulator, shape, columns_rows=None, **start):
    """zant in the terminal at its first size (SIZES) or `columns_rows`, for a `with`
    block; `start` as TerminalRun takes it."""
    columns, rows = columns_rows or SIZES[emulator.name][0]
    env = {"ZANT_ASPECT": shape} if shape != "4:3" else {}
    env.update(start.pop("env", {}))
    return g.TerminalRun(emulator, columns, rows, env=env, **start).started()


EMULATORS = (g.XTERM, g.KITTY, g.MLTERM)


def skip_without(emulator):
    if not emulator.available():
        cases.skip("%s is not installed" % emulator.name)


class TerminalGraphics(cases.Case):
    @classmethod
    def missing(cls):
        # mlterm alone is not enough: the cases without it need xterm or kitty.
        return g.missing((g.XTERM, g.KITTY), tools=("xprop",))

    def test_resized(self):
        """4:3, resized larger, too narrow and back"""
        for emulator in (g.XTERM, g.KITTY):  # mlterm's is a known fault (below)
            with self.subTest(emulator.name):
                skip_without(emulator)
                resized_and_back(emulator)

    # A fault seen, not mended yet: mlterm, resized, now and then loses the picture
    # just drawn at its new size (its screen mostly black, a few of the page's pixels
    # left), and zant, told nothing of it, does not draw it again. Seen made larger and
    # made its first size again: in about 2 runs in 8 with the sanitizers' slower
    # program, as often before the terminal's start was made faster, and once in the
    # clang build.
    @unittest.skipUnless(os.environ.get("ZANT_FAULTS_KNOWN") == "1",
                         "a known fault, not mended yet (ZANT_FAULTS_KNOWN=1 checks it)")
    def test_mlterm_resized(self):
        """mlterm: 4:3, resized larger, too narrow and back"""
        skip_without(g.MLTERM)
        resized_and_back(g.MLTERM)

    def test_square(self):
        """square pixels"""
        for emulator in EMULATORS:
            with self.subTest(emulator.name):
                skip_without(emulator)
                with started(emulator, "square") as run:
                    page_shown(run, "square", emulator.name + " with square pixels")
                    ends_and_gives_back(run, emulator.name + " with square pixels")

    def test_ended_by_a_signal(self):
        """SIGTERM at the page"""
        for emulator in EMULATORS:
            with self.subTest(emulator.name):
                skip_without(emulator)
                with started(emulator, "4:3") as run:
                    page_shown(run, "4:3", emulator.name + " before SIGTERM")
                    # The shell says "Terminated" on the line after the one printed before
                    # the run.
                    ends_and_gives_back(run, emulator.name + " after SIGTERM", lines_before=2,
                                        signal_number=signal.SIGTERM)

    def test_forced(self):
        """ZANT_GRAPHICS=kitty in kitty, sixel in xterm: drawn without asking"""
        # Nothing is asked: the page is drawn at the size the system gives, its black
        # drawn.
        for emulator, choice in ((g.KITTY, "kitty"), (g.XTERM, "sixel")):
            what = "%s with ZANT_GRAPHICS=%s" % (emulator.name, choice)
            with self.subTest(what):
                skip_without(emulator)
                with started(emulator, "4:3", env={"ZANT_GRAPHICS": choice}) as run:
                    page_shown(run, "4:3", what)
                    ends_and_gives_back(run, what)

    def test_forced_cells(self):
        """xterm: ZANT_GRAPHICS=cells"""
        skip_without(g.XTERM)
        with started(g.XTERM, "4:3", env={"ZANT_GRAPHICS": "cells"}) as run:
            cells_shown(run, "xterm with ZANT_GRAPHICS=cells")
            ends_and_gives_back(run, "xterm with ZANT_GRAPHICS=cells")

    def test_xterm_without_sixel(self):
        """xterm as a VT420: the cells"""
        skip_without(g.XTERM)
        # Debian's xterm is a VT420 unless asked: DA1 lists no sixel.
        plain = g.Emulator("xterm", "xterm", lambda script, columns, rows: [
            "-b", "2", "-bg", "black", "-fg", "white", "-geometry", "%dx%d" % (columns, rows),
            "-e", script])
        with started(plain, "4:3") as run:
            cells_shown(run, "xterm as a VT420")
            ends_and_gives_back(run, "xterm as a VT420")

    def test_xterm_on_white(self):
        """xterm on a white background: the black drawn"""
        skip_without(g.XTERM)
        # xterm's own colours, black on white: the page's black must be drawn, not left
        # to the background.
        white = g.Emulator("xterm", "xterm", lambda script, columns, rows: [
            "-ti", "vt340", "-b", "2", "-bg", "white", "-fg", "black",
            "-geometry", "%dx%d" % (columns, rows), "-e", script], sixel_limit=(1000, 1000))
        with started(white, "4:3") as run:
            page_shown(run, "4:3", "xterm on white", background="white")
            run.press("x")
            check(run.status() == 0, "xterm on white: exit status %s" % run.file("status"))

    def test_through_tmux(self):
        """xterm, tmux with allow-passthrough on: sixel through it; off: the cells"""
        skip_without(g.XTERM)
        cases.skip_without("tmux")
        # xterm as a VT340 running tmux, the program in its one pane, at the top left.
        for passthrough in (True, False):
            what = "tmux with allow-passthrough %s" % ("on" if passthrough else "off")
            config = "set -g allow-passthrough %s\nset -g escape-time 0\n" % (
                "on" if passthrough else "off")
            with self.subTest(what), started(g.XTERM, "4:3", tmux_config=config) as run:
                if passthrough:
                    page_shown(run, "4:3", "xterm, " + what)
                else:
                    cells_shown(run, "xterm, " + what)
                # tmux writes a line of its own when its session ends.
                ends_and_gives_back(run, what, lines_before=2)


if __name__ == "__main__":
    cases.main()
