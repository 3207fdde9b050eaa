"""The Windows packages of the build: the ZIP, and the installer (NSIS) installed and
uninstalled silently under wine, as a user's tools would.

Needs zant.exe, wine and cpack; its cases are skipped without them. Without makensis
(Debian's nsis) the installer's cases are skipped. A wrong package fails here when the
ZIP or the installed folder lacks zant.exe, the README or the licence, when those texts
have bare LF line ends, speak of Linux paths or Markdown, or differ from LICENSE; when
the installer is not zant-VERSION-setup.exe, does not install silently (/S), installs a
zant.exe that writes other texts than the page's, makes no Start menu shortcut to the
installed zant.exe, registers no uninstaller, or shows in the Apps list another
version, contact or home page than packaging/about.cmake says; when README.txt leaves
out a setting or an exit status that zant.exe --help lists; or when the silent uninstall
leaves a file, a shortcut or a registry key behind.
"""

import os
import re
import shutil
import subprocess
import tempfile
import zipfile

from support import cases, packaging, page
from support import wine as w
from support.cases import check
from support.waiting import poll_until

UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\zant"
VENDOR_KEY = r"HKLM\Software\the zant developers"
INSTALL_DIR = r"C:\Program Files\zant"


def program_says(argument):
    """What zant.exe writes for --version or --help."""
    result = subprocess.run(w.command() + [argument], stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, env=w.environment(), timeout=60)
    return result.stdout


def version():
    said = program_says("--version")
    match = re.fullmatch(r"zant (\d+\.\d+\.\d+)\r?\n", said)
    check(match is not None, "--version says %r" % said)
    return match.group(1)


def wine(*words, timeout=120):
    return subprocess.run([w.WINE_RUN, *words], capture_output=True, env=w.environment(),
                          timeout=timeout)


def unix_path(windows_path):
    result = wine("winepath", "-u", windows_path)
    check(result.returncode == 0, "winepath %s: %r" % (windows_path, result.stderr))
    return result.stdout.decode().strip()


def registry_key_exists(key):
    return wine("reg", "query", key).returncode == 0


def registry_values(key):
    """The key's string values by name, as reg query lists them."""
    listed = wine("reg", "query", key).stdout.decode(errors="replace")
    return dict(re.findall(r"^\s+(\S+)\s+REG_SZ\s+(.*?)\r?$", listed, re.MULTILINE))


def make(work, generator, name):
    result = subprocess.run([packaging.CPACK, "-G", generator, "-B", work, "--config",
                             packaging.CPACK_CONFIG],
                            capture_output=True, text=True, timeout=300)
    check(result.returncode == 0, "cpack -G %s: status %d\n%s%s" % (
        generator, result.returncode, result.stdout, result.stderr))
    path = os.path.join(work, name)
    check(os.path.exists(path), "cpack -G %s made %r, not %s" % (
        generator, sorted(os.listdir(work)), name))
    return path


def check_windows_texts(files, zant_version):
    """README.txt and LICENSE.txt as Windows texts: CR LF throughout; the README about
    Windows, the licence LICENSE's."""
    for name in ("README.txt", "LICENSE.txt"):
        text = files[name]
        check(b"\r\n" in text and b"\n" not in text.replace(b"\r\n", b""),
              "%s has line ends other than CR LF" % name)
    readme = files["README.txt"].decode("utf-8")
    for linux in ("/usr/", "/dev/tty", ".so", "docs/page.png", "```", "cmake", "WAYLAND_DISPLAY"):
        check(linux not in readme, "README.txt speaks of %r" % linux)
    for windows in ("Version " + zant_version, "Start menu", "PowerShell",
                    "set ZANT_ASPECT=square", "Uninstall", "MIT"):
        check(windows in readme, "README.txt does not say %r" % windows)
    licence = files["LICENSE.txt"].decode("utf-8").replace("\r\n", "\n")
    check(packaging.license_permission_text() in licence and
          "Copyright (c) 2026 the zant developers" in licence,
          "LICENSE.txt is not the project's licence")


def start_menu_folders():
    """zant's folder in the Start menu of all users and of the user."""
    folders = []
    for variable in ("ProgramData", "AppData"):
        base = wine("cmd", "/c", "echo", "%" + variable + "%").stdout.decode().strip()
        folders.append(unix_path(base + r"\Microsoft\Windows\Start Menu\Programs\zant"))
    return folders


def uninstall_silently():
    result = wine("reg", "query", UNINSTALL_KEY, "/v", "UninstallString")
    match = re.search(rb'UninstallString\s+REG_SZ\s+"?([^"\r\n]+)"?', result.stdout)
    check(match is not None, "no UninstallString: %r" % result.stdout)
    uninstaller = match.group(1).decode()
    check(uninstaller == INSTALL_DIR + r"\Uninstall.exe", "the uninstaller is %s" % uninstaller)
    result = wine(uninstaller, "/S", timeout=180)
    check(result.returncode == 0, "the uninstaller: status %d" % result.returncode)


def what_is_left(paths):
    return ([path for path in paths if os.path.exists(path)] +
            [key for key in (UNINSTALL_KEY, VENDOR_KEY) if registry_key_exists(key)])


class WindowsPackages(w.Case):
    """The cases run in order: the ZIP, the installation, then its removal."""

    @classmethod
    def missing(cls):
        reason = super().missing()
        return reason or packaging.missing_cpack()

    @classmethod
    def prepare(cls):
        super().prepare()
        cls.version = version()
        cls.help = program_says("--help")
        cls.work = tempfile.mkdtemp(prefix="zant-windows-packages-")

    @classmethod
    def tearDownClass(cls):
        """A failed run's installation is removed, so that wine's prefix is as before."""
        if cls.unavailable is not None:
            return
        try:
            if registry_key_exists(UNINSTALL_KEY):
                try:
                    uninstall_silently()
                except (AssertionError, subprocess.SubprocessError, OSError):
                    pass
        finally:
            super().tearDownClass()
            shutil.rmtree(cls.work, ignore_errors=True)

    def test_the_readme_names_every_setting_and_status_of_help(self):
        """README.txt names every setting and exit status that zant.exe --help lists

        Each setting among the settings, each status in the Exit status section."""
        settings = re.findall(r"^  ([A-Z][A-Z0-9_]+) ", self.help, re.MULTILINE)
        statuses = re.findall(r"^  (\d+) ", self.help, re.MULTILINE)
        check(settings and statuses, "--help says %r" % self.help)
        with open(os.path.join(packaging.PACKAGING, "windows", "README.txt"),
                  encoding="utf-8") as f:
            readme = f.read()
        exit_section = readme.split("\nExit status\n")[-1].split("\n\n\n")[0]
        missing = [name for name in settings
                   if not re.search(r"^  %s " % name, readme, re.MULTILINE)]
        missing += ["exit status " + status for status in statuses
                    if not re.search(r"^  %s " % status, exit_section, re.MULTILINE)]
        check(missing == [], "README.txt leaves out %s" % ", ".join(missing))

    def test_the_zip_holds_the_program_and_windows_texts(self):
        """the ZIP: zant.exe, README.txt and LICENSE.txt, Windows texts"""
        archive = make(self.work, "ZIP", "zant-%s-windows-x86_64.zip" % self.version)
        with zipfile.ZipFile(archive) as z:
            names = sorted(z.namelist())
            check(names == ["LICENSE.txt", "README.txt", "zant.exe"], "the ZIP holds %r" % names)
            check_windows_texts({name: z.read(name) for name in names}, self.version)

    def test_installed_silently_it_runs_from_the_start_menu(self):
        """zant-VERSION-setup.exe /S: folder, texts, shortcut, uninstaller; zant.exe runs

        The installed zant.exe writes the page's texts byte for byte."""
        cases.skip_without("makensis")
        installer = make(self.work, "NSIS", "zant-%s-setup.exe" % self.version)
        result = wine(installer, "/S", timeout=180)
        check(result.returncode == 0, "the installer: status %d" % result.returncode)
        folder = unix_path(INSTALL_DIR)
        names = sorted(os.listdir(folder))
        check(names == ["LICENSE.txt", "README.txt", "Uninstall.exe", "zant.exe"],
              "%s holds %r" % (INSTALL_DIR, names))
        files = {}
        for name in ("README.txt", "LICENSE.txt"):
            with open(os.path.join(folder, name), "rb") as f:
                files[name] = f.read()
        check_windows_texts(files, self.version)
        result = subprocess.run([w.WINE_RUN, INSTALL_DIR + r"\zant.exe"],
                                stdin=subprocess.DEVNULL, capture_output=True,
                                env=w.environment("offscreen"), timeout=60,
                                start_new_session=True)
        check(result.returncode == 0, "the installed zant.exe: status %d" % result.returncode)
        check(result.stdout in {page.redirected_texts(day) for day in page.days()},
              "the installed zant.exe wrote %r" % result.stdout[:200])
        shortcuts = [os.path.join(folder, "zant.lnk") for folder in start_menu_folders()
                     if os.path.exists(os.path.join(folder, "zant.lnk"))]
        check(len(shortcuts) == 1, "no Start menu shortcut zant.lnk")
        with open(shortcuts[0], "rb") as f:
            link = f.read()
        target = (INSTALL_DIR + r"\zant.exe").encode()
        check(target in link or target.decode().encode("utf-16-le") in link,
              "the shortcut does not start %s" % target.decode())
        check(registry_key_exists(UNINSTALL_KEY),
              "no uninstaller registered (%s)" % UNINSTALL_KEY)
        # The Apps list shows what packaging/about.cmake says: the version, the maintainer
        # as the contact, and a home page only where one is set.
        about = packaging.about()
        expected = {"DisplayVersion": self.version, "Contact": about["ZANT_PACKAGE_MAINTAINER"],
                    "URLInfoAbout": about["ZANT_HOMEPAGE_URL"] or None}
        values = registry_values(UNINSTALL_KEY)
        found = {name: values.get(name) for name in expected}
        check(found == expected, "the uninstaller's key says %r, expected %r" % (found, expected))

    def test_uninstalled_silently_nothing_is_left(self):
        """Uninstall.exe /S: nothing left (folder, shortcuts, registry)

        The uninstaller started goes on as a copy of itself and ends at once: the case
        waits until its work is done, the folder, the shortcuts and the keys gone."""
        cases.skip_without("makensis")
        paths = [unix_path(INSTALL_DIR)] + start_menu_folders()
        uninstall_silently()
        poll_until(lambda: not what_is_left(paths), 120.0, 0.2)
        left = what_is_left(paths)
        check(left == [], "left behind: %r" % left)


if __name__ == "__main__":
    cases.main()
