"""A clean terminal log: kitty (on the X server) asked the graphics query by a run of
zant logs no error about it; the page is its pixels, exactly, and a key ends the run.

A wrong host fails here when it asks kitty what kitty cannot answer (XTSMGRAPHICS, which
kitty logs as "[PARSE ERROR] CSI code S has unsupported start modifier" on every run).
"""

import tempfile

from support import cases, page, x11
from support import graphics as g
from support.cases import check

PAGE = page.pixel_page(22)


class TerminalLog(cases.Case):
    @classmethod
    def missing(cls):
        return g.missing(tools=("kitty",))

    def test_kitty_logs_nothing(self):
        """kitty logs no error about the query"""
        with tempfile.TemporaryFile() as log:
            with g.TerminalRun(g.KITTY, 111, 38, log=log).started() as run:
                seen = {}

                def complaint():
                    size = seen["size"] = run.window_size()
                    image = g.expected_image(size, "4:3", None)
                    if image is None:
                        return "%r is too small for the test" % size
                    return g.compare_image(g.Screen(), run.text_origin(size), image, PAGE)

                found = x11.settled_on_screen(complaint)
                check(found is None, "kitty (%r): %s" % (seen.get("size"), found))
                run.press("x")
                check(run.status() == 0, "exit status %s" % run.file("status"))
                run.file("done")
            log.seek(0)
            errors = [line for line in log.read().decode("utf-8", "replace").splitlines()
                      if "ERROR" in line]
            check(not errors, "kitty logged: %r" % errors)


if __name__ == "__main__":
    cases.main()
