"""The user's terminal is given back as it was (tmux): the run happens on the alternate
screen from its first clear, every end leaves it, the console text that must stay
readable is written again on the user's screen, and keys typed ahead that the program did
not take stay for the shell.

A wrong host fails here when the numbers printed before the run are gone after it
(a key, redirected output, a report and its key prompt, a signal at that prompt), when
the report of a display without the graphics mode does not stand where the PC put it
(row 2, the prompt on row 4) or is lost after the run, when a run with no terminal at all
touches the terminal, or when the keys typed after the first are thrown away.
"""

import os
import re
import shlex
import signal

from support import cases, faults, page, program
from support.cases import check
from support.pane import Pane
from support.waiting import wait_until

NUMBERS = ["1", "2", "3", "4", "5"]
REPORT = re.compile(r"Illegal function call in module ZANT     at address [0-9A-F]{4}:[0-9A-F]{4}")
KEY_PROMPT = "Hit any key to return to system"
NO87_TEXT = "the software arithmetic, by request"
ZANT = shlex.quote(program.ZANT)


def started(start=lambda pane: {}):
    """A pane that printed the numbers before zant started, for a `with` block;
    `start(pane)` gives the rest of the pane's start."""
    pane = Pane()
    return pane.start(before_program="clear; seq 1 5", **start(pane))


def page_txt_holds_the_texts(pane):
    with open(pane.path("page.txt"), "rb") as texts:
        check(texts.read().startswith(page.PROMPT.encode() + b"\r\n"), "page.txt lacks the texts")


def numbers_stand(pane, what):
    rows = pane.rows()
    check(rows[:5] == NUMBERS, "%s: the user's screen reads %r" % (what, rows[:7]))


class GivenBack(cases.Case):
    tools = ("tmux",)

    def test_a_key_gives_the_screen_back(self):
        """a key gives the user's screen back as it was"""
        with started() as pane:
            pane.wait_for_page()
            pane.send("x")
            check(pane.status() == 0, "exit status %d" % pane.status())
            pane.check_given_back("a key")
            numbers_stand(pane, "after a key")

    def test_redirected_output_leaves_the_screen_alone(self):
        """zant </dev/null >page.txt leaves the screen as it was"""
        with started(lambda pane: {
                "program_input": "< /dev/null > %s" % shlex.quote(pane.path("page.txt"))}) as pane:
            check(pane.status() == 0, "exit status %d" % pane.status())
            pane.check_given_back("redirected")
            numbers_stand(pane, "after zant </dev/null >page.txt")
            page_txt_holds_the_texts(pane)

    def test_no_graphics_mode_reports_on_the_runs_screen(self):
        """none: the report on row 2 of the run's screen, then on the user's"""
        # During the run: a blank screen with the report on row 2 and the key prompt on
        # row 4, as on the PC. After the key: the user's screen, and the report on it
        # again.
        with started(lambda pane: {"environment": ["ZANT_DISPLAY=none"]}) as pane:
            wait_until(lambda: pane.rows()[3] == KEY_PROMPT, "the key prompt on row 4")
            rows = pane.rows()
            check(pane.value("#{alternate_on}") == "1", "the report is not on the run's screen")
            check(rows[0] == "" and rows[2] == "", "rows 1 and 3 read %r, %r" % (rows[0], rows[2]))
            check(REPORT.fullmatch(rows[1]) is not None, "row 2 reads %r" % rows[1])
            # The prompt throws away what is typed during its short pause: the key goes
            # once the program waits for it.
            pane.check_waiting_after_the_keys("the key prompt")
            pane.send("x")
            check(pane.status() == 1, "exit status %d" % pane.status())
            pane.check_given_back("none")
            numbers_stand(pane, "after the report")
            check(any(REPORT.fullmatch(row) for row in pane.rows()[5:]),
                  "the report is not on the user's screen: %r" % pane.rows()[:10])

    def test_a_signal_at_the_key_prompt_keeps_the_report(self):
        """SIGTERM at the key prompt: the screen back, the report on it"""
        with started(lambda pane: {"environment": ["ZANT_DISPLAY=none"]}) as pane:
            wait_until(lambda: pane.rows()[3] == KEY_PROMPT, "the key prompt")
            pane.check_waiting_after_the_keys("the key prompt")
            os.kill(pane.pid(), signal.SIGTERM)
            check(pane.status() == 128 + signal.SIGTERM, "exit status %d" % pane.status())
            pane.check_given_back("SIGTERM at the key prompt")
            numbers_stand(pane, "after SIGTERM")
            check(any(REPORT.fullmatch(row) for row in pane.rows()[5:]),
                  "the report is not on the user's screen: %r" % pane.rows()[:10])

    def test_keys_typed_after_the_first_stay_for_the_shell(self):
        """keys typed after the first stay for the shell"""
        with started() as pane:
            pane.wait_for_page()
            pane.send("-l", "x y z")
            check(pane.status() == 0, "exit status %d" % pane.status())
            pane.check_given_back("x y z")
            check(pane.file("leftover") == "4", "%s bytes left for the shell, not ' y z'" %
                  pane.file("leftover"))

    def test_keys_typed_during_the_query_stay_for_the_shell(self):
        """keys typed during the terminal's query stay for the shell"""
        # Outside tmux's view of itself (no $TMUX, an xterm type), zant asks the terminal
        # (tmux answers DA1) and reads the keys typed before the answer: "a" ends the
        # page, "b" is the shell's, as a key typed after the page is up would be.
        cases.skip_unless_programs_may_type_into_their_terminal()
        with started(lambda pane: {
                "command": "while [ ! -e %s ]; do sleep 0.01; done; exec %s" % (
                    shlex.quote(pane.path("typed")), ZANT),
                "environment": ["-u", "TMUX", "TERM=xterm-256color"]}) as pane:
            pane.send("-l", "ab")
            open(pane.path("typed"), "w").close()
            check(pane.status() == 0, "exit status %d" % pane.status())
            pane.check_given_back("ab during the query")
            check(pane.file("leftover") == "1", "%s bytes left for the shell, not 'b'" %
                  pane.file("leftover"))

    def test_the_no87_line_stands_once_after_the_run(self):
        """NO87: its line stands once on the user's screen after the run"""
        # The NO87 text goes out before the page, on the run's screen or before it:
        # either way the user's screen shows it once after the run, neither lost nor
        # doubled.
        with started(lambda pane: {"environment": ["NO87=%s" % shlex.quote(NO87_TEXT)]}) as pane:
            pane.wait_for_page()
            pane.send("x")
            check(pane.status() == 0, "exit status %d" % pane.status())
            pane.check_given_back("NO87")
            numbers_stand(pane, "after a run with NO87")
            rows = pane.rows()
            shown = [row for row in rows if NO87_TEXT in row]
            check(len(shown) == 1, "the NO87 line stands %d times on the user's screen: %r"
                  % (len(shown), rows[:10]))

    def test_no_terminal_at_all_touches_none(self):
        """no terminal at all: the texts, status 0, the terminal untouched"""
        # setsid: no controlling terminal, so no display at all: the texts go to the
        # file, the status is 0 and the terminal the pane shows is left alone.
        with started(lambda pane: {"command": "exec setsid -w %s < /dev/null > %s" % (
                ZANT, shlex.quote(pane.path("page.txt")))}) as pane:
            check(pane.status() == 0, "exit status %d" % pane.status())
            pane.check_given_back("setsid")
            numbers_stand(pane, "after setsid zant")
            page_txt_holds_the_texts(pane)


if __name__ == "__main__":
    cases.main(heading=faults.seed_line())
