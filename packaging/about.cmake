# What zant's packages say of it, written once: the Debian packages (debian/), the RPM
# (zant.spec) and the Windows installer take their version, summaries, descriptions,
# maintainer and home page from here, through the build.
#
# Two formats must also write some of these out themselves, because their tools read
# them before any build runs: debian/changelog (the version, the maintainer),
# debian/control (the maintainer) and zant.spec (the version, the summaries, the
# descriptions, the changelog's maintainer). A package build whose own version is not
# this one is refused; the package metadata test fails on any other difference.
#
# Descriptions are paragraphs separated by an empty line, their lines at most 76
# characters long, as both Debian and RPM show them.

set(ZANT_VERSION 1.1.0)

set(ZANT_SUMMARY "September 2009 calendar page of an MS-DOS program, drawn as it drew it")
set(ZANT_DESCRIPTION
"zant shows the one calendar page a small MS-DOS graphics program drew:
September 2009 in the PC's 640 x 200 two-colour mode, with Today written
beside the day of the month of the system's date. It shows the page in a
window on a desktop (with the package zant-window), as the picture itself in
a terminal that draws sixel or kitty graphics, as character cells in any
other terminal, over SSH too, and as plain text when its output goes to a
file or a pipe. Any key ends it and gives the screen back as it was.")

set(ZANT_WINDOW_SUMMARY "Window display and menu entry of zant, the September 2009 calendar page")
set(ZANT_WINDOW_DESCRIPTION
"The module that zant loads when it opens a window on a desktop (X11 or
Wayland, through SDL2): the page at 4:3, black and white, every pixel
sharp, letterboxed; Alt+Enter for full screen. Without it zant shows its
page in terminals only, and loads no window library.

This package also holds zant's desktop entry, its icons and its AppStream
metadata, so that a menu entry is installed only where it opens a window.")

# Who makes the packages and where zant lives on the web are the builder's to say: the
# defaults name nobody and no address.
set(ZANT_PACKAGE_MAINTAINER "Unnamed Packager <packager@unnamed.invalid>" CACHE STRING
    "Name <address> of whoever makes the packages: the Windows installer's contact; debian/control, debian/changelog and zant.spec must name the same")
set(ZANT_HOMEPAGE_URL "" CACHE STRING
    "zant's home page, for the packages and the AppStream metadata (empty: none is named)")
set(ZANT_SCREENSHOT_URL "" CACHE STRING
    "Where docs/page.png is published, the AppStream metadata's screenshot (empty: none)")
