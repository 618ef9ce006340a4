#!/usr/bin/env bash
# Builds the Debian package, checks it with Debian's lintian, unpacks it into a
# fresh tree, validates what it installs, and starts the installed game the way
# its menu entry does.
set -euo pipefail
build_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build_dir/CPackConfig.cmake" -B "$work/package" >/dev/null
package=$(ls "$work"/package/tavrolo_*.deb)
dpkg-deb -x "$package" "$work/root"
root=$work/root
echo "package: $(basename "$package")"
ls "$work"/package/tavrolo-dbgsym_*.ddeb >/dev/null || { echo "no package of debug symbols was made"; exit 1; }

# Debian's own checker: any error or warning fails (informational and pedantic
# tags are printed). lintian frowns on running as root but works.
lintian --pedantic --fail-on error,warning "$package" 2> >(grep -v 'root privileges' >&2)

depends=$(dpkg-deb -f "$package" Depends)
echo "depends: $depends"
grep -q 'libqt6widgets6' <<<"$depends" || { echo "the package does not depend on Qt Widgets"; exit 1; }
# On a Wayland desktop the game runs natively when Qt's Wayland plugin is there.
dpkg-deb -f "$package" Recommends | grep -qw 'qt6-wayland' || { echo "the package does not recommend qt6-wayland"; exit 1; }

desktop=$root/usr/share/applications/org.tavrolo.Tavrolo.desktop
desktop-file-validate "$desktop"
# --strict fails on anything above the pedantic notes.
appstreamcli validate --pedantic --strict --no-net "$root/usr/share/metainfo/org.tavrolo.Tavrolo.metainfo.xml"
# `man tavrolo` finds the page where the package puts it (lintian checks its roff).
man --manpath="$root/usr/share/man" -w tavrolo >/dev/null || { echo "man does not find the manual page"; exit 1; }
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$root/usr/share/doc/tavrolo/copyright" \
    || { echo "the copyright file is not in Debian's machine-readable format"; exit 1; }
for size in 16 22 24 32 48 64 128 256; do
    test -s "$root/usr/share/icons/hicolor/${size}x${size}/apps/org.tavrolo.Tavrolo.png"
done
test -s "$root/usr/share/icons/hicolor/scalable/apps/org.tavrolo.Tavrolo.svg"

# Start it as the menu would: the entry's command, in the entry's folder.
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
path_line=$(sed -n 's/^Path=//p' "$desktop")
program=$root$exec_line
test "$exec_line" = /usr/games/tavrolo || { echo "the menu entry starts $exec_line, not /usr/games/tavrolo"; exit 1; }
folder=$root$path_line
for hand in pugno forbici carta; do
    test -s "$folder/$hand.bmp" || { echo "the menu entry's folder lacks $hand.bmp"; exit 1; }
done

# On an X server of its own, whose number the server picks and tells: beside
# other runs' servers, nothing is shared, searched for or cleaned up but it.
mkfifo "$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>"$work/xvfb" &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
read -r display <"$work/display" || true
if [ -z "${display:-}" ]; then
    echo "Xvfb did not start:"
    cat "$work/xvfb"
    exit 1
fi

# Past the first reveal (about a second), the game must still run and must not
# have fallen back to its own pictures.
set +e
(cd "$folder" && env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY=":$display" timeout --preserve-status 3 "$program") \
    >"$work/out" 2>"$work/err"
status=$?
set -e
if [ "$status" -ne 143 ]; then
    echo "the installed game did not keep running until stopped (status $status):"
    cat "$work/err"
    exit 1
fi
if grep -q 'cannot show' "$work/err"; then
    echo "the installed game could not read its sample pictures:"
    cat "$work/err"
    exit 1
fi
echo "installed game ran from its menu entry with its sample pictures"
