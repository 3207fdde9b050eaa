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
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from support import terminal as t  # noqa: E402
from support import wine as w  # noqa: E402

w.require("tmux")


def start(display="terminal"):
    """A pane running zant.exe; its exit status goes to the file "status". The shell
    outlives Ctrl+C, which wine's console on a terminal delivers to the whole
    foreground process group as well."""
    pane = t.Tmux()
    settings = "WINEDEBUG=-all DISPLAY= " + ("ZANT_DISPLAY=%s " % display if display else "")
    pane.start("trap : INT; echo before; %s%s; echo $? > %s" % (
        settings, " ".join(shlex.quote(word) for word in w.command()),
        shlex.quote(pane.path("status"))))
    return pane


def wait_for_page(pane):
    pages = w.terminal_pages()
    pane.wait_for(lambda: pane.capture() in pages, "the page", timeout_s=60)


def ended(pane):
    return os.path.exists(pane.path("status"))


def given_back(pane):
    """The page's screen left, the cursor shown, the status written."""
    status = pane.wait_for_file("status", timeout_s=20)
    t.check(status == "0", "exit status %s" % status)
    pane.wait_for(lambda: "Sept" not in "\n".join(pane.capture()), "the page to go")
    t.check(pane.value("#{cursor_flag}") == "1", "the cursor is still hidden")


def the_page_cell_by_cell_and_a_key_ends_it():
    pane = start()
    try:
        wait_for_page(pane)
        pane.send("x")
        given_back(pane)
    finally:
        pane.close()


def dropped_keys_then_ctrl_c_is_a_key():
    pane = start()
    try:
        wait_for_page(pane)
        pane.send("C-Up")
        pane.send("C-Down")
        time.sleep(1.5)
        t.check(not ended(pane), "a dropped key ended the run")
        t.check(pane.capture() in w.terminal_pages(), "the page changed after dropped keys")
        pane.send("C-c")
        given_back(pane)
    finally:
        pane.close()


def auto_without_a_desktop_is_the_console():
    pane = start(display=None)
    try:
        wait_for_page(pane)
        pane.send("Enter")
        given_back(pane)
    finally:
        pane.close()


t.run_cases([
    ("ZANT_DISPLAY=terminal: the page cell by cell; a key ends it, the terminal is back",
     the_page_cell_by_cell_and_a_key_ends_it),
    ("Ctrl+Up and Ctrl+Down are dropped; Ctrl+C is a key, status 0",
     dropped_keys_then_ctrl_c_is_a_key),
    ("auto with no X server: the console display", auto_without_a_desktop_is_the_console),
])
