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
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from support import terminal as t  # noqa: E402
from support import wine as w  # noqa: E402

w.require()


def the_texts_byte_for_byte():
    expected = {t.redirected_texts(day) for day in w.days()}
    # auto with no console and no desktop: no display at all, so the texts, as offscreen.
    for display in ("offscreen", None):
        extra = {"DISPLAY": ""} if display is None else None
        result = w.run("offscreen" if display else None, extra=extra)
        t.check(result.returncode == 0, "%s: exit status %d" % (display or "auto", result.returncode))
        t.check(result.stdout in expected, "standard output %r" % result.stdout[:200])
        t.check(result.stderr == b"", "standard error %r" % result.stderr)


def a_redirected_key_ends_the_wait():
    with tempfile.TemporaryFile() as keys:
        keys.write(b"xyz")
        keys.seek(0)
        result = w.run("offscreen", stdin=keys)
    t.check(result.returncode == 0, "exit status %d" % result.returncode)
    t.check(result.stdout.startswith(t.PROMPT.encode() + b"\r\n"), "output %r" % result.stdout[:60])


def no_graphics_mode_gives_the_report():
    result = w.run("none")
    t.check(result.returncode == 1, "exit status %d" % result.returncode)
    t.check(t.report("Illegal function call").fullmatch(result.stdout) is not None,
            "standard output %r" % result.stdout)
    t.check(result.stderr == b"", "standard error %r" % result.stderr)


def no87_is_shown_first():
    result = w.run("offscreen", extra={"NO87": "  no coprocessor"})
    t.check(result.returncode == 0, "exit status %d" % result.returncode)
    t.check(result.stdout.startswith(b"no coprocessor\r\n" + t.PROMPT.encode()),
            "output %r" % result.stdout[:60])


def refused_settings_are_one_line():
    cases = (({"ZANT_DISPLAY": "vga"}, b"unknown ZANT_DISPLAY value 'vga'"),
             ({"ZANT_DISPLAY": "terminal"}, b"no console"),
             ({"ZANT_ASPECT": "wide"}, b"unknown ZANT_ASPECT value 'wide'"))
    for settings, needle in cases:
        result = w.run(extra=settings)
        t.check(result.returncode == 2, "%s: exit status %d" % (settings, result.returncode))
        t.check(result.stdout == b"", "%s: standard output %r" % (settings, result.stdout))
        t.check(result.stderr.count(b"\n") == 1 and needle in result.stderr,
                "%s: standard error %r" % (settings, result.stderr))


def the_snapshot_is_the_page():
    with tempfile.TemporaryDirectory() as directory:
        path = os.path.join(directory, "page.png")
        result = w.run("offscreen", extra={"ZANT_SNAPSHOT": path})
        t.check(result.returncode == 0, "exit status %d" % result.returncode)
        width, height, page = t.read_png(path)
    t.check((width, height) == (640, 200), "snapshot is %d x %d" % (width, height))
    difference = t.first_difference(page, t.lines_page())
    t.check(difference is None, "snapshot differs: %s" % difference)


def an_unwritable_snapshot_is_status_3_unless_the_run_failed():
    path = "/nonexistent-zant-dir/page.png"
    for display, status, needle in (("offscreen", 3, b"No such file or directory"),
                                    ("none", 1, b"no graphics page was shown")):
        result = w.run(display, extra={"ZANT_SNAPSHOT": path})
        t.check(result.returncode == status, "%s: exit status %d" % (display, result.returncode))
        t.check(result.stderr.count(b"\n") == 1 and needle in result.stderr
                and path.encode() in result.stderr,
                "%s: standard error %r" % (display, result.stderr))


def help_and_version_are_answered():
    result = subprocess.run(w.command() + ["--version"], capture_output=True,
                            env=w.environment(), timeout=60)
    t.check(result.returncode == 0 and re.fullmatch(rb"zant \d+\.\d+\.\d+\n", result.stdout),
            "--version: status %d, %r" % (result.returncode, result.stdout))
    result = subprocess.run(w.command() + ["--bogus"], capture_output=True,
                            env=w.environment(), timeout=60)
    t.check(result.returncode == 2 and result.stderr.count(b"\n") == 1,
            "--bogus: status %d, %r" % (result.returncode, result.stderr))


t.run_cases([
    ("zant.exe > out.txt writes the texts with CR LF, byte for byte", the_texts_byte_for_byte),
    ("a byte of redirected input is the key", a_redirected_key_ends_the_wait),
    ("a display without the graphics mode gives the report, status 1",
     no_graphics_mode_gives_the_report),
    ("NO87 is shown before the page's texts", no87_is_shown_first),
    ("a full disk is Device fault", lambda: t.check_full_disk_is_device_fault(w.run)),
    ("a closed pipe is Device I/O error", lambda: t.check_closed_pipe_is_device_error(w.run)),
    ("refused settings are one line and status 2", refused_settings_are_one_line),
    ("the snapshot of a redirected run is the frame, pixel for pixel",
     the_snapshot_is_the_page),
    ("an unwritable snapshot is one line and status 3; a failed run keeps its status",
     an_unwritable_snapshot_is_status_3_unless_the_run_failed),
    ("--version and a bad argument", help_and_version_are_answered),
])
