#!/usr/bin/env bash
# zant.exe under wine beside the Linux program, in the same run:
#   1. the size of zant.exe (and of the Linux program, for comparison);
#   2. start to page: the whole process (offscreen display, empty standard input), which
#      draws the whole page and writes its texts, with hyperfine, zant.exe under wine
#      against the Linux zant. The ratio says what wine and the Windows build cost here;
#      it is no promise about real Windows, whose process start is not wine's.
#
# Usage: bench/windows_bench.sh [path/to/zant.exe] [path/to/zant]
#        (defaults: build/windows/zant.exe, build/release/zant)
# Needs: hyperfine, wine (Debian: hyperfine wine).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
exe="${1:-$here/../build/windows/zant.exe}"
linux="${2:-$here/../build/release/zant}"
for tool in hyperfine wine; do
  command -v "$tool" >/dev/null || { echo "windows_bench: $tool is not installed" >&2; exit 2; }
done
[[ -f "$exe" ]] || { echo "windows_bench: no zant.exe at $exe" >&2; exit 2; }
[[ -x "$linux" ]] || { echo "windows_bench: no Linux program at $linux" >&2; exit 2; }

echo "== 1. size"
printf '  zant.exe     %8d bytes (statically linked: system DLLs only)\n' "$(stat -c %s "$exe")"
printf '  zant (Linux) %8d bytes\n' "$(stat -c %s "$linux")"

echo "== 2. start to page: zant.exe under wine against zant on Linux"
export WINEDEBUG=-all ZANT_DISPLAY=offscreen
# A running wineserver is part of a warm wine, as it is of every run but the first.
wineserver -p5 2>/dev/null || true
work="$(mktemp -d)"
trap 'rm -rf "$work"; wineserver -k 2>/dev/null || true' EXIT
hyperfine -N --warmup 5 --runs 30 --style basic --export-json "$work/start.json" \
  "wine $exe" "$linux"
python3 - "$work/start.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
wine_s, linux_s = results[0]["mean"], results[1]["mean"]
print("  zant.exe under wine %.1f ms, zant on Linux %.2f ms: ratio %.0f x"
      % (wine_s * 1000, linux_s * 1000, wine_s / linux_s))
PY
