"""Runs with a faked date: libfaketime preloaded, the clock starting at a given moment."""

import glob
import os
import shlex

from support.cases import skip


def preload_tolerant_asan_options():
    """ASAN_OPTIONS that let a sanitized build run under faketime, whose preloaded
    library would otherwise come before the sanitizer's runtime and stop the run."""
    options = os.environ.get("ASAN_OPTIONS", "")
    return (options + ":" if options else "") + "verify_asan_link_order=0"


def faketime_library():
    """libfaketime itself, or None. The tests preload it rather than run the faketime
    wrapper: the wrapper keeps a named semaphore per process id, and one left behind by a
    killed run makes a later wrapper with the same id refuse to start."""
    for pattern in ("/usr/lib/*/faketime/libfaketime.so.1", "/usr/lib/faketime/libfaketime.so.1",
                    "/usr/local/lib/faketime/libfaketime.so.1"):
        found = sorted(glob.glob(pattern))
        if found:
            return found[0]
    return None


def missing():
    """Why no date can be faked here, or None."""
    return None if faketime_library() else "libfaketime is not installed"


def faked_environment(date_time):
    """The variables that run a program with its clock starting at `date_time`
    ("YYYY-MM-DD HH:MM:SS") and running on; waits stay timed by the real clock. Skips
    the running case without libfaketime."""
    library = faketime_library()
    if library is None:
        skip(missing())
    preload = os.environ.get("LD_PRELOAD", "")
    return {
        "LD_PRELOAD": library + (":" + preload if preload else ""),
        "FAKETIME": "@" + date_time,
        "FAKETIME_DONT_FAKE_MONOTONIC": "1",
        "ASAN_OPTIONS": preload_tolerant_asan_options(),
    }


def faked(date, command):
    """The shell words that run `command` with the clock set to `date` (YYYY-MM-DD)."""
    assignments = " ".join("%s=%s" % (name, shlex.quote(value))
                           for name, value in faked_environment(date + " 12:00:00").items())
    return "env %s %s" % (assignments, command)
