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
import time

from support import faults as f
from support import terminal as t

f.require("tmux")

NUMBERS = ["1", "2", "3", "4", "5"]
REPORT = re.compile(r"Illegal function call in module ZANT     at address [0-9A-F]{4}:[0-9A-F]{4}")
KEY_PROMPT = "Hit any key to return to system"
NO87_TEXT = "the software arithmetic, by request"


def with_pane(body, start=lambda pane: {}):
    """Runs `body` on a pane that printed the numbers before zant started; `start(pane)`
    gives the rest of the pane's start."""
    pane = f.Pane()
    try:
        pane.start(before_program="clear; seq 1 5", **start(pane))
        body(pane)
    finally:
        pane.close()


def page_txt_holds_the_texts(pane):
    with open(pane.path("page.txt"), "rb") as page:
        f.check(page.read().startswith(f.PROMPT + b"\r\n"), "page.txt lacks the texts")


def numbers_stand(pane, what):
    rows = pane.rows()
    f.check(rows[:5] == NUMBERS, "%s: the user's screen reads %r" % (what, rows[:7]))


def a_key_gives_the_screen_back():
    def body(pane):
        pane.wait_for_page()
        pane.send("x")
        f.check(pane.status() == 0, "exit status %d" % pane.status())
        pane.check_given_back("a key")
        numbers_stand(pane, "after a key")

    with_pane(body)


def redirected_output_leaves_the_screen_alone():
    def body(pane):
        f.check(pane.status() == 0, "exit status %d" % pane.status())
        pane.check_given_back("redirected")
        numbers_stand(pane, "after zant </dev/null >page.txt")
        page_txt_holds_the_texts(pane)

    with_pane(body, lambda pane: {
        "program_input": "< /dev/null > %s" % shlex.quote(pane.path("page.txt"))})


def no_graphics_mode_reports_on_the_runs_screen():
    # During the run: a blank screen with the report on row 2 and the key prompt on
    # row 4, as on the PC. After the key: the user's screen, and the report on it again.
    def body(pane):
        f.wait_until(lambda: pane.rows()[3] == KEY_PROMPT, "the key prompt on row 4")
        rows = pane.rows()
        f.check(pane.value("#{alternate_on}") == "1", "the report is not on the run's screen")
        f.check(rows[0] == "" and rows[2] == "", "rows 1 and 3 read %r, %r" % (rows[0], rows[2]))
        f.check(REPORT.fullmatch(rows[1]) is not None, "row 2 reads %r" % rows[1])
        f.wait_until(lambda: pane.send("x") or os.path.exists(pane.path("status")),
                     "a key to end the key prompt", interval_s=0.2)
        f.check(pane.status() == 1, "exit status %d" % pane.status())
        pane.check_given_back("none")
        numbers_stand(pane, "after the report")
        f.check(any(REPORT.fullmatch(row) for row in pane.rows()[5:]),
                "the report is not on the user's screen: %r" % pane.rows()[:10])

    with_pane(body, lambda pane: {"environment": ["ZANT_DISPLAY=none"]})


def a_signal_at_the_key_prompt_keeps_the_report():
    def body(pane):
        f.wait_until(lambda: pane.rows()[3] == KEY_PROMPT, "the key prompt")
        time.sleep(0.2)
        os.kill(pane.pid(), signal.SIGTERM)
        f.check(pane.status() == 128 + signal.SIGTERM, "exit status %d" % pane.status())
        pane.check_given_back("SIGTERM at the key prompt")
        numbers_stand(pane, "after SIGTERM")
        f.check(any(REPORT.fullmatch(row) for row in pane.rows()[5:]),
                "the report is not on the user's screen: %r" % pane.rows()[:10])

    with_pane(body, lambda pane: {"environment": ["ZANT_DISPLAY=none"]})


def keys_typed_after_the_first_stay_for_the_shell():
    def body(pane):
        pane.wait_for_page()
        pane.send("-l", "x y z")
        f.check(pane.status() == 0, "exit status %d" % pane.status())
        pane.check_given_back("x y z")
        f.check(pane.file("leftover") == "4", "%s bytes left for the shell, not ' y z'" %
                pane.file("leftover"))

    with_pane(body)


def keys_typed_during_the_question_stay_for_the_shell():
    # Outside tmux's view of itself (no $TMUX, an xterm type), zant asks the terminal
    # (tmux answers DA1) and reads the keys typed before the answer: "a" ends the page,
    # "b" is the shell's, as a key typed after the page is up would be.
    t.skip_unless_programs_may_type_into_their_terminal()

    def body(pane):
        pane.send("-l", "ab")
        open(pane.path("typed"), "w").close()
        f.check(pane.status() == 0, "exit status %d" % pane.status())
        pane.check_given_back("ab during the question")
        f.check(pane.file("leftover") == "1", "%s bytes left for the shell, not 'b'" %
                pane.file("leftover"))

    with_pane(body, lambda pane: {
        "command": "while [ ! -e %s ]; do sleep 0.01; done; exec %s" % (
            shlex.quote(pane.path("typed")), shlex.quote(f.ZANT)),
        "environment": ["-u", "TMUX", "TERM=xterm-256color"]})


def the_no87_line_stands_once_after_the_run():
    # The NO87 text goes out before the page, on the run's screen or before it: either
    # way the user's screen shows it once after the run, neither lost nor doubled.
    def body(pane):
        pane.wait_for_page()
        pane.send("x")
        f.check(pane.status() == 0, "exit status %d" % pane.status())
        pane.check_given_back("NO87")
        numbers_stand(pane, "after a run with NO87")
        rows = pane.rows()
        shown = [row for row in rows if NO87_TEXT in row]
        f.check(len(shown) == 1, "the NO87 line stands %d times on the user's screen: %r"
                % (len(shown), rows[:10]))

    with_pane(body, lambda pane: {"environment": ["NO87=%s" % shlex.quote(NO87_TEXT)]})


def no_terminal_at_all_touches_none():
    # setsid: no controlling terminal, so no display at all: the texts go to the file,
    # the status is 0 and the terminal the pane shows is left alone.
    def body(pane):
        f.check(pane.status() == 0, "exit status %d" % pane.status())
        pane.check_given_back("setsid")
        numbers_stand(pane, "after setsid zant")
        page_txt_holds_the_texts(pane)

    with_pane(body, lambda pane: {
        "command": "exec setsid -w %s < /dev/null > %s" % (
            shlex.quote(f.ZANT), shlex.quote(pane.path("page.txt")))})


f.run_cases(heading=f.seed_line(), cases=[
    ("a key gives the user's screen back as it was", a_key_gives_the_screen_back),
    ("zant </dev/null >page.txt leaves the screen as it was",
     redirected_output_leaves_the_screen_alone),
    ("none: the report on row 2 of the run's screen, then on the user's",
     no_graphics_mode_reports_on_the_runs_screen),
    ("SIGTERM at the key prompt: the screen back, the report on it",
     a_signal_at_the_key_prompt_keeps_the_report),
    ("keys typed after the first stay for the shell", keys_typed_after_the_first_stay_for_the_shell),
    ("keys typed during the terminal's question stay for the shell",
     keys_typed_during_the_question_stay_for_the_shell),
    ("NO87: its line stands once on the user's screen after the run",
     the_no87_line_stands_once_after_the_run),
    ("no terminal at all: the texts, status 0, the terminal untouched",
     no_terminal_at_all_touches_none),
])
