"""zant started as a desktop's launcher starts it: no terminal, /dev/null as standard
input, a desktop on $DISPLAY. The window opens and stays until a key in it ends the
run, with status 0; a run with redirected input still takes its keys from there.

Needs an X server and xdotool; exits 77 (skipped) without them. A wrong host fails here
when the window closes at once because the empty standard input ended the run, or when
a key in the window does not end it.
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from support import terminal as t  # noqa: E402
from support import x11 as x  # noqa: E402

BINARY = x.require_x_tools()


def launch(stdin):
    env = {k: v for k, v in os.environ.items() if not k.startswith("ZANT_")}
    # setsid: a session of its own, without a controlling terminal, as a launcher gives.
    return subprocess.Popen([BINARY], stdin=stdin, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, env=env, start_new_session=True)


def the_window_stays_until_a_key():
    process = launch(subprocess.DEVNULL)
    try:
        window = x.zant_window(process)
        t.check(window is not None, "no window; exit status %r" % process.poll())
        time.sleep(1.0)
        t.check(process.poll() is None, "the window closed by itself, status %r" % process.poll())
        x.send_keys(window, "a")
        status = process.wait(timeout=10)
        t.check(status == 0, "exit status %d after a key in the window" % status)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def redirected_input_still_gives_the_keys():
    with tempfile.TemporaryFile() as keys:
        keys.write(b"k")
        keys.seek(0)
        process = launch(keys)
        try:
            status = process.wait(timeout=20)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
    t.check(status == 0, "exit status %d with a key in the input" % status)


t.run_cases([
    ("a desktop launch keeps the window until a key in it", the_window_stays_until_a_key),
    ("a redirected input still gives the keys", redirected_input_still_gives_the_keys),
])
