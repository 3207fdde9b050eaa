"""zant.exe's console display under wine, in tmux: `wine zant.exe` in a pane, the page
read back cell by cell, keys that end it and keys that are dropped, and the terminal
given back.

A wrong console display fails here when a cell reads other than the Linux terminal
display's reading of the same page, when the page wraps or scrolls, when a key the PC
drops ends the run or Ctrl+C ends the process instead of the wait, or when the end
leaves the page's screen or a hidden cursor behind.
"""

import os
import shlex

from support import cases, processes, wine
from support.cases import check
from support.tmux import Tmux


def start(pane, display="terminal"):
    """Runs zant.exe in the pane; its exit status goes to the file "status". The shell
    outlives Ctrl+C, which wine's console on a terminal delivers to the whole
    foreground process group as well."""
    settings = "WINEDEBUG=-all DISPLAY= " + ("ZANT_DISPLAY=%s " % display if display else "")
    # wine runs zant.exe in the process it is started as: its pid is zant.exe's.
    program = "sh -c %s" % shlex.quote("echo $$ > %s; exec %s" % (
        shlex.quote(pane.path("pid")), " ".join(shlex.quote(word) for word in wine.command())))
    pane.start("trap : INT; echo before; %s%s; echo $? > %s" % (
        settings, program, shlex.quote(pane.path("status"))))


def wait_for_page(pane):
    pages = wine.terminal_pages()
    try:
        pane.wait_for(lambda: pane.capture() in pages, "the page", timeout_s=60)
    except AssertionError as failure:
        raise AssertionError("%s\n%s" % (failure, program_state(pane))) from None


def program_state(pane):
    """What became of zant.exe, for a page that did not come: running (and how), or
    ended with its status."""
    pid = pane.path("pid")
    if not os.path.exists(pid):
        return "zant.exe was not started"
    with open(pid) as file:
        number = int(file.read().strip() or 0)
    state = processes.process_state(number) if number else None
    if state not in (None, "Z"):
        try:
            with open("/proc/%d/wchan" % number) as wchan:
                state += ", waiting in " + (wchan.read().strip() or "nothing")
        except OSError:
            pass
        return "zant.exe (pid %d) is still there: %s" % (number, state)
    status = pane.path("status")
    with_status = open(status).read().strip() if os.path.exists(status) else "not written"
    return "zant.exe (pid %d) has ended; its status %s" % (number, with_status)


def ended(pane):
    return os.path.exists(pane.path("status"))


def given_back(pane):
    """The page's screen left, the cursor shown, the status written."""
    status = pane.wait_for_file("status", timeout_s=20)
    check(status == "0", "exit status %s" % status)
    pane.wait_for(lambda: "Sept" not in "\n".join(pane.capture()), "the page to go")
    check(pane.value("#{cursor_flag}") == "1", "the cursor is still hidden")


class Console(wine.Case):
    tools = ("tmux",)

    def test_the_page_cell_by_cell_and_a_key_ends_it(self):
        """ZANT_DISPLAY=terminal: the page cell by cell; a key ends it, the terminal is back"""
        with Tmux() as pane:
            start(pane)
            wait_for_page(pane)
            pane.send("x")
            given_back(pane)

    def test_dropped_keys_then_ctrl_c_is_a_key(self):
        """Ctrl+Up and Ctrl+Down are dropped; Ctrl+C is a key, status 0"""
        with Tmux() as pane:
            start(pane)
            wait_for_page(pane)
            pane.send("C-Up")
            pane.send("C-Down")
            # Keys are taken in the order they are typed: once they are read from the
            # terminal and zant.exe waits again, still showing the page, neither ended the
            # run.
            pid = int(pane.wait_for_file("pid"))
            pane.wait_for(lambda: ended(pane) or (
                pane.unread_input() == 0 and processes.waiting_for_input(pid)),
                "zant.exe to read the keys and wait again")
            check(not ended(pane), "a dropped key ended the run")
            check(pane.capture() in wine.terminal_pages(), "the page changed after dropped keys")
            pane.send("C-c")
            given_back(pane)

    def test_auto_without_a_desktop_is_the_console(self):
        """auto with no X server: the console display"""
        with Tmux() as pane:
            start(pane, display=None)
            wait_for_page(pane)
            pane.send("Enter")
            given_back(pane)


if __name__ == "__main__":
    cases.main()
