"""Ways of ending in a real terminal: the report of a display without the graphics
mode, and the signals that end the run while the page is shown.

Needs tmux; its cases are skipped without it. A wrong host fails here when the report or
the key prompt is missing from the terminal or does not wait for a key, or when SIGTERM,
SIGHUP, SIGINT or SIGQUIT leave the alternate screen on, the cursor hidden or the
terminal raw, or end the process some other way than by that signal.
"""

import os
import re
import shlex
import signal

from support import cases, page, program
from support.cases import check
from support.pane import Pane
from support.tmux import Tmux

ZANT = shlex.quote(program.ZANT)


class Endings(cases.Case):
    tools = ("tmux",)

    def test_no_graphics_mode_reports_and_waits_for_a_key(self):
        """no graphics mode: the report, the key prompt, a key, status 1"""
        with Pane() as pane:
            pane.start(environment=["ZANT_DISPLAY=none"])
            pane.wait_for(lambda: pane.capture()[3] == "Hit any key to return to system",
                          "the key prompt")
            rows = pane.capture()
            check(rows[0] == "" and rows[2] == "", "rows 1 and 3 are %r and %r" % (rows[0],
                                                                                 rows[2]))
            check(re.fullmatch(re.escape(page.REPORT_NONE) + r"[0-9A-F]{4}:[0-9A-F]{4}", rows[1]),
                  "row 2 reads %r" % rows[1])
            # The prompt pauses, throws away what was typed meanwhile, then waits: the key
            # goes once the program waits for it, and must be the one that ends the run.
            pane.check_waiting_after_the_keys("the key prompt (it did not wait for a key)")
            pane.send("k")
            check(pane.status() == 1, "exit status %d" % pane.status())
            check(pane.file("leftover") == "0", "the key was left for the shell: the prompt "
                  "did not wait for it")
            check(pane.capture()[1].startswith("Illegal function call"), "the report went away")
            pane.check_given_back("the key prompt")

    def test_signals_give_the_terminal_back(self):
        """SIGTERM, SIGHUP, SIGINT and SIGQUIT give the terminal back"""
        for name in ("SIGTERM", "SIGHUP", "SIGINT", "SIGQUIT"):
            number = getattr(signal, name)
            with self.subTest(name), Tmux() as tmux:
                pid_file = tmux.path("pid")
                tmux.start("stty -g > %s; sh -c %s; echo $? > %s; stty -g > %s" % (
                    tmux.path("before"), shlex.quote("echo $$ > %s; exec %s" % (pid_file, ZANT)),
                    tmux.path("status"), tmux.path("after")))
                tmux.wait_for(lambda: tmux.capture()[24].startswith(page.PROMPT), "the page")
                check(tmux.value("#{alternate_on}") == "1", "%s: no alternate screen" % name)
                os.kill(int(tmux.wait_for_file("pid")), number)
                status = tmux.wait_for_file("status")
                check(status == str(128 + number), "%s: exit status %s, expected %d" % (
                    name, status, 128 + number))
                check(tmux.value("#{alternate_on}") == "0",
                      "%s: the alternate screen is on" % name)
                check(tmux.value("#{cursor_flag}") == "1", "%s: the cursor is hidden" % name)
                before, after = tmux.wait_for_file("before"), tmux.wait_for_file("after")
                check(before == after, "%s: stty -g reads %s after, %s before" % (
                    name, after, before))


if __name__ == "__main__":
    cases.main()
