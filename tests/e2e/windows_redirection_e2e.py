"""zant.exe under wine with its standard handles redirected and no console: the texts,
the reports, the failing devices, the settings and the snapshot.

A wrong Windows host fails here when it translates the CR LF the texts already carry
(CR CR LF), reads or writes the handles as a console, takes a failed write for the end
of the run or dies of it, does not give the report and status 1 on a display without
the graphics mode, reports a refused setting in more than one line, or writes a
snapshot that differs from the page by a pixel.
"""

import os
import re
import subprocess
import tempfile

from support import cases, faults, page
from support import wine as w
from support.cases import check
from support.png import read_png


class WindowsRedirection(w.Case):
    def test_the_texts_byte_for_byte(self):
        """zant.exe > out.txt writes the texts with CR LF, byte for byte"""
        expected = {page.redirected_texts(day) for day in page.days()}
        # auto with no console and no desktop: no display at all, so the texts, as offscreen.
        for display in ("offscreen", None):
            extra = {"DISPLAY": ""} if display is None else None
            result = w.run("offscreen" if display else None, extra=extra)
            check(result.returncode == 0, "%s: %s" % (display or "auto", w.ended(result)))
            check(result.stdout in expected, "standard output %r" % result.stdout[:200])
            check(result.stderr == b"", "standard error %r" % result.stderr)

    def test_a_redirected_key_ends_the_wait(self):
        """a byte of redirected input is the key"""
        with tempfile.TemporaryFile() as keys:
            keys.write(b"xyz")
            keys.seek(0)
            result = w.run("offscreen", stdin=keys)
        check(result.returncode == 0, w.ended(result))
        check(result.stdout.startswith(page.PROMPT.encode() + b"\r\n"),
              "output %r" % result.stdout[:60])

    def test_no_graphics_mode_gives_the_report(self):
        """a display without the graphics mode gives the report, status 1"""
        result = w.run("none")
        check(result.returncode == 1, w.ended(result))
        check(page.report("Illegal function call").fullmatch(result.stdout) is not None,
              "standard output %r" % result.stdout)
        check(result.stderr == b"", "standard error %r" % result.stderr)

    def test_no87_is_shown_first(self):
        """NO87 is shown before the page's texts"""
        result = w.run("offscreen", extra={"NO87": "  no coprocessor"})
        check(result.returncode == 0, w.ended(result))
        check(result.stdout.startswith(b"no coprocessor\r\n" + page.PROMPT.encode()),
              "output %r" % result.stdout[:60])

    def test_refused_settings_are_one_line(self):
        """refused settings are one line and status 2"""
        table = (({"ZANT_DISPLAY": "vga"}, b"unknown ZANT_DISPLAY value 'vga'"),
                 ({"ZANT_DISPLAY": "terminal"}, b"no console"),
                 ({"ZANT_ASPECT": "wide"}, b"unknown ZANT_ASPECT value 'wide'"))
        for settings, needle in table:
            result = w.run(extra=settings)
            check(result.returncode == 2, "%s: %s" % (settings, w.ended(result)))
            check(result.stdout == b"", "%s: standard output %r" % (settings, result.stdout))
            check(result.stderr.count(b"\n") == 1 and needle in result.stderr,
                  "%s: standard error %r" % (settings, result.stderr))

    def test_a_full_disk_is_a_device_fault(self):
        """a full disk is Device fault"""
        faults.check_full_disk_is_device_fault(w.run)

    def test_a_closed_pipe_is_a_device_error(self):
        """a closed pipe is Device I/O error"""
        faults.check_closed_pipe_is_device_error(w.run)

    def test_the_snapshot_is_the_page(self):
        """the snapshot of a redirected run is the whole page, pixel for pixel, the texts in the file"""
        with tempfile.TemporaryDirectory() as directory:
            path = os.path.join(directory, "page.png")
            result = w.run("offscreen", extra={"ZANT_SNAPSHOT": path})
            check(result.returncode == 0, w.ended(result))
            width, height, pixels = read_png(path)
        check((width, height) == (640, 200), "snapshot is %d x %d" % (width, height))
        differences = [page.first_difference(pixels, expected) for expected in w.pixel_pages()]
        check(None in differences, "snapshot differs: %s" % differences[0])
        texts = {page.redirected_texts(day) for day in page.days()}
        check(result.stdout in texts, "the texts: %r" % result.stdout[-120:])

    def test_an_unwritable_snapshot_is_status_3_unless_the_run_failed(self):
        """an unwritable snapshot is one line and status 3; a failed run keeps its status"""
        path = "/nonexistent-zant-dir/page.png"
        for display, status, needle in (("offscreen", 3, b"No such file or directory"),
                                        ("none", 1, b"no graphics page was shown")):
            result = w.run(display, extra={"ZANT_SNAPSHOT": path})
            check(result.returncode == status, "%s: %s" % (display, w.ended(result)))
            check(result.stderr.count(b"\n") == 1 and needle in result.stderr
                  and path.encode() in result.stderr,
                  "%s: standard error %r" % (display, result.stderr))

    def test_help_and_version_are_answered(self):
        """--version and a bad argument"""
        result = subprocess.run(w.command() + ["--version"], capture_output=True,
                                env=w.environment(), timeout=60)
        check(result.returncode == 0 and re.fullmatch(rb"zant \d+\.\d+\.\d+\n", result.stdout),
              "--version: status %d, %r" % (result.returncode, result.stdout))
        result = subprocess.run(w.command() + ["--bogus"], capture_output=True,
                                env=w.environment(), timeout=60)
        check(result.returncode == 2 and result.stderr.count(b"\n") == 1,
              "--bogus: status %d, %r" % (result.returncode, result.stderr))


if __name__ == "__main__":
    cases.main()
