"""Faults around redirected standard input and output, without a terminal.

A wrong program here dies silently of SIGPIPE, loops on an output that refuses its
report, writes the report to the wrong stream or twice, waits for more than one byte of
a key, reads past the key it needs, or ends some other way than the rules say: 0 for the
normal end and the end of the input, 1 after a report, death by the signal for SIGTERM,
SIGHUP, SIGINT and SIGQUIT, at any moment of the run.

Every run has its own session, so the program cannot reach a terminal even when the
tests are started from one.
"""

import errno
import os
import signal
import subprocess
import tempfile
import time

from support import cases, faults, page, processes, program
from support.cases import check
from support.waiting import wait_until

TIMEOUT_S = 30
PROMPT = page.PROMPT.encode()


def run(stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, env_extra=None, display="offscreen",
        close=()):
    env = dict(os.environ, ZANT_DISPLAY=display, **(env_extra or {}))

    def prepare():
        faults.no_core_dump()
        for fd in close:
            os.close(fd)

    return subprocess.run([program.ZANT], stdin=stdin, stdout=stdout, stderr=subprocess.PIPE,
                          env=env, timeout=TIMEOUT_S, start_new_session=True, preexec_fn=prepare)


def texts():
    """The Calendar's texts as a run with an empty input writes them."""
    result = run()
    check(result.returncode == 0 and result.stdout.startswith(PROMPT + b"\r\n"),
          "reference run: status %d, output %r" % (result.returncode, result.stdout[:60]))
    return result.stdout


def held_fifo(scratch):
    """An empty FIFO in `scratch`, open for reading and writing in one: it has a writer,
    so a read of it waits."""
    fifo = os.path.join(scratch, "keys")
    os.mkfifo(fifo)
    return os.open(fifo, os.O_RDWR)


def check_one_report(stream, message, what):
    found = page.report(message).findall(stream)
    check(len(found) == 1, "%s: %d reports of %r in %r" % (what, len(found), message,
                                                           stream[-300:]))


class RedirectedFaults(cases.Case):
    def test_a_pipe_closed_after_one_byte(self):
        """a pipe closed after one byte: status 0, or 1 with the report"""
        # Whether the output is all in the pipe before head leaves is a race; either way
        # the program must end soundly, never by SIGPIPE.
        for _ in range(5):
            zant = subprocess.Popen([program.ZANT], stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                    start_new_session=True,
                                    env=dict(os.environ, ZANT_DISPLAY="offscreen"))
            head = subprocess.run(["head", "-c", "1"], stdin=zant.stdout, capture_output=True,
                                  timeout=TIMEOUT_S)
            zant.stdout.close()
            stderr = zant.stderr.read()
            zant.wait(timeout=TIMEOUT_S)
            check(head.stdout == b"P", "head read %r" % head.stdout)
            faults.check_clean(stderr, "standard error")
            if zant.returncode == 0:
                check(stderr == b"", "status 0 with standard error %r" % stderr)
            else:
                check(zant.returncode == 1, "exit status %d" % zant.returncode)
                check(page.report("Device I/O error").fullmatch(stderr) is not None,
                      "standard error %r" % stderr)

    def test_standard_output_closed(self):
        """standard output closed: Device I/O error on standard error"""
        result = run(close=(1,))
        check(result.returncode == 1, "exit status %d" % result.returncode)
        check(page.report("Device I/O error").fullmatch(result.stderr) is not None,
              "standard error %r" % result.stderr)

    def test_standard_input_closed(self):
        """standard input closed: the texts, then Device I/O error"""
        expected = texts()
        result = run(close=(0,))
        faults.check_clean(result.stderr, "standard error")
        check(result.returncode == 1, "exit status %d" % result.returncode)
        check(result.stdout.startswith(expected), "output %r" % result.stdout[:80])
        check(page.report("Device I/O error").fullmatch(result.stdout[len(expected):])
              is not None, "after the texts %r" % result.stdout[len(expected):])

    def test_refusing_outputs_report_once_on_standard_error(self):
        """a refusing standard output: each report once, on standard error"""
        # Each report goes to standard error once when standard output refuses it; the
        # text of NO87 too, so nothing is lost and nothing is tried over and over.
        no87 = "x" * 100000
        table = [
            ("offscreen", {}, b"", "Device fault"),
            ("none", {}, b"", "Illegal function call"),
            ("offscreen", {"NO87": no87}, no87.encode() + b"\r\n", "Device fault"),
        ]
        for display, env_extra, first, message in table:
            what = "%s%s" % (display, " with NO87" if env_extra else "")
            with self.subTest(what):
                with open("/dev/full", "wb") as full:
                    result = run(stdout=full, env_extra=env_extra, display=display)
                check(result.returncode == 1, "%s: exit status %d" % (what, result.returncode))
                check(result.stderr.startswith(first), "%s: standard error begins %r" % (
                    what, result.stderr[:60]))
                check(page.report(message).fullmatch(result.stderr[len(first):]) is not None,
                      "%s: standard error ends %r" % (what, result.stderr[-200:]))

    def test_an_empty_fifo_waits_until_a_signal(self):
        """an empty FIFO: the program waits; SIGTERM ends it"""
        expected = texts()
        with tempfile.TemporaryDirectory() as scratch:
            held = held_fifo(scratch)
            output_path = os.path.join(scratch, "out")
            try:
                with open(output_path, "wb") as output, processes.started(
                        [program.ZANT], stdin=held, stdout=output, stderr=subprocess.PIPE,
                        env=dict(os.environ, ZANT_DISPLAY="offscreen")) as zant:

                    def written():
                        with open(output_path, "rb") as out:
                            return out.read()

                    # Every text written and the program asleep in its read: it waits
                    # for the FIFO, and a signal is what ends it.
                    wait_until(lambda: zant.poll() is not None or (
                        written() == expected and processes.waiting_for_input(zant.pid)),
                        "the texts and the wait on the FIFO")
                    check(zant.poll() is None,
                          "ended with status %s on an empty FIFO" % zant.returncode)
                    zant.send_signal(signal.SIGTERM)
                    zant.wait(timeout=TIMEOUT_S)
                    check(zant.returncode == -signal.SIGTERM, "exit status %d" % zant.returncode)
                    faults.check_clean(zant.stderr.read(), "standard error")
            finally:
                os.close(held)
            check(written() == expected, "output %r" % written()[-80:])

    def test_a_fifo_fed_ten_thousand_bytes_takes_one(self):
        """a FIFO fed 10 000 bytes: one byte ends the wait"""
        expected = texts()
        with tempfile.TemporaryDirectory() as scratch:
            fifo = os.path.join(scratch, "keys")
            os.mkfifo(fifo)
            reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
            writer = os.open(fifo, os.O_WRONLY)
            try:
                check(os.write(writer, b"k" * 10000) == 10000, "the FIFO took fewer bytes")
                os.set_blocking(reader, True)
                result = run(stdin=reader)
                os.set_blocking(reader, False)
                left = 0
                try:
                    while True:
                        chunk = os.read(reader, 65536)
                        if not chunk:
                            break
                        left += len(chunk)
                except BlockingIOError:
                    pass
            finally:
                os.close(reader)
                os.close(writer)
        check(result.returncode == 0, "exit status %d" % result.returncode)
        check(result.stdout == expected, "output %r" % result.stdout[-80:])
        check(result.stderr == b"", "standard error %r" % result.stderr)
        check(left == 9999, "%d bytes left in the FIFO, not 9999" % left)

    def test_a_huge_no87(self):
        """NO87 of 1 MB cannot be passed; of 128 KiB it is shown whole"""
        # The kernel passes no single environment string over 128 KiB: a 1 MB NO87 cannot
        # reach any program. The longest that can is shown whole, without its leading
        # blanks.
        try:
            run(env_extra={"NO87": "x" * 1000000})
            check(False, "a 1 MB environment string was passed")
        except OSError as error:
            check(error.errno == errno.E2BIG, "exec failed with %s" % error)
        longest = 32 * 4096 - len("NO87=") - 1
        value = "   " + "".join(chr(33 + i % 94) for i in range(longest - 3))
        expected = texts()
        result = run(env_extra={"NO87": value})
        check(result.returncode == 0, "exit status %d" % result.returncode)
        check(result.stderr == b"", "standard error %r" % result.stderr[:200])
        check(result.stdout == value.lstrip(" ").encode() + b"\r\n" + expected,
              "output of %d bytes, %r at the end" % (len(result.stdout), result.stdout[-60:]))

    def test_signals_at_random_moments(self):
        """SIGTERM, SIGHUP, SIGINT, SIGQUIT at random moments"""
        # From the first instruction on (start-up and drawing included) to the wait on an
        # empty FIFO: the process ends by the signal, and what it wrote is the start of
        # its texts, nothing else.
        expected = texts()
        with tempfile.TemporaryDirectory() as scratch:
            held = held_fifo(scratch)
            try:
                for name in faults.FATAL_SIGNALS:
                    number = getattr(signal, name)
                    for delay_s in [0.0] + [faults.rng.uniform(0, 0.03) for _ in range(7)]:
                        what = "%s after %.1f ms" % (name, delay_s * 1000)
                        with self.subTest(what):
                            zant = subprocess.Popen(
                                [program.ZANT], stdin=held, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, start_new_session=True,
                                preexec_fn=faults.no_core_dump,
                                env=dict(os.environ, ZANT_DISPLAY="offscreen"))
                            # The moment of the signal is the point of the case: a random
                            # one, not a wait for anything.
                            time.sleep(delay_s)
                            zant.send_signal(number)
                            stdout, stderr = zant.communicate(timeout=TIMEOUT_S)
                            check(zant.returncode == -number, "%s: exit status %d" % (
                                what, zant.returncode))
                            faults.check_clean(stderr, what)
                            check(expected.startswith(stdout),
                                  "%s: output %r" % (what, stdout[-80:]))
            finally:
                os.close(held)


if __name__ == "__main__":
    cases.main(heading=faults.seed_line())
