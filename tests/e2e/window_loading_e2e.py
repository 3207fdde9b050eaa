"""The window costs only when it is used: runs without a window load no SDL at all (a
window tried and not had leaves none behind), and a window run loads SDL and the window
module but no OpenGL stack.

Each run is caught while it waits for its key, and its /proc/PID/maps is read. The
offscreen, terminal and auto-without-a-desktop runs need nothing but a pty; the window
run needs an X server on $DISPLAY (it is skipped without one).
"""

import fcntl
import os
import pty
import select
import subprocess
import termios
import time

from support import cases, program, x11
from support.cases import check
from support.pty_run import Run

WINDOW_LIBRARIES = ("libSDL2", "zant_window.so")
# (libgbm and libwayland-egl come with SDL itself and are small; these are the stack.)
GL_LIBRARIES = ("libGL", "libEGL", "swrast_dri", "libLLVM")


def mapped_files(pid):
    with open("/proc/%d/maps" % pid) as f:
        return {line.split(None, 5)[5].strip() for line in f if len(line.split(None, 5)) == 6}


def loaded(files, names):
    return sorted({name for name in names for path in files if name in os.path.basename(path)})


def without_desktop(env):
    return {k: v for k, v in env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}


def read_until(fd, needle, timeout_s=10.0):
    seen, deadline = b"", time.monotonic() + timeout_s
    while needle not in seen and time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.1)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            seen += chunk
    return needle in seen


def redirected_offscreen(binary):
    """Offscreen, with the key coming from a pipe that stays open until we close it."""
    env = dict(os.environ, ZANT_DISPLAY="offscreen")
    process = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, env=env)
    try:
        if not read_until(process.stdout.fileno(), b"Autumn"):
            return "the page's texts never came", None
        files = mapped_files(process.pid)
        process.stdin.close()
        return None, (files, process.wait(10))
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()


def in_a_terminal(binary, env):
    """In a terminal of its own (its controlling terminal), as typed at a shell."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, b"\x19\x00\x50\x00\x00\x00\x00\x00")  # 25 x 80

    def become_controlling_terminal():
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    process = subprocess.Popen([binary], stdin=slave, stdout=slave, stderr=slave,
                               env=dict(env, TERM="xterm"), start_new_session=True,
                               preexec_fn=become_controlling_terminal)
    os.close(slave)
    try:
        if not read_until(master, b"Autumn"):
            return "the page was never drawn in the terminal", None
        files = mapped_files(process.pid)
        os.write(master, b"a")
        status = process.wait(10)
        return None, (files, status)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        os.close(master)


def check_loads_no_window_library(start):
    """A run without a window: `start()` gives (problem, (mapped files, status))."""
    problem, result = start()
    check(problem is None, problem)
    files, status = result
    window = loaded(files, WINDOW_LIBRARIES)
    check(not window, "loads %s" % ", ".join(window))
    check(status == 0, "ended with status %s" % status)


class WindowLoading(cases.Case):
    def test_runs_without_a_window_load_no_window_library(self):
        """runs without a window load neither SDL nor the window module"""
        binary = program.ZANT
        runs = [
            ("offscreen, redirected", lambda: redirected_offscreen(binary)),
            ("terminal", lambda: in_a_terminal(
                binary, dict(os.environ, ZANT_DISPLAY="terminal"))),
            ("auto without a desktop", lambda: in_a_terminal(
                binary, without_desktop(dict(os.environ, ZANT_DISPLAY="auto")))),
            # The window is tried and cannot be had: what it loaded goes again.
            ("auto with a DISPLAY nobody serves", lambda: in_a_terminal(
                binary, dict(without_desktop(os.environ), ZANT_DISPLAY="auto",
                             DISPLAY=":%d" % x11.unused_display_number()))),
        ]
        for label, start in runs:
            with self.subTest(label):
                check_loads_no_window_library(start)

    def test_window_loads_sdl_not_opengl(self):
        """window: SDL and its module, no OpenGL"""
        reason = program.missing_window() or x11.missing()
        if reason:
            cases.skip(reason)
        with Run(program.ZANT, fake_date=None) as run:
            window = run.wait_for_window()
            files = mapped_files(run.pid)
            missing = [name for name in WINDOW_LIBRARIES if not loaded(files, [name])]
            check(not missing, "does not load " + ", ".join(missing))
            gl = loaded(files, GL_LIBRARIES)
            check(not gl, "loads an OpenGL stack: " + ", ".join(gl))
            x11.close_window(window)
            status = run.wait(10)
            check(status == 0, "closing ended with status %s" % status)


if __name__ == "__main__":
    cases.main()
