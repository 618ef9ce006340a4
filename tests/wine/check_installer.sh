#!/usr/bin/env bash
# The Windows installer as a player meets it, under wine: read back with
# msitools, installed without a word (/qn), the game started as its Start-menu
# shortcut starts it, upgraded to a later version, and removed. Then the ZIP
# archive's layout, and the signature that tools/sign-windows gives, with a
# throwaway certificate made here. Wine's menu builder is off, so nothing
# reaches this machine's own menus. Needs an X display.
#
#   check_installer.sh WINDOWS_BUILD_DIR WINE_DIR VERSION PRODUCT_NAME MANUFACTURER
set -euo pipefail
build=$(realpath "$1")
wine=$2
version=$3
product=$4
manufacturer=$5
here=$(dirname "$(realpath "$0")")
source "$here/../../tools/private-wine.sh"
msi=$build/$product-$version.msi
next=$build/tests/$product-next.msi

work=$(mktemp -d)
trap 'stop_private_wine; rm -rf "$work"' EXIT
failures=0
check() { # check WHAT COMMAND...: says whether the command succeeds
    local what=$1
    shift
    if "$@" >/dev/null 2>&1; then echo "PASS   $what"; else echo "FAIL!  $what"; failures=$((failures + 1)); fi
}
has_line() { grep -qxF -- "$2" <<<"$1"; }
tab=$'\t'

echo "--- the package, read back with msitools"
properties=$(msiinfo export "$msi" Property | tr -d '\r')
check "product name $product" has_line "$properties" "ProductName${tab}$product"
check "version $version" has_line "$properties" "ProductVersion${tab}$version"
check "manufacturer $manufacturer" has_line "$properties" "Manufacturer${tab}$manufacturer"
check "installed apps' icon" has_line "$properties" "ARPPRODUCTICON${tab}tavrolo.ico"
# Word count bit 8: no elevated privileges needed, a per-user install.
source_flags=$(msiinfo suminfo "$msi" | sed -n 's/^Source: \([0-9]*\).*/\1/p')
check "a per-user install (word count $source_flags)" test $((source_flags & 8)) -eq 8
# In byte order, whatever the locale sorts by.
files=$(msiinfo export "$msi" File | tr -d '\r' | cut -f3 | tail -n +4 | LC_ALL=C sort | tr '\n' ' ')
check "the files: $files" test "$files" = "LICENSE.txt Tavrolo.exe TavroloPictureHelper.exe carta.bmp forbici.bmp pugno.bmp readme.txt "
shortcut=$(msiinfo export "$msi" Shortcut | tr -d '\r' | tail -n +4 | cut -f1-5,9,12 | tr '\t' ' ')
check "the Start-menu shortcut: $shortcut" test "$shortcut" = \
    "TavroloShortcut ProgramMenuFolder Tavrolo StartMenuShortcut [INSTALLDIR]Tavrolo.exe tavrolo.ico INSTALLDIR"

echo "--- installed under wine"
start_private_wine "$work"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
"$wine/wine64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
user_folder=$WINEPREFIX/drive_c/users/$(id -un)
installed=$user_folder/AppData/Local/Programs/Tavrolo
installed_windows='C:\users\'"$(id -un)"'\AppData\Local\Programs\Tavrolo'
link="$user_folder/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tavrolo.lnk"
entries() { # DisplayName and DisplayVersion of every installed app called Tavrolo
    for root in HKCU HKLM; do
        "$wine/wine64" reg query "$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" /s 2>/dev/null
    done | tr -d '\r' | awk '/^HK/ {key = $0} /DisplayName/ && $NF == "Tavrolo" {names[key] = 1}
        /DisplayVersion/ {versions[key] = $NF} /Publisher/ {publishers[key] = $0}
        END {for (key in names) print versions[key], publishers[key]}'
}

check "msiexec /i /qn" "$wine/wine64" msiexec /i "$(windows_path "$msi")" /qn
for file in Tavrolo.exe TavroloPictureHelper.exe pugno.bmp forbici.bmp carta.bmp LICENSE.txt readme.txt; do
    check "installed: $file" test -f "$installed/$file"
done
check "the shortcut is in the Start menu" test -f "$link"
mapfile -t shortcut < <(python3 "$here/read_shortcut.py" "$link")
check "it starts ${shortcut[0]:-}" test "${shortcut[0]:-}" = "$installed_windows\\Tavrolo.exe"
check "in ${shortcut[1]:-}" test "${shortcut[1]:-}" = "$installed_windows\\"
check "with the icon ${shortcut[2]:-}" test "${shortcut[2]##*\\}" = tavrolo.ico
entry=$(entries)
check "one entry under installed apps: $entry" test "$(wc -l <<<"$entry")" -eq 1 -a "${entry%% *}" = "$version"
check "its publisher" grep -qF "$manufacturer" <<<"$entry"
# Started as the shortcut starts it: the program, in its own folder. The test
# program reads its outcome boxes, and finds nothing on standard error: the
# sample pictures were read, not the game's own shown for want of them.
check "the game started from the shortcut plays with the sample pictures" \
    bash -c "cd '$installed' && '$wine/wine64' '$build/tests/win32/tst_realprogram.exe' '${shortcut[0]:-}'"

echo "--- upgraded to a later version"
check "msiexec /i the later version" "$wine/wine64" msiexec /i "$(windows_path "$next")" /qn
entry=$(entries)
check "one entry, the later version's: $entry" test "$(wc -l <<<"$entry")" -eq 1 -a "${entry%% *}" != "$version"
check "the game is still there" test -f "$installed/Tavrolo.exe"
check "still one shortcut" test "$(find "$user_folder" -name 'Tavrolo*.lnk' | wc -l)" -eq 1

echo "--- removed"
cp "$installed/pugno.bmp" "$installed/mia.bmp" # a picture of the player's own
check "msiexec /x /qn" "$wine/wine64" msiexec /x "$(windows_path "$next")" /qn
check "only the player's picture is left: $(ls "$installed" | tr '\n' ' ')" test "$(ls "$installed")" = mia.bmp
check "no shortcut" test ! -e "$link"
check "no entry under installed apps" test -z "$(entries)"
rm "$installed/mia.bmp"
check "installed again" "$wine/wine64" msiexec /i "$(windows_path "$msi")" /qn
check "and removed" "$wine/wine64" msiexec /x "$(windows_path "$msi")" /qn
check "no folder left" test ! -e "$installed"
check "nothing left of the game in the user's key" bash -c \
    "! '$wine/wine64' reg query 'HKCU\\Software\\Tavrolo' >/dev/null 2>&1"

echo "--- the ZIP archive"
(cd "$build" && cpack -G ZIP -B "$work/zip" >/dev/null)
listing=$(unzip -Z1 "$work/zip/$product-$version.zip")
check "one top-level folder $product-$version/" test -z "$(grep -v "^$product-$version/" <<<"$listing")"
for file in LICENSE.txt readme.txt; do
    check "$file has CRLF line ends" bash -c \
        "unzip -p '$work/zip/$product-$version.zip' '$product-$version/$file' | head -1 | grep -q \$'\\r\$'"
done

echo "--- signed with a throwaway certificate"
mkdir "$work/signed"
cp "$build/win32/Tavrolo.exe" "$msi" "$work/signed"
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=Tavrolo test" \
    -keyout "$work/key.pem" -out "$work/certificate.pem" 2>/dev/null
TAVROLO_SIGNING_CERTIFICATE=$work/certificate.pem TAVROLO_SIGNING_KEY=$work/key.pem \
    "$here/../../tools/sign-windows" "$work/signed/Tavrolo.exe" "$work/signed/$product-$version.msi" >/dev/null
for file in Tavrolo.exe "$product-$version.msi"; do
    check "osslsigncode verifies $file" osslsigncode verify -CAfile "$work/certificate.pem" -in "$work/signed/$file"
done
unsigned=$("$here/../../tools/sign-windows" "$work/signed/Tavrolo.exe")
check "without a certificate, one line: $unsigned" test "$(wc -l <<<"$unsigned")" -eq 1 -a "${unsigned%%:*}" = Unsigned

[ "$failures" -eq 0 ] && echo "all passed" || echo "$failures checks failed"
exit $((failures > 0))
