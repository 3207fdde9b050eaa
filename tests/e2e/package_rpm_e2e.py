"""The RPMs, zant and zant-window, built as the RPM families build them: rpmbuild -ta on a
source tarball of the tree, whose zant.spec says how (with --nodeps: this machine has
Debian's packages, not Fedora's); checked by rpmlint, unpacked with rpm2cpio and cpio
into a scratch root and run from there.

Only the build made for the packages runs this (the package preset), and only there is
this test registered; elsewhere, or without rpmbuild, rpm2cpio or cpio, its cases are
skipped. A case whose checker (rpmlint, desktop-file-validate, appstreamcli) is missing
is skipped alone. A wrong package fails here when rpmbuild fails (its %check validates
the entry and the metadata and asks the program its version), when rpmlint reports an
error, or a warning that is not one of RPMLINT_WARNINGS with its reason; when a package
is not named, described or related as packaging/about.cmake and zant.spec say, when zant
needs SDL or X11, the C++ runtime (linked in) or anything but the C library at its start,
or carries its own terminal database reader or zlib, when zant carries
the menu entry (which could not open a window without zant-window), when a package lacks
a file it must hold; or when the program unpacked from the packages writes other texts
than the page's, writes another snapshot, does not find its window module, or crashes or
says more than one line where the terminal database's library or zlib cannot be loaded.
"""

import os
import re
import shutil
import subprocess
import tarfile
import tempfile

from support import cases, packaging
from support.cases import check

# What rpmlint (with packaging/rpmlint.toml, Fedora's settings) may still say, and why.
RPMLINT_WARNINGS = {
    "no-url-tag": "zant has no home page yet",
    "invalid-url": "the tarball is made from the tree, and is at no address",
    "unstripped-binary-or-object": "Debian's rpm makes no debuginfo package, where Fedora's "
                                   "build strips the program",
    "no-manual-page-for-binary": "rpmlint 2.4 takes the manual's section for its name",
    "no-documentation": "zant-window's documents are those of zant, which it needs",
    "desktopfile-without-binary": "the entry's command is zant's, which zant-window needs "
                                  "at its own version",
}


class Rpms:
    """The RPMs rpmbuild makes of a tarball of the tree, in a scratch folder of their
    own, and the scratch root they are unpacked into."""

    def __init__(self):
        self.work = tempfile.mkdtemp(prefix="zant-rpm-")
        self.root = os.path.join(self.work, "root")
        try:
            self.version = packaging.program_version()
            self.release = self.version + "-1"
            self.files = self._made()
        except BaseException:
            self.remove()
            raise

    def _made(self):
        """A tarball of the tree (its top folder zant-VERSION), then rpmbuild -ta on it."""
        tree = os.path.join(self.work, "zant-" + self.version)
        packaging.copy_tree(tree)
        tarball = tree + ".tar.gz"
        with tarfile.open(tarball, "w:gz") as archive:
            archive.add(tree, arcname=os.path.basename(tree))
        shutil.rmtree(tree)
        top = os.path.join(self.work, "rpmbuild")
        # Debian's brp-compress is a bash script started by dash: under bash it gzips the
        # manual, as Fedora's does.
        result = subprocess.run(
            ["rpmbuild", "-ta", "--nodeps", "--define", "_topdir " + top,
             "--define", "_smp_mflags -j%d" % packaging.build_jobs(),
             "--define", "__brp_compress bash %{_rpmconfigdir}/brp-compress %{?_prefix}",
             tarball], capture_output=True, text=True, timeout=900)
        check(result.returncode == 0, "rpmbuild -ta: status %d\n%s%s" % (
            result.returncode, result.stdout[-4000:], result.stderr[-4000:]))
        made = sorted(os.path.relpath(os.path.join(where, name), top)
                      for where, _, names in os.walk(top) for name in names
                      if name.endswith(".rpm"))
        names = {"zant": "RPMS/x86_64/zant-%s.x86_64.rpm" % self.release,
                 "zant-window": "RPMS/x86_64/zant-window-%s.x86_64.rpm" % self.release,
                 "source": "SRPMS/zant-%s.src.rpm" % self.release}
        check(made == sorted(names.values()),
              "rpmbuild made %r, expected %r" % (made, sorted(names.values())))
        return {package: os.path.join(top, name) for package, name in names.items()}

    def remove(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def query(self, package, *what):
        return subprocess.run(["rpm", "-qp", self.files[package], *what], capture_output=True,
                              text=True, check=True, timeout=60).stdout

    def header(self, package, tag):
        return self.query(package, "--qf", "%{" + tag + "}")

    def unpack(self, package):
        """rpm2cpio | cpio into the scratch root, as a system without rpm's database
        would."""
        os.makedirs(self.root, exist_ok=True)
        payload = subprocess.run(["rpm2cpio", self.files[package]], capture_output=True,
                                 check=True, timeout=60).stdout
        subprocess.run(["cpio", "-idm", "--quiet"], input=payload, cwd=self.root, check=True,
                       timeout=60)

    def unpacked_program(self):
        return os.path.join(self.root, "usr/bin/zant")


class RpmPackages(cases.Case):
    """The cases run in order: the RPMs as made, then unpacked one after the other."""

    tools = ("rpmbuild", "rpm", "rpm2cpio", "cpio")

    @classmethod
    def missing(cls):
        reason = super().missing()
        if reason is None and os.environ.get("ZANT_DEBIAN_PACKAGE_BUILD") != "ON":
            reason = "this build is not made for the packages (the package preset is)"
        return reason

    @classmethod
    def prepare(cls):
        cls.rpms = Rpms()

    @classmethod
    def tearDownClass(cls):
        if getattr(cls, "rpms", None) is not None:
            cls.rpms.remove()

    def test_rpmlint_finds_no_error(self):
        """rpmlint: no error; only the warnings named, each with its reason

        The warnings it may give are printed with their reasons."""
        cases.skip_without("rpmlint")
        result = subprocess.run(["rpmlint", "-c", os.path.join(packaging.PACKAGING, "rpmlint.toml"),
                                 *self.rpms.files.values(),
                                 os.path.join(packaging.SOURCE, "zant.spec")],
                                capture_output=True, text=True, timeout=300)
        unexpected = []
        for line in result.stdout.splitlines():
            finding = re.search(r": ([EW]): (\S+)", line)
            if finding is None:
                continue
            if finding.group(1) == "W" and finding.group(2) in RPMLINT_WARNINGS:
                print("     rpmlint: %s  (%s)" % (line, RPMLINT_WARNINGS[finding.group(2)]))
            else:
                unexpected.append(line)
        check(result.returncode == 0 and not unexpected, "rpmlint: status %d\n%s" % (
            result.returncode, "\n".join(unexpected) or result.stdout))

    def test_the_rpms_say_what_they_are(self):
        """the RPMs' name, version, summary, description, packager and dependencies

        Each as packaging/about.cmake says (zant.spec holds them too), and the libraries
        the programs need."""
        rpms, about = self.rpms, packaging.about()
        summaries = {"zant": about["ZANT_SUMMARY"], "zant-window": about["ZANT_WINDOW_SUMMARY"]}
        descriptions = {"zant": about["ZANT_DESCRIPTION"],
                        "zant-window": about["ZANT_WINDOW_DESCRIPTION"]}
        for package in ("zant", "zant-window"):
            expected = {"NAME": package, "VERSION": rpms.version, "RELEASE": "1",
                        "LICENSE": "MIT", "SUMMARY": summaries[package],
                        "DESCRIPTION": descriptions[package],
                        "PACKAGER": about["ZANT_PACKAGE_MAINTAINER"]}
            found = {tag: rpms.header(package, tag) for tag in expected}
            wrong = ["%s %r, expected %r" % (tag, found[tag], expected[tag])
                     for tag in expected if found[tag] != expected[tag]]
            check(wrong == [], "%s: %s" % (package, "; ".join(wrong)))
        recommends = rpms.query("zant", "--recommends").split("\n")
        check("zant-window(x86-64) = %s" % rpms.release in recommends,
              "zant recommends %r" % recommends)
        requires = rpms.query("zant", "--requires")
        for library in ("libtinfo.so.6", "libz.so.1", "libc.so.6"):
            check(library in requires, "zant requires %r, not %s" % (requires, library))
        for library in ("libstdc++", "libgcc_s", "SDL", "X11"):
            check(library not in requires, "zant requires %r" % requires)
        requires = rpms.query("zant-window", "--requires").split("\n")
        check("zant(x86-64) = %s" % rpms.release in requires
              and "libSDL2-2.0.so.0()(64bit)" in requires, "zant-window requires %r" % requires)

    def test_the_program_needs_the_c_library_alone(self):
        """the program needs the shared C library alone, no C++ runtime, tinfo, zlib or SDL

        The C++ runtime is linked in; libtinfo and zlib, the system's, are opened when a
        run first uses them, and required by their sonames."""
        if not os.path.exists(self.rpms.unpacked_program()):
            self.rpms.unpack("zant")
        packaging.check_needs_the_c_library_alone(self.rpms.unpacked_program())

    def test_each_rpm_holds_its_files(self):
        """zant holds the program, manual and licence; zant-window the module, entry, icons

        The menu entry, the metadata and the icons come with the window module, so that an
        installed entry always opens a window."""
        zant = self.rpms.query("zant", "-l").split()
        for path in ("/usr/bin/zant", "/usr/share/man/man1/zant.1.gz"):
            check(path in zant, "zant lacks %s: %r" % (path, zant))
        # The licences' folder: zant on Fedora, zant-VERSION with Debian's rpm.
        check(any(re.fullmatch(r"/usr/share/licenses/zant(-[\d.]+)?/LICENSE", path)
                  for path in zant), "zant carries no licence: %r" % zant)
        check(not any(path.startswith(("/usr/share/applications", "/usr/share/metainfo",
                                       "/usr/share/icons")) for path in zant),
              "zant holds what needs the window module of zant-window: %r" % zant)
        window = self.rpms.query("zant-window", "-l").split()
        for path in ("/usr/lib64/zant/zant_window.so",
                     "/usr/share/applications/io.github.zant.desktop",
                     "/usr/share/metainfo/io.github.zant.metainfo.xml",
                     "/usr/share/icons/hicolor/256x256/apps/io.github.zant.png",
                     "/usr/share/icons/hicolor/48x48/apps/io.github.zant.png"):
            check(path in window, "zant-window lacks %s: %r" % (path, window))

    # ---- unpacked into a scratch root ----

    def test_zant_alone_runs_without_a_desktop(self):
        """zant alone, unpacked: the texts byte for byte, the snapshot, the licence, no window

        With no terminal the texts are the page's, byte for byte; the PNG snapshot is the
        page's pixels; a window is refused in one line, status 2."""
        rpms = self.rpms
        rpms.unpack("zant")
        packaging.check_runs_without_a_desktop(rpms.unpacked_program(), rpms.work)
        licences = os.path.join(rpms.root, "usr/share/licenses")
        for folder in os.listdir(licences):
            with open(os.path.join(licences, folder, "LICENSE"), encoding="utf-8") as f:
                check(packaging.license_permission_text() in f.read(),
                      "%s/LICENSE is not LICENSE" % folder)

    def test_a_library_missing_at_first_use_is_one_line(self):
        """zant unpacked, libtinfo and zlib broken: one line where each is needed

        A run that needs neither is whole; a snapshot and the terminal each end with one
        line naming the library."""
        if not os.path.exists(self.rpms.unpacked_program()):
            self.rpms.unpack("zant")
        packaging.check_libraries_missing_at_first_use(self.rpms.unpacked_program(),
                                                       self.rpms.work)

    def test_with_zant_window_the_window_opens(self):
        """with zant-window unpacked, the window opens

        The module, in the RPM's library folder, is found from the program: on SDL's
        display that shows nobody the window opens, and the end of an empty input ends
        it."""
        self.rpms.unpack("zant-window")
        packaging.check_the_window_opens(self.rpms.unpacked_program())

    def test_the_unpacked_entry_and_metadata_validate(self):
        """the unpacked desktop entry and metadata validate"""
        packaging.validate_installed_entry_and_metadata(self, self.rpms.root)


if __name__ == "__main__":
    cases.main()
