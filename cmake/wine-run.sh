#!/bin/sh
# Runs a Windows program under wine for the build and the tests: wine's own messages
# off, the prefix of WINEPREFIX (or wine's default). Without wine it exits 77, which
# the tests count as skipped.
if ! command -v wine >/dev/null 2>&1; then
  echo "skipped: wine is not installed" >&2
  exit 77
fi
WINEDEBUG=${WINEDEBUG:--all}
export WINEDEBUG
exec wine "$@"
