"""A stop from outside (tmux, an interactive shell with job control): SIGTSTP gives the
terminal back as the end does (the user's screen, the cursor shown, the terminal's
settings) and stops the program, and the shell's prompt stands on the user's screen;
once continued (fg), it takes the terminal again, raw, and draws the page anew, and a
key ends the run with the terminal given back.

A wrong program stops with the alternate screen on and the cursor hidden, so that the
shell's prompt appears on the run's screen, or comes back without its page, or with the
terminal cooked so that keys echo and wait for Enter.
"""

import fcntl
import os
import pty
import re
import select
import shlex
import signal
import struct
import subprocess
import sys
import termios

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


# One escape sequence or control string, or one byte of text. A DCS (ESC P) or an APC
# (ESC _) ends at the first ESC, as a terminal's parser ends it: well only as ESC \.
TERMINAL_STREAM = re.compile(
    rb"\x1b[P_](?P<string>[^\x1b]*)(?P<end>\x1b\\?)?"  # a control string and its end
    rb"|\x1b\[[0-?]*[ -/]*[@-~]"                          # CSI
    rb"|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)"                # OSC
    rb"|\x1b[ -/]*[0-~]"                                   # other escapes
    rb"|(?P<text>[\x20-\x7e])"                             # text shown
    rb"|[\x00-\xff]", re.S)


def control_strings_and_text(stream):
    """The control strings of a stream of bytes to a terminal, each with whether it was
    ended by ST, and the bytes of text shown outside any sequence."""
    strings, text = [], bytearray()
    for match in TERMINAL_STREAM.finditer(stream):
        if match.group("string") is not None:
            strings.append((match.group("string"), match.group("end") == b"\x1b\\"))
        elif match.group("text") is not None:
            text += match.group("text")
    return strings, bytes(text)


JOB_CONTROL_SHELL = """
import fcntl, os, signal, sys, termios
os.setsid()
fcntl.ioctl(0, termios.TIOCSCTTY, 0)
child = os.fork()
if child == 0:
    os.setpgid(0, 0)
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    os.tcsetpgrp(0, os.getpid())
    signal.signal(signal.SIGTTOU, signal.SIG_DFL)
    os.execv(sys.argv[1], sys.argv[1:])
while True:
    _, status = os.waitpid(child, 0)
    if os.WIFEXITED(status):
        sys.exit(os.WEXITSTATUS(status))
    if os.WIFSIGNALED(status):
        sys.exit(128 + os.WTERMSIG(status))
"""


class SlowTerminal:
    """zant on a pseudo-terminal that this case reads only when it asks to, as a slow
    link does: a large picture fills the terminal's buffer and waits."""

    def __init__(self, rows, columns, width_px, height_px, env):
        self.master, follower = pty.openpty()
        fcntl.ioctl(follower, termios.TIOCSWINSZ,
                    struct.pack("HHHH", rows, columns, width_px, height_px))
        environment = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "TMUX")}
        environment.update(env)
        # A shell's job control in little: the program in a process group of its own,
        # the terminal's foreground, beside its parent in the session (a stop of a
        # session leader's own group, orphaned, would be dropped by the kernel).
        self.shell = subprocess.Popen(
            [sys.executable, "-c", JOB_CONTROL_SHELL, program.ZANT], stdin=follower,
            stdout=follower, stderr=subprocess.DEVNULL, env=environment)
        os.close(follower)
        self.pid = None
        try:
            wait_until(lambda: self._child() is not None, "the program started")
        except BaseException:
            self.__exit__()
            raise
        self.pid = self._child()
        self.output = b""

    def __enter__(self):
        return self

    def __exit__(self, *_):
        if self.pid is not None:
            try:
                os.killpg(self.pid, signal.SIGKILL)
            except OSError:  # ended
                pass
        processes.end_process_group(self.shell)
        os.close(self.master)

    def _child(self):
        try:
            with open("/proc/%d/task/%d/children" % (self.shell.pid, self.shell.pid)) as f:
                children = f.read().split()
        except OSError:
            return None
        return int(children[0]) if children else None

    def read(self, at_most=4096, timeout_s=0.05):
        """Reads what is there, up to `at_most` bytes; b"" when nothing came meanwhile."""
        ready, _, _ = select.select([self.master], [], [], timeout_s)
        if not ready:
            return b""
        try:
            chunk = os.read(self.master, at_most)
        except OSError:  # the program is gone
            return b""
        self.output += chunk
        return chunk

    def read_until(self, condition, what):
        """Reads until `condition()` holds, for as long as a case may wait."""
        wait_until(lambda: (self.read(), condition())[1], what)


class StoppedMidPicture(cases.Case):
    def test_a_stop_in_the_middle_of_a_sixel_image(self):
        """kill -TSTP in the middle of a sixel image: its end, then fg: the image whole"""
        # A terminal of 5800 x 4300 pixels that is read slowly: the stop comes while the
        # image is being written. What was left of it must not follow as text after fg,
        # and nothing the stop writes may be swallowed by a control string left open.
        with SlowTerminal(60, 240, 24000, 12000,
                          {"TERM": "xterm", "ZANT_DISPLAY": "terminal",
                           "ZANT_GRAPHICS": "sixel"}) as terminal:
            terminal.read_until(lambda: len(terminal.output) >= 32768, "32 KB of the page")
            os.kill(terminal.pid, signal.SIGTSTP)
            terminal.read_until(lambda: processes.process_state(terminal.pid) == "T",
                                "the program stopped")
            while terminal.read():  # what the stop wrote
                pass
            at_stop = len(terminal.output)
            strings, _ = control_strings_and_text(terminal.output)
            check(strings and strings[-1][1], "the image's control string is left open at "
                  "the stop: %r" % terminal.output[-64:])
            os.kill(terminal.pid, signal.SIGCONT)
            # Drawn anew: a whole image, at least as long as the one cut.
            terminal.read_until(
                lambda: any(ended and len(string) > len(strings[-1][0]) for string, ended
                            in control_strings_and_text(terminal.output[at_stop:])[0]),
                "the image drawn whole after fg")
            os.write(terminal.master, b"x")
            terminal.read_until(lambda: terminal.shell.poll() is not None, "the end of the run")
            strings, text = control_strings_and_text(terminal.output)
            check(text == b"", "text outside any control string: %r" % text[:64])
            check(all(ended for _, ended in strings), "a control string cut without its end")
            check(terminal.shell.returncode == 0,
                  "the run ended with status %d" % terminal.shell.returncode)


if __name__ == "__main__":
    cases.main()
