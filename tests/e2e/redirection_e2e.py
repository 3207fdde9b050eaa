"""Redirected standard input and output, the display choice and failing devices, with
no terminal at all (as in CI).

A wrong host fails here when redirected text lacks its CR LF or its order, when a
display without the graphics mode does not give the exact report and status 1, when a
run with no display at all (no desktop, no terminal) does not give the texts and status 0,
when a
failing device kills the process or loops instead of reporting, or when a bad
ZANT_DISPLAY value or an unwritable snapshot is not one clear line on standard error, or
the unwritable snapshot of a run that went well ends it with status 0.
"""

import datetime
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from support import terminal as t  # noqa: E402

t.require()


def run(display=None, stdin=subprocess.DEVNULL, stdout=None, env_extra=None, timeout=20):
    """Runs zant in a session of its own: no controlling terminal."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("ZANT_") or k == "ZANT_BINARY"}
    if display is not None:
        env["ZANT_DISPLAY"] = display
    env.update(env_extra or {})
    result = subprocess.run([t.ZANT], stdin=stdin, stdout=stdout or subprocess.PIPE,
                            stderr=subprocess.PIPE, env=env, timeout=timeout,
                            start_new_session=True)
    return result


def today():
    return datetime.date.today().day


def texts_with_empty_input():
    before = today()
    result = run("offscreen")
    expected = {t.redirected_texts(before), t.redirected_texts(today())}  # across midnight
    t.check(result.returncode == 0, "exit status %d" % result.returncode)
    t.check(result.stdout in expected, "standard output %r" % result.stdout)
    t.check(result.stderr == b"", "standard error %r" % result.stderr)


def a_redirected_key_ends_the_wait():
    with tempfile.TemporaryFile() as keys:
        keys.write(b"xyz")
        keys.seek(0)
        result = run("offscreen", stdin=keys)
    t.check(result.returncode == 0, "exit status %d" % result.returncode)
    t.check(result.stdout.startswith(t.PROMPT.encode() + b"\r\n"), "output %r" % result.stdout)


def no_graphics_mode_gives_the_report():
    for display in ("none",):
        result = run(display)
        t.check(result.returncode == 1, "%s: exit status %d" % (display, result.returncode))
        t.check(t.report("Illegal function call").fullmatch(result.stdout) is not None,
                "%s: standard output %r" % (display, result.stdout))
        t.check(result.stderr == b"", "%s: standard error %r" % (display, result.stderr))


def auto_without_any_terminal_has_no_display_at_all():
    """cron, CI, ssh -T, setsid: no desktop, no terminal: the page's texts, status 0, and a
    snapshot of the page, as offscreen gives them."""
    with tempfile.TemporaryDirectory() as directory:
        snapshot = os.path.join(directory, "page.png")
        before = today()
        for display in (None, "", "auto"):
            result = run(display, env_extra={"ZANT_SNAPSHOT": snapshot, "DISPLAY": "",
                                             "WAYLAND_DISPLAY": ""})
            t.check(result.returncode == 0, "%r: exit status %d" % (display, result.returncode))
            t.check(result.stdout in {t.redirected_texts(before), t.redirected_texts(today())},
                    "%r: standard output %r" % (display, result.stdout[:80]))
            t.check(result.stderr == b"", "%r: standard error %r" % (display, result.stderr))
            width, height, _ = t.read_png(snapshot)
            t.check((width, height) == (640, 200), "%r: snapshot %dx%d" % (display, width, height))
            os.remove(snapshot)


def an_unreadable_input_is_a_device_error():
    directory = os.open("/", os.O_RDONLY)
    try:
        result = run("offscreen", stdin=directory)
    finally:
        os.close(directory)
    t.check(result.returncode == 1, "exit status %d" % result.returncode)
    t.check(result.stdout.startswith(t.PROMPT.encode()), "output %r" % result.stdout[:40])
    t.check(t.report("Device I/O error").search(result.stdout) is not None,
            "output ends %r" % result.stdout[-80:])


def bad_display_choices_are_one_line():
    for value, needle in (("vga", b"unknown ZANT_DISPLAY value 'vga'"),
                          ("terminal", b"/dev/tty")):
        result = run(value)
        t.check(result.returncode == 2, "%s: exit status %d" % (value, result.returncode))
        t.check(result.stdout == b"", "%s: standard output %r" % (value, result.stdout))
        t.check(result.stderr.count(b"\n") == 1 and needle in result.stderr,
                "%s: standard error %r" % (value, result.stderr))


def an_unwritable_snapshot_is_status_3_unless_the_run_failed():
    for display, status, needle in (("offscreen", 3, b"No such file or directory"),
                                    ("none", 1, b"no graphics page was shown")):
        path = "/nonexistent-zant-dir/page.png"
        result = run(display, env_extra={"ZANT_SNAPSHOT": path})
        t.check(result.returncode == status, "%s: exit status %d" % (display, result.returncode))
        t.check(result.stderr.count(b"\n") == 1 and needle in result.stderr
                and path.encode() in result.stderr,
                "%s: standard error %r" % (display, result.stderr))


t.run_cases([
    ("zant > out.txt with empty input writes the texts with CR LF", texts_with_empty_input),
    ("a byte of redirected input is the key", a_redirected_key_ends_the_wait),
    ("a display without the graphics mode gives the report, status 1",
     no_graphics_mode_gives_the_report),
    ("auto with no desktop and no terminal is offscreen: the texts, status 0",
     auto_without_any_terminal_has_no_display_at_all),
    ("a full disk is Device fault", lambda: t.check_full_disk_is_device_fault(run)),
    ("a closed pipe is Device I/O error", lambda: t.check_closed_pipe_is_device_error(run)),
    ("an unreadable input is Device I/O error", an_unreadable_input_is_a_device_error),
    ("bad ZANT_DISPLAY choices are one line and status 2", bad_display_choices_are_one_line),
    ("an unwritable snapshot is one line and status 3; a failed run keeps its status",
     an_unwritable_snapshot_is_status_3_unless_the_run_failed),
])
