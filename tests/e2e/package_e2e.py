"""The Debian package (cpack -G DEB) of the build: what it holds, what it says of itself,
and that the program unpacked from it runs, its window module found beside it.

Needs cpack and dpkg-deb with dpkg-shlibdeps (Debian's dpkg-dev); exits 77 (skipped)
without them. A wrong package fails here when it lacks the program, the window module,
the manual page, the desktop entry or the icons, names no maintainer or dependencies, or
holds a program that cannot run or cannot find its module where it was unpacked.
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from support import terminal as t  # noqa: E402

t.require("dpkg-deb", "dpkg-shlibdeps")
CPACK = os.environ.get("ZANT_CPACK", "cpack")
BUILD = os.environ.get("ZANT_BUILD_DIR", os.path.dirname(t.ZANT))
if shutil.which(CPACK) is None or not os.path.exists(os.path.join(BUILD, "CPackConfig.cmake")):
    print("skipped: no cpack, or the build has no package configuration")
    sys.exit(t.SKIP)

WORK = tempfile.mkdtemp(prefix="zant-package-")


def make_package():
    subprocess.run([CPACK, "-G", "DEB", "-B", WORK, "--config",
                    os.path.join(BUILD, "CPackConfig.cmake")],
                   check=True, capture_output=True, timeout=180)
    packages = [name for name in os.listdir(WORK) if name.endswith(".deb")]
    t.check(len(packages) == 1, "cpack made %r" % packages)
    return os.path.join(WORK, packages[0])


PACKAGE = make_package()
ROOT = os.path.join(WORK, "root")
subprocess.run(["dpkg-deb", "-x", PACKAGE, ROOT], check=True, timeout=60)


def field(name):
    return subprocess.run(["dpkg-deb", "-f", PACKAGE, name], capture_output=True, text=True,
                          check=True).stdout.strip()


def the_package_says_what_it_is():
    t.check(field("Package") == "zant", "Package: %r" % field("Package"))
    version = subprocess.run([os.path.join(ROOT, "usr/bin/zant"), "--version"],
                             capture_output=True, text=True, timeout=20).stdout.strip()
    t.check(version == "zant " + field("Version"), "%r against Version %r" % (version, field("Version")))
    t.check("@" in field("Maintainer"), "Maintainer: %r" % field("Maintainer"))
    depends = field("Depends")
    t.check("libc6" in depends, "Depends: %r" % depends)


def the_package_holds_everything():
    for path in ("usr/bin/zant", "usr/lib/zant/zant_window.so", "usr/share/man/man1/zant.1",
                 "usr/share/applications/zant.desktop",
                 "usr/share/icons/hicolor/256x256/apps/zant.png",
                 "usr/share/icons/hicolor/48x48/apps/zant.png"):
        t.check(os.path.exists(os.path.join(ROOT, path)), "the package lacks /%s" % path)
    with open(os.path.join(ROOT, "usr/share/applications/zant.desktop")) as entry:
        lines = entry.read().splitlines()
    for line in ("Exec=zant", "Icon=zant", "Terminal=false", "Type=Application"):
        t.check(line in lines, "the desktop entry lacks %r" % line)
    with open(os.path.join(ROOT, "usr/share/icons/hicolor/256x256/apps/zant.png"), "rb") as icon:
        header = icon.read(24)
    t.check(header[:8] == b"\x89PNG\r\n\x1a\n", "the icon is not a PNG")
    width, height = int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")
    t.check((width, height) == (256, 256), "the icon is %dx%d" % (width, height))


def the_unpacked_program_runs():
    program = os.path.join(ROOT, "usr/bin/zant")
    env = {k: v for k, v in os.environ.items() if not k.startswith("ZANT_")}
    result = subprocess.run([program], stdin=subprocess.DEVNULL, capture_output=True,
                            env=dict(env, ZANT_DISPLAY="offscreen"), timeout=20,
                            start_new_session=True)
    t.check(result.returncode == 0, "offscreen: exit status %d" % result.returncode)
    t.check(result.stdout.startswith(t.PROMPT.encode() + b"\r\n"), "output %r" % result.stdout[:40])
    # The window module is found beside the unpacked program, wherever it was unpacked:
    # on SDL's display that shows nobody, the window opens and the end of an empty file
    # as input ends it.
    with tempfile.TemporaryFile() as empty:
        result = subprocess.run([program], stdin=empty, capture_output=True,
                                env=dict(env, ZANT_DISPLAY="window", SDL_VIDEODRIVER="dummy"),
                                timeout=20, start_new_session=True)
    t.check(result.returncode == 0, "window: exit status %d, %r" % (result.returncode, result.stderr))


try:
    t.run_cases([
        ("the package names itself, its version, maintainer and dependencies",
         the_package_says_what_it_is),
        ("the package holds the program, its module, the manual, the entry and the icons",
         the_package_holds_everything),
        ("the program unpacked from it runs and finds its window module",
         the_unpacked_program_runs),
    ])
finally:
    shutil.rmtree(WORK, ignore_errors=True)
