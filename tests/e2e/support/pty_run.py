"""A program started the way a person starts it from a terminal: standard input and output
on a pseudo-terminal of its own, standard error kept apart, in a session of its own."""

import fcntl
import os
import pty
import select
import subprocess
import tempfile
import termios
import threading
import time

from support import faketime
from support.cases import check
from support.processes import end_process_group
from support.x11 import zant_window

FAKE_DATE = "2009-09-22 12:00:00"


class Started:
    """A program started the way a person starts it from a terminal: standard input and
    output on a terminal of its own, standard error kept apart, in a session of its own,
    its window on $DISPLAY. A context manager: whatever is left of the run is ended when
    the block is left."""

    def __init__(self, command, environment, controlling_terminal=False,
                 errors_on_terminal=False):
        """`controlling_terminal`: the terminal is also the process's /dev/tty, as at a
        shell (otherwise the program finds no terminal of its own to restore).
        `errors_on_terminal`: standard error is the terminal too, as all three standard
        handles are for a Windows program in a console."""
        self.master, slave = pty.openpty()
        self.original_settings = termios.tcgetattr(slave)
        self._errors = tempfile.TemporaryFile()

        def take_terminal():
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.started = time.monotonic()
        self.process = subprocess.Popen(command, stdin=slave, stdout=slave,
                                        stderr=slave if errors_on_terminal else self._errors,
                                        env=environment, start_new_session=True,
                                        preexec_fn=take_terminal if controlling_terminal
                                        else None)
        os.close(slave)
        self.output = b""
        self._stopping = threading.Event()
        self._reader = threading.Thread(target=self._drain, daemon=True)
        self._reader.start()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.stop()

    def _drain(self):
        while not self._stopping.is_set():
            try:
                ready, _, _ = select.select([self.master], [], [], 0.2)
                if ready:
                    chunk = os.read(self.master, 4096)
                    if not chunk:
                        return
                    self.output += chunk
                elif self.process.poll() is not None:
                    return
            except OSError:
                return

    @property
    def pid(self):
        """The program's own process."""
        return self.process.pid

    def window(self, timeout_s=10.0):
        """The program's window once it is mapped, or None (x11.zant_window)."""
        return zant_window(self.process, timeout_s)

    def wait_for_window(self, timeout_s=10.0):
        """The program's window once it is mapped; fails the case, with what the program
        said, when none comes."""
        window = self.window(timeout_s)
        check(window is not None, "no window appeared: %s" % self.stderr())
        return window

    def terminal_settings(self):
        """The terminal's settings now, read through its master side."""
        return termios.tcgetattr(self.master)

    def wait(self, timeout_s):
        """The exit status, or None when it is still running after `timeout_s`."""
        try:
            return self.process.wait(timeout_s)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        """Ends whatever is left of the run (its whole process group)."""
        end_process_group(self.process)
        # The reader is done before the terminal is closed: a descriptor closed under it
        # could be another's by its next read (the pipe of the next command run), and
        # what it read would be lost there.
        self._stopping.set()
        self._reader.join()
        try:
            os.close(self.master)
        except OSError:
            pass

    def stderr(self):
        """What the program wrote to standard error so far."""
        self._errors.seek(0)
        return self._errors.read().decode(errors="replace")


class Run(Started):
    """zant started from a terminal of its own, with the date faked."""

    def __init__(self, binary, env=None, fake_date=FAKE_DATE, args=(),
                 controlling_terminal=False):
        """`env` over this process's environment, a value of None removing the variable."""
        environment = dict(os.environ)
        environment.setdefault("ZANT_DISPLAY", "window")
        if fake_date:
            environment.update(faketime.faked_environment(fake_date))
        for name, value in (env or {}).items():
            # None takes the variable away.
            if value is None:
                environment.pop(name, None)
            else:
                environment[name] = value
        super().__init__([binary] + list(args), environment, controlling_terminal)


