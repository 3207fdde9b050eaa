"""A tmux pane that runs zant through a wrapper shell recording how the terminal was left:
its settings before and after the run (stty -g), the program's pid, its exit status as
the shell sees it (128 + n after signal n) and the typed keys left unread for the shell.
The pane stays open after the program, so that its state (alternate screen, cursor) can
be read once the program has gone."""

import os
import shlex

from support.cases import check
from support.faults import check_clean
from support.page import HEADER
from support.processes import waiting_for_input
from support.program import ZANT
from support.tmux import Tmux
from support.waiting import read_written, wait_until


class Pane(Tmux):
    """A tmux server of its own with one pane running zant through the recording shell;
    a context manager, as Tmux is: `with Pane().start(...) as pane:`."""

    def start(self, command="", before_program="", environment=None, program_input=""):
        """Starts the pane. `command` replaces the plain program; `before_program` runs
        first (its time is the time to type ahead); `environment` is a list of shell
        assignments or "-u NAME" for env; `program_input` a shell redirection. Returns
        the pane; a pane that cannot be started is closed."""
        try:
            return self._start(command, before_program, environment, program_input)
        except BaseException:
            self.close()
            raise

    def _start(self, command, before_program, environment, program_input):
        quoted = shlex.quote(ZANT)
        program = command or ("exec %s %s" % (quoted, program_input))
        wrapper = "; ".join([
            # No graphical session: "auto" is the terminal here, whatever runs the tests.
            "unset DISPLAY WAYLAND_DISPLAY; export LC_ALL=C.UTF-8 TERM=tmux-256color",
            "stty -g > %s" % self.path("before"),
            "touch %s" % self.path("ready"),
            before_program or ":",
            "env %s sh -c %s" % (" ".join(environment or []),
                                 shlex.quote("echo $$ > %s; %s" % (self.path("pid"), program))),
            "echo $? > %s" % self.path("status"),
            "stty -g > %s" % self.path("after"),
            # Whatever type-ahead is left would be read by the next program on the terminal.
            "stty -icanon min 0 time 3; dd bs=65536 count=1 2>/dev/null | wc -c > %s; stty %s"
            % (self.path("leftover"), "$(cat %s)" % self.path("before")),
            "touch %s" % self.path("done"),
            "sleep 600",
        ])
        self.tmux("new-session", "-d", "-x", str(self.width), "-y", str(self.height), "-s", "t",
                  "bash -c %s" % shlex.quote(wrapper))
        wait_until(lambda: os.path.exists(self.path("ready")), "the pane's shell")
        return self

    def file(self, name, timeout_s=20.0):
        return read_written(self.path(name), "%s from the pane" % name, timeout_s)

    def pid(self):
        return int(self.file("pid"))

    def rows(self):
        out = self.tmux("capture-pane", "-p", "-t", "t").stdout
        return out.split("\n")[:self.height]

    def wait_for_page(self):
        wait_until(lambda: self.value("#{alternate_on}") == "1" and self.rows()[0] == HEADER,
                   "the page")

    def ended(self):
        """Whether the program has ended (the shell has its status)."""
        return os.path.exists(self.path("status"))

    def status(self):
        return int(self.file("status"))

    def waiting_for_a_key(self):
        """Whether the program waits for its input with nothing typed left unread: it
        has taken every key typed so far, and none of them ended the run."""
        return self.unread_input() == 0 and waiting_for_input(self.pid())

    def check_waiting_after_the_keys(self, what):
        """Waits until the program has taken every key typed into the pane so far and
        waits again, or has ended; fails the case when it has ended: one of `what` ended
        the wait."""
        wait_until(lambda: self.ended() or self.waiting_for_a_key(),
                   "the program to take %s and wait again" % what)
        if self.ended():
            raise AssertionError("%s ended the wait (status %s)" % (what, self.file("status")))

    def check_given_back(self, what):
        """The terminal as it was: same settings, main screen, cursor shown, no
        sanitizer finding on the screen."""
        wait_until(lambda: os.path.exists(self.path("done")), "the end of the pane's shell", 20.0)
        before, after = self.file("before"), self.file("after")
        check(before == after, "%s: stty -g reads %s after, %s before" % (what, after, before))
        check(self.value("#{alternate_on}") == "0", "%s: the alternate screen is still on" % what)
        check(self.value("#{cursor_flag}") == "1", "%s: the cursor is hidden" % what)
        check_clean("\n".join(self.rows()).encode(), "%s: the screen" % what)
