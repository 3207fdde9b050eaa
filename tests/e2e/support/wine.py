"""zant.exe run under wine.

The build runs every Windows program through its wine wrapper (ZANT_WINE_RUN), which
keeps wine's own messages off and says when wine is missing. zant.exe's clock is wine's,
so the expected pages take today's date (both days, across midnight), where the Linux
tests fake the date instead.
"""

import os
import select
import shutil
import signal
import subprocess
import time

from support import cases, page
from support.program import ZANT

WINE_RUN = os.environ.get("ZANT_WINE_RUN", "")


def missing():
    """Why zant.exe cannot be run under wine here, or None."""
    if not ZANT.endswith(".exe") or not os.path.exists(ZANT):
        return "ZANT_BINARY does not name zant.exe"
    if shutil.which("wine") is None or not WINE_RUN:
        return "wine is not installed"
    return None


def fresh_wine():
    """Waits until no wine program of the prefix runs any more, so that what comes next
    starts wine afresh: wine's desktop process outlives the program that started it
    and keeps the X display (or the lack of one) it was started with, and a window
    would then open, or fail to, by an earlier test's DISPLAY."""
    if shutil.which("wineserver") is None:
        return
    try:
        subprocess.run(["wineserver", "-w"], timeout=120, env=environment())
    except subprocess.TimeoutExpired:
        pass


def command():
    """The words that run zant.exe under wine."""
    return [WINE_RUN, ZANT]


def environment(display=None, extra=None):
    """The environment of a run: no ZANT_ settings but those given, wine quiet."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("ZANT_")}
    env["WINEDEBUG"] = "-all"
    if display is not None:
        env["ZANT_DISPLAY"] = display
    env.update(extra or {})
    return env


def run(display=None, stdin=subprocess.DEVNULL, stdout=None, extra=None, timeout=60):
    """Runs zant.exe with standard input, output and error redirected; no console. The
    result also holds how long the run took, in `seconds`."""
    began = time.monotonic()
    result = subprocess.run(command(), stdin=stdin, stdout=stdout or subprocess.PIPE,
                            stderr=subprocess.PIPE, env=environment(display, extra),
                            timeout=timeout, start_new_session=True)
    result.seconds = time.monotonic() - began
    return result


def ended(result):
    """How a run of `run` ended, for a failed check: its status, how long it took and the
    start of what it wrote. Wine now and then ends a program with status 1 and nothing
    written within a few milliseconds, before the program runs; this tells that from
    zant.exe's own failure, which always says something."""
    return "exit status %d after %.3f s, standard output %r, standard error %r" % (
        result.returncode, result.seconds, (result.stdout or b"")[:120],
        (result.stderr or b"")[:200])


def pixel_pages():
    return [page.pixel_page(day) for day in page.days()]


def terminal_pages():
    return [page.terminal_page(day) for day in page.days()]


class Session:
    """One wine session kept open, for a `with` block: a console program waiting for a
    line (cmd /c pause), up once it has said it waits. Without it every wine program
    starts wine's server and services afresh, and one started while they are stopping or
    starting may fail or hang."""

    def __enter__(self):
        self.keeper = subprocess.Popen([WINE_RUN, "cmd", "/c", "pause"], stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                       env=environment(), start_new_session=True)
        said, deadline = b"", time.monotonic() + 120
        while b"Press" not in said and time.monotonic() < deadline:
            if select.select([self.keeper.stdout], [], [], 0.5)[0]:
                chunk = os.read(self.keeper.stdout.fileno(), 256)
                if not chunk:
                    break
                said += chunk
        if b"Press" not in said:
            self.__exit__()
            raise AssertionError("wine's session did not come up: %r" % said)
        return self

    def __exit__(self, *_):
        try:
            self.keeper.communicate(b"\r\n", timeout=60)
        except subprocess.TimeoutExpired:
            os.killpg(self.keeper.pid, signal.SIGKILL)
            self.keeper.wait()


class Case(cases.Case):
    """The cases of a script that runs zant.exe: skipped without it or wine, run in a
    wine session of their own, started afresh (fresh_wine) and kept open until the last
    case has run."""

    session = None

    @classmethod
    def missing(cls):
        return missing() or cases.missing_tool(*cls.tools)

    @classmethod
    def prepare(cls):
        fresh_wine()
        cls.session = Session().__enter__()

    @classmethod
    def tearDownClass(cls):
        if cls.session is not None:
            cls.session.__exit__()
            cls.session = None
