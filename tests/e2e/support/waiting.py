"""The one wait of the tests: until something the program did is seen (a pixel, a byte, a
file, a process state), or a time that only bounds how long a failing case takes."""

import os
import time

from support.cases import check


def poll_until(predicate, timeout_s, interval_s):
    """`predicate()` until it returns something true, which is returned, or `timeout_s`
    has passed, when its last false value is."""
    deadline = time.monotonic() + timeout_s
    while True:
        value = predicate()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval_s)


def wait_until(predicate, what, timeout_s=10.0, interval_s=0.01):
    """Waits until `predicate()` returns something true, and returns that; fails the case
    when `timeout_s` passes first, naming `what` (a text, or a function that gives one
    then)."""
    value = poll_until(predicate, timeout_s, interval_s)
    if not value:
        raise AssertionError("timed out waiting for %s" % (what() if callable(what) else what))
    return value


def settled(complaint, timeout_s=10.0, interval_s=0.05):
    """For a check that says what is wrong (None when nothing is): waits until it finds
    nothing and returns None, or returns its last complaint once `timeout_s` has passed."""
    last = ["not checked"]

    def fine():
        last[0] = complaint()
        return last[0] is None

    return None if poll_until(fine, timeout_s, interval_s) else last[0]


def read_written(path, what, timeout_s=20.0, alive=None):
    """The text of a file that a script writes (a pane's pid, status, terminal settings),
    stripped, once it holds a whole line that is not blank; `alive()`, when given, says
    whether the writer may still write it, and the wait fails at once when it may not."""

    def written():
        if os.path.exists(path):
            with open(path) as stream:
                text = stream.read()
            if text.endswith("\n"):
                return text.strip()
        check(alive is None or alive(), "%s will not come: its writer has ended" % what)
        return None

    return wait_until(written, what, timeout_s, 0.02)
