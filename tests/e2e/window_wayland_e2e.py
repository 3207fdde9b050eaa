"""The window on Wayland without XWayland: under weston, with DISPLAY unset.

weston's X11 back end runs as a window on the X server of $DISPLAY and gives its clients
a seat (the X server's keyboard), so zant's Wayland window is on that X window's picture
and takes the keys sent to it. zant itself is started with DISPLAY unset: nothing of X11
is open to it. Needs weston, an X server on $DISPLAY, xdotool, xwd and libfaketime; its
cases are skipped without them.

A wrong window fails here when nothing appears on Wayland (a window surface the driver
does not have), when it smooths, shifts or scales the page (every window pixel is
compared, and must be pure black or pure white), when a key sent through the compositor
does not end the run, when a compositor without a seat crashes the program instead of
being passed over, and when a display that cannot be reached leaves the libraries'
complaints on standard error beside zant's own one line.
"""

import os
import random
import shutil
import socket
import subprocess
import tempfile
import threading

from support import cases, faketime, page, program, window_page as wp, x11
from support.cases import check
from support.processes import end_process_group
from support.pty_run import FAKE_DATE, Run
from support.waiting import wait_until

# weston's output, where the X server's screen has room for it: large enough for the
# window's first size to be a whole page of 640 across.
OUTPUT_SIZE = (1024, 768)
SOCKET = "zant-e2e"
# Room for weston's pointer, which it draws over whatever is in a corner of its output.
POINTER_ROOM = 32


class Weston:
    """A weston of its own: `backend` "x11" (a window on $DISPLAY, with a seat) or
    "headless" (no output, no seat), its socket in a runtime directory of its own. A
    context manager: weston and its directory go when the block is left."""

    def __init__(self, backend, output_size):
        self.runtime_dir = tempfile.mkdtemp(prefix="zant-wayland-")
        self.log_path = os.path.join(self.runtime_dir, "weston.log")
        command = ["weston", "--socket=" + SOCKET, "--idle-time=0"]
        if backend == "x11":
            command += ["--backend=x11-backend.so", "--use-pixman", "--width=%d" % output_size[0],
                        "--height=%d" % output_size[1]]
        else:
            command += ["--backend=headless-backend.so"]
        environment = dict(os.environ, XDG_RUNTIME_DIR=self.runtime_dir)
        environment.pop("WAYLAND_DISPLAY", None)
        if backend == "x11":
            x11.xlib().watch_maps()
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log,
                                            stderr=log, env=environment,
                                            start_new_session=True)
        self.window = None
        self._mapped = []
        try:
            self._wait_started(backend, output_size)
        except BaseException:
            self.stop()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.stop()

    def _wait_started(self, backend, output_size):
        # The socket is made once the back end is up (its seat made), and a client's
        # first request is answered once every module is loaded.
        socket = os.path.join(self.runtime_dir, SOCKET)
        wait_until(lambda: os.path.exists(socket) or self.process.poll() is not None,
                            "weston's socket")
        check(self.process.poll() is None, "weston ended at its start: " + self.log())
        if backend == "x11":
            self.window = wait_until(self.x_window, "weston's window on the X server")
            # Its pointer is drawn on its picture: out of the way, in the far corner.
            x11.xdotool("mousemove", "--window", self.window, output_size[0] - 1,
                      output_size[1] - 1)

    def x_window(self):
        """weston's window, once it is mapped: the first of its name since it started."""
        self._mapped += x11.xlib().mapped_windows()
        for window in self._mapped:
            name = x11.xdotool("getwindowname", window, check=False)
            if name.startswith("Weston Compositor"):
                return window
        return None

    def client_environment(self, extra=None):
        """A client of this weston's alone: no X display."""
        environment = {"DISPLAY": None, "WAYLAND_DISPLAY": SOCKET,
                       "XDG_RUNTIME_DIR": self.runtime_dir}
        environment.update(extra or {})
        return environment

    def window_client_environment(self, extra=None):
        """The same for a run that opens its window here. Under the sanitizers: the
        window's libraries on Wayland (libdecor, SDL's renderer and Mesa's threads) leave
        memory to the end of the process and wait on futexes in their frames, which the
        sanitizer's moved stack frames break (glibc then aborts the process at its end:
        "The futex facility returned an unexpected error code"); the checks of the
        program's own memory stay."""
        sanitizer = faketime.preload_tolerant_asan_options() + \
            ":detect_leaks=0:detect_stack_use_after_return=0"
        return self.client_environment(dict(extra or {}, ASAN_OPTIONS=sanitizer))

    def log(self):
        with open(self.log_path, errors="replace") as log:
            return log.read()[-1500:]

    def stop(self):
        end_process_group(self.process)
        shutil.rmtree(self.runtime_dir, ignore_errors=True)


def pure(image, x_px, y_px):
    """The pixel as "black", "white" or None for any other colour."""
    bpp = image.bytes_per_pixel
    value = image.rows[y_px][x_px * bpp:x_px * bpp + 3]
    return {b"\x00\x00\x00": "black", b"\xff\xff\xff": "white"}.get(bytes(value))


def find_window(image, size):
    """The top left corner of the one rectangle of `size` whose pixels are all pure black
    or white (zant's window on weston's grey background), or None."""
    width, height = size
    corners = []
    for y in range(image.height):
        run = 0
        for x_px in range(image.width + 1):
            if x_px < image.width and pure(image, x_px, y) is not None:
                run += 1
                continue
            if run == width:
                corners.append((x_px - width, y))
            run = 0
    for corner in corners:
        rows = [c for c in corners if c[0] == corner[0] and corner[1] <= c[1] < corner[1] + height]
        if len(rows) == height:
            return corner
    return None


def window_difference(image, corner, size, page):
    """Every pixel of the window against the page as the window promises to show it:
    nearest neighbour into the letterboxed rectangle of the 4:3 shape, the bars black."""
    width, height = size
    rx, ry, rw, rh = wp.page_rect(width, height, wp.SHAPES["4:3"])
    for y in range(height):
        for x_px in range(width):
            inside = rx <= x_px < rx + rw and ry <= y < ry + rh
            lit = inside and page[(2 * (y - ry) + 1) * wp.PAGE_HEIGHT // (2 * rh)][
                (2 * (x_px - rx) + 1) * wp.PAGE_WIDTH // (2 * rw)] == 1
            shown = pure(image, corner[0] + x_px, corner[1] + y)
            if shown != ("white" if lit else "black"):
                return "window pixel (%d, %d) is %s, not %s" % (
                    x_px, y, shown or "another colour", "white" if lit else "black")
    return None


def window_on_weston(weston, size, page):
    """A check for settled_screenshot of weston's window: zant's window is there, whole,
    and shows the page."""

    def verdict(image):
        corner = find_window(image, size)
        if corner is None:
            return "no %dx%d window of black and white on weston's picture" % size
        return window_difference(image, corner, size, page)

    return verdict


def started(env, stdin=subprocess.DEVNULL):
    """zant without a terminal, its environment `env` over this one's (None removes)."""
    environment = program.environment(env, base=os.environ)
    environment.update(faketime.faked_environment(FAKE_DATE))
    return subprocess.run([program.ZANT], env=environment, stdin=stdin, capture_output=True,
                          timeout=30, start_new_session=True)


def check_one_line_refusal(done, label, reason):
    errors = done.stderr.decode(errors="replace")
    check(done.returncode == 2, "%s: status %d, not 2; %r" % (label, done.returncode, errors))
    wanted = "zant: no window can be opened: " + reason + "\n"
    check(errors == wanted, "%s: standard error should be %r alone, got %r"
          % (label, wanted, errors))
    check(done.stdout == b"", "%s: nothing may be printed, got %r" % (label, done.stdout[:80]))


class MuteCompositor:
    """A Unix socket in a runtime directory of its own that takes every connection and
    never answers: `noise` sends 4 KB of random bytes first, then nothing. A context
    manager: the socket and its directory go when the block is left."""

    NAME = "wayland-mute"

    def __init__(self, noise):
        self.runtime_dir = tempfile.mkdtemp(prefix="zant-wayland-mute-")
        self.noise = noise
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(os.path.join(self.runtime_dir, self.NAME))
        self.listener.listen(8)
        self.connections = []
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        noise = random.Random(20090922)
        while True:
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            self.connections.append(connection)
            if self.noise:
                connection.sendall(bytes(noise.getrandbits(8) for _ in range(4096)))

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.listener.shutdown(socket.SHUT_RDWR)
        self.listener.close()
        self.thread.join(5)
        for connection in self.connections:
            connection.close()
        shutil.rmtree(self.runtime_dir, ignore_errors=True)

    def environment(self, extra=None):
        environment = {"DISPLAY": None, "WAYLAND_DISPLAY": self.NAME,
                       "XDG_RUNTIME_DIR": self.runtime_dir}
        environment.update(extra or {})
        return environment


class Wayland(cases.Case):
    tools = ("weston",)

    @classmethod
    def missing(cls):
        return program.missing_window() or super().missing() or x11.missing() or \
            faketime.missing()

    def test_page_under_weston(self):
        """the page pixel for pixel under weston, with DISPLAY unset, ended by a key"""
        screen_w, screen_h = x11.display_size()
        output = (min(OUTPUT_SIZE[0], screen_w), min(OUTPUT_SIZE[1], screen_h))
        with Weston("x11", output) as weston, \
                Run(program.ZANT, weston.window_client_environment()) as run:
            size = wp.first_window_size(*output, wp.SHAPES["4:3"])
            complaint = x11.settled_screenshot(
                weston.window, window_on_weston(weston, size, page.pixel_page(22)),
                timeout_s=15.0)
            check(complaint is None, "%s; zant wrote %r on standard error; weston: %s"
                  % (complaint, run.stderr(), weston.log()))
            x11.send_keys(weston.window, "a")
            status = run.wait(10)
            check(status == 0, "a key should end the run with status 0, got %s; %r"
                  % (status, run.stderr()))

    def test_seatless_compositor(self):
        """a compositor without a seat: one line for the window, the next display for auto"""
        with Weston("headless", None) as weston:
            env = weston.client_environment()
            done = started(dict(env, ZANT_DISPLAY="window"))
            check_one_line_refusal(done, "ZANT_DISPLAY=window",
                                   "WAYLAND_DISPLAY %s offers no seat (no keyboard)" % SOCKET)
            # `auto` takes the next display: without a terminal, the texts.
            done = started(dict(env, ZANT_DISPLAY="auto"))
            check(done.returncode == 0, "auto: status %d, not 0; %r" % (done.returncode,
                                                                       done.stderr))
            check(done.stderr == b"", "auto: standard error should be empty, got %r" %
                  done.stderr)
            check(done.stdout == page.redirected_texts(22),
                  "auto: the texts should be written, got %r" % done.stdout[:200])

    def test_compositors_that_do_not_answer(self):
        """a compositor that takes the connection and says nothing, or sends noise: passed over within a bound"""
        # Without its bound the look at the compositor waits for ever: subprocess.run's
        # timeout (30 s) fails the case.
        for label, noise in (("silent", False), ("4 KB of noise", True)):
            with self.subTest(label), MuteCompositor(noise) as mute:
                done = started(mute.environment({"ZANT_DISPLAY": "window"}))
                errors = done.stderr.decode(errors="replace")
                prefix = "zant: no window can be opened: WAYLAND_DISPLAY %s " % mute.NAME
                check(done.returncode == 2 and errors.count("\n") == 1 and
                      errors.startswith(prefix) and
                      errors[len(prefix):] in ("does not answer\n", "cannot be reached\n"),
                      "ZANT_DISPLAY=window: status %d, standard error %r; wanted status 2 and "
                      "one line saying it does not answer" % (done.returncode, errors))
                check(done.stdout == b"", "ZANT_DISPLAY=window printed %r" % done.stdout[:80])
                # `auto` takes the next display: without a terminal, the texts.
                done = started(mute.environment({"ZANT_DISPLAY": "auto"}))
                check(done.returncode == 0 and done.stderr == b"",
                      "auto: status %d, standard error %r" % (done.returncode, done.stderr))
                check(done.stdout == page.redirected_texts(22),
                      "auto: the texts should be written, got %r" % done.stdout[:200])
                # In a terminal, the terminal's cells; a key ends them.
                with Run(program.ZANT, mute.environment({
                        "ZANT_DISPLAY": "auto", "ZANT_GRAPHICS": "cells",
                        "TERM": "xterm-256color"})) as run:
                    wait_until(lambda: b"PRESS ANY KEY" in run.output or
                               run.process.poll() is not None,
                               lambda: "the cells in the terminal; it wrote %r, %r"
                               % (run.output[-200:], run.stderr()), timeout_s=20.0)
                    os.write(run.master, b"a")
                    status = run.wait(10)
                    check(status == 0, "auto in a terminal: status %s after a key; %r"
                          % (status, run.stderr()))

    def test_same_first_size_as_x11(self):
        """the first window is as large under weston as on X11, on a desktop of one size"""
        screen = tuple(x11.display_size())
        expected = wp.first_window_size(*screen, wp.SHAPES["4:3"])
        with Run(program.ZANT) as run:
            window = run.wait_for_window()
            on_x11 = wait_until(lambda: (x11.window_geometry(window) or (0,) * 4)[2:] == expected
                                and expected, lambda: "the X11 window to be %s; it is %s" % (
                                    expected, (x11.window_geometry(window) or (0,) * 4)[2:]))
        with Weston("x11", screen) as weston, Run(program.ZANT, weston.window_client_environment()):
            complaint = x11.settled_screenshot(
                weston.window, window_on_weston(weston, on_x11, page.pixel_page(22)),
                timeout_s=30.0)
            check(complaint is None, "on weston's output of %dx%d, as on the X screen: %s"
                  % (screen + (complaint,)))

    def test_whole_scaling_under_weston(self):
        """ZANT_SCALE=whole under weston: full screen, the largest whole multiple, black around"""
        screen_w, screen_h = x11.display_size()
        output = (min(OUTPUT_SIZE[0], screen_w), min(OUTPUT_SIZE[1], screen_h))
        shape = wp.SHAPES["4:3"]
        expected_page = page.pixel_page(22)
        with Weston("x11", output) as weston, \
                Run(program.ZANT, weston.window_client_environment({"ZANT_SCALE": "whole"})) as run:
            size = wp.first_window_size(*output, shape)
            complaint = x11.settled_screenshot(
                weston.window, window_on_weston(weston, size, expected_page), timeout_s=15.0)
            check(complaint is None, "the first window: %s" % complaint)
            x11.send_keys(weston.window, "alt+Return")
            rect = wp.whole_page_rect(*output, shape)

            def verdict(image):
                mismatch = wp.compare_page(image, rect, expected_page)
                if mismatch:
                    return "full screen, the page at %s: %s" % (rect, mismatch)
                # weston draws its pointer over the output, in the far corner where it was
                # parked or, once the surface under it changed, at the top left.
                far = (image.width - POINTER_ROOM, image.height - POINTER_ROOM)
                for y in range(image.height):
                    for x_px in range(image.width):
                        inside = rect[0] <= x_px < rect[0] + rect[2] and \
                            rect[1] <= y < rect[1] + rect[3]
                        pointer = (x_px >= far[0] and y >= far[1]) or \
                            (x_px < POINTER_ROOM and y < POINTER_ROOM)
                        if not inside and not pointer and pure(image, x_px, y) != "black":
                            return "pixel (%d, %d) outside the page at %s is not black" % (
                                x_px, y, rect)
                return None

            complaint = x11.settled_screenshot(weston.window, verdict, timeout_s=15.0)
            check(complaint is None, "%s; weston: %s" % (complaint, weston.log()))
            x11.send_keys(weston.window, "a")
            status = run.wait(10)
            check(status == 0, "a key should end the run with status 0, got %s; %r"
                  % (status, run.stderr()))

    def test_unreachable_displays(self):
        """an unreachable WAYLAND_DISPLAY: zant's one line, nothing of the libraries"""
        with tempfile.TemporaryDirectory() as runtime_dir:
            missing = os.path.join(runtime_dir, "no-such-socket")
            table = [
                # The library's own complaint about the runtime directory must not show.
                ("no XDG_RUNTIME_DIR", {"WAYLAND_DISPLAY": "wayland-bogus",
                                        "XDG_RUNTIME_DIR": None}, "wayland-bogus"),
                ("a relative XDG_RUNTIME_DIR", {"WAYLAND_DISPLAY": "wayland-bogus",
                                                "XDG_RUNTIME_DIR": "run"}, "wayland-bogus"),
                ("no compositor in the runtime directory", {"WAYLAND_DISPLAY": "wayland-bogus",
                                                            "XDG_RUNTIME_DIR": runtime_dir},
                 "wayland-bogus"),
                ("an absolute path to no socket", {"WAYLAND_DISPLAY": missing}, missing),
            ]
            for label, env, name in table:
                with self.subTest(label):
                    done = started(dict(env, DISPLAY=None, ZANT_DISPLAY="window"))
                    check_one_line_refusal(done, label,
                                           "WAYLAND_DISPLAY %s cannot be reached" % name)


if __name__ == "__main__":
    cases.main()
