"""Shared pieces of the Windows end-to-end tests: zant.exe run under wine.

The build runs every Windows program through its wine wrapper (ZANT_WINE_RUN), which
keeps wine's own messages off and says when wine is missing. zant.exe's clock is wine's,
so the expected pages take today's date (both days, across midnight), where the Linux
tests fake the date instead. None of this is a test by itself.
"""

import os
import shutil
import subprocess
import sys

from support import terminal

SKIP = 77
ZANT = os.environ.get("ZANT_BINARY", "")
WINE_RUN = os.environ.get("ZANT_WINE_RUN", "")


def require(*tools):
    """Exits as skipped without zant.exe, wine or one of the tools."""
    if not ZANT.endswith(".exe") or not os.path.exists(ZANT):
        print("skipped: ZANT_BINARY does not name zant.exe")
        sys.exit(SKIP)
    if shutil.which("wine") is None or not WINE_RUN:
        print("skipped: wine is not installed")
        sys.exit(SKIP)
    terminal.require_tools(*tools)
    fresh_wine()


def fresh_wine():
    """Waits until no wine program of the prefix runs any more, so that this test's
    wine starts afresh: wine's desktop process outlives the program that started it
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
    """Runs zant.exe with standard input, output and error redirected; no console."""
    return subprocess.run(command(), stdin=stdin, stdout=stdout or subprocess.PIPE,
                          stderr=subprocess.PIPE, env=environment(display, extra),
                          timeout=timeout, start_new_session=True)


days = terminal.days


def pixel_pages():
    return [terminal.pixel_page(day) for day in days()]


def terminal_pages():
    return [terminal.terminal_page(day) for day in days()]
