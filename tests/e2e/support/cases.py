"""How a script's cases are run and reported: Python's unittest, each case a test method
(the rows of a table its subTests), in the order the script defines them.

Every case is reported on a line of its own, "ok", "skip" (with why) or "FAIL" (with
why), then the counts. The script's status is 1 when a case failed, 77 (skipped, as
CTest is told) when no case passed and some were skipped, else 0: a case skipped for a
missing tool hides neither the other cases' passes nor their failures. The reasons of the
skipped cases are repeated in lines that start with "skipped: ", which CTest's summary
prints (cmake/print_skipped.cmake).
"""

import os
import shutil
import sys
import time
import unittest

SKIP_STATUS = 77


def check(condition, message):
    """Fails the case with `message` unless `condition` holds."""
    if not condition:
        raise AssertionError(message)


def skip(reason):
    """Skips the running case (or subTest), saying why."""
    raise unittest.SkipTest(reason)


def missing_tool(*tools):
    """The reason a case cannot run when one of the tools is not on the PATH, or None."""
    for tool in tools:
        if shutil.which(tool) is None:
            return "%s is not installed" % tool
    return None


def skip_without(*tools):
    """Skips the running case when one of the tools is not on the PATH."""
    reason = missing_tool(*tools)
    if reason:
        skip(reason)


def skip_unless_programs_may_type_into_their_terminal():
    """Skips the running case where Linux lets no program but the administrator's type
    into its terminal (TIOCSTI, dev.tty.legacy_tiocsti = 0)."""
    try:
        with open("/proc/sys/dev/tty/legacy_tiocsti") as setting:
            allowed = setting.read().strip() != "0"
    except OSError:
        allowed = True
    if not allowed and os.geteuid() != 0:
        skip("this system lets no program type into its terminal (legacy_tiocsti)")


class Case(unittest.TestCase):
    """The cases of a script. The first line of a case's docstring is its name in the
    report.

    What every case of the class needs is said once: `tools` (programs on the PATH) and
    `missing()`, which a class extends with what else it needs (an X server, wine) and
    returns the reason the cases cannot run here, or None. It is asked once for the
    class; each case is then skipped with that reason. A class that prepares something
    for all its cases does it in `prepare()`, called only when nothing is missing."""

    tools = ()
    # Set by setUpClass: why the cases cannot run here, or None.
    unavailable = None

    @classmethod
    def missing(cls):
        from support import program  # the runner itself needs no program

        return program.missing() or missing_tool(*cls.tools)

    @classmethod
    def prepare(cls):
        """Prepares what every case of the class uses; called once, before the first."""

    @classmethod
    def setUpClass(cls):
        cls.unavailable = cls.missing()
        if cls.unavailable is None:
            cls.prepare()

    def setUp(self):
        if self.unavailable:
            self.skipTest(self.unavailable)


def case_name(test):
    """The name a case is reported by: its docstring's first line, its table row after it."""
    if isinstance(test, unittest.case._SubTest):
        row = test._message if test._message is not unittest.case._subtest_msg_sentinel else ""
        if test.params:
            row = (row + " " if row else "") + ", ".join(
                "%s=%r" % item for item in test.params.items())
        return "%s [%s]" % (case_name(test.test_case), row)
    if isinstance(test, unittest.TestCase):
        return test.shortDescription() or test._testMethodName
    return str(test)  # a class's preparation that failed


def failure_text(result, test, err, is_failure):
    """A failed check's message, or the trace of a case that broke (without unittest's
    own frames)."""
    if is_failure:
        return " " + str(err[1])
    return "\n" + result._exc_info_to_string(err, test)


class Report(unittest.TestResult):
    """Prints each case's outcome as it comes and keeps the counts."""

    def __init__(self):
        super().__init__()
        self.counts = {"passed": 0, "skipped": 0, "failed": 0}
        self.skip_reasons = []  # (case, reason)
        self._with_rows = set()
        self._since = time.monotonic()

    def _line(self, test, word, count, text=""):
        """One outcome, with the time taken since the one before it in the same case."""
        now = time.monotonic()
        print("%-4s %s (%.1f s)%s" % (word, case_name(test), now - self._since, text),
              flush=True)
        self._since = now
        self.counts[count] += 1

    def startTest(self, test):
        super().startTest(test)
        self._since = time.monotonic()

    def addSuccess(self, test):
        super().addSuccess(test)
        if test.id() not in self._with_rows:  # a table is reported by its rows
            self._line(test, "ok", "passed")

    def addSkip(self, test, reason):
        super().addSkip(test, reason)
        self._line(test, "skip", "skipped", ": " + reason)
        self.skip_reasons.append((case_name(test), reason))

    def addFailure(self, test, err):
        super().addFailure(test, err)
        self._line(test, "FAIL", "failed", ":" + failure_text(self, test, err, True))

    def addError(self, test, err):
        super().addError(test, err)
        self._line(test, "FAIL", "failed", ":" + failure_text(self, test, err, False))

    def addSubTest(self, test, subtest, err):
        super().addSubTest(test, subtest, err)
        self._with_rows.add(test.id())
        if err is None:
            self._line(subtest, "ok", "passed")
        else:
            is_failure = issubclass(err[0], test.failureException)
            self._line(subtest, "FAIL", "failed",
                       ":" + failure_text(self, subtest, err, is_failure))

    def addExpectedFailure(self, test, err):
        super().addExpectedFailure(test, err)
        self._line(test, "FAIL", "failed", ": expected to fail: no case may be")

    def addUnexpectedSuccess(self, test):
        super().addUnexpectedSuccess(test)
        self._line(test, "FAIL", "failed", ": expected to fail, but passed")


def defined_cases(module):
    """The module's cases, in the order the script defines its classes and their cases."""
    suite = unittest.TestSuite()
    classes = [value for value in vars(module).values()
               if isinstance(value, type) and issubclass(value, unittest.TestCase)
               and value.__module__ == module.__name__]
    for cls in classes:
        names = []
        for klass in reversed(cls.__mro__):
            names += [name for name in vars(klass) if name.startswith("test")
                      and callable(getattr(cls, name)) and name not in names]
        suite.addTests(cls(name) for name in names)
    return suite


def main(heading=None):
    """Runs the cases of the script that calls it and exits with its status."""
    if heading:
        print(heading, flush=True)
    report = Report()
    defined_cases(sys.modules["__main__"]).run(report)
    counts = report.counts
    print("%d passed, %d skipped, %d failed" % (counts["passed"], counts["skipped"],
                                                counts["failed"]), flush=True)
    if counts["failed"]:
        sys.exit(1)
    if counts["skipped"] and not counts["passed"]:
        for reason in dict.fromkeys(reason for _, reason in report.skip_reasons):
            print("skipped: " + reason)
        sys.exit(SKIP_STATUS)
    for name, reason in report.skip_reasons:
        print("skipped: %s: %s" % (name, reason))
    sys.exit(0)
