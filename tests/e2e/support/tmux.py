"""A tmux server of its own, with one pane running a shell command: its screen, its
state, keys typed into it and its size."""

import fcntl
import os
import shlex
import shutil
import struct
import subprocess
import tempfile
import termios
import time

from support.waiting import read_written, wait_until


class Tmux:
    """A tmux server of its own with one pane (80 x 25 unless told) running a shell
    command, and a scratch folder for the files the command writes. A context manager:
    the server and the folder go when the block is left."""

    def __init__(self, width=80, height=25):
        self.socket = "zant-e2e-%d-%d" % (os.getpid(), int(time.monotonic() * 1000) % 100000)
        self.width, self.height = width, height
        self.dir = tempfile.mkdtemp(prefix="zant-e2e-")

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def path(self, name):
        return os.path.join(self.dir, name)

    def tmux(self, *args, check=True):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", *args],
                              capture_output=True, text=True, timeout=30, check=check)

    def start(self, script):
        """Runs `script` (sh) in the pane, with a UTF-8 locale and the tmux terminal type."""
        wrapped = "export LC_ALL=C.UTF-8 TERM=tmux-256color; %s; sleep 600" % script
        self.tmux("new-session", "-d", "-x", str(self.width), "-y", str(self.height), "-s", "t",
                  "sh -c %s" % shlex.quote(wrapped))
        self.tmux("set-option", "-g", "escape-time", "0", check=False)

    def capture(self):
        out = self.tmux("capture-pane", "-p", "-t", "t").stdout
        return [line.rstrip() for line in out.split("\n")[: self.height]]

    def value(self, fmt):
        return self.tmux("display-message", "-p", "-t", "t", fmt).stdout.strip()

    def send(self, *keys):
        self.tmux("send-keys", "-t", "t", *keys)

    def resize(self, width, height):
        self.tmux("resize-window", "-t", "t", "-x", str(width), "-y", str(height))

    def unread_input(self):
        """How many bytes typed into the pane wait in its terminal, not yet read."""
        fd = os.open(self.value("#{pane_tty}"), os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0" * 4))[0]
        finally:
            os.close(fd)

    def wait_for(self, predicate, what, timeout_s=20.0):
        wait_until(predicate, lambda: "%s; the pane shows:\n%s" % (
            what, "\n".join(self.capture())), timeout_s, 0.05)

    def wait_for_file(self, name, timeout_s=10.0):
        return read_written(self.path(name), name, timeout_s)

    def close(self):
        self.tmux("kill-server", check=False)
        shutil.rmtree(self.dir, ignore_errors=True)
