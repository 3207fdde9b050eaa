"""The Debian packages of the build (cpack -G DEB): zant and zant-window, checked by
lintian, desktop-file-validate and appstreamcli, installed into a scratch root and run
from there.

Only a build made for the packages has them (the package preset: the system's shared
libraries, the layout of /usr); any other build is reported skipped, as is a machine
without cpack or dpkg-deb. A case whose checker (lintian, desktop-file-validate,
appstreamcli, tmux) is missing is skipped, and the test then reported skipped with the
reasons. A wrong package fails here when lintian reports an error or a warning, when
zant depends on SDL or X11 or carries its own terminal database reader or zlib, when
zant-window does not depend on this very zant, when a package lacks its copyright file,
its changelog or a file zant needs, when its gzipped files carry a name or a time, when
the installed entry or metadata do not validate, or when the program installed from the
packages writes other texts than the page's, draws another page in a terminal, cannot
find its window module, or leaves a file behind once the packages are removed.
"""

import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from support import packaging as p  # noqa: E402
from support import terminal as t  # noqa: E402

t.require("dpkg-deb")
CPACK = os.environ.get("ZANT_CPACK", "cpack")
BUILD = os.environ.get("ZANT_BUILD_DIR", os.path.dirname(t.ZANT))
if os.environ.get("ZANT_DEBIAN_PACKAGE_BUILD") != "ON":
    print("skipped: this build is not made for the Debian packages (the package preset is)")
    sys.exit(t.SKIP)
if shutil.which(CPACK) is None or not os.path.exists(os.path.join(BUILD, "CPackConfig.cmake")):
    print("skipped: no cpack, or the build has no package configuration")
    sys.exit(t.SKIP)

WORK = tempfile.mkdtemp(prefix="zant-package-")
VERSION = p.program_version()


def make_packages():
    result = subprocess.run([CPACK, "-G", "DEB", "-B", WORK, "--config",
                             os.path.join(BUILD, "CPackConfig.cmake")],
                            capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        print("FAIL cpack -G DEB: status %d\n%s%s" % (result.returncode, result.stdout,
                                                      result.stderr))
        shutil.rmtree(WORK, ignore_errors=True)
        sys.exit(1)
    made = sorted(name for name in os.listdir(WORK) if name.endswith(".deb"))
    expected = ["zant-window_%s_amd64.deb" % VERSION, "zant_%s_amd64.deb" % VERSION]
    t.check(made == expected, "cpack made %r, expected %r" % (made, expected))
    return {"zant": os.path.join(WORK, expected[1]),
            "zant-window": os.path.join(WORK, expected[0])}


PACKAGES = make_packages()


def field(package, name):
    return subprocess.run(["dpkg-deb", "-f", PACKAGES[package], name], capture_output=True,
                          text=True, check=True).stdout.strip()


def unpacked(package):
    """The package's files, unpacked into a folder of their own."""
    root = os.path.join(WORK, "unpacked-" + package)
    if not os.path.isdir(root):
        subprocess.run(["dpkg-deb", "-x", PACKAGES[package], root], check=True, timeout=60)
    return root


def the_packages_say_what_they_are():
    for package in PACKAGES:
        t.check(field(package, "Package") == package, "Package: %r" % field(package, "Package"))
        t.check(field(package, "Version") == VERSION, "%s Version: %r" % (
            package, field(package, "Version")))
        t.check(re.fullmatch(r"[^<>]+ <[^@\s]+@[^@\s]+\.[a-z]+>", field(package, "Maintainer")),
                "Maintainer: %r" % field(package, "Maintainer"))
    depends = field("zant", "Depends")
    for library in ("libc6", "libtinfo6", "zlib1g", "libstdc++6"):
        t.check(library in depends, "zant Depends: %r lacks %s" % (depends, library))
    for library in ("libsdl2", "libx11"):
        t.check(library not in depends, "zant Depends: %r names %s" % (depends, library))
    t.check(field("zant", "Recommends") == "zant-window",
            "zant Recommends: %r" % field("zant", "Recommends"))
    depends = field("zant-window", "Depends")
    t.check("zant (= %s)" % VERSION in depends and "libsdl2-2.0-0" in depends,
            "zant-window Depends: %r" % depends)


def the_program_links_the_systems_libraries():
    """The program needs the shared terminal database reader, zlib and C++ runtime, so
    that the system's updates of them reach it; lintian finds a static copy too."""
    t.skip_without("readelf")
    dynamic = subprocess.run(["readelf", "-d", os.path.join(unpacked("zant"), "usr/bin/zant")],
                             capture_output=True, text=True, check=True).stdout
    needed = set(re.findall(r"\(NEEDED\)\s+Shared library: \[([^]]+)\]", dynamic))
    for library in ("libtinfo.so.6", "libz.so.1", "libstdc++.so.6"):
        t.check(library in needed, "the program needs %s, not %s" % (sorted(needed), library))
    t.check(not any("SDL" in name or "X11" in name for name in needed),
            "the program itself needs %s" % sorted(needed))


def lintian_finds_nothing_to_fix():
    """No error and no warning; the infos are printed for the record."""
    t.skip_without("lintian")
    result = subprocess.run(["lintian", "--info", "--pedantic", *PACKAGES.values()],
                            capture_output=True, text=True, timeout=300,
                            env=dict(os.environ, LC_ALL="C.UTF-8"))
    tags = [line for line in result.stdout.splitlines() if re.match(r"[EWIPXOC]: ", line)]
    for line in tags:
        print("     lintian: " + line)
    serious = [line for line in tags if line[0] in "EW"]
    t.check(result.returncode == 0 and not serious,
            "lintian: status %d\n%s" % (result.returncode, "\n".join(serious)))


def gzip_header_is_bare(path):
    """gzip -n: no file name, no time."""
    with open(path, "rb") as f:
        header = f.read(10)
    return header[:3] == b"\x1f\x8b\x08" and header[3] & 0x08 == 0 and header[4:8] == b"\0\0\0\0"


def each_package_carries_the_licence_and_changelog():
    permission = p.license_permission_text()
    for package in PACKAGES:
        doc = os.path.join(unpacked(package), "usr/share/doc", package)
        with open(os.path.join(doc, "copyright"), encoding="utf-8") as f:
            copyright_file = f.read()
        t.check(copyright_file.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"),
            "%s: the copyright file is not in Debian's machine-readable format" % package)
        t.check("\nCopyright: 2026 the zant developers\n" in copyright_file,
                "%s: the copyright file names no holder" % package)
        paragraphs = copyright_file.split("\nLicense: Expat\n")[-1]
        body = "\n".join("" if line == " ." else line[1:] for line in paragraphs.splitlines())
        t.check(body.strip() == permission,
                "%s: the copyright file's licence is not LICENSE's" % package)
        changelog = os.path.join(doc, "changelog.gz")
        t.check(gzip_header_is_bare(changelog), "%s: changelog.gz has a name or a time" % package)
        with gzip.open(changelog, "rt", encoding="utf-8") as f:
            first = f.readline()
        t.check(first.startswith("zant (%s) " % VERSION), "%s: the changelog begins %r" % (
            package, first))


def zant_holds_the_program_and_its_desktop_files():
    root = unpacked("zant")
    for path in ("usr/bin/zant", "usr/share/man/man1/zant.1.gz",
                 "usr/share/applications/io.github.zant.desktop",
                 "usr/share/metainfo/io.github.zant.metainfo.xml",
                 "usr/share/icons/hicolor/256x256/apps/io.github.zant.png",
                 "usr/share/icons/hicolor/48x48/apps/io.github.zant.png"):
        t.check(os.path.exists(os.path.join(root, path)), "zant lacks /%s" % path)
    manual = os.path.join(root, "usr/share/man/man1/zant.1.gz")
    t.check(gzip_header_is_bare(manual), "the manual page has a name or a time")
    with gzip.open(manual, "rt", encoding="utf-8") as f:
        t.check(f.read().startswith(".TH ZANT 1"), "the manual page is not zant(1)")
    with open(os.path.join(root, "usr/share/icons/hicolor/256x256/apps/io.github.zant.png"),
              "rb") as icon:
        header = icon.read(24)
    t.check(header[:8] == b"\x89PNG\r\n\x1a\n", "the icon is not a PNG")
    size = int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")
    t.check(size == (256, 256), "the 256 x 256 icon is %d x %d" % size)
    modules = [name for _, _, names in os.walk(unpacked("zant-window")) for name in names
               if name.endswith(".so")]
    t.check(modules == ["zant_window.so"], "zant-window holds the modules %r" % modules)


def the_installed_entry_and_metadata_validate():
    root = unpacked("zant")
    p.validate_desktop_entry(os.path.join(root, "usr/share/applications", p.APP_ID + ".desktop"))
    p.validate_metainfo(os.path.join(root, "usr/share/metainfo", p.APP_ID + ".metainfo.xml"))


# ---- installed into a scratch root ----

ROOT = os.path.join(WORK, "root")
DPKG_ROOT = os.geteuid() == 0 and shutil.which("dpkg") is not None


def dpkg(*args):
    return subprocess.run(["dpkg", "--root=" + ROOT, "--log=/dev/null", "--force-depends",
                           "--force-script-chrootless", *args],
                          capture_output=True, text=True, timeout=120)


def install(package):
    """dpkg into the scratch root, as root; unpacked there otherwise."""
    if DPKG_ROOT:
        result = dpkg("--install", PACKAGES[package])
        t.check(result.returncode == 0, "dpkg --install %s: %s" % (package, result.stderr))
    else:
        subprocess.run(["dpkg-deb", "-x", PACKAGES[package], ROOT], check=True, timeout=60)


def program_environment(**settings):
    env = {k: v for k, v in os.environ.items() if not k.startswith("ZANT_")}
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
        env.pop(name, None)
    env.update(settings)
    return env


def run_installed(stdin=subprocess.DEVNULL, **settings):
    return subprocess.run([os.path.join(ROOT, "usr/bin/zant")], stdin=stdin, capture_output=True,
                          env=program_environment(**settings), timeout=30, start_new_session=True)


def zant_alone_runs_without_a_desktop():
    """A server's install: zant without zant-window. With no terminal the texts are the
    page's, byte for byte; the PNG snapshot is written (zlib); a window is refused in
    one line, status 2."""
    os.makedirs(os.path.join(ROOT, "var/lib/dpkg/info"))
    os.makedirs(os.path.join(ROOT, "var/lib/dpkg/updates"))
    open(os.path.join(ROOT, "var/lib/dpkg/status"), "w").close()
    install("zant")
    result = run_installed()
    t.check(result.returncode == 0, "exit status %d, %r" % (result.returncode, result.stderr))
    t.check(result.stdout in {t.redirected_texts(day) for day in t.days()},
            "standard output %r" % result.stdout[:200])
    t.check(result.stderr == b"", "standard error %r" % result.stderr)
    snapshot = os.path.join(WORK, "page.png")
    result = run_installed(ZANT_DISPLAY="offscreen", ZANT_SNAPSHOT=snapshot)
    t.check(result.returncode == 0, "snapshot run: exit status %d" % result.returncode)
    width, height, page = t.read_png(snapshot)
    t.check((width, height) == (640, 200), "snapshot %d x %d" % (width, height))
    difference = t.first_difference(page, t.lines_page())
    t.check(difference is None, "snapshot differs: %s" % difference)
    result = run_installed(ZANT_DISPLAY="window", SDL_VIDEODRIVER="dummy")
    t.check(result.returncode == 2 and result.stderr.count(b"\n") == 1
            and b"window module" in result.stderr,
            "window without zant-window: status %d, %r" % (result.returncode, result.stderr))


def the_installed_page_in_a_terminal():
    """The terminal database's reader from the system draws the page's cells in tmux."""
    t.skip_without("tmux")
    if t.faketime_library() is None:
        raise t.Skipped("libfaketime is not installed")
    pane = t.Tmux()
    try:
        pane.start(t.faked("2009-09-22", os.path.join(ROOT, "usr/bin/zant")) +
                   "; echo status=$? > %s" % pane.path("status"))
        expected = t.terminal_page(22)
        pane.wait_for(lambda: pane.capture() == expected, "the page in the pane")
        pane.send("x")
        status = pane.wait_for_file("status")
        t.check(status == "status=0", status)
    finally:
        pane.close()


def with_zant_window_the_window_opens():
    """The module installed by zant-window is found from the installed program: on SDL's
    display that shows nobody the window opens, and the end of an empty input ends it."""
    install("zant-window")
    with tempfile.TemporaryFile() as empty:
        result = run_installed(stdin=empty, ZANT_DISPLAY="window", SDL_VIDEODRIVER="dummy")
    t.check(result.returncode == 0,
            "window: exit status %d, %r" % (result.returncode, result.stderr))


def removed_nothing_is_left():
    if not DPKG_ROOT:
        raise t.Skipped("dpkg --root needs root; the packages were unpacked instead")
    result = dpkg("--purge", "zant-window", "zant")
    t.check(result.returncode == 0, "dpkg --purge: %s" % result.stderr)
    left = [os.path.relpath(os.path.join(where, name), ROOT)
            for where, _, names in os.walk(ROOT) for name in names
            if not os.path.relpath(where, ROOT).startswith("var/lib/dpkg")]
    t.check(left == [], "left behind: %r" % left)


try:
    t.run_cases([
        ("the packages name themselves, their version, maintainer and dependencies",
         the_packages_say_what_they_are),
        ("the program needs the system's libtinfo, zlib and C++ runtime, no SDL",
         the_program_links_the_systems_libraries),
        ("lintian: no error, no warning", lintian_finds_nothing_to_fix),
        ("each package carries the copyright file and the changelog, gzip -9n",
         each_package_carries_the_licence_and_changelog),
        ("zant holds the program, the manual, the entry, the metadata and the icons",
         zant_holds_the_program_and_its_desktop_files),
        ("the installed desktop entry and metadata validate",
         the_installed_entry_and_metadata_validate),
        ("zant alone, installed: the texts byte for byte, the snapshot, no window",
         zant_alone_runs_without_a_desktop),
        ("zant installed: the page in a terminal (tmux)", the_installed_page_in_a_terminal),
        ("with zant-window installed, the window opens", with_zant_window_the_window_opens),
        ("both removed, nothing is left", removed_nothing_is_left),
    ])
finally:
    shutil.rmtree(WORK, ignore_errors=True)
