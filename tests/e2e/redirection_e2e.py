"""Redirected standard input and output, the display choice and failing devices, with
no terminal at all (as in CI).

A wrong host fails here when redirected text lacks its CR LF or its order, when a
display without the graphics mode does not give the exact report and status 1, when a
run with no display at all (no desktop, no terminal) does not give the texts and status
0, when a failing device kills the process or loops instead of reporting, or when a bad
ZANT_DISPLAY value or an unwritable snapshot is not one clear line on standard error, or
the unwritable snapshot of a run that went well ends it with status 0.
"""

import datetime
import os
import subprocess
import tempfile

from support import cases, faults, page, program
from support.cases import check
from support.png import read_png


def run(display=None, stdin=subprocess.DEVNULL, stdout=None, env_extra=None, timeout=20):
    """Runs zant in a session of its own: no controlling terminal."""
    settings = dict({"ZANT_DISPLAY": display} if display is not None else {}, **(env_extra or {}))
    return subprocess.run([program.ZANT], stdin=stdin, stdout=stdout or subprocess.PIPE,
                          stderr=subprocess.PIPE, env=program.environment(settings),
                          timeout=timeout, start_new_session=True)


def today():
    return datetime.date.today().day


class Redirection(cases.Case):
    def test_texts_with_empty_input(self):
        """zant > out.txt with empty input writes the texts with CR LF"""
        before = today()
        result = run("offscreen")
        expected = {page.redirected_texts(before), page.redirected_texts(today())}  # midnight
        check(result.returncode == 0, "exit status %d" % result.returncode)
        check(result.stdout in expected, "standard output %r" % result.stdout)
        check(result.stderr == b"", "standard error %r" % result.stderr)

    def test_a_redirected_key_ends_the_wait(self):
        """a byte of redirected input is the key"""
        with tempfile.TemporaryFile() as keys:
            keys.write(b"xyz")
            keys.seek(0)
            result = run("offscreen", stdin=keys)
        check(result.returncode == 0, "exit status %d" % result.returncode)
        check(result.stdout.startswith(page.PROMPT.encode() + b"\r\n"),
              "output %r" % result.stdout)

    def test_no_graphics_mode_gives_the_report(self):
        """a display without the graphics mode gives the report, status 1"""
        for display in ("none",):
            result = run(display)
            check(result.returncode == 1, "%s: exit status %d" % (display, result.returncode))
            check(page.report("Illegal function call").fullmatch(result.stdout) is not None,
                  "%s: standard output %r" % (display, result.stdout))
            check(result.stderr == b"", "%s: standard error %r" % (display, result.stderr))

    def test_auto_without_any_terminal_has_no_display_at_all(self):
        """auto with no desktop and no terminal is offscreen: the texts, status 0

        cron, CI, ssh -T, setsid: no desktop, no terminal: the page's texts, status 0,
        and a snapshot of the page, as offscreen gives them."""
        with tempfile.TemporaryDirectory() as directory:
            snapshot = os.path.join(directory, "page.png")
            before = today()
            for display in (None, "", "auto"):
                result = run(display, env_extra={"ZANT_SNAPSHOT": snapshot, "DISPLAY": "",
                                                 "WAYLAND_DISPLAY": ""})
                check(result.returncode == 0, "%r: exit status %d" % (display, result.returncode))
                check(result.stdout in {page.redirected_texts(before),
                                        page.redirected_texts(today())},
                      "%r: standard output %r" % (display, result.stdout[:80]))
                check(result.stderr == b"", "%r: standard error %r" % (display, result.stderr))
                width, height, _ = read_png(snapshot)
                check((width, height) == (640, 200),
                      "%r: snapshot %dx%d" % (display, width, height))
                os.remove(snapshot)

    def test_a_full_disk_is_a_device_fault(self):
        """a full disk is Device fault"""
        faults.check_full_disk_is_device_fault(run)

    def test_a_closed_pipe_is_a_device_error(self):
        """a closed pipe is Device I/O error"""
        faults.check_closed_pipe_is_device_error(run)

    def test_an_unreadable_input_is_a_device_error(self):
        """an unreadable input is Device I/O error"""
        directory = os.open("/", os.O_RDONLY)
        try:
            result = run("offscreen", stdin=directory)
        finally:
            os.close(directory)
        check(result.returncode == 1, "exit status %d" % result.returncode)
        check(result.stdout.startswith(page.PROMPT.encode()), "output %r" % result.stdout[:40])
        check(page.report("Device I/O error").search(result.stdout) is not None,
              "output ends %r" % result.stdout[-80:])

    def test_bad_display_choices_are_one_line(self):
        """bad ZANT_DISPLAY choices are one line and status 2"""
        for value, needle in (("vga", b"unknown ZANT_DISPLAY value 'vga'"),
                              ("terminal", b"/dev/tty")):
            result = run(value)
            check(result.returncode == 2, "%s: exit status %d" % (value, result.returncode))
            check(result.stdout == b"", "%s: standard output %r" % (value, result.stdout))
            check(result.stderr.count(b"\n") == 1 and needle in result.stderr,
                  "%s: standard error %r" % (value, result.stderr))

    def test_an_unwritable_snapshot_is_status_3_unless_the_run_failed(self):
        """an unwritable snapshot is one line and status 3; a failed run keeps its status"""
        for display, status, needle in (("offscreen", 3, b"No such file or directory"),
                                        ("none", 1, b"no graphics page was shown")):
            path = "/nonexistent-zant-dir/page.png"
            result = run(display, env_extra={"ZANT_SNAPSHOT": path})
            check(result.returncode == status, "%s: exit status %d" % (display, result.returncode))
            check(result.stderr.count(b"\n") == 1 and needle in result.stderr
                  and path.encode() in result.stderr,
                  "%s: standard error %r" % (display, result.stderr))


if __name__ == "__main__":
    cases.main()
