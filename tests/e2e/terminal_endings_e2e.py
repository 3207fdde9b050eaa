"""Ways of ending in a real terminal: the report of a display without the graphics
mode, and the signals that end the run while the page is shown.

Needs tmux; exits 77 (skipped) without it. A wrong host fails here when the report or
the key prompt is missing from the terminal or does not wait for a key, or when SIGTERM,
SIGHUP, SIGINT or SIGQUIT leave the alternate screen on, the cursor hidden or the
terminal raw, or end the process some other way than by that signal.
"""

import os
import re
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from support import terminal as t  # noqa: E402

t.require("tmux")

ZANT = t.shlex.quote(t.ZANT)


def no_graphics_mode_reports_and_waits_for_a_key():
    tmux = t.Tmux()
    try:
        tmux.start("stty -g > %s; ZANT_DISPLAY=none %s; echo $? > %s; stty -g > %s" % (
            tmux.path("before"), ZANT, tmux.path("status"), tmux.path("after")))
        tmux.wait_for(lambda: tmux.capture()[3] == "Hit any key to return to system",
                      "the key prompt")
        rows = tmux.capture()
        t.check(rows[0] == "" and rows[2] == "", "rows 1 and 3 are %r and %r" % (rows[0], rows[2]))
        t.check(re.fullmatch(re.escape(t.REPORT_NONE) + r"[0-9A-F]{4}:[0-9A-F]{4}", rows[1]),
                "row 2 reads %r" % rows[1])
        t.time.sleep(0.3)
        t.check(not os.path.exists(tmux.path("status")), "the prompt did not wait for a key")
        tmux.send("k")
        status = tmux.wait_for_file("status")
        t.check(status == "1", "exit status %s" % status)
        t.check(tmux.capture()[1].startswith("Illegal function call"), "the report went away")
        before, after = tmux.wait_for_file("before"), tmux.wait_for_file("after")
        t.check(before == after, "stty -g reads %s after the run, %s before" % (after, before))
    finally:
        tmux.close()


def signals_give_the_terminal_back():
    for name in ("SIGTERM", "SIGHUP", "SIGINT", "SIGQUIT"):
        number = getattr(signal, name)
        tmux = t.Tmux()
        try:
            pid_file = tmux.path("pid")
            tmux.start("stty -g > %s; sh -c %s; echo $? > %s; stty -g > %s" % (
                tmux.path("before"), t.shlex.quote("echo $$ > %s; exec %s" % (pid_file, ZANT)),
                tmux.path("status"), tmux.path("after")))
            tmux.wait_for(lambda: tmux.capture()[24].startswith(t.PROMPT), "the page")
            t.check(tmux.value("#{alternate_on}") == "1", "%s: no alternate screen" % name)
            os.kill(int(tmux.wait_for_file("pid")), number)
            status = tmux.wait_for_file("status")
            t.check(status == str(128 + number), "%s: exit status %s, expected %d" % (
                name, status, 128 + number))
            t.check(tmux.value("#{alternate_on}") == "0", "%s: the alternate screen is on" % name)
            t.check(tmux.value("#{cursor_flag}") == "1", "%s: the cursor is hidden" % name)
            before, after = tmux.wait_for_file("before"), tmux.wait_for_file("after")
            t.check(before == after, "%s: stty -g reads %s after, %s before" % (name, after, before))
        finally:
            tmux.close()


t.run_cases([
    ("no graphics mode: the report, the key prompt, a key, status 1",
     no_graphics_mode_reports_and_waits_for_a_key),
    ("SIGTERM, SIGHUP, SIGINT and SIGQUIT give the terminal back", signals_give_the_terminal_back),
])
