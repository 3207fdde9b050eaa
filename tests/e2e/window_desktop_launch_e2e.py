"""zant started as a desktop's launcher starts it: no terminal, /dev/null as standard
input, standard output to /dev/null or a log, a desktop on $DISPLAY. The window opens
and shows the whole page, its texts too, pixel for pixel, and stays until a key in it
ends the run, with status 0; a run with redirected input still takes its keys from
there. Started from a terminal with its output redirected, the texts still go to the
file and the window shows the grid alone.

The launch goes through the desktop entry: by gtk-launch where it is installed, else by
the entry's Exec line run without a terminal. Needs an X server, xdotool, xwd and
faketime; exits 77 (skipped) without them. A wrong host fails here when the window
closes at once because the empty standard input ended the run, when a key in the
window does not end it, when the launch's window shows the grid without its texts (the
texts sent to the log), or when a redirection made at a terminal stops being one.
"""

import fcntl
import os
import pty
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from support import terminal as t  # noqa: E402
from support import x11 as x  # noqa: E402

BINARY = x.require_x_tools()
APP_ID = "io.github.zant"
DESKTOP_ENTRY = os.path.join(t.E2E_DIR, "..", "..", "packaging", APP_ID + ".desktop")
PAGE = t.pixel_page(22)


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


def desktop_environment(workdir):
    """The environment of a launch through the desktop entry: the entry where the
    launcher looks for it, and `zant` on the PATH the built program with the date faked.
    The launcher itself runs with the real clock: libfaketime in a launcher that ends
    at once takes the shared clock state its child needs away with it."""
    applications = os.path.join(workdir, "applications")
    programs = os.path.join(workdir, "bin")
    os.makedirs(applications)
    os.makedirs(programs)
    shutil.copy(DESKTOP_ENTRY, applications)
    wrapper = os.path.join(programs, "zant")
    faked = " ".join("%s=%s" % (k, shlex.quote(v))
                     for k, v in t.faked_environment(x.FAKE_DATE).items())
    with open(wrapper, "w") as f:
        f.write('#!/bin/sh\nexec env %s %s "$@"\n' % (faked, shlex.quote(os.path.abspath(BINARY))))
    os.chmod(wrapper, 0o755)
    env = {k: v for k, v in os.environ.items() if not k.startswith("ZANT_")}
    env["XDG_DATA_HOME"] = workdir
    env["PATH"] = programs + os.pathsep + env.get("PATH", "")
    return env


def faked(env):
    return dict(env, **t.faked_environment(x.FAKE_DATE))


def exec_line():
    """The program and arguments of the desktop entry's Exec line."""
    with open(DESKTOP_ENTRY) as f:
        for line in f:
            if line.startswith("Exec="):
                return line[len("Exec="):].split()
    raise AssertionError("the desktop entry has no Exec line")


def zant_window(pid=None, timeout_s=10.0, alive=lambda: True):
    """The visible window named zant (of `pid` when given), once it is there."""
    deadline = time.monotonic() + timeout_s
    criteria = ["--pid", pid] if pid else []
    while time.monotonic() < deadline and alive():
        found = x.xdotool("search", "--all", "--onlyvisible", *criteria, "--name", "^zant$",
                          check=False).split()
        if found:
            return found[0]
        time.sleep(0.02)
    return None


def shows_the_page(window, page, what):
    """The window, screenshotted until it shows `page` pixel for pixel in its letterbox."""

    def verdict(image):
        return x.compare_page(image, x.page_rect(image.width, image.height, x.SHAPES["4:3"]),
                              page)

    complaint = x.settled_screenshot(window, verdict, timeout_s=10.0)
    t.check(complaint is None, "%s: %s" % (what, complaint))


def process_ended(pid, timeout_s=10.0):
    """Whether a process that is not this one's child ended (or is a zombie) in time."""
    deadline = time.monotonic() + timeout_s
    while True:
        try:
            with open("/proc/%d/stat" % pid) as f:
                if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                    return True
        except FileNotFoundError:
            return True
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.02)


def the_desktop_entry_shows_the_whole_page():
    with tempfile.TemporaryDirectory(prefix="zant-desktop-") as workdir:
        env = desktop_environment(workdir)
        errors_path = os.path.join(workdir, "errors")
        if shutil.which("gtk-launch"):
            how = "gtk-launch " + APP_ID
            with open(errors_path, "wb") as errors:
                launcher = subprocess.Popen(["gtk-launch", APP_ID], stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=errors, env=env,
                                            start_new_session=True)
            launcher.wait(timeout=30)
            window = zant_window()
            with open(errors_path, "rb") as errors:
                said = errors.read()
            t.check(window is not None, "%s: no window (gtk-launch's status %d); %r"
                    % (how, launcher.returncode, said))
            pid = int(x.xdotool("getwindowpid", window).strip())
            process = None
        else:
            how = "the Exec line without a terminal"
            process = subprocess.Popen(exec_line(), stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       env=env, start_new_session=True)
            pid = process.pid
            window = zant_window(pid, alive=lambda: process.poll() is None)
            t.check(window is not None, "%s: no window; exit status %r" % (how, process.poll()))
        try:
            shows_the_page(window, PAGE, how)
            x.send_keys(window, "a")
            t.check(process_ended(pid), "%s: a key in the window did not end the run" % how)
            if process is not None:
                status = process.wait(timeout=10)
                t.check(status == 0, "%s: exit status %d after a key" % (how, status))
        finally:
            if not process_ended(pid, timeout_s=0):
                os.kill(pid, signal.SIGKILL)


def a_launch_with_its_output_in_a_log_draws_the_texts():
    with tempfile.TemporaryDirectory(prefix="zant-desktop-") as workdir:
        env = desktop_environment(workdir)
        log_path = os.path.join(workdir, "xsession-errors")
        with open(log_path, "wb") as log:
            process = subprocess.Popen([BINARY], stdin=subprocess.DEVNULL, stdout=log,
                                       stderr=log, env=faked(env), start_new_session=True)
        try:
            window = zant_window(process.pid, alive=lambda: process.poll() is None)
            t.check(window is not None, "no window; exit status %r" % process.poll())
            shows_the_page(window, PAGE, "standard output to a log")
            x.send_keys(window, "a")
            status = process.wait(timeout=10)
            t.check(status == 0, "exit status %d after a key" % status)
        finally:
            x.end_process_group(process)
        with open(log_path, "rb") as log:
            written = log.read()
        t.check(written == b"", "the log holds %r" % written[:200])


def output_redirected_at_a_terminal_stays_redirected():
    """zant > page.txt at a shell on a desktop: the texts to the file, the grid shown."""
    with tempfile.TemporaryDirectory(prefix="zant-desktop-") as workdir:
        env = desktop_environment(workdir)
        out_path = os.path.join(workdir, "page.txt")
        master, slave = pty.openpty()

        def take_terminal():
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        with open(out_path, "wb") as out:
            process = subprocess.Popen([BINARY], stdin=slave, stdout=out,
                                       stderr=subprocess.DEVNULL, env=faked(env),
                                       start_new_session=True, preexec_fn=take_terminal)
        os.close(slave)
        try:
            window = zant_window(process.pid, alive=lambda: process.poll() is None)
            t.check(window is not None, "no window; exit status %r" % process.poll())
            shows_the_page(window, t.lines_page(), "zant > page.txt")
            x.send_keys(window, "a")
            status = process.wait(timeout=10)
            t.check(status == 0, "exit status %d after a key" % status)
        finally:
            x.end_process_group(process)
            os.close(master)
        with open(out_path, "rb") as out:
            written = out.read()
        t.check(written == t.redirected_texts(22), "page.txt holds %r" % written[:200])


t.run_cases([
    ("a desktop launch keeps the window until a key in it", the_window_stays_until_a_key),
    ("a redirected input still gives the keys", redirected_input_still_gives_the_keys),
    ("the desktop entry's launch shows the whole page, its texts too",
     the_desktop_entry_shows_the_whole_page),
    ("a launch with its output in a log draws the texts on the page",
     a_launch_with_its_output_in_a_log_draws_the_texts),
    ("zant > page.txt at a terminal: the texts in the file, the grid in the window",
     output_redirected_at_a_terminal_stays_redirected),
])
