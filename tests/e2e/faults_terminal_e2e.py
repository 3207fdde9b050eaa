"""Faults met in a real terminal (tmux): floods of keys, odd terminal types and sizes,
resizes, signals at any moment and a terminal that hangs up.

A wrong program here ends on a key the keyboard rules drop, swallows the keys typed
ahead that it did not take (they belong to the shell after it), draws past a small
terminal or stops redrawing after a resize, or leaves the terminal raw, on the alternate
screen or without a cursor when a signal comes at a bad moment, or lives on after its
terminal is gone.
"""

import os
import shlex
import signal
import sys
import time
import unittest

from support import cases, faults, page, processes, program
from support.cases import check
from support.pane import Pane
from support.waiting import wait_until

ZANT = shlex.quote(program.ZANT)
KEY_PROMPT = "Hit any key to return to system"
# The program started so that SIGQUIT leaves no core file behind.
NO_CORE_FILE = "ulimit -c 0; exec "


def on_a_fifo(pane):
    """Starts the pane with the keys coming from an empty FIFO that the shell holds open
    in the background, so that reads wait."""
    os.mkfifo(pane.path("keys"))
    return pane.start(before_program="sleep 600 > %s & writer=$!" % pane.path("keys"),
                      program_input="< %s" % pane.path("keys"))


class TerminalFaults(cases.Case):
    tools = ("tmux",)

    def test_closed_standard_handles_in_a_terminal(self):
        """standard input or output closed in a terminal: Device I/O error, status 1"""
        # A closed standard handle is redirected, whatever the program opens later:
        # reading a closed input or writing a closed output fails and is reported (Device
        # I/O error, status 1) as it is without a terminal. The terminal that the host
        # opens must not take the free descriptor and pass for the console.
        for redirection in ("<&-", ">&-"):
            with self.subTest(redirection), Pane().start(program_input=redirection) as pane:
                check(pane.status() == 1, "%s: exit status %d" % (redirection, pane.status()))
                pane.check_given_back(redirection)

    def test_a_report_while_the_page_is_shown_stays_readable(self):
        """a report written while the page is shown stays readable"""
        # The keys come from a directory: the first read fails after the page is drawn.
        # The report must still be readable once the terminal is given back.
        with Pane().start(program_input="< /") as pane:
            check(pane.status() == 1, "exit status %d" % pane.status())
            pane.check_given_back("a failing read")
            check(any("Device I/O error in module ZANT" in row for row in pane.rows()),
                  "no report on the screen: %r" % [row for row in pane.rows() if row])

    def test_a_report_about_failing_output_stays_readable(self):
        """a report about failing output (a full disk, a closed pipe) stays readable"""
        # The texts go to a full disk or a pipe nobody reads while the page takes the
        # terminal: the one-line report goes to standard error, on the run's screen, and
        # must be on the user's screen once the run is over.
        # `zant | true` with the reader surely gone first: a pipe whose read end is
        # closed before the program starts.
        closed_pipe = ("%s -c 'import os, sys; r, w = os.pipe(); os.close(r); os.dup2(w, 1); "
                       "os.execv(sys.argv[1], sys.argv[1:])' %s" % (
                           shlex.quote(sys.executable), ZANT))
        table = [
            ("zant > /dev/full", ZANT + " > /dev/full", "Device fault"),
            ("zant < /dev/null > /dev/full", ZANT + " < /dev/null > /dev/full", "Device fault"),
            ("zant | true", closed_pipe, "Device I/O error"),
            ("zant < /dev/null | true", closed_pipe + " < /dev/null", "Device I/O error"),
        ]
        for what, command, message in table:
            with self.subTest(what), Pane().start(command=command) as pane:
                check(pane.status() == 1, "%s: exit status %d" % (what, pane.status()))
                pane.check_given_back(what)
                rows = [row for row in pane.rows() if row]
                check(any(message + " in module ZANT" in row for row in rows),
                      "%s: no report on the user's screen: %r" % (what, rows))

    def test_ten_thousand_keys_typed_before_the_page(self):
        """10 000 keys typed before the page: the first ends the run, the rest stay"""
        # The keys wait in the terminal while a shell command runs before the program;
        # the first ends the wait at once and the rest, as many as the terminal held,
        # stay there for the shell. The program starts once the keys are all typed.
        with Pane() as pane:
            pane.start(before_program="while [ ! -e %s ]; do sleep 0.01; done" % shlex.quote(
                pane.path("typed")))
            pane.send("-l", "k" * 10000)
            open(pane.path("typed"), "w").close()
            check(pane.status() == 0, "exit status %d" % pane.status())
            pane.check_given_back("after the keys")
            leftover = int(pane.file("leftover"))
            check(leftover >= 1000, "only %d bytes of type-ahead left for the shell" % leftover)

    def test_ten_thousand_dropped_keys_do_not_end_the_wait(self):
        """10 000 dropped keys do not end the wait"""
        # Ctrl+Up, Ctrl+Down, Alt+Enter and Alt+Backspace give keystrokes that the
        # keyboard rules drop: none of them ends the wait; the key after them does. Each
        # batch is taken whole, the program waiting again, before the next is typed, and
        # the key after them all must be the one that ends the run, leaving nothing for
        # the shell.
        with Pane().start() as pane:
            pane.wait_for_page()
            keys = ["C-Up", "C-Down", "M-Enter", "M-BSpace"] * 2500
            for start in range(0, len(keys), 500):
                pane.send(*keys[start:start + 500])
                pane.check_waiting_after_the_keys("a dropped key")
            check(pane.rows()[0] == page.HEADER, "the page is gone: %r" % pane.rows()[0])
            pane.send("x")
            check(pane.status() == 0, "exit status %d" % pane.status())
            check(pane.file("leftover") == "0", "%s bytes were left for the shell: a dropped "
                  "key ended the wait" % pane.file("leftover"))
            pane.check_given_back("after the flood")

    def test_terminals_that_cannot_show_the_page(self):
        """TERM dumb, unset or unknown"""
        # auto takes no terminal that is dumb or unnamed: the display is one without the
        # graphics mode, so the report and the key prompt follow, and a key ends the run.
        # Asked for by name, the terminal display refuses such a terminal in one line. A
        # type the terminal database does not know is drawn as an xterm, and said so
        # afterwards.
        table = [
            (["TERM=dumb"], 1, "Illegal function call in module ZANT"),
            (["-u", "TERM"], 1, "Illegal function call in module ZANT"),
            (["TERM=no-such-terminal"], 0, page.HEADER),
            (["TERM=dumb", "ZANT_DISPLAY=terminal"], 2, "zant: cannot draw"),
            (["-u", "TERM", "ZANT_DISPLAY=terminal"], 2, "zant: cannot draw"),
        ]
        for environment, status, text in table:
            what = " ".join(environment)
            with self.subTest(what), Pane().start(environment=environment) as pane:
                wait_until(lambda: any(text in row for row in pane.rows()), "%r" % text)
                if status == 0:
                    pane.send("x")
                    wait_until(lambda: any("zant: the terminal type 'no-such-terminal' is not in"
                                           in row for row in pane.rows()),
                               "the note about the stand-in description")
                if status == 1:
                    wait_until(lambda: any(KEY_PROMPT in row for row in pane.rows()),
                               "the key prompt")
                    # The prompt throws away what is typed during its short pause: the key
                    # goes once the program waits for it.
                    pane.check_waiting_after_the_keys("the key prompt")
                    pane.send("x")
                check(pane.status() == status, "%s: exit status %d" % (what, pane.status()))
                pane.check_given_back(what)

    def test_padded_and_hostile_terminal_types(self):
        """TERM vt100 (padded strings) and one with control characters"""
        # vt100's strings carry padding ("$<5>"), which is for the terminal to wait and
        # never text; a TERM from outside with control characters is shown with them
        # visible in the note after the run, and sets no title.
        with self.subTest("vt100"), Pane().start(environment=["TERM=vt100"]) as pane:
            wait_until(lambda: pane.rows()[0] == page.HEADER, "the page as a vt100")
            check(not any("$<" in row for row in pane.rows()), "padding on the page: %r" %
                  [row for row in pane.rows() if "$<" in row])
            pane.send("x")
            check(pane.status() == 0, "vt100: exit status %d" % pane.status())
            pane.check_given_back("vt100")
            check(not any("$<" in row for row in pane.rows()), "padding after the run: %r" %
                  [row for row in pane.rows() if row])

        hostile = ["TERM=\"$(printf 'x\\033]0;PWNED\\007')\""]
        with self.subTest("hostile"), Pane().start(environment=hostile) as pane:
            pane.wait_for_page()
            pane.send("x")
            check(pane.status() == 0, "exit status %d" % pane.status())
            pane.check_given_back("a hostile TERM")
            wait_until(lambda: any("'x^[]0;PWNED^G' is not in" in row for row in pane.rows()),
                       "the note with the type made visible")
            check("PWNED" not in pane.value("#{pane_title}"), "the note set the title to %r" %
                  pane.value("#{pane_title}"))

    def test_a_small_terminal_clips_the_page(self):
        """a 20 x 10 terminal clips the page"""
        with Pane(width=20, height=10).start() as pane:
            wait_until(lambda: pane.rows()[0] == page.HEADER[:20].rstrip(), "the clipped header")
            check(pane.rows()[1] == page.FRAME_TOP[:20], "row 2 reads %r" % pane.rows()[1])
            pane.send("x")
            check(pane.status() == 0, "exit status %d" % pane.status())
            pane.check_given_back("20 x 10")

    def test_resizes_while_waiting(self):
        """resizes while waiting redraw the page"""
        with Pane().start() as pane:
            pane.wait_for_page()
            for width, height in [(20, 10), (1, 1), (200, 60), (79, 24), (120, 40), (80, 25)]:
                pane.resize(width, height)
                # A storm of resizes, each a moment after the one before.
                time.sleep(0.05)
            wait_until(lambda: pane.rows()[0] == page.HEADER and
                       pane.rows()[1] == page.FRAME_TOP and
                       pane.rows()[24].startswith(page.PROMPT), "the page redrawn")
            check(not pane.ended(), "a resize ended the run")
            pane.send("x")
            check(pane.status() == 0, "exit status %d" % pane.status())
            pane.check_given_back("after the resizes")

    def test_signals_at_random_moments(self):
        """SIGTERM, SIGHUP, SIGINT, SIGQUIT at random moments give the terminal back"""
        # From the program's start (the terminal being taken, the page being drawn) to
        # the wait: the run ends by the signal and the terminal is given back.
        for name in faults.FATAL_SIGNALS:
            number = getattr(signal, name)
            for delay_s in [0.0] + [faults.rng.uniform(0, 0.08) for _ in range(3)]:
                what = "%s after %.1f ms" % (name, delay_s * 1000)
                with self.subTest(what), Pane().start(command=NO_CORE_FILE + ZANT) as pane:
                    pid = pane.pid()
                    # The moment of the signal is the point of the case: a random one.
                    time.sleep(delay_s)
                    os.kill(pid, number)
                    check(pane.status() == 128 + number, "%s: exit status %d" % (
                        what, pane.status()))
                    pane.check_given_back(what)

    def test_signals_at_the_key_prompt(self):
        """SIGTERM, SIGHUP, SIGINT, SIGQUIT at the key prompt give the terminal back"""
        # The report's key prompt holds the terminal raw too: a signal there gives it
        # back.
        for name in faults.FATAL_SIGNALS:
            number = getattr(signal, name)
            with self.subTest(name), Pane().start(environment=["TERM=dumb"],
                                                  command=NO_CORE_FILE + ZANT) as pane:
                wait_until(lambda: any(KEY_PROMPT in row for row in pane.rows()),
                           "the key prompt")
                pane.check_waiting_after_the_keys("the key prompt")
                os.kill(pane.pid(), number)
                check(pane.status() == 128 + number, "%s: exit status %d" % (name,
                                                                            pane.status()))
                pane.check_given_back("%s at the key prompt" % name)

    def test_a_terminal_that_hangs_up(self):
        """a terminal that hangs up ends the program"""
        # Closing the terminal under the waiting program sends it SIGHUP: it must go, not
        # live on without a terminal.
        with Pane().start() as pane:
            pane.wait_for_page()
            pid = pane.pid()
            pane.tmux("kill-server", check=False)
            wait_until(lambda: processes.has_ended(pid), "the program to end after the hang-up")

    def test_an_empty_fifo_in_a_terminal_until_a_signal(self):
        """an empty FIFO as input in a terminal, then SIGTERM"""
        # Keys come from the FIFO, the page goes to the terminal; the wait blocks on the
        # FIFO, and SIGTERM still gives the terminal back.
        with Pane() as pane:
            on_a_fifo(pane)
            pane.wait_for_page()
            wait_until(lambda: pane.ended() or processes.waiting_for_input(pane.pid()),
                       "the program to wait on the FIFO")
            check(not pane.ended(), "the run ended on an empty FIFO")
            os.kill(pane.pid(), signal.SIGTERM)
            check(pane.status() == 128 + signal.SIGTERM, "exit status %d" % pane.status())
            pane.check_given_back("SIGTERM on the FIFO wait")

    # A fault found in the host that is not mended yet: run with ZANT_FAULTS_KNOWN=1 to
    # check it, as it is expected to fail until it is.
    @unittest.skipUnless(os.environ.get("ZANT_FAULTS_KNOWN") == "1",
                         "a known fault, not mended yet (ZANT_FAULTS_KNOWN=1 checks it)")
    def test_a_resize_while_waiting_on_redirected_input_redraws(self):
        """a resize while waiting on redirected input redraws the page"""
        with Pane() as pane:
            on_a_fifo(pane)
            pane.wait_for_page()
            for width, height in [(20, 10), (80, 25)]:
                pane.resize(width, height)
                time.sleep(0.1)
            wait_until(lambda: pane.rows()[0] == page.HEADER and
                       pane.rows()[1] == page.FRAME_TOP, "the page redrawn", timeout_s=3)
            os.kill(pane.pid(), signal.SIGTERM)
            check(pane.status() == 128 + signal.SIGTERM, "exit status %d" % pane.status())
            pane.check_given_back("SIGTERM")


if __name__ == "__main__":
    cases.main(heading=faults.seed_line())
