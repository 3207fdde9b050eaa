"""The packaging files of the source tree, the version the build makes, and the
ecosystems' own checkers of desktop entries and AppStream metadata."""

import os
import re
import shutil
import subprocess

from support.cases import check, skip_without
from support.program import BUILD_DIR, ZANT
from support.program import SOURCE_DIR as SOURCE

PACKAGING = os.path.join(SOURCE, "packaging")
LICENSE = os.path.join(SOURCE, "LICENSE")
APP_ID = "io.github.zant"
# CMake's cpack, the one of the build.
CPACK = os.environ.get("ZANT_CPACK", "cpack")
CPACK_CONFIG = os.path.join(BUILD_DIR, "CPackConfig.cmake")


def missing_cpack():
    """Why the build's packages cannot be made here, or None."""
    if shutil.which(CPACK) is None or not os.path.exists(CPACK_CONFIG):
        return "no cpack, or the build has no package configuration"
    return None


def program_version():
    """The version the built program says it is."""
    result = subprocess.run([ZANT, "--version"], capture_output=True, text=True,
                            timeout=60)
    match = re.fullmatch(r"zant (\d+\.\d+\.\d+)\r?\n", result.stdout)
    check(match is not None, "--version says %r" % result.stdout)
    return match.group(1)


def license_permission_text():
    """LICENSE from its grant of permission on: what every package must carry."""
    with open(LICENSE, encoding="utf-8") as f:
        text = f.read()
    return text[text.index("Permission is hereby granted"):].strip()


def validate_desktop_entry(path):
    """desktop-file-validate says nothing at all of a good entry, not even a hint."""
    skip_without("desktop-file-validate")
    result = subprocess.run(["desktop-file-validate", path], capture_output=True, text=True,
                            timeout=30)
    check(result.returncode == 0 and result.stdout + result.stderr == "",
          "desktop-file-validate %s: status %d\n%s" % (
              os.path.basename(path), result.returncode, result.stdout + result.stderr))


def validate_metainfo(path):
    """appstreamcli validates the metadata without the network, pedantic notes included."""
    skip_without("appstreamcli")
    result = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic", "--no-color",
                             path], capture_output=True, text=True, timeout=60)
    report = result.stdout + result.stderr
    check(result.returncode == 0 and "Validation was successful" in report
          and not re.search(r"^[EWIP]: ", report, re.MULTILINE),
          "appstreamcli validate %s: status %d\n%s" % (
              os.path.basename(path), result.returncode, report))
