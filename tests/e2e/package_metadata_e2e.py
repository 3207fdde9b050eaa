"""What the source tree says of zant to desktops, software centres, distributions and
newcomers: packaging/about.cmake, the one place of what every package says, and the
copies the package formats must hold of it; the desktop entry and the AppStream
metadata, checked by their ecosystems' own tools and against the version the build
makes; the README's packages to install and its test command, against CI's.

A wrong tree fails here when a version, summary, description or maintainer written out
for a package format (debian/changelog, debian/control, zant.spec, the metadata, the
manual) is not about.cmake's, or the program's version is not; when a package file
names an e-mail or web address that is neither about.cmake's nor a format's own (an
invented address); when desktop-file-validate or appstreamcli finds anything in the
entry or the metadata (a hint or a pedantic note included), as written or as the build
makes it given a home page and a screenshot; when the metadata's id, the entry's file
name and the icon's name differ, when its screenshot is not the page in docs/, or when
the newest release in the metadata or the changelog is not the version the program says
it is; or when the README's apt-get line or test command is not what CI installs and
runs. Each tool that is missing skips its case alone.
"""

import glob
import os
import re
import shutil
import subprocess
import tempfile
import xml.etree.ElementTree as ElementTree

from support import cases, packaging
from support.cases import check
APP_ID = packaging.APP_ID
DESKTOP_ENTRY = os.path.join(packaging.PACKAGING, APP_ID + ".desktop")
METAINFO = os.path.join(packaging.PACKAGING, APP_ID + ".metainfo.xml")
DEBIAN = os.path.join(packaging.SOURCE, "debian")
CHANGELOG = os.path.join(DEBIAN, "changelog")
SPEC = os.path.join(packaging.SOURCE, "zant.spec")
# The formats' own addresses, which the package files may name.
FORMAT_ADDRESSES = {"https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"}


def desktop_entry_keys(path):
    with open(path, encoding="utf-8") as entry:
        return dict(line.split("=", 1) for line in entry.read().splitlines() if "=" in line)


def configured_metainfo(folder, **addresses):
    """The metadata as a build given these addresses makes it, copied into folder."""
    build = os.path.join(folder, "build")
    result = subprocess.run(["cmake", "-S", packaging.SOURCE, "-B", build,
                             "-DZANT_BUILD_TESTS=OFF",
                             *("-D%s=%s" % item for item in addresses.items())],
                            capture_output=True, text=True, timeout=120)
    check(result.returncode == 0, "cmake: status %d\n%s" % (result.returncode,
                                                           result.stderr[-2000:]))
    path = os.path.join(folder, APP_ID + ".metainfo.xml")
    shutil.copy(os.path.join(build, "packaging", APP_ID + ".metainfo.xml"), path)
    shutil.rmtree(build)
    return path


def spec_parts():
    """zant.spec's text, the tags of its preamble and of the window's package (Name:
    value, the first of each) and its sections' texts by their heading line."""
    with open(SPEC, encoding="utf-8") as f:
        text = f.read()
    parts = re.split(r"^(%(?:description|package|prep|build|install|check|files|changelog)"
                     r"\b.*)$", text, flags=re.MULTILINE)
    sections = {parts[i]: parts[i + 1].strip("\n") for i in range(1, len(parts), 2)}
    tags, window = {}, {}
    for found, where in ((tags, parts[0]), (window, sections.get("%package window", ""))):
        for name, value in re.findall(r"^(\w+):\s+(.*)$", where, re.MULTILINE):
            found.setdefault(name, value)
    return text, tags, window, sections


def package_files():
    """Every file of the tree that a package or its build reads."""
    paths = [SPEC, DESKTOP_ENTRY, METAINFO]
    paths += [path for path in glob.glob(os.path.join(DEBIAN, "**"), recursive=True)
              if os.path.isfile(path)]
    for pattern in ("*.cmake", "*.toml", "windows/*.cmake", "windows/README.txt"):
        paths += glob.glob(os.path.join(packaging.PACKAGING, pattern))
    return paths


def readme_and_ci():
    with open(os.path.join(packaging.SOURCE, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    with open(os.path.join(packaging.SOURCE, ".ci", "run"), encoding="utf-8") as f:
        ci = f.read()
    return readme, ci


class PackageMetadata(cases.Case):
    def test_what_the_formats_write_out_is_packaging_about(self):
        """the version, summaries, descriptions and maintainer of every format: about.cmake's

        What debian/, zant.spec, the metadata and the manual must write out themselves
        (their tools read it before any build runs) is packaging/about.cmake's, and the
        program says the same version."""
        about = packaging.about()
        version, maintainer = about["ZANT_VERSION"], about["ZANT_PACKAGE_MAINTAINER"]
        differences = []

        def same(what, found, expected):
            if found != expected:
                differences.append("%s: %r, packaging/about.cmake %r" % (what, found, expected))

        same("the program's --version", packaging.program_version(), version)
        with open(CHANGELOG, encoding="utf-8") as f:
            changelog = f.read()
        same("debian/changelog's version",
             re.match(r"zant \(([^)]+)\)", changelog).group(1), version)
        same("debian/changelog's maintainer",
             re.search(r"^ -- (.+?)  \w{3}, ", changelog, re.MULTILINE).group(1), maintainer)
        with open(os.path.join(DEBIAN, "control"), encoding="utf-8") as f:
            same("debian/control's Maintainer",
                 re.search(r"^Maintainer: (.*)$", f.read(), re.MULTILINE).group(1), maintainer)
        spec, tags, window, sections = spec_parts()
        same("zant.spec's Version", tags.get("Version"), version)
        same("zant.spec's Summary", tags.get("Summary"), about["ZANT_SUMMARY"])
        same("zant.spec's zant-window Summary", window.get("Summary"),
             about["ZANT_WINDOW_SUMMARY"])
        same("zant.spec's description", sections.get("%description"), about["ZANT_DESCRIPTION"])
        same("zant.spec's zant-window description", sections.get("%description window"),
             about["ZANT_WINDOW_DESCRIPTION"])
        same("zant.spec's URL", tags.get("URL", ""), about["ZANT_HOMEPAGE_URL"])
        packager = re.search(r"^%\{!\?packager:%global packager (.*)\}$", spec, re.MULTILINE)
        same("zant.spec's packager", packager.group(1) if packager else None, maintainer)
        entry = re.match(r"\* \w{3} \w{3} \d\d \d{4} (.+) - (\S+)-\d+$",
                         sections.get("%changelog", ""), re.MULTILINE)
        same("zant.spec's newest changelog entry", entry.groups() if entry else None,
             (maintainer, version))
        same("the metadata's summary", ElementTree.parse(METAINFO).getroot().findtext("summary"),
             about["ZANT_SUMMARY"])
        with open(os.path.join(packaging.SOURCE, "docs", "zant.1"), encoding="utf-8") as f:
            manual = re.search(r'^\.TH ZANT 1 "[^"]*" "zant ([^"]+)"', f.read(), re.MULTILINE)
        same("the manual's version", manual.group(1) if manual else None, version)
        check(differences == [], "\n".join(differences))

    def test_no_package_file_invents_an_address(self):
        """no package file names an address but about.cmake's or a format's own

        An e-mail address is the maintainer's of packaging/about.cmake, a web address its
        home page or screenshot or a format's own: nothing points where zant is not."""
        about = packaging.about()
        maintainer = re.search(r"<(.+)>", about["ZANT_PACKAGE_MAINTAINER"]).group(1)
        allowed = FORMAT_ADDRESSES | {about["ZANT_HOMEPAGE_URL"], about["ZANT_SCREENSHOT_URL"]}
        found = []
        for path in package_files():
            with open(path, encoding="utf-8") as f:
                text = f.read()
            mails = re.findall(r"[\w.+-]+@[a-z0-9][a-z0-9-]*(?:\.[a-z0-9][a-z0-9-]*)*\.[a-z]{2,}\b",
                               text)
            webs = re.findall(r"https?://[^\s<>\"')]+", text)
            found += ["%s: %s" % (os.path.relpath(path, packaging.SOURCE), address)
                      for address in mails + webs if address not in allowed | {maintainer}]
        check(found == [], "addresses zant does not hold:\n" + "\n".join(found))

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

    def test_the_metainfo_names_the_entry_and_the_licence(self):
        """the metadata names the entry, the licence and a rating"""
        root = ElementTree.parse(METAINFO).getroot()
        check(root.findtext("id") == APP_ID, "id %r" % root.findtext("id"))
        launchable = root.find("launchable[@type='desktop-id']")
        check(launchable is not None and launchable.text == APP_ID + ".desktop",
              "launchable %r" % (launchable.text if launchable is not None else None))
        check(root.findtext("project_license") == "MIT", "project_license %r" %
              root.findtext("project_license"))
        check(root.find("content_rating") is not None, "no content rating")

    def test_the_build_adds_the_home_page_and_the_page_as_screenshot(self):
        """given addresses, the metadata names the home page and the page's picture

        The build given a home page and where docs/page.png is published names both, the
        screenshot at the picture's size, and the metadata still validates; a build given
        none names none."""
        cases.skip_without("cmake")
        home, picture = "https://zant.example/", "https://zant.example/docs/page.png"
        folder = tempfile.mkdtemp(prefix="zant-metainfo-")
        try:
            with self.subTest("given both"):
                path = configured_metainfo(folder, ZANT_HOMEPAGE_URL=home,
                                           ZANT_SCREENSHOT_URL=picture)
                packaging.validate_metainfo(path)
                root = ElementTree.parse(path).getroot()
                check(root.findtext("url[@type='homepage']") == home,
                      "homepage %r" % root.findtext("url[@type='homepage']"))
                image = root.find("screenshots/screenshot/image")
                check(image is not None and image.text == picture
                      and image.text.endswith("/docs/page.png"),
                      "screenshot %r" % (image.text if image is not None else None))
                with open(os.path.join(packaging.SOURCE, "docs", "page.png"), "rb") as page:
                    header = page.read(24)
                size = int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")
                check((image.get("width"), image.get("height")) == tuple(str(n) for n in size),
                      "screenshot said to be %s x %s, docs/page.png is %d x %d" % (
                          image.get("width"), image.get("height"), *size))
            with self.subTest("given none"):
                root = ElementTree.parse(configured_metainfo(folder)).getroot()
                check(root.find("url") is None and root.find("screenshots") is None,
                      "a build given no address names one")
        finally:
            shutil.rmtree(folder, ignore_errors=True)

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

        The apt-get line a newcomer copies for everything installs exactly what CI
        installs, a shorter one (for building and running alone) nothing CI does not, and
        the README's test command is the one CI runs."""
        readme, ci = readme_and_ci()
        lines = [found.split() for found in re.findall(
            r"^ +sudo apt-get install --no-install-recommends (.+)$", readme, re.MULTILINE)]
        listed = re.search(r"^packages=\(\n(.*?)^\)", ci, re.MULTILINE | re.DOTALL)
        check(lines and listed is not None, "no apt-get line, or no list in .ci/run")
        everything = max(lines, key=len)
        check(everything == listed.group(1).split(),
              "the README installs %s, .ci/run %s" % (everything, listed.group(1).split()))
        for line in lines:
            extra = set(line) - set(everything)
            check(not extra, "the README's line %s installs what CI does not: %s"
                  % (line, sorted(extra)))
        command = re.search(r"^ +(cmake --workflow --preset dev .+)$", readme, re.MULTILINE)
        last = ci.rstrip().split("# The README's test command.\n")[-1]
        check(command is not None and " ".join(command.group(1).split()) == " ".join(last.split()),
              "the README tests with %r, .ci/run with %r" % (
                  command.group(1) if command else None, last))


if __name__ == "__main__":
    cases.main()
