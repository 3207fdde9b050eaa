"""What the fault tests share: sanitizer findings, the signals that end a run, the seed of
their random moments, and the failing devices every host reports alike."""

import os
import random
import resource

from support.cases import check
from support.page import report

# What the sanitizers print; a sanitized program that writes one has failed, whatever
# its exit status.
SANITIZER_MARKS = (b"AddressSanitizer", b"LeakSanitizer", b"UndefinedBehaviorSanitizer",
                   b"runtime error:")

# The signals that end the run; each must end it by that signal.
FATAL_SIGNALS = ("SIGTERM", "SIGHUP", "SIGINT", "SIGQUIT")

# Random delays are drawn from one seed per run, printed so that a failure can be replayed
# with ZANT_FAULTS_SEED.
SEED = int(os.environ.get("ZANT_FAULTS_SEED", str(random.SystemRandom().randrange(1 << 30))))
rng = random.Random(SEED)


def no_core_dump():
    """For the child: SIGQUIT's default action must not leave a core file behind."""
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def check_clean(output, what):
    for mark in SANITIZER_MARKS:
        check(mark not in output, "%s holds a sanitizer finding: %r" % (what, output[-2000:]))


def seed_line():
    """The first line of a fault test's output."""
    return "seed %d (set ZANT_FAULTS_SEED to replay)" % SEED


def check_full_disk_is_device_fault(run):
    """`run(display, stdout=...)` runs the program; a full disk is its Device fault."""
    with open("/dev/full", "wb") as full:
        result = run("offscreen", stdout=full)
    check(result.returncode == 1, "exit status %d" % result.returncode)
    check(report("Device fault").fullmatch(result.stderr) is not None,
          "standard error %r" % result.stderr)


def check_closed_pipe_is_device_error(run):
    """A standard output whose reader has gone is a Device I/O error, not a death."""
    read_end, write_end = os.pipe()
    os.close(read_end)
    try:
        result = run("offscreen", stdout=write_end)
    finally:
        os.close(write_end)
    check(result.returncode == 1, "exit status %d (killed by SIGPIPE?)" % result.returncode)
    check(report("Device I/O error").fullmatch(result.stderr) is not None,
          "standard error %r" % result.stderr)
