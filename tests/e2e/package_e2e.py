"""The Debian packages, zant and zant-window, built as Debian builds them: debian/ at the
tree's root, dpkg-buildpackage -us -uc in a copy of the tree; checked by lintian,
desktop-file-validate and appstreamcli, installed into a scratch root and run from there.

Only the build made for the packages runs this (the package preset), and only there is
this test registered; elsewhere, or without dpkg-buildpackage, debhelper or dpkg-deb, or
without the packages' build dependencies (which dpkg-checkbuilddeps names), its cases
are skipped. A case whose checker (lintian, desktop-file-validate, appstreamcli,
readelf, tmux) is missing is skipped alone. A wrong package fails here when
dpkg-buildpackage fails, when lintian reports anything at all on the .changes (the
source package and every binary package, pedantic and experimental tags too) that no
override with its reason names, when zant depends on SDL or X11, on the C++ runtime
(linked in, and said so in README.Debian and Built-Using) or on anything but the C library at its
start, or carries its own terminal database reader or zlib, when zant-window does not depend on this very zant,
when a package is not named, described and maintained as packaging/about.cmake says,
when debhelper did not strip the program and the module, when a package lacks its
copyright file, its changelog or a file it must hold, when zant carries the menu entry
(which could not open a window without zant-window), when its gzipped files carry a name
or a time, when the installed entry or metadata do not validate, or when the program
installed from the packages writes other texts than the page's, draws another page in a
terminal, cannot find its window module, crashes or says more than one line where the
terminal database's library or zlib cannot be loaded, or leaves a file behind once the
packages are removed.
"""

import gzip
import os
import re
import shutil
import subprocess
import tempfile

from support import cases, faketime, packaging, page
from support.cases import check
from support.tmux import Tmux



def gzip_header_is_bare(path):
    """gzip -n: no file name, no time."""
    with open(path, "rb") as f:
        header = f.read(10)
    return header[:3] == b"\x1f\x8b\x08" and header[3] & 0x08 == 0 and header[4:8] == b"\0\0\0\0"


class Packages:
    """The packages dpkg-buildpackage makes of a copy of the tree, in a scratch folder of
    their own, and the scratch root they are installed into: dpkg --root as root,
    unpacked otherwise."""

    def __init__(self):
        self.work = tempfile.mkdtemp(prefix="zant-package-")
        self.root = os.path.join(self.work, "root")
        self.with_dpkg = os.geteuid() == 0 and shutil.which("dpkg") is not None
        try:
            self.version = packaging.program_version()
            self.files = self._made()
            self.changes = os.path.join(self.work, "zant_%s_amd64.changes" % self.version)
        except BaseException:
            self.remove()
            raise

    def _made(self):
        """dpkg-buildpackage in a copy of the tree; the packages land beside the copy."""
        tree = os.path.join(self.work, "zant")
        packaging.copy_tree(tree)
        result = subprocess.run(["dpkg-buildpackage", "-us", "-uc",
                                 "-j%d" % packaging.build_jobs()],
                                cwd=tree, capture_output=True, text=True, timeout=900,
                                env=dict(os.environ, DEB_BUILD_OPTIONS="nocheck"))
        check(result.returncode == 0, "dpkg-buildpackage: status %d\n%s%s" % (
            result.returncode, result.stdout[-4000:], result.stderr[-4000:]))
        made = sorted(name for name in os.listdir(self.work) if name.endswith(".deb"))
        names = {package: "%s_%s_amd64.deb" % (package, self.version) for package in (
            "zant", "zant-window", "zant-dbgsym", "zant-window-dbgsym")}
        check(made == sorted(names.values()),
              "dpkg-buildpackage made %r, expected %r" % (made, sorted(names.values())))
        return {package: os.path.join(self.work, names[package])
                for package in ("zant", "zant-window")}

    def remove(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def field(self, package, name):
        return subprocess.run(["dpkg-deb", "-f", self.files[package], name], capture_output=True,
                              text=True, check=True).stdout.strip()

    def unpacked(self, package):
        """The package's files, unpacked into a folder of their own."""
        root = os.path.join(self.work, "unpacked-" + package)
        if not os.path.isdir(root):
            subprocess.run(["dpkg-deb", "-x", self.files[package], root], check=True, timeout=60)
        return root

    def dpkg(self, *args):
        return subprocess.run(["dpkg", "--root=" + self.root, "--log=/dev/null", "--force-depends",
                               "--force-script-chrootless", *args],
                              capture_output=True, text=True, timeout=120)

    def install(self, package):
        """dpkg into the scratch root, as root; unpacked there otherwise."""
        if self.with_dpkg:
            result = self.dpkg("--install", self.files[package])
            check(result.returncode == 0, "dpkg --install %s: %s" % (package, result.stderr))
        else:
            subprocess.run(["dpkg-deb", "-x", self.files[package], self.root], check=True,
                           timeout=60)

    def installed_program(self):
        return os.path.join(self.root, "usr/bin/zant")


class DebianPackages(cases.Case):
    """The cases run in order: the packages as made, then installed one after the other,
    then removed."""

    tools = ("dpkg-buildpackage", "dh", "dpkg-deb")

    @classmethod
    def missing(cls):
        reason = super().missing()
        if reason is None and os.environ.get("ZANT_DEBIAN_PACKAGE_BUILD") != "ON":
            reason = "this build is not made for the packages (the package preset is)"
        if reason is None:
            dependencies = subprocess.run(["dpkg-checkbuilddeps"], cwd=packaging.SOURCE,
                                          capture_output=True, text=True, timeout=60)
            if dependencies.returncode != 0:
                reason = (dependencies.stderr.strip().splitlines() or ["unmet"])[-1]
        return reason

    @classmethod
    def prepare(cls):
        cls.packages = Packages()

    @classmethod
    def tearDownClass(cls):
        if getattr(cls, "packages", None) is not None:
            cls.packages.remove()

    def test_the_packages_say_what_they_are(self):
        """the packages' name, version, maintainer, description, home page and dependencies

        Each as packaging/about.cmake says, and the libraries the programs need."""
        packages, version, about = self.packages, self.packages.version, packaging.about()
        summaries = {"zant": about["ZANT_SUMMARY"], "zant-window": about["ZANT_WINDOW_SUMMARY"]}
        descriptions = {"zant": about["ZANT_DESCRIPTION"],
                        "zant-window": about["ZANT_WINDOW_DESCRIPTION"]}
        for package in packages.files:
            check(packages.field(package, "Package") == package,
                  "Package: %r" % packages.field(package, "Package"))
            check(packages.field(package, "Version") == version, "%s Version: %r" % (
                package, packages.field(package, "Version")))
            check(re.fullmatch(r"[^<>]+ <[^@\s]+@[^@\s]+\.[a-z]+>",
                               packages.field(package, "Maintainer")),
                  "Maintainer: %r" % packages.field(package, "Maintainer"))
            check(packages.field(package, "Maintainer") == about["ZANT_PACKAGE_MAINTAINER"],
                  "%s Maintainer: %r, packaging/about.cmake %r" % (
                      package, packages.field(package, "Maintainer"),
                      about["ZANT_PACKAGE_MAINTAINER"]))
            lines = packages.field(package, "Description").split("\n")
            body = "\n".join("" if line == " ." else line[1:] for line in lines[1:])
            check(lines[0] == summaries[package] and body == descriptions[package],
                  "%s Description:\n%s\nis not packaging/about.cmake's" % (
                      package, packages.field(package, "Description")))
            check(packages.field(package, "Homepage") == about["ZANT_HOMEPAGE_URL"],
                  "%s Homepage: %r, packaging/about.cmake %r" % (
                      package, packages.field(package, "Homepage"), about["ZANT_HOMEPAGE_URL"]))
        depends = packages.field("zant", "Depends")
        for library in ("libc6", "libtinfo6", "zlib1g"):
            check(library in depends, "zant Depends: %r lacks %s" % (depends, library))
        for library in ("libstdc++6", "libgcc-s1", "libsdl2", "libx11"):
            check(library not in depends, "zant Depends: %r names %s" % (depends, library))
        # glibc's two functions of libm.a are linked into the program, and its licence
        # asks for its source to be kept; README.Debian says what else is linked in.
        built_using = packages.field("zant", "Built-Using")
        check(re.fullmatch(r"glibc \(= [^)]+\)", built_using), "zant Built-Using: %r" % built_using)
        check(packages.field("zant", "Recommends") == "zant-window",
              "zant Recommends: %r" % packages.field("zant", "Recommends"))
        depends = packages.field("zant-window", "Depends")
        check("zant (= %s)" % version in depends and "libsdl2-2.0-0" in depends,
              "zant-window Depends: %r" % depends)

    def test_the_program_needs_the_c_library_alone(self):
        """the program needs the shared C library alone, no C++ runtime, tinfo, zlib or SDL

        The C++ runtime is linked in; libtinfo and zlib, the system's, are opened when a
        run first uses them; lintian finds a static copy of zlib too."""
        packaging.check_needs_the_c_library_alone(
            os.path.join(self.packages.unpacked("zant"), "usr/bin/zant"))

    def test_debhelper_stripped_the_program_and_the_module(self):
        """debhelper stripped the program and the module

        No symbol table, debugging sections or compiler's notes are left: dh_strip moved
        them to the -dbgsym packages."""
        cases.skip_without("readelf")
        for package, path in (("zant", "usr/bin/zant"),
                              ("zant-window", "usr/lib/x86_64-linux-gnu/zant/zant_window.so")):
            with self.subTest(path):
                sections = subprocess.run(
                    ["readelf", "-S", "-W", os.path.join(self.packages.unpacked(package), path)],
                    capture_output=True, text=True, check=True).stdout
                for section in (".symtab", ".debug_info", ".comment"):
                    check(section not in sections, "/%s keeps its %s section" % (path, section))

    def test_lintian_finds_nothing(self):
        """lintian on the .changes, --pedantic --display-experimental: nothing

        Nothing at all on the source package and every binary package but what an
        override names, each with its reason in a comment beside it."""
        cases.skip_without("lintian")
        result = subprocess.run(["lintian", "--info", "--pedantic", "--display-experimental",
                                 self.packages.changes], capture_output=True, text=True,
                                timeout=600, env=dict(os.environ, LC_ALL="C.UTF-8"))
        tags = [line for line in result.stdout.splitlines() if re.match(r"[EWIPXC]: ", line)]
        check(result.returncode == 0 and not tags,
              "lintian: status %d\n%s" % (result.returncode, "\n".join(tags)))

    def test_each_package_carries_the_licence_and_changelog(self):
        """each package carries the copyright file and the changelog, gzip -9n"""
        permission = packaging.license_permission_text()
        for package in self.packages.files:
            doc = os.path.join(self.packages.unpacked(package), "usr/share/doc", package)
            with open(os.path.join(doc, "copyright"), encoding="utf-8") as f:
                copyright_file = f.read()
            check(copyright_file.startswith(
                "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"),
                "%s: the copyright file is not in Debian's machine-readable format" % package)
            check("\nCopyright: 2026 the zant developers\n" in copyright_file,
                  "%s: the copyright file names no holder" % package)
            paragraphs = copyright_file.split("\nLicense: Expat\n")[-1]
            body = "\n".join("" if line == " ." else line[1:] for line in paragraphs.splitlines())
            check(body.strip() == permission,
                  "%s: the copyright file's licence is not LICENSE's" % package)
            changelog = os.path.join(doc, "changelog.gz")
            check(gzip_header_is_bare(changelog), "%s: changelog.gz has a name or a time" % package)
            with gzip.open(changelog, "rt", encoding="utf-8") as f:
                first = f.readline()
            check(first.startswith("zant (%s) " % self.packages.version),
                  "%s: the changelog begins %r" % (package, first))

    def test_each_package_holds_its_files(self):
        """zant holds the program, the manual, README.Debian; zant-window the module, entry, icons

        The menu entry, the metadata and the icons come with the window module, so that an
        installed entry always opens a window."""
        root = self.packages.unpacked("zant")
        for path in ("usr/bin/zant", "usr/share/man/man1/zant.1.gz",
                     "usr/share/doc/zant/README.Debian"):
            check(os.path.exists(os.path.join(root, path)), "zant lacks /%s" % path)
        for path in ("usr/share/applications", "usr/share/metainfo", "usr/share/icons"):
            check(not os.path.exists(os.path.join(root, path)),
                  "zant holds /%s, which needs the window module of zant-window" % path)
        manual = os.path.join(root, "usr/share/man/man1/zant.1.gz")
        check(gzip_header_is_bare(manual), "the manual page has a name or a time")
        with gzip.open(manual, "rt", encoding="utf-8") as f:
            check(f.read().startswith(".TH ZANT 1"), "the manual page is not zant(1)")
        window = self.packages.unpacked("zant-window")
        for path in ("usr/share/applications/io.github.zant.desktop",
                     "usr/share/metainfo/io.github.zant.metainfo.xml",
                     "usr/share/icons/hicolor/256x256/apps/io.github.zant.png",
                     "usr/share/icons/hicolor/48x48/apps/io.github.zant.png"):
            check(os.path.exists(os.path.join(window, path)), "zant-window lacks /%s" % path)
        with open(os.path.join(window, "usr/share/icons/hicolor/256x256/apps/io.github.zant.png"),
                  "rb") as icon:
            header = icon.read(24)
        check(header[:8] == b"\x89PNG\r\n\x1a\n", "the icon is not a PNG")
        size = int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")
        check(size == (256, 256), "the 256 x 256 icon is %d x %d" % size)
        modules = [name for _, _, names in os.walk(window) for name in names
                   if name.endswith(".so")]
        check(modules == ["zant_window.so"], "zant-window holds the modules %r" % modules)

    def test_the_installed_entry_and_metadata_validate(self):
        """the installed desktop entry and metadata validate"""
        packaging.validate_installed_entry_and_metadata(self, self.packages.unpacked("zant-window"))

    # ---- installed into a scratch root ----

    def test_zant_alone_runs_without_a_desktop(self):
        """zant alone, installed: the texts byte for byte, the snapshot, no window

        A server's install: zant without zant-window. With no terminal the texts are the
        page's, byte for byte; the PNG snapshot is written (zlib); a window is refused in
        one line, status 2."""
        packages = self.packages
        os.makedirs(os.path.join(packages.root, "var/lib/dpkg/info"))
        os.makedirs(os.path.join(packages.root, "var/lib/dpkg/updates"))
        open(os.path.join(packages.root, "var/lib/dpkg/status"), "w").close()
        packages.install("zant")
        packaging.check_runs_without_a_desktop(packages.installed_program(), packages.work)

    def test_a_library_missing_at_first_use_is_one_line(self):
        """zant installed, libtinfo and zlib broken: one line where each is needed

        A run that needs neither is whole; a snapshot and the terminal each end with one
        line naming the library."""
        packaging.check_libraries_missing_at_first_use(self.packages.installed_program(),
                                                       self.packages.work)

    def test_the_installed_page_in_a_terminal(self):
        """zant installed: the page in a terminal (tmux)

        The terminal database's reader from the system draws the page's cells in tmux."""
        cases.skip_without("tmux")
        if faketime.missing():
            cases.skip(faketime.missing())
        with Tmux() as pane:
            pane.start(faketime.faked("2009-09-22", self.packages.installed_program()) +
                       "; echo status=$? > %s" % pane.path("status"))
            expected = page.terminal_page(22)
            pane.wait_for(lambda: pane.capture() == expected, "the page in the pane")
            pane.send("x")
            status = pane.wait_for_file("status")
            check(status == "status=0", status)

    def test_with_zant_window_the_window_opens(self):
        """with zant-window installed, the window opens

        The module installed by zant-window is found from the installed program: on SDL's
        display that shows nobody the window opens, and the end of an empty input ends
        it."""
        self.packages.install("zant-window")
        packaging.check_the_window_opens(self.packages.installed_program())

    def test_removed_nothing_is_left(self):
        """both removed, nothing is left"""
        packages = self.packages
        if not packages.with_dpkg:
            cases.skip("dpkg --root needs root; the packages were unpacked instead")
        result = packages.dpkg("--purge", "zant-window", "zant")
        check(result.returncode == 0, "dpkg --purge: %s" % result.stderr)
        left = [os.path.relpath(os.path.join(where, name), packages.root)
                for where, _, names in os.walk(packages.root) for name in names
                if not os.path.relpath(where, packages.root).startswith("var/lib/dpkg")]
        check(left == [], "left behind: %r" % left)


if __name__ == "__main__":
    cases.main()
