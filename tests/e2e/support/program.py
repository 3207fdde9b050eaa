"""The program under test, the folders of the build and the source, and the environment
a run is given."""

import os

# The built program, as the build registers every script with it.
ZANT = os.environ.get("ZANT_BINARY", "")
# tests/e2e, the folder this package is in.
E2E_DIR = os.environ.get("ZANT_E2E_DIR",
                         os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOURCE_DIR = os.path.abspath(os.path.join(E2E_DIR, "..", ".."))
BUILD_DIR = os.environ.get("ZANT_BUILD_DIR", os.path.dirname(ZANT))
FONT_FILE = os.path.join(SOURCE_DIR, "tests", "data", "pc-bios-8x8.txt")


def missing():
    """Why the program cannot be run, or None."""
    if not ZANT or not os.access(ZANT, os.X_OK):
        return "ZANT_BINARY does not name the built program"
    return None


def has_window_module():
    """Whether this build has the window module (it is built where SDL2 was found)."""
    return os.path.exists(os.path.join(os.path.dirname(ZANT), "zant_window.so"))


def missing_window():
    """Why the program cannot open a window here, its window module aside from the X
    server, or None."""
    if missing():
        return missing()
    if not has_window_module():
        return "this build has no window module (SDL2 was not found)"
    return None


def environment(settings=None, base=None):
    """`base` (this process's environment) without the tests' and the user's ZANT_
    settings, then `settings` over it, a value of None taking the variable away."""
    env = {k: v for k, v in (os.environ if base is None else base).items()
           if not k.startswith("ZANT_")}
    for name, value in (settings or {}).items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    return env
