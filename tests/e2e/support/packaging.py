"""Shared pieces of the package tests: the source tree's packaging files, the version the
build makes, and the ecosystems' own checkers of desktop entries and AppStream metadata.
None of this is a test by itself.
"""

import os
import re
import subprocess

from support import terminal

SOURCE = os.path.abspath(os.path.join(terminal.E2E_DIR, "..", ".."))
PACKAGING = os.path.join(SOURCE, "packaging")
LICENSE = os.path.join(SOURCE, "LICENSE")
APP_ID = "io.github.zant"


def program_version():
    """The version the built program says it is."""
    result = subprocess.run([terminal.ZANT, "--version"], capture_output=True, text=True,
                            timeout=60)
    match = re.fullmatch(r"zant (\d+\.\d+\.\d+)\r?\n", result.stdout)
    terminal.check(match is not None, "--version says %r" % result.stdout)
    return match.group(1)


def license_permission_text():
    """LICENSE from its grant of permission on: what every package must carry."""
    with open(LICENSE, encoding="utf-8") as f:
        text = f.read()
    return text[text.index("Permission is hereby granted"):].strip()


def validate_desktop_entry(path):
    """desktop-file-validate says nothing at all of a good entry, not even a hint."""
    terminal.skip_without("desktop-file-validate")
    result = subprocess.run(["desktop-file-validate", path], capture_output=True, text=True,
                            timeout=30)
    terminal.check(result.returncode == 0 and result.stdout + result.stderr == "",
                   "desktop-file-validate %s: status %d\n%s" % (
                       os.path.basename(path), result.returncode, result.stdout + result.stderr))


def validate_metainfo(path):
    """appstreamcli validates the metadata without the network, pedantic notes included."""
    terminal.skip_without("appstreamcli")
    result = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic", "--no-color",
                             path], capture_output=True, text=True, timeout=60)
    report = result.stdout + result.stderr
    terminal.check(result.returncode == 0 and "Validation was successful" in report
                   and not re.search(r"^[EWIP]: ", report, re.MULTILINE),
                   "appstreamcli validate %s: status %d\n%s" % (
                       os.path.basename(path), result.returncode, report))
