"""Whole processes timed alternately: one run of each command in turn, then the next
round of turns, so that whatever the machine does meanwhile (another build, a cache
flushed, the clock's frequency) reaches every command alike. Shared by the benchmarks
that time whole processes beside their peers.

Each timed run is started with posix_spawn (no shell), its standard input, output and
error /dev/null, and timed from just before the spawn until wait4 returns; wait4 also
gives its processor time (user + system).

Peak memory is measured in runs of its own: wait4's figure is no use for it, since the
kernel counts into it the memory of the process that called exec (posix_spawn's child
shares the benchmark's own memory until then, a fork copies it). Those runs are traced
instead: each stops as it exits, while its memory is still its own, and its high-water
mark of resident memory (VmHWM) is read from /proc.
"""

import ctypes
import os
import statistics
import sys
import time

PTRACE_TRACEME = 0
PTRACE_CONT = 7
PTRACE_SETOPTIONS = 0x4200
PTRACE_O_TRACEEXIT = 0x40


class Command:
    """A program with its arguments and its own environment."""

    def __init__(self, name, argv, env):
        self.name = name
        self.argv = list(argv)
        self.env = dict(env)


class Samples:
    """Every run of one command: wall and processor seconds, and (from runs of their own)
    peak memory in KiB."""

    def __init__(self):
        self.wall_s, self.cpu_s, self.peak_kib = [], [], []

    def median_wall_s(self):
        return statistics.median(self.wall_s)

    def median_cpu_s(self):
        return statistics.median(self.cpu_s)

    def median_peak_kib(self):
        return statistics.median(self.peak_kib)


def check_status(command, status):
    """Exits the benchmark when a run failed: a failing run measures nothing worth
    comparing."""
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit("%s ended with status %d" % (" ".join(command.argv), code))


def one_run(command):
    """Wall seconds and processor seconds of one whole run."""
    null = os.open(os.devnull, os.O_RDWR)
    try:
        start = time.perf_counter()
        pid = os.posix_spawnp(command.argv[0], command.argv, command.env,
                              file_actions=[(os.POSIX_SPAWN_DUP2, null, 0),
                                            (os.POSIX_SPAWN_DUP2, null, 1),
                                            (os.POSIX_SPAWN_DUP2, null, 2)])
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - start
    finally:
        os.close(null)
    check_status(command, status)
    return wall, usage.ru_utime + usage.ru_stime


def peak_memory_kib(command):
    """The peak resident memory of one whole run, read as it exits (see above)."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_long, ctypes.c_void_p, ctypes.c_void_p]
    pid = os.fork()
    if pid == 0:
        try:
            null = os.open(os.devnull, os.O_RDWR)
            for fd in (0, 1, 2):
                os.dup2(null, fd)
            libc.ptrace(PTRACE_TRACEME, 0, None, None)
            os.execvpe(command.argv[0], command.argv, command.env)
        finally:
            os._exit(127)
    os.waitpid(pid, 0)  # stopped at its exec
    libc.ptrace(PTRACE_SETOPTIONS, pid, None, ctypes.c_void_p(PTRACE_O_TRACEEXIT))
    libc.ptrace(PTRACE_CONT, pid, None, None)
    os.waitpid(pid, 0)  # stopped as it exits
    peak = None
    with open("/proc/%d/status" % pid) as status_file:
        for line in status_file:
            if line.startswith("VmHWM:"):
                peak = int(line.split()[1])
    libc.ptrace(PTRACE_CONT, pid, None, None)
    _, status = os.waitpid(pid, 0)
    check_status(command, status)
    if peak is None:
        sys.exit("%s: no VmHWM in /proc" % command.argv[0])
    return peak


def time_alternately(commands, runs, memory_runs=0):
    """Samples of each command (a dict by name), `runs` timed runs each, taking turns,
    after a few turns that warm the caches and are not kept; then `memory_runs` traced
    runs each for the peak memory, taking turns too."""
    for _ in range(runs // 20):
        for command in commands:
            one_run(command)
    samples = {command.name: Samples() for command in commands}
    for _ in range(runs):
        for command in commands:
            wall, cpu = one_run(command)
            samples[command.name].wall_s.append(wall)
            samples[command.name].cpu_s.append(cpu)
    for _ in range(memory_runs):
        for command in commands:
            samples[command.name].peak_kib.append(peak_memory_kib(command))
    return samples


def rounds_of_turns(commands, rounds, runs, memory_runs=0):
    """`rounds` rounds of time_alternately, each a dict of samples by name: a ratio is
    then given as its range over the rounds, and its median."""
    return [time_alternately(commands, runs, memory_runs) for _ in range(rounds)]
