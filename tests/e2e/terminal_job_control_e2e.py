"""A stop from outside (tmux, an interactive shell with job control): SIGTSTP gives the
terminal back as the end does (the user's screen, the cursor shown, the terminal's
settings) and stops the program, and the shell's prompt stands on the user's screen;
once continued (fg), it takes the terminal again, raw, and draws the page anew, and a
key ends the run with the terminal given back.

A wrong program stops with the alternate screen on and the cursor hidden, so that the
shell's prompt appears on the run's screen, or comes back without its page, or with the
terminal cooked so that keys echo and wait for Enter.
"""

import os
import shlex
import signal

from support import cases, page, processes, program
from support.cases import check
from support.tmux import Tmux
from support.waiting import wait_until


def page_shown(pane):
    return pane.value("#{alternate_on}") == "1" and pane.capture()[0] == page.HEADER


def given_back_while_stopped(pane, pid, what):
    wait_until(lambda: processes.process_state(pid) == "T", "%s: the program stopped" % what)
    wait_until(lambda: pane.value("#{alternate_on}") == "0",
               "%s: the user's screen while stopped" % what)
    check(pane.value("#{cursor_flag}") == "1", "%s: the cursor is hidden while stopped" % what)


class JobControl(cases.Case):
    tools = ("tmux", "stty", "bash")

    def test_stopped_at_an_interactive_shell_then_fg(self):
        """kill -TSTP at an interactive shell: its prompt, then fg: the page"""
        # An interactive bash: the stop gives the user the prompt on the user's screen,
        # fg brings the page back, a key ends the run.
        with Tmux() as pane:
            shell = ("env -u TMUX -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C.UTF-8 "
                     "TERM=tmux-256color PS1='ready$ ' bash --norc --noprofile -i")
            pane.tmux("new-session", "-d", "-x", "80", "-y", "25", "-s", "t", shell)
            wait_until(lambda: any(row.startswith("ready$") for row in pane.capture()),
                       "the shell's prompt")
            pane.send("-l", "sh -c 'echo $$ > %s; exec %s'" % (
                pane.path("pid"), shlex.quote(program.ZANT)))
            pane.send("Enter")
            wait_until(lambda: page_shown(pane), "the page")
            pid = int(pane.wait_for_file("pid"))
            os.kill(pid, signal.SIGTSTP)
            given_back_while_stopped(pane, pid, "kill -TSTP at a shell")
            wait_until(lambda: [row for row in pane.capture() if row][-1] == "ready$",
                       "the prompt on the user's screen, last")
            check(any("Stopped" in row for row in pane.capture()), "the shell says nothing "
                  "of the stop: %r" % pane.capture())
            pane.send("-l", "fg")
            pane.send("Enter")
            wait_until(lambda: page_shown(pane), "the page drawn again after fg")
            # Raw again: the key ends the run without an Enter.
            pane.send("x")
            wait_until(lambda: [row for row in pane.capture() if row][-1] == "ready$",
                       "the prompt after the run")
            pane.send("-l", "echo status=$?")
            pane.send("Enter")
            wait_until(lambda: "status=0" in pane.capture(), "the run's status, 0")
            check(pane.value("#{alternate_on}") == "0", "the alternate screen is still on")
            check(pane.value("#{cursor_flag}") == "1", "the cursor is hidden")


if __name__ == "__main__":
    cases.main()
