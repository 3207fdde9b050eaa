"""The packaging files of the source tree and what packaging/about.cmake says of zant,
the version the build makes, a copy of the tree to build packages from, and the
ecosystems' own checkers of desktop entries and AppStream metadata."""

import os
import re
import shutil
import subprocess
import tempfile

from support import page, program, pty_run, waiting
from support.cases import check, skip_without
from support.png import read_png
from support.program import BUILD_DIR, ZANT
from support.program import SOURCE_DIR as SOURCE

PACKAGING = os.path.join(SOURCE, "packaging")
LICENSE = os.path.join(SOURCE, "LICENSE")
APP_ID = "io.github.zant"
ABOUT = os.path.join(PACKAGING, "about.cmake")
# The libraries the packages' program opens when a run first uses them, by soname, and
# what its one line calls each when it cannot be had.
FIRST_USE_LIBRARIES = {"libtinfo.so.6": "the terminal database's library", "libz.so.1": "zlib"}
# CMake's cpack, the one of the build (the Windows packages).
CPACK = os.environ.get("ZANT_CPACK", "cpack")
CPACK_CONFIG = os.path.join(BUILD_DIR, "CPackConfig.cmake")


def missing_cpack():
    """Why the build's packages cannot be made here, or None."""
    if shutil.which(CPACK) is None or not os.path.exists(CPACK_CONFIG):
        return "no cpack, or the build has no package configuration"
    return None


def about():
    """packaging/about.cmake's values by name (ZANT_VERSION, ZANT_SUMMARY, ...): what
    every package must say of zant. A quoted value is taken as written, its line ends
    too (the file uses no escapes)."""
    with open(ABOUT, encoding="utf-8") as f:
        text = f.read()
    values = {}
    for name, quoted, bare in re.findall(r'^set\((ZANT_\w+)\s+(?:"([^"\\]*)"|([^\s")]+))',
                                         text, re.MULTILINE):
        values[name] = quoted if bare == "" else bare
    return values


def copy_tree(destination):
    """Copies the source tree as git holds it, with the working tree's changes, into
    destination: none of the builds, caches and modules that .gitignore names. Without
    git (a tree unpacked from a tarball), every file but those."""
    listed = subprocess.run(["git", "-C", SOURCE, "ls-files", "-z", "--cached", "--others",
                             "--exclude-standard"], capture_output=True, timeout=60)
    if listed.returncode != 0 or not listed.stdout:
        shutil.copytree(SOURCE, destination, symlinks=True, ignore=shutil.ignore_patterns(
            "build", ".git", ".cache", "__pycache__", "node_modules", "obj-*"))
        return
    for name in listed.stdout.decode().split("\0"):
        source = os.path.join(SOURCE, name)
        if not name or not os.path.lexists(source):
            continue  # removed in the working tree
        target = os.path.join(destination, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy2(source, target, follow_symlinks=False)


def build_jobs():
    """As many compilers at once as the presets run."""
    return min(8, os.cpu_count() or 1)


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


def run_installed(zant, stdin=subprocess.DEVNULL, **settings):
    """Runs a program installed from the packages with `settings`, without a desktop and
    without the tests' own settings."""
    env = program.environment()
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
        env.pop(name, None)
    env.update(settings)
    return subprocess.run([zant], stdin=stdin, capture_output=True, env=env, timeout=30,
                          start_new_session=True)


def check_runs_without_a_desktop(zant, work):
    """The installed program without its window module, as on a server: with no
    terminal its texts are the page's, byte for byte; the PNG snapshot (zlib) is the
    page's pixels, texts and all; a window is refused in one line, status 2."""
    result = run_installed(zant)
    check(result.returncode == 0, "exit status %d, %r" % (result.returncode, result.stderr))
    check(result.stdout in {page.redirected_texts(day) for day in page.days()},
          "standard output %r" % result.stdout[:200])
    check(result.stderr == b"", "standard error %r" % result.stderr)
    snapshot = os.path.join(work, "page.png")
    result = run_installed(zant, ZANT_DISPLAY="offscreen", ZANT_SNAPSHOT=snapshot)
    check(result.returncode == 0, "snapshot run: exit status %d" % result.returncode)
    width, height, pixels = read_png(snapshot)
    check((width, height) == (640, 200), "snapshot %d x %d" % (width, height))
    differences = [page.first_difference(pixels, page.pixel_page(day)) for day in page.days()]
    check(None in differences, "snapshot differs: %s" % differences[0])
    result = run_installed(zant, ZANT_DISPLAY="window", SDL_VIDEODRIVER="dummy")
    check(result.returncode == 2 and result.stderr.count(b"\n") == 1
          and b"window module" in result.stderr,
          "window without zant-window: status %d, %r" % (result.returncode, result.stderr))


def check_needs_the_c_library_alone(zant):
    """The packages' program needs the shared C library alone: the C++ runtime is linked
    in, libtinfo and zlib are opened when a run first uses them, and the window
    libraries are the window module's."""
    skip_without("readelf")
    dynamic = subprocess.run(["readelf", "-d", zant], capture_output=True, text=True,
                             check=True).stdout
    needed = set(re.findall(r"\(NEEDED\)\s+Shared library: \[([^]]+)\]", dynamic))
    check(needed == {"libc.so.6", "ld-linux-x86-64.so.2"},
          "the program needs %s, not the C library alone" % sorted(needed))


def check_libraries_missing_at_first_use(zant, work):
    """The packages' program where libtinfo and zlib cannot be loaded (empty files of
    their names first on LD_LIBRARY_PATH, as in a broken installation): a run that needs
    neither is whole, so neither is loaded at its start; one that needs one ends with one
    line that names the library and why it cannot be had, never a crash: the snapshot
    (zlib) status 3 with the texts whole, a terminal whose type only the terminal
    database's library can look for status 2. An xterm, whose description is read from
    the database's file, is drawn without the library."""
    broken = os.path.join(work, "broken-libraries")
    os.makedirs(broken, exist_ok=True)
    for soname in FIRST_USE_LIBRARIES:
        open(os.path.join(broken, soname), "wb").close()
    texts = {page.redirected_texts(day) for day in page.days()}
    result = run_installed(zant, LD_LIBRARY_PATH=broken)
    check(result.returncode == 0 and result.stdout in texts and result.stderr == b"",
          "without the libraries, a headless run: status %d, %r, %r" % (
              result.returncode, result.stdout[:80], result.stderr))

    def one_line_naming(stderr, soname):
        # What the loader says of the file it found: "<folder>/libz.so.1: file too short".
        said = "%s cannot be opened: %s/%s: " % (FIRST_USE_LIBRARIES[soname], broken, soname)
        return stderr.count("\n") == 1 and stderr.startswith("zant: ") and said in stderr

    snapshot = os.path.join(work, "not-written.png")
    result = run_installed(zant, LD_LIBRARY_PATH=broken, ZANT_DISPLAY="offscreen",
                           ZANT_SNAPSHOT=snapshot)
    stderr = result.stderr.decode(errors="replace")
    check(result.returncode == 3 and one_line_naming(stderr, "libz.so.1")
          and result.stdout in texts and not os.path.exists(snapshot),
          "a snapshot without zlib: status %d, %r" % (result.returncode, stderr))
    # A terminal whose description is read from the database's file draws without the
    # library; one the library has to look for cannot be drawn on.
    terminal = {"LD_LIBRARY_PATH": broken, "ZANT_DISPLAY": "terminal", "DISPLAY": None,
                "WAYLAND_DISPLAY": None}
    last_row = page.PAGE_22[-1].rstrip().encode()
    with pty_run.Started([zant], program.environment(dict(terminal, TERM="xterm")),
                         controlling_terminal=True) as run:
        waiting.poll_until(lambda: last_row in run.output or run.process.poll() is not None,
                           30, 0.01)
        try:
            with open("/proc/%d/maps" % run.pid) as maps:
                loaded = "libtinfo" in maps.read()
        except OSError:  # the run has ended
            loaded = False
        os.write(run.master, b"x")
        status = run.wait(30)
    check(status == 0 and last_row in run.output and not loaded,
          "xterm without the library: status %s, the page %s, the library %s, %r" % (
              status, "drawn" if last_row in run.output else "not drawn",
              "loaded" if loaded else "not loaded", run.stderr()))
    with pty_run.Started([zant], program.environment(dict(terminal, TERM="zant-unknown")),
                         controlling_terminal=True) as run:
        status = run.wait(30)
        stderr = run.stderr()
    check(status == 2 and one_line_naming(stderr, "libtinfo.so.6"),
          "a type the library must look for, without the library: status %s, %r" % (
              status, stderr))


def check_the_window_opens(zant):
    """The installed window module is found from the installed program: on SDL's display
    that shows nobody the window opens, and the end of an empty input ends it."""
    with tempfile.TemporaryFile() as empty:
        result = run_installed(zant, stdin=empty, ZANT_DISPLAY="window",
                               SDL_VIDEODRIVER="dummy")
    check(result.returncode == 0, "window: exit status %d, %r" % (result.returncode, result.stderr))


def validate_installed_entry_and_metadata(case, root):
    """The desktop entry and the metadata installed under root validate, each a row of
    the case."""
    with case.subTest("desktop entry"):
        validate_desktop_entry(os.path.join(root, "usr/share/applications", APP_ID + ".desktop"))
    with case.subTest("metadata"):
        validate_metainfo(os.path.join(root, "usr/share/metainfo", APP_ID + ".metainfo.xml"))
