"""Faults met in a real terminal (tmux): floods of keys, odd terminal types and sizes,
resizes, signals at any moment and a terminal that hangs up.

A wrong program here ends on a key the keyboard rules drop, swallows the keys typed
ahead that it did not take (they belong to the shell after it), draws past a small terminal or stops redrawing after a resize, or
leaves the terminal raw, on the alternate screen or without a cursor when a signal comes
at a bad moment, or lives on after its terminal is gone.
"""

import os
import signal
import sys
import time

from support import faults as f

f.require("tmux")


def with_pane(body, width=80, height=25, **start):
    pane = f.Pane(width, height)
    try:
        pane.start(**start)
        body(pane)
    finally:
        pane.close()


def ten_thousand_keys_typed_before_the_page():
    # The keys wait in the terminal while a shell command runs before the program; the
    # first ends the wait at once and the rest, as many as the terminal held, stay there
    # for the shell.
    def body(pane):
        pane.send("-l", "k" * 10000)
        f.check(pane.status() == 0, "exit status %d" % pane.status())
        pane.check_given_back("after the keys")
        leftover = int(pane.file("leftover"))
        f.check(leftover >= 1000, "only %d bytes of type-ahead left for the shell" % leftover)

    with_pane(body, before_program="sleep 2")


def ten_thousand_dropped_keys_do_not_end_the_wait():
    # Ctrl+Up, Ctrl+Down, Alt+Enter and Alt+Backspace give keystrokes that the keyboard
    # rules drop: none of them ends the wait; the key after them does.
    def body(pane):
        pane.wait_for_page()
        keys = ["C-Up", "C-Down", "M-Enter", "M-BSpace"] * 2500
        for start in range(0, len(keys), 500):
            pane.send(*keys[start:start + 500])
        time.sleep(1.0)
        f.check(not os.path.exists(pane.path("status")), "a dropped key ended the wait")
        f.check(pane.rows()[0] == f.HEADER, "the page is gone: %r" % pane.rows()[0])
        pane.send("x")
        f.check(pane.status() == 0, "exit status %d" % pane.status())
        pane.check_given_back("after the flood")

    with_pane(body)


def terminals_that_cannot_show_the_page():
    # auto takes no terminal that is dumb or unnamed: the display is one without the
    # graphics mode, so the report and the key prompt follow, and a key ends the run.
    # Asked for by name, the terminal display refuses such a terminal in one line. A type
    # the terminal database does not know is drawn as an xterm, and said so afterwards.
    cases = [
        (["TERM=dumb"], 1, "Illegal function call in module ZANT"),
        (["-u", "TERM"], 1, "Illegal function call in module ZANT"),
        (["TERM=no-such-terminal"], 0, f.HEADER),
        (["TERM=dumb", "ZANT_DISPLAY=terminal"], 2, "zant: cannot draw"),
        (["-u", "TERM", "ZANT_DISPLAY=terminal"], 2, "zant: cannot draw"),
    ]
    for environment, status, text in cases:
        what = " ".join(environment)

        def body(pane):
            f.wait_until(lambda: any(text in row for row in pane.rows()), "%r" % text)
            if status == 0:
                pane.send("x")
                f.wait_until(lambda: any("zant: the terminal type 'no-such-terminal' is not in"
                                         in row for row in pane.rows()),
                             "the note about the stand-in description")
            if status == 1:
                f.wait_until(lambda: any("Hit any key to return to system" in row
                                         for row in pane.rows()), "the key prompt")
                # The prompt flushes what is typed during its short pause: press until
                # a key is taken.
                f.wait_until(lambda: pane.send("x") or os.path.exists(pane.path("status")),
                             "a key to end the key prompt", interval_s=0.2)
            f.check(pane.status() == status, "%s: exit status %d" % (what, pane.status()))
            pane.check_given_back(what)

        with_pane(body, environment=environment)


def padded_and_hostile_terminal_types():
    # vt100's strings carry padding ("$<5>"), which is for the terminal to wait and never
    # text; a TERM from outside with control characters is shown with them visible in
    # the note after the run, and sets no title.
    def padded(pane):
        f.wait_until(lambda: pane.rows()[0] == f.HEADER, "the page as a vt100")
        f.check(not any("$<" in row for row in pane.rows()), "padding on the page: %r" %
                [row for row in pane.rows() if "$<" in row])
        pane.send("x")
        f.check(pane.status() == 0, "vt100: exit status %d" % pane.status())
        pane.check_given_back("vt100")
        f.check(not any("$<" in row for row in pane.rows()), "padding after the run: %r" %
                [row for row in pane.rows() if row])

    with_pane(padded, environment=["TERM=vt100"])

    def hostile(pane):
        pane.wait_for_page()
        pane.send("x")
        f.check(pane.status() == 0, "exit status %d" % pane.status())
        pane.check_given_back("a hostile TERM")
        f.wait_until(lambda: any("'x^[]0;PWNED^G' is not in" in row for row in pane.rows()),
                     "the note with the type made visible")
        f.check("PWNED" not in pane.value("#{pane_title}"), "the note set the title to %r" %
                pane.value("#{pane_title}"))

    with_pane(hostile, environment=["TERM=\"$(printf 'x\\033]0;PWNED\\007')\""])


def a_small_terminal_clips_the_page():
    def body(pane):
        f.wait_until(lambda: pane.rows()[0] == f.HEADER[:20].rstrip(), "the clipped header")
        f.check(pane.rows()[1] == f.FRAME_TOP[:20], "row 2 reads %r" % pane.rows()[1])
        pane.send("x")
        f.check(pane.status() == 0, "exit status %d" % pane.status())
        pane.check_given_back("20 x 10")

    with_pane(body, width=20, height=10)


def resizes_while_waiting():
    def body(pane):
        pane.wait_for_page()
        for width, height in [(20, 10), (1, 1), (200, 60), (79, 24), (120, 40), (80, 25)]:
            pane.resize(width, height)
            time.sleep(0.05)
        f.wait_until(lambda: pane.rows()[0] == f.HEADER and pane.rows()[1] == f.FRAME_TOP and
                     pane.rows()[24].startswith(f.PROMPT.decode()), "the page redrawn")
        f.check(not os.path.exists(pane.path("status")), "a resize ended the run")
        pane.send("x")
        f.check(pane.status() == 0, "exit status %d" % pane.status())
        pane.check_given_back("after the resizes")

    with_pane(body)


def signals_at_random_moments():
    # From the program's start (the terminal being taken, the page being drawn) to the
    # wait: the run ends by the signal and the terminal is given back.
    for name in f.FATAL_SIGNALS:
        number = getattr(signal, name)
        for delay_s in [0.0] + [f.rng.uniform(0, 0.08) for _ in range(3)]:
            what = "%s after %.1f ms" % (name, delay_s * 1000)

            def body(pane):
                pid = pane.pid()
                time.sleep(delay_s)
                os.kill(pid, number)
                f.check(pane.status() == 128 + number, "%s: exit status %d" % (
                    what, pane.status()))
                pane.check_given_back(what)

            # ulimit -c 0: SIGQUIT must leave no core file behind.
            with_pane(body, command="ulimit -c 0; exec %s" % f.shlex.quote(f.ZANT))


def signals_at_the_key_prompt():
    # The report's key prompt holds the terminal raw too: a signal there gives it back.
    for name in f.FATAL_SIGNALS:
        number = getattr(signal, name)

        def body(pane):
            f.wait_until(lambda: any("Hit any key to return to system" in row
                                     for row in pane.rows()), "the key prompt")
            time.sleep(0.2)
            os.kill(pane.pid(), number)
            f.check(pane.status() == 128 + number, "%s: exit status %d" % (name, pane.status()))
            pane.check_given_back("%s at the key prompt" % name)

        with_pane(body, environment=["TERM=dumb"],
                  command="ulimit -c 0; exec %s" % f.shlex.quote(f.ZANT))


def a_terminal_that_hangs_up():
    # Closing the terminal under the waiting program sends it SIGHUP: it must go, not
    # live on without a terminal.
    def body(pane):
        pane.wait_for_page()
        pid = pane.pid()
        pane.tmux("kill-server", check=False)
        def gone():
            try:
                with open("/proc/%d/stat" % pid) as stat:
                    return stat.read().rsplit(")", 1)[-1].split()[0] == "Z"
            except FileNotFoundError:
                return True

        f.wait_until(gone, "the program to end after the hang-up")

    with_pane(body)


def an_empty_fifo_in_a_terminal_until_a_signal():
    # Keys come from the FIFO, the page goes to the terminal; the wait blocks on the
    # FIFO, and SIGTERM still gives the terminal back.
    def body(pane):
        pane.wait_for_page()
        time.sleep(0.3)
        f.check(not os.path.exists(pane.path("status")), "the run ended on an empty FIFO")
        os.kill(pane.pid(), signal.SIGTERM)
        f.check(pane.status() == 128 + signal.SIGTERM, "exit status %d" % pane.status())
        pane.check_given_back("SIGTERM on the FIFO wait")

    pane = f.Pane()
    fifo = pane.path("keys")
    os.mkfifo(fifo)
    try:
        # The shell holds a writer open in the background so that reads wait.
        pane.start(before_program="sleep 600 > %s & writer=$!" % fifo,
                   program_input="< %s" % fifo)
        body(pane)
    finally:
        pane.close()


def closed_standard_handles_in_a_terminal():
    # A closed standard handle is redirected, whatever the program opens later: reading a
    # closed input or writing a closed output fails and is reported (Device I/O error,
    # status 1) as it is without a terminal. The terminal that the host opens must not
    # take the free descriptor and pass for the console.
    for redirection in ("<&-", ">&-"):
        def body(pane):
            f.check(pane.status() == 1, "%s: exit status %d" % (redirection, pane.status()))
            pane.check_given_back(redirection)

        with_pane(body, program_input=redirection)


def a_report_while_the_page_is_shown_stays_readable():
    # The keys come from a directory: the first read fails after the page is drawn. The
    # report must still be readable once the terminal is given back.
    def body(pane):
        f.check(pane.status() == 1, "exit status %d" % pane.status())
        pane.check_given_back("a failing read")
        f.check(any("Device I/O error in module ZANT" in row for row in pane.rows()),
                "no report on the screen: %r" % [row for row in pane.rows() if row])

    with_pane(body, program_input="< /")


def a_report_about_failing_output_stays_readable():
    # The texts go to a full disk or a pipe nobody reads while the page takes the
    # terminal: the one-line report goes to standard error, on the run's screen, and must
    # be on the user's screen once the run is over.
    # `zant | true` with the reader surely gone first: a pipe whose read end is closed
    # before the program starts.
    closed_pipe = ("%s -c 'import os, sys; r, w = os.pipe(); os.close(r); os.dup2(w, 1); "
                   "os.execv(sys.argv[1], sys.argv[1:])' %s" % (
                       f.shlex.quote(sys.executable), f.shlex.quote(f.ZANT)))
    plain = f.shlex.quote(f.ZANT)
    cases = [
        ("zant > /dev/full", plain + " > /dev/full", "Device fault"),
        ("zant < /dev/null > /dev/full", plain + " < /dev/null > /dev/full", "Device fault"),
        ("zant | true", closed_pipe, "Device I/O error"),
        ("zant < /dev/null | true", closed_pipe + " < /dev/null", "Device I/O error"),
    ]
    for what, command, message in cases:
        def body(pane):
            f.check(pane.status() == 1, "%s: exit status %d" % (what, pane.status()))
            pane.check_given_back(what)
            rows = [row for row in pane.rows() if row]
            f.check(any(message + " in module ZANT" in row for row in rows),
                    "%s: no report on the user's screen: %r" % (what, rows))

        with_pane(body, command=command)


def a_resize_while_waiting_on_redirected_input_redraws():
    def body(pane):
        pane.wait_for_page()
        for width, height in [(20, 10), (80, 25)]:
            pane.resize(width, height)
            time.sleep(0.1)
        f.wait_until(lambda: pane.rows()[0] == f.HEADER and pane.rows()[1] == f.FRAME_TOP,
                     "the page redrawn", timeout_s=3)
        os.kill(pane.pid(), signal.SIGTERM)
        f.check(pane.status() == 128 + signal.SIGTERM, "exit status %d" % pane.status())
        pane.check_given_back("SIGTERM")

    pane = f.Pane()
    os.mkfifo(pane.path("keys"))
    try:
        pane.start(before_program="sleep 600 > %s & writer=$!" % pane.path("keys"),
                   program_input="< %s" % pane.path("keys"))
        body(pane)
    finally:
        pane.close()


# Faults found in the host that are not mended yet; run with ZANT_FAULTS_KNOWN=1 to
# check them, as they are expected to fail until they are.
KNOWN_FAULTS = [
    ("a resize while waiting on redirected input redraws the page",
     a_resize_while_waiting_on_redirected_input_redraws),
]

CASES = [
    ("standard input or output closed in a terminal: Device I/O error, status 1",
     closed_standard_handles_in_a_terminal),
    ("a report written while the page is shown stays readable",
     a_report_while_the_page_is_shown_stays_readable),
    ("a report about failing output (a full disk, a closed pipe) stays readable",
     a_report_about_failing_output_stays_readable),
    ("10 000 keys typed before the page: the first ends the run, the rest stay",
     ten_thousand_keys_typed_before_the_page),
    ("10 000 dropped keys do not end the wait", ten_thousand_dropped_keys_do_not_end_the_wait),
    ("TERM dumb, unset or unknown", terminals_that_cannot_show_the_page),
    ("TERM vt100 (padded strings) and one with control characters",
     padded_and_hostile_terminal_types),
    ("a 20 x 10 terminal clips the page", a_small_terminal_clips_the_page),
    ("resizes while waiting redraw the page", resizes_while_waiting),
    ("SIGTERM, SIGHUP, SIGINT, SIGQUIT at random moments give the terminal back",
     signals_at_random_moments),
    ("SIGTERM, SIGHUP, SIGINT, SIGQUIT at the key prompt give the terminal back",
     signals_at_the_key_prompt),
    ("a terminal that hangs up ends the program", a_terminal_that_hangs_up),
    ("an empty FIFO as input in a terminal, then SIGTERM",
     an_empty_fifo_in_a_terminal_until_a_signal),
]

if os.environ.get("ZANT_FAULTS_KNOWN") == "1":
    CASES += KNOWN_FAULTS
else:
    for name, _ in KNOWN_FAULTS:
        print("known fault, not checked: %s" % name)
f.run_cases(CASES, heading=f.seed_line())
