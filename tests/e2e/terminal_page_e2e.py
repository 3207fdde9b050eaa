"""The page in a real terminal: tmux, 80 x 25, the date set with libfaketime.

Needs tmux and libfaketime; its cases are skipped without them. A wrong terminal
display fails here when a cell reads differently from the page (lines, crossings, the
prompt under the frame), when a terminal of 24 or 23 rows loses the prompt or a text,
when "Today" does not follow the date, when a key that the program drops ends the wait
or one that it keeps does not, when the page is not redrawn or is wrapped after a
resize, when a narrower terminal loses a text or a line (or, narrower than the page can
be, cuts it without a word), or when the run leaves the alternate screen on, the cursor
hidden or the terminal's settings changed.
"""

import shlex

from support import cases, faketime, page, program
from support.cases import check
from support.pane import Pane
from support.tmux import Tmux

ZANT = shlex.quote(program.ZANT)


def start_page(tmux, date, redirect=""):
    tmux.start("stty -g > %s; %s %s; echo $? > %s; stty -g > %s" % (
        tmux.path("before"), faketime.faked(date, ZANT), redirect, tmux.path("status"),
        tmux.path("after")))


def wait_for_page(tmux):
    tmux.wait_for(lambda: tmux.capture()[tmux.height - 1].startswith(page.PROMPT), "the page")


# The page's rows (from 0) that a lower terminal shows: every row with text, the frame's
# lines and the prompt; the empty rows of the day cells give way, one from each week in
# turn, the last week's first.
ROWS_SHOWN_IN_24 = [row for row in range(25) if row != 23]
ROWS_SHOWN_IN_23 = [row for row in range(25) if row not in (23, 19)]
ROWS_SHOWN_IN_15 = [0, 1, 2, 5, 7, 8, 10, 11, 12, 15, 16, 17, 20, 21, 24]


def check_given_back(tmux):
    check(tmux.value("#{alternate_on}") == "0", "the alternate screen is still on")
    check(tmux.value("#{cursor_flag}") == "1", "the cursor is still hidden")
    before = tmux.wait_for_file("before")
    after = tmux.wait_for_file("after")
    check(before == after, "stty -g reads %s after the run, %s before" % (after, before))


class TerminalPage(cases.Case):
    tools = ("tmux",)

    @classmethod
    def missing(cls):
        return super().missing() or faketime.missing()

    def test_page_on_the_twenty_second(self):
        """the page on 22 September, cell for cell"""
        with Tmux() as tmux:
            start_page(tmux, "2009-09-22")
            wait_for_page(tmux)
            difference = page.page_difference(tmux.capture(), page.terminal_page(22))
            check(difference is None, difference)
            check(tmux.value("#{alternate_on}") == "1",
                  "the page is not on the alternate screen")
            check(tmux.value("#{cursor_flag}") == "0", "the cursor shows on the page")
            tmux.send("x")
            status = tmux.wait_for_file("status")
            check(status == "0", "exit status %s after a key" % status)
            check_given_back(tmux)
            check(not any(tmux.capture()[:1]), "the screen was not cleared at the end")

    def test_today_follows_the_date(self):
        """Today follows the date"""
        for date, day in [("2009-09-01", 1), ("2009-09-07", 7), ("2009-09-30", 30),
                          ("2026-03-15", 15), ("2010-01-31", 31)]:
            with self.subTest(date), Tmux() as tmux:
                start_page(tmux, date)
                wait_for_page(tmux)
                difference = page.page_difference(tmux.capture(), page.terminal_page(day))
                check(difference is None, "on %s: %s" % (date, difference))
                tmux.send("Enter")
                status = tmux.wait_for_file("status")
                check(status == "0", "exit status %s on %s" % (status, date))

    def test_dropped_keys_do_not_end_the_wait(self):
        """dropped keys do not end the wait; Ctrl+C does"""
        with Pane() as pane:
            pane.start(command="exec " + faketime.faked("2009-09-22", ZANT))
            wait_for_page(pane)
            # Ctrl+Up (an enhanced code above 8Dh), Alt+Enter and keypad-5-like keys are
            # dropped; Ctrl+C is the character 3 in the raw terminal, a key like any other.
            pane.send("C-Up")
            pane.send("M-Enter")
            pane.check_waiting_after_the_keys("Ctrl+Up or Alt+Enter")
            check(pane.capture()[24].startswith(page.PROMPT), "the page went away")
            pane.send("C-c")
            check(pane.status() == 0, "exit status %s after Ctrl+C" % pane.status())
            check(pane.file("leftover") == "0",
                  "Ctrl+C was left for the shell: a dropped key ended the wait")
            pane.check_given_back("Ctrl+C")

    def test_esc_and_function_keys_end_the_wait(self):
        """Esc, F1, Ctrl+Left, Alt+A and Shift+Tab end the wait"""
        for keys in (["Escape"], ["F1"], ["C-Left"], ["M-a"], ["BTab"]):
            with self.subTest(keys[0]), Tmux() as tmux:
                start_page(tmux, "2009-09-22")
                wait_for_page(tmux)
                tmux.send(*keys)
                status = tmux.wait_for_file("status")
                check(status == "0", "exit status %s after %s" % (status, keys))

    def test_resized_terminal_narrows_and_redraws(self):
        """a resized terminal narrows the page and redraws it whole"""
        with Tmux() as tmux:
            start_page(tmux, "2009-09-22")
            wait_for_page(tmux)
            expected = page.terminal_page(22)
            tmux.resize(60, 15)
            # Fifteen rows: the page without ten of its empty rows; sixty columns: without
            # twenty of its blank ones.
            narrowest = page.narrow_terminal_page(60)
            narrowed = [narrowest[i] for i in ROWS_SHOWN_IN_15]
            tmux.height = 15
            tmux.wait_for(lambda: tmux.capture() == narrowed, "the page at 60 x 15")
            tmux.resize(80, 25)
            tmux.height = 25
            tmux.wait_for(lambda: tmux.capture() == expected, "the whole page again at 80 x 25")
            tmux.send("q")
            check(tmux.wait_for_file("status") == "0", "bad exit status after a resize")

    def test_a_narrow_terminal_keeps_every_text_and_line(self):
        """79, 72 and 60 columns: every text and line; 59: cut, and said after the run"""
        # Down to the narrowest width the page leaves out blank columns and nothing is
        # lost; one column less and the page is cut at the right, which a line on the
        # user's screen says after the run.
        note = "the page needs 60 columns; the terminal had 59"
        for columns in (79, 72, 60, 59):
            with self.subTest(columns), Tmux(width=columns) as tmux:
                start_page(tmux, "2009-09-22")
                wait_for_page(tmux)
                difference = page.page_difference(tmux.capture(),
                                                  page.narrow_terminal_page(columns))
                check(difference is None, "at %d columns: %s" % (columns, difference))
                tmux.send("x")
                status = tmux.wait_for_file("status")
                check(status == "0", "exit status %s at %d columns" % (status, columns))
                said = [row for row in tmux.capture() if "columns" in row]
                if columns < page.NARROWEST_ON_THE_22ND:
                    check(any(note in row for row in said),
                          "nothing says the page was cut: %r" % tmux.capture())
                else:
                    check(not said, "at %d columns the user's screen says %r" % (columns, said))

    def test_a_low_terminal_shows_every_text_and_the_prompt(self):
        """80 x 24 and 80 x 23: every text and the prompt

        80 x 24, the commonest terminal, and 80 x 23 (a tmux status line in it): the
        whole page less empty rows, the prompt on the last row, and a key ends it."""
        for height, shown in ((24, ROWS_SHOWN_IN_24), (23, ROWS_SHOWN_IN_23)):
            with self.subTest("80 x %d" % height), Tmux(80, height) as tmux:
                start_page(tmux, "2009-09-22")
                wait_for_page(tmux)
                expected = [page.terminal_page(22)[i] for i in shown]
                difference = page.page_difference(tmux.capture(), expected)
                check(difference is None, "at 80 x %d: %s" % (height, difference))
                tmux.send("x")
                status = tmux.wait_for_file("status")
                check(status == "0", "exit status %s at 80 x %d" % (status, height))
                check_given_back(tmux)

    def test_redirected_output_in_a_terminal(self):
        """zant > out.txt < /dev/null in a terminal"""
        with Tmux() as tmux:
            out = tmux.path("out.txt")
            start_page(tmux, "2009-09-22", "< /dev/null > %s" % out)
            status = tmux.wait_for_file("status")
            check(status == "0", "exit status %s" % status)
            with open(out, "rb") as f:
                written = f.read()
            check(written == page.redirected_texts(22), "out.txt holds %r" % written)
            check_given_back(tmux)


if __name__ == "__main__":
    cases.main()
