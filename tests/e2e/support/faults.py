"""Shared pieces of the fault tests: the program under test, the report it writes, sanitizer
findings, the cases runner and a tmux pane that records how the terminal was left.

Nothing here is a test by itself.
"""

import os
import random
import resource
import shlex

from support.terminal import (HEADER, SKIP, ZANT, Tmux, check, read_written, report,  # noqa: F401
                              require, run_cases, wait_until)

PROMPT = b"PRESS ANY KEY TO CONTINUE"
FRAME_TOP = "┌──────────┬──────────┬──────────┬───────────┬──────────┬──────────┬───────────┐"

# What the sanitizers print; a sanitized program that writes one has failed, whatever
# its exit status.
SANITIZER_MARKS = (b"AddressSanitizer", b"LeakSanitizer", b"UndefinedBehaviorSanitizer",
                   b"runtime error:")

# The signals that end the run; each must end it by that signal.
FATAL_SIGNALS = ("SIGTERM", "SIGHUP", "SIGINT", "SIGQUIT")

# Random delays are drawn from one seed per run, printed so that a failure can be replayed
# with ZANT_FAULTS_SEED.
SEED = int(os.environ.get("ZANT_FAULTS_SEED", str(random.SystemRandom().randrange(1 << 30))))
rng = random.Random(SEED)


def no_core_dump():
    """For the child: SIGQUIT's default action must not leave a core file behind."""
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def check_clean(output, what):
    for mark in SANITIZER_MARKS:
        check(mark not in output, "%s holds a sanitizer finding: %r" % (what, output[-2000:]))


def seed_line():
    """The first line of a fault test's output."""
    return "seed %d (set ZANT_FAULTS_SEED to replay)" % SEED


class Pane(Tmux):
    """A tmux server of its own with one pane running zant through a wrapper shell.

    The wrapper records the terminal settings before and after the run (stty -g), the
    program's pid and its exit status as the shell sees it (128 + n after signal n), and
    then keeps the pane open, so that the pane's state (alternate screen, cursor) can be
    read after the program has gone.
    """

    def start(self, command="", before_program="", environment=None, program_input=""):
        """Starts the pane. `command` replaces the plain program; `before_program` runs
        first (its time is the time to type ahead); `environment` is a list of shell
        assignments or "-u NAME" for env; `program_input` a shell redirection."""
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

    def status(self):
        return int(self.file("status"))

    def check_given_back(self, what):
        """The terminal as it was: same settings, main screen, cursor shown, no
        sanitizer finding on the screen."""
        wait_until(lambda: os.path.exists(self.path("done")), "the end of the pane's shell", 20.0)
        before, after = self.file("before"), self.file("after")
        check(before == after, "%s: stty -g reads %s after, %s before" % (what, after, before))
        check(self.value("#{alternate_on}") == "0", "%s: the alternate screen is still on" % what)
        check(self.value("#{cursor_flag}") == "1", "%s: the cursor is hidden" % what)
        check_clean("\n".join(self.rows()).encode(), "%s: the screen" % what)
