"""The command line and the settings, as a user meets them: --help, --version, a wrong
argument, and the rule every setting follows (empty is unset; a value it does not know
is refused in one line with status 2, whatever the display).

A wrong program fails here when --help or --version shows the page or ends with another
status, when a stray argument is taken for nothing, when an empty setting is refused, or
when an unknown value is let through for some displays.
"""

import re
import subprocess

from support import cases, page, program
from support.cases import check


def run(arguments=(), settings=None):
    return subprocess.run([program.ZANT, *arguments], stdin=subprocess.DEVNULL,
                          capture_output=True, env=program.environment(settings), timeout=20,
                          start_new_session=True)


class Options(cases.Case):
    def test_help_and_version_answer_and_end(self):
        """--help and --version answer and end with 0"""
        result = run(["--help"])
        check(result.returncode == 0, "--help: exit status %d" % result.returncode)
        check(result.stdout.startswith(b"Usage: zant"), "--help: %r" % result.stdout[:60])
        for mentioned in (b"ZANT_DISPLAY", b"ZANT_GRAPHICS", b"ZANT_ASPECT", b"ZANT_SNAPSHOT",
                          b"NO87", b"Exit status"):
            check(mentioned in result.stdout, "--help does not mention %r" % mentioned)
        check(page.PROMPT.encode() not in result.stdout, "--help showed the page")
        result = run(["--version"])
        check(result.returncode == 0, "--version: exit status %d" % result.returncode)
        check(re.fullmatch(rb"zant \d+\.\d+\.\d+\n", result.stdout),
              "--version: %r" % result.stdout)
        help_text = run(["--help"]).stdout
        for both in (["--help", "--version"], ["--version", "--help"]):
            result = run(both)
            check(result.returncode == 0 and result.stdout == help_text,
                  "%r: exit status %d, %r; the help wins" % (both, result.returncode,
                                                            result.stdout[:60]))

    def test_other_arguments_are_refused(self):
        """any other argument is one line and status 2"""
        for arguments in (["foo"], ["-x"], ["--help", "foo"], [""]):
            result = run(arguments)
            check(result.returncode == 2, "%r: exit status %d" % (arguments, result.returncode))
            check(result.stdout == b"", "%r: standard output %r" % (arguments, result.stdout))
            check(result.stderr.count(b"\n") == 1 and result.stderr.startswith(b"zant: "),
                  "%r: standard error %r" % (arguments, result.stderr))

    def test_empty_settings_are_unset(self):
        """an empty setting is the same as none"""
        for name in ("ZANT_DISPLAY", "ZANT_ASPECT", "ZANT_GRAPHICS", "ZANT_SNAPSHOT"):
            result = run(settings={name: ""})
            check(result.returncode == 0, "%s empty: exit status %d, %r" % (
                name, result.returncode, result.stderr))
            check(result.stdout.startswith(page.PROMPT.encode()),
                  "%s empty: %r" % (name, result.stdout[:40]))

    def test_unknown_values_are_refused_whatever_the_display(self):
        """an unknown value is refused whatever the display"""
        for name, value in (("ZANT_DISPLAY", "vga"), ("ZANT_ASPECT", "bogus"),
                            ("ZANT_GRAPHICS", "iterm2")):
            for display in ("offscreen", "none", "auto"):
                settings = {name: value} if name == "ZANT_DISPLAY" else {name: value,
                                                                         "ZANT_DISPLAY": display}
                result = run(settings=settings)
                what = "%s=%s with %s" % (name, value, display)
                check(result.returncode == 2, "%s: exit status %d" % (what, result.returncode))
                check(result.stdout == b"", "%s: standard output %r" % (what, result.stdout[:40]))
                check(result.stderr.count(b"\n") == 1 and name.encode() in result.stderr
                      and value.encode() in result.stderr, "%s: %r" % (what, result.stderr))


if __name__ == "__main__":
    cases.main()
