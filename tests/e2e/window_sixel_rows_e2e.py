"""The sixel page whole in a low xterm (as a VT340, on the X server): at 24, 30, 37 and
38 text rows every terminal pixel of the image is compared with the page, its bottom
rows and the prompt among them, and a key ends the run with the terminal given back.

A wrong host fails here when the image goes from the screen's top-left with its last
band of six pixel rows starting in the last text row: xterm draws no such band, and the
page loses its bottom rows.
"""

from support import cases, page, x11
from support import graphics as g
from support.cases import check

PAGE = page.pixel_page(22)
SIZES = [(132, 24), (132, 30), (120, 37), (120, 38)]


class SixelRows(cases.Case):
    @classmethod
    def missing(cls):
        return g.missing(tools=("xterm",))

    def test_whole_page(self):
        """xterm -ti vt340: the whole page"""
        for columns, rows in SIZES:
            with self.subTest("%d x %d" % (columns, rows)), \
                    g.TerminalRun(g.XTERM, columns, rows).started() as run:
                seen = {}

                def complaint():
                    size = seen["size"] = run.window_size()
                    image = seen["image"] = g.expected_image(size, "4:3", g.XTERM.sixel_limit)
                    if image is None:
                        return "%r is too small for the test" % size
                    if size.rows != rows:
                        return "%d rows, not yet %d" % (size.rows, rows)
                    origin = run.text_origin(size)
                    area = (size.columns * size.cell_w, size.rows * size.cell_h)
                    screen = g.Screen()
                    wrong = g.compare_image(screen, origin, image, PAGE)
                    if wrong:
                        return wrong
                    stray = g.first_lit_outside(screen, origin, area, image)
                    if stray:
                        return "the screen at (%d, %d) outside the image is %r" % stray
                    return None

                found = x11.settled_on_screen(complaint)
                check(found is None, "%d x %d (%r, image %r): %s" % (
                    columns, rows, seen.get("size"), seen.get("image"), found))
                run.press("x")
                check(run.status() == 0, "exit status %s" % run.file("status"))
                run.file("done")
                check(run.file("before") == run.file("after"), "the terminal's settings changed")
                modes = run.file("modes")
                check("ESC[?1049;2$y" in modes, "the alternate screen is still on: %s" % modes)
                check("ESC[?25;1$y" in modes, "the cursor is hidden: %s" % modes)
                check("ESC[?80;1$y" not in modes, "sixel display mode is left set: %s" % modes)


if __name__ == "__main__":
    cases.main()
