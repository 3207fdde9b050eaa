"""ZANT_SNAPSHOT: the last graphics page, as PNG, pixel for pixel.

Needs libfaketime; its cases are skipped without it. Standard output is a
pseudo-terminal, so the texts go onto the page, or a file, as from a script, where the
snapshot is still the page a console shows, texts and all. A wrong snapshot
fails here when it holds an earlier page than the last one shown, mirrors, inverts or
shifts pixels, or has another size or depth; a page model mistake (a text or a line too
many or too few) fails it as well, since the expected page is built here from the font
and the page's layout.
"""

import os
import subprocess
import tempfile

from support import cases, faketime, page, program
from support.cases import check
from support.png import read_png


def snapshot(day_date, stdout_is_terminal):
    """The snapshot's width, height and rows, and what standard output received (None
    for the terminal)."""
    with tempfile.TemporaryDirectory() as directory:
        path = os.path.join(directory, "page.png")
        env = dict(os.environ, ZANT_DISPLAY="offscreen", ZANT_SNAPSHOT=path,
                   **faketime.faked_environment(day_date + " 12:00:00"))
        master, slave = os.openpty()
        with open(os.path.join(directory, "out.txt"), "w+b") as out:
            try:
                result = subprocess.run([program.ZANT],
                                        stdin=subprocess.DEVNULL,
                                        stdout=slave if stdout_is_terminal else out,
                                        stderr=subprocess.PIPE, env=env, timeout=20,
                                        start_new_session=True)
            finally:
                os.close(slave)
                os.close(master)
            out.seek(0)
            written = None if stdout_is_terminal else out.read()
        check(result.returncode == 0, "exit status %d, standard error %r" % (
            result.returncode, result.stderr))
        check(result.stderr == b"", "standard error %r" % result.stderr)
        return read_png(path) + (written,)


class Snapshot(cases.Case):
    @classmethod
    def missing(cls):
        return super().missing() or faketime.missing()

    def test_the_complete_page(self):
        """offscreen, output a terminal: the PNG is the complete page"""
        for date, day in (("2009-09-22", 22), ("2009-09-07", 7)):
            width, height, rows, _ = snapshot(date, stdout_is_terminal=True)
            check((width, height) == (640, 200), "the PNG is %d x %d" % (width, height))
            difference = page.first_difference(rows, page.pixel_page(day))
            check(difference is None, "on %s: %s" % (date, difference))

    def test_redirected_output_gives_the_texts_and_the_whole_page(self):
        """offscreen, output to a file: the texts there byte for byte, the whole page in the PNG

        As from a script or cron (`zant </dev/null >out.txt`): a snapshot of the screen
        alone would hold the frame and grid without a text."""
        for date, day in (("2009-09-22", 22), ("2009-09-26", 26)):
            width, height, rows, written = snapshot(date, stdout_is_terminal=False)
            check((width, height) == (640, 200), "the PNG is %d x %d" % (width, height))
            difference = page.first_difference(rows, page.pixel_page(day))
            check(difference is None, "on %s: %s" % (date, difference))
            check(written == page.redirected_texts(day),
                  "on %s the file holds %r" % (date, written[-120:]))

    def test_a_snapshot_that_cannot_be_written_is_a_failed_run(self):
        """a snapshot that cannot be written: one line, the texts, status 3

        A folder, a full device, a file in a missing folder: one line on standard error
        naming the file, the page's texts written in full all the same, and the status
        the manual and --help list for it."""
        usage = subprocess.run([program.ZANT, "--help"], capture_output=True, timeout=20).stdout
        check(b"\n  3    " in usage, "--help lists no status 3: %r" % usage)
        manual = os.path.join(program.SOURCE_DIR, "docs", "zant.1")
        with open(manual, encoding="utf-8") as manual_page:
            check("\n.B 3\n" in manual_page.read(), "the manual lists no status 3")
        with tempfile.TemporaryDirectory() as directory:
            for path in (directory, "/dev/full", os.path.join(directory, "missing", "page.png")):
                env = dict(os.environ, ZANT_DISPLAY="offscreen", ZANT_SNAPSHOT=path,
                           **faketime.faked_environment("2009-09-22 12:00:00"))
                result = subprocess.run([program.ZANT], stdin=subprocess.DEVNULL,
                                        capture_output=True, env=env, timeout=20,
                                        start_new_session=True)
                check(result.returncode == 3, "%s: exit status %d, standard error %r" % (
                    path, result.returncode, result.stderr))
                lines = result.stderr.decode(errors="replace").splitlines()
                check(len(lines) == 1 and path in lines[0] and result.stderr.endswith(b"\n"),
                      "%s: standard error %r" % (path, result.stderr))
                check(result.stdout == page.redirected_texts(22),
                      "%s: the texts are not complete: %r" % (path, result.stdout[-80:]))


if __name__ == "__main__":
    cases.main()
