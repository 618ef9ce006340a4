#!/usr/bin/env bash
# Measures the Windows program's start-up under wine on a private X server,
# beside a bare window's, in a wine prefix of its own with the wine server
# already running (as on a desktop where wine has run before).
#
#   bench/windows/run.sh WINDOWS_BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
if [ -z "${TAVROLO_BENCH_ON_XVFB:-}" ]; then
    exec env TAVROLO_BENCH_ON_XVFB=1 xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$build"
fi
samples=$(realpath "$(dirname "$0")/../../samples")
wine=/usr/lib/wine
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap '"$wine/wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT

windows_path() { echo "Z:${1//\//\\}"; }

"$wine/wine64" wineboot --init >/dev/null 2>&1
cd "$samples"
for program in win32/Tavrolo.exe bench/windows/tavrolo_barewindow.exe; do
    echo "$program ($(stat -c %s "$build/$program") bytes):"
    "$wine/wine64" "$build/bench/windows/tavrolo_startuptime.exe" "$(windows_path "$build/$program")" 15
done
