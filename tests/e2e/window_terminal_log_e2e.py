"""A clean terminal log: kitty (on the X server) asked the graphics question by a run of
zant logs no error about it; the page is its pixels, exactly, and a key ends the run.

A wrong host fails here when it asks kitty what kitty cannot answer (XTSMGRAPHICS, which
kitty logs as "[PARSE ERROR] CSI code S has unsupported start modifier" on every run).
"""

import subprocess
import tempfile

from support import graphics as g
from support import terminal
from support import x11
from support.terminal import check

PAGE = terminal.pixel_page(22)


def require():
    g.require_x_server(["kitty"])


def started_with_log(log):
    """A run of zant in kitty whose standard error (kitty's log) goes to `log`."""
    real_popen = subprocess.Popen

    def popen(*args, **kwargs):
        kwargs["stderr"] = log
        return real_popen(*args, **kwargs)

    g.subprocess.Popen = popen
    try:
        return g.TerminalRun(g.KITTY, 111, 38)
    finally:
        g.subprocess.Popen = real_popen


def kitty_logs_nothing():
    with tempfile.TemporaryFile() as log:
        run = started_with_log(log)
        try:
            run.wait_started()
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
        finally:
            run.stop()
        log.seek(0)
        errors = [line for line in log.read().decode("utf-8", "replace").splitlines()
                  if "ERROR" in line]
        check(not errors, "kitty logged: %r" % errors)


def main():
    require()
    terminal.run_cases([("kitty logs no error about the question", kitty_logs_nothing)])


if __name__ == "__main__":
    main()
