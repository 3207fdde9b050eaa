"""zant started as a desktop's launcher starts it: no terminal, /dev/null as standard
input, standard output to /dev/null or a log, a desktop on $DISPLAY. The window opens
and shows the whole page, its texts too, pixel for pixel, and stays until a key in it
ends the run, with status 0; a run with redirected input still takes its keys from
there. Started from a terminal with its output redirected, the texts still go to the
file and the window shows the grid alone.

The launch goes through the desktop entry: by gtk-launch where it is installed, else by
the entry's Exec line run without a terminal. Needs an X server, xdotool, xwd and
libfaketime; its cases are skipped without them. A wrong host fails here when the window
closes at once because the empty standard input ended the run, when a key in the
window does not end it, when the launch's window shows the grid without its texts (the
texts sent to the log), or when a redirection made at a terminal stops being one.

Each case finds the window of the program it started (by its process, never by the
name alone: another zant's window may be on the display) and ends that program on every
way out.
"""

import fcntl
import os
import pty
import shlex
import shutil
import subprocess
import tempfile
import termios

from support import cases, faketime, page, processes, program, window_page as wp, x11
from support.cases import check
from support.pty_run import FAKE_DATE
from support.waiting import poll_until

APP_ID = "io.github.zant"
DESKTOP_ENTRY = os.path.join(program.SOURCE_DIR, "packaging", APP_ID + ".desktop")


def launch(stdin):
    # A session of its own, without a controlling terminal, as a launcher gives.
    return processes.started([program.ZANT], stdin=stdin, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, env=program.environment())


def desktop_environment(workdir):
    """The environment of a launch through the desktop entry: the entry where the
    launcher looks for it, and `zant` on the PATH the built program with the date faked,
    which writes its process's number to `workdir`/pid before it starts. The launcher
    itself runs with the real clock: libfaketime in a launcher that ends at once takes
    the shared clock state its child needs away with it."""
    applications = os.path.join(workdir, "applications")
    programs = os.path.join(workdir, "bin")
    os.makedirs(applications)
    os.makedirs(programs)
    shutil.copy(DESKTOP_ENTRY, applications)
    wrapper = os.path.join(programs, "zant")
    faked = " ".join("%s=%s" % (k, shlex.quote(v))
                     for k, v in faketime.faked_environment(FAKE_DATE).items())
    with open(wrapper, "w") as f:
        f.write('#!/bin/sh\necho $$ > %s.tmp && mv %s.tmp %s\nexec env %s %s "$@"\n' % (
            (shlex.quote(os.path.join(workdir, "pid")),) * 3 + (
                faked, shlex.quote(os.path.abspath(program.ZANT)))))
    os.chmod(wrapper, 0o755)
    env = program.environment()
    env["XDG_DATA_HOME"] = workdir
    env["PATH"] = programs + os.pathsep + env.get("PATH", "")
    return env


def launched_pid(workdir):
    """The process the desktop entry started, once its wrapper has said; None before."""
    try:
        with open(os.path.join(workdir, "pid")) as f:
            return int(f.read())
    except (FileNotFoundError, ValueError):
        return None


def faked(env):
    return dict(env, **faketime.faked_environment(FAKE_DATE))


def exec_line():
    """The program and arguments of the desktop entry's Exec line."""
    with open(DESKTOP_ENTRY) as f:
        for line in f:
            if line.startswith("Exec="):
                return line[len("Exec="):].split()
    raise AssertionError("the desktop entry has no Exec line")


def shows_the_page(window, expected, what):
    """The window, screenshotted until it shows `expected` pixel for pixel in its
    letterbox."""

    def verdict(image):
        return wp.compare_page(image, wp.page_rect(image.width, image.height, wp.SHAPES["4:3"]),
                               expected)

    complaint = x11.settled_screenshot(window, verdict, timeout_s=10.0)
    check(complaint is None, "%s: %s" % (what, complaint))


class DesktopLaunch(cases.Case):
    @classmethod
    def missing(cls):
        return program.missing_window() or super().missing() or x11.missing() or \
            faketime.missing()

    def test_the_window_stays_until_a_key(self):
        """a desktop launch keeps the window until a key in it"""
        with launch(subprocess.DEVNULL) as process:
            window = x11.zant_window(process)
            check(window is not None, "no window; exit status %r" % process.poll())
            # The run is still going once it has taken the Alt+Enter sent after the window
            # appeared: the end of its empty input did not end it.
            x11.send_keys(window, "alt+Return")
            screen = tuple(x11.display_size())
            poll_until(lambda: (x11.window_geometry(window) or (0,) * 4)[2:] == screen
                       or process.poll() is not None, 10.0, 0.02)
            check(process.poll() is None, "the window closed by itself, status %r" %
                  process.poll())
            check(x11.window_geometry(window)[2:] == screen,
                  "Alt+Enter did not make the window the screen")
            x11.send_keys(window, "a")
            status = process.wait(timeout=10)
            check(status == 0, "exit status %d after a key in the window" % status)

    def test_redirected_input_still_gives_the_keys(self):
        """a redirected input still gives the keys"""
        with tempfile.TemporaryFile() as keys:
            keys.write(b"k")
            keys.seek(0)
            with launch(keys) as process:
                status = process.wait(timeout=20)
        check(status == 0, "exit status %d with a key in the input" % status)

    def test_the_desktop_entry_shows_the_whole_page(self):
        """the desktop entry's launch shows the whole page, its texts too"""
        with tempfile.TemporaryDirectory(prefix="zant-desktop-") as workdir, \
                processes.ended_at_exit(lambda: launched_pid(workdir)):
            env = desktop_environment(workdir)
            errors_path = os.path.join(workdir, "errors")
            process = None
            if shutil.which("gtk-launch"):
                how = "gtk-launch " + APP_ID
                with open(errors_path, "wb") as errors:
                    launcher = subprocess.Popen(["gtk-launch", APP_ID], stdin=subprocess.DEVNULL,
                                                stdout=subprocess.DEVNULL, stderr=errors,
                                                env=env, start_new_session=True)
                launcher.wait(timeout=30)
                pid = poll_until(lambda: launched_pid(workdir), 10.0, 0.02)
                with open(errors_path, "rb") as errors:
                    said = errors.read()
                check(pid is not None, "%s started no zant (gtk-launch's status %d); %r"
                      % (how, launcher.returncode, said))
                window = x11.window_of(pid, lambda: not processes.has_ended(pid))
                check(window is not None, "%s: no window (gtk-launch's status %d); %r"
                      % (how, launcher.returncode, said))
            else:
                how = "the Exec line without a terminal"
                process = subprocess.Popen(exec_line(), stdin=subprocess.DEVNULL,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                           env=env, start_new_session=True)
                pid = process.pid
                window = x11.zant_window(process)
                check(window is not None, "%s: no window; exit status %r" % (how, process.poll()))
            shows_the_page(window, page.pixel_page(22), how)
            x11.send_keys(window, "a")
            check(poll_until(lambda: processes.has_ended(pid), 10.0, 0.02),
                  "%s: a key in the window did not end the run" % how)
            if process is not None:
                status = process.wait(timeout=10)
                check(status == 0, "%s: exit status %d after a key" % (how, status))

    def test_a_launch_with_its_output_in_a_log_draws_the_texts(self):
        """a launch with its output in a log draws the texts on the page"""
        with tempfile.TemporaryDirectory(prefix="zant-desktop-") as workdir:
            env = desktop_environment(workdir)
            log_path = os.path.join(workdir, "xsession-errors")
            with open(log_path, "wb") as log, processes.started(
                    [program.ZANT], stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                    env=faked(env)) as process:
                window = x11.zant_window(process)
                check(window is not None, "no window; exit status %r" % process.poll())
                shows_the_page(window, page.pixel_page(22), "standard output to a log")
                x11.send_keys(window, "a")
                status = process.wait(timeout=10)
                check(status == 0, "exit status %d after a key" % status)
            with open(log_path, "rb") as log:
                written = log.read()
            check(written == b"", "the log holds %r" % written[:200])

    def test_output_redirected_at_a_terminal_stays_redirected(self):
        """zant > page.txt at a terminal: the texts in the file, the grid in the window"""
        with tempfile.TemporaryDirectory(prefix="zant-desktop-") as workdir:
            env = desktop_environment(workdir)
            out_path = os.path.join(workdir, "page.txt")
            master, slave = pty.openpty()

            def take_terminal():
                fcntl.ioctl(0, termios.TIOCSCTTY, 0)

            try:
                with open(out_path, "wb") as out, processes.started(
                        [program.ZANT], stdin=slave, stdout=out, stderr=subprocess.DEVNULL,
                        env=faked(env), preexec_fn=take_terminal) as process:
                    os.close(slave)
                    slave = None
                    window = x11.zant_window(process)
                    check(window is not None, "no window; exit status %r" % process.poll())
                    shows_the_page(window, page.lines_page(), "zant > page.txt")
                    x11.send_keys(window, "a")
                    status = process.wait(timeout=10)
                    check(status == 0, "exit status %d after a key" % status)
            finally:
                os.close(master)
                if slave is not None:
                    os.close(slave)
            with open(out_path, "rb") as out:
                written = out.read()
            check(written == page.redirected_texts(22), "page.txt holds %r" % written[:200])

    def test_input_from_dev_null_at_a_terminal_ends_the_run(self):
        """zant </dev/null at a terminal: the end of the input ends the run, status 0"""
        # The window is on the desktop, but the keys are standard input's, which has
        # nothing: the run ends at once rather than waiting for a key in the window.
        with tempfile.TemporaryDirectory(prefix="zant-desktop-") as workdir:
            env = desktop_environment(workdir)
            master, slave = pty.openpty()

            def take_terminal():
                fcntl.ioctl(1, termios.TIOCSCTTY, 0)  # standard output is the terminal

            try:
                with processes.started(
                        [program.ZANT], stdin=subprocess.DEVNULL, stdout=slave,
                        stderr=subprocess.DEVNULL, env=faked(env),
                        preexec_fn=take_terminal) as process:
                    os.close(slave)
                    slave = None
                    try:
                        status = process.wait(timeout=10)
                    except subprocess.TimeoutExpired:
                        status = None
                    check(status == 0, "zant </dev/null: exit status %r (None: still "
                          "waiting after 10 s)" % status)
            finally:
                os.close(master)
                if slave is not None:
                    os.close(slave)


if __name__ == "__main__":
    cases.main()
