"""Processes a case starts or watches: their state as the kernel tells it, and their end,
made sure of on every way out of the case."""

import contextlib
import os
import signal
import subprocess


def process_state(pid):
    """The state letter of a process (R, S, T, Z, ...), or None once it is gone."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[-1].split()[0]
    except FileNotFoundError:
        return None


def has_ended(pid):
    """Whether a process (not necessarily this one's child) is gone or a zombie."""
    return process_state(pid) in (None, "Z")


def waiting_for_input(pid):
    """Whether a process sleeps waiting for something to read (in poll(), select() or a
    read) rather than in a timed pause, as the kernel's wait channel tells; where the
    kernel does not tell, whether it sleeps at all."""
    if process_state(pid) != "S":
        return False
    try:
        with open("/proc/%d/wchan" % pid) as wchan:
            channel = wchan.read().strip()
    except OSError:
        return True
    return "nanosleep" not in channel


def end_process_group(process):
    """Kills what is left of a process started in a session of its own, and reaps it."""
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()


@contextlib.contextmanager
def started(command, **popen):
    """A process started in a session of its own; whatever is left of its group is
    ended when the block is left, however it is left."""
    process = subprocess.Popen(command, start_new_session=True, **popen)
    try:
        yield process
    finally:
        end_process_group(process)


@contextlib.contextmanager
def ended_at_exit(pid_of):
    """For a process that is not this one's child (started by a launcher): `pid_of()`
    gives its pid, or None while it is not known; the process is killed when the block
    is left, however it is left, if it is still there."""
    try:
        yield
    finally:
        pid = pid_of()
        if pid is not None and not has_ended(pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
