#!/usr/bin/env bash
# Runs the Windows program's tests under wine, in a wine prefix of their own
# that is made here and removed afterwards, with the wine server stopped.
# Needs an X display (the test runs it under xvfb-run).
#
#   run_windows_tests.sh WINDOWS_BUILD_DIR SAMPLES_DIR WINE_DIR WRITEBADREVEALFILES PICTURES_DIR VERSION [CASE]
#
# VERSION is the project's in four numbers, which the version record carries.
# CASE runs that case of Form1's tests alone (the long game, beside the rest).
set -euo pipefail
build=$(realpath "$1")
samples=$(realpath "$2")
wine=$3
write_bad_reveal_files=$4
pictures=$(realpath "$5")
version=$6
only=${7:-}
here=$(dirname "$(realpath "$0")")
source "$here/../../tools/private-wine.sh"

work=$(mktemp -d)
trap 'stop_private_wine; rm -rf "$work"' EXIT
start_private_wine "$work"
# Wine's windows are its own, not a window manager's: with none on the X
# server, wine would otherwise wait two seconds for each closed box to be
# withdrawn.
"$wine/wine64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
mkdir "$work/samples"
cp "$samples"/*.bmp "$work/samples"
# The hostile reveal files, which the Windows tests cannot make themselves.
mkdir "$work/hostile"
"$write_bad_reveal_files" "$work/hostile"
export TAVROLO_HOSTILE_FILES
TAVROLO_HOSTILE_FILES=$(windows_path "$work/hostile")
# The hands as tools/drawpictures drew them, which the buttons must show.
export TAVROLO_PICTURES
TAVROLO_PICTURES=$(windows_path "$pictures")
cd "$work/samples"

status=0
# A test program passes by saying so at its end (in a line ending in CR LF):
# under wine a process that overruns its stack can end with status 0, saying
# nothing more.
passes() {
    local said
    said=$("$@" | tee /dev/stderr | tail -n 1 | tr -d "\r") || return 1
    [ "$said" = "all passed" ]
}
if [ -n "$only" ]; then
    echo "--- Form1 over the Windows API: $only"
    passes "$wine/wine64" "$build/tests/win32/tst_win32form.exe" 96 "$only" 2>&1
    exit
fi
echo "--- Form1 over the Windows API"
passes "$wine/wine64" "$build/tests/win32/tst_win32form.exe" 2>&1 || status=1
echo "--- the built program"
passes "$wine/wine64" "$build/tests/win32/tst_realprogram.exe" "$(windows_path "$build/win32/Tavrolo.exe")" 2>&1 || status=1
for dpi in 144 192; do
    echo "--- Form1 on a HiDPI screen ($((dpi * 100 / 96)) %)"
    "$wine/wine64" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $dpi /f >/dev/null 2>&1
    "$wine/wineserver" -k # the screen's scale is read when wine starts
    "$wine/wineserver" -w
    for case in windowAndControls buttonsDrawnForTheScale revealsAreReadForTheScale; do
        passes "$wine/wine64" "$build/tests/win32/tst_win32form.exe" $dpi $case 2>&1 || status=1
    done
done
echo "--- a case name that matches nothing fails the runner"
if "$wine/wine64" "$build/tests/win32/tst_win32form.exe" 96 noSuchCase; then
    echo "FAIL!  the runner passed a case name that names no case"
    status=1
fi
echo "--- what the program carries"
/usr/bin/python3 "$here/check_resources.py" "$build/win32/Tavrolo.exe" "$build/win32/TavroloPictureHelper.exe" \
    "$pictures" "$version" || status=1
exit $status
