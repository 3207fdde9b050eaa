"""What the source tree says of zant to desktops, software centres, Debian and newcomers:
the desktop entry, the AppStream metadata and the changelog, checked by their ecosystems'
own tools and against the version the build makes; the README's packages to install and
its test command, against CI's.

A wrong tree fails here when desktop-file-validate or appstreamcli finds anything in the
entry or the metadata (a hint or a pedantic note included), when the metadata's id, the
entry's file name and the icon's name differ, when its screenshot is not the page in
docs/, or when the newest release in the metadata or the changelog is not the version
the program says it is; or when the README's apt-get line or test command is not what
CI installs and runs. Each tool that is missing skips its case alone.
"""

import os
import re
import xml.etree.ElementTree as ElementTree

from support import cases, packaging
from support.cases import check
APP_ID = packaging.APP_ID
DESKTOP_ENTRY = os.path.join(packaging.PACKAGING, APP_ID + ".desktop")
METAINFO = os.path.join(packaging.PACKAGING, APP_ID + ".metainfo.xml")
CHANGELOG = os.path.join(packaging.PACKAGING, "debian", "changelog")


def desktop_entry_keys(path):
    with open(path, encoding="utf-8") as entry:
        return dict(line.split("=", 1) for line in entry.read().splitlines() if "=" in line)


def readme_and_ci():
    with open(os.path.join(packaging.SOURCE, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    with open(os.path.join(packaging.SOURCE, ".ci", "run"), encoding="utf-8") as f:
        ci = f.read()
    return readme, ci


class PackageMetadata(cases.Case):
    def test_the_desktop_entry_validates(self):
        """desktop-file-validate: the desktop entry, no hint; its icon is the id"""
        packaging.validate_desktop_entry(DESKTOP_ENTRY)
        keys = desktop_entry_keys(DESKTOP_ENTRY)
        check(keys.get("Icon") == APP_ID,
              "Icon=%r, expected the application's id" % keys.get("Icon"))
        check(keys.get("Exec") == "zant" and keys.get("Terminal") == "false",
              "Exec=%r Terminal=%r" % (keys.get("Exec"), keys.get("Terminal")))

    def test_the_metainfo_validates(self):
        """appstreamcli validate --no-net --pedantic: the metadata"""
        packaging.validate_metainfo(METAINFO)

    def test_the_metainfo_names_the_entry_the_page_and_the_licence(self):
        """the metadata names the entry, the page's picture, the licence and a rating"""
        root = ElementTree.parse(METAINFO).getroot()
        check(root.findtext("id") == APP_ID, "id %r" % root.findtext("id"))
        launchable = root.find("launchable[@type='desktop-id']")
        check(launchable is not None and launchable.text == APP_ID + ".desktop",
              "launchable %r" % (launchable.text if launchable is not None else None))
        check(root.findtext("project_license") == "MIT", "project_license %r" %
              root.findtext("project_license"))
        check(root.find("content_rating") is not None, "no content rating")
        image = root.find("screenshots/screenshot/image")
        check(image is not None and image.text.endswith("/docs/page.png"),
              "screenshot %r" % (image.text if image is not None else None))
        with open(os.path.join(packaging.SOURCE, "docs", "page.png"), "rb") as page:
            header = page.read(24)
        size = int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")
        check((image.get("width"), image.get("height")) == tuple(str(n) for n in size),
              "screenshot said to be %s x %s, docs/page.png is %d x %d" % (
                  image.get("width"), image.get("height"), *size))

    def test_the_newest_release_is_the_programs_version(self):
        """the newest release of the metadata and of the changelog is the program's version"""
        version = packaging.program_version()
        releases = ElementTree.parse(METAINFO).getroot().findall("releases/release")
        check(releases and releases[0].get("version") == version,
              "the metadata's newest release is %r, the program %s" % (
                  releases[0].get("version") if releases else None, version))
        with open(CHANGELOG, encoding="utf-8") as changelog:
            first = changelog.readline()
        match = re.match(r"zant \(([^)]+)\) \w+; urgency=\w+$", first)
        check(match is not None and match.group(1) == version,
              "the changelog begins %r, the program is %s" % (first, version))

    def test_the_readme_installs_and_tests_as_ci_does(self):
        """the README's apt-get line and test command are those of .ci/run

        The apt-get line a newcomer copies installs exactly what CI installs, and the
        README's test command is the one CI runs."""
        readme, ci = readme_and_ci()
        line = re.search(r"^ +sudo apt-get install --no-install-recommends (.+)$", readme,
                         re.MULTILINE)
        listed = re.search(r"^packages=\(\n(.*?)^\)", ci, re.MULTILINE | re.DOTALL)
        check(line is not None and listed is not None, "no apt-get line, or no list in .ci/run")
        check(line.group(1).split() == listed.group(1).split(),
              "the README installs %s, .ci/run %s" % (line.group(1).split(),
                                                     listed.group(1).split()))
        command = re.search(r"^ +(cmake --workflow --preset dev .+)$", readme, re.MULTILINE)
        last = ci.rstrip().split("# The README's test command.\n")[-1]
        check(command is not None and " ".join(command.group(1).split()) == " ".join(last.split()),
              "the README tests with %r, .ci/run with %r" % (
                  command.group(1) if command else None, last))


if __name__ == "__main__":
    cases.main()
