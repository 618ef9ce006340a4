#!/usr/bin/env bash
# Measures the Windows program under wine on a private X server, beside a
# bare window of the same shape: its start-up, its processor time per second
# of play with its picture helpers, and what a reveal costs. In a wine prefix
# of its own with the wine server already running (as on a desktop where wine
# has run before), in a copy of the sample pictures.
#
#   bench/windows/run.sh WINDOWS_BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
if [ -z "${TAVROLO_BENCH_ON_XVFB:-}" ]; then
    exec env TAVROLO_BENCH_ON_XVFB=1 xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$build"
fi
here=$(dirname "$(realpath "$0")")
source "$here/../../tools/private-wine.sh"

work=$(mktemp -d)
trap 'stop_private_wine; rm -rf "$work"' EXIT
start_private_wine "$work"
mkdir "$work/samples"
cp "$here/../../samples"/*.bmp "$work/samples"
cd "$work/samples"
for program in win32/Tavrolo.exe bench/windows/tavrolo_barewindow.exe; do
    echo "$program ($(stat -c %s "$build/$program") bytes):"
    "$wine/wine64" "$build/bench/windows/tavrolo_startuptime.exe" "$(windows_path "$build/$program")" 15
done
echo "--- processor time per second of play, helpers included"
/usr/bin/python3 "$here/playcost.py" "$wine/wine64" "$(windows_path "$build/bench/windows/tavrolo_playfor.exe")" \
    "$(windows_path "$build/win32/Tavrolo.exe")" "$(windows_path "$build/bench/windows/tavrolo_barewindow.exe")" 20
echo "--- the reveal"
"$wine/wine64" "$build/bench/windows/tavrolo_revealcost.exe" 20
