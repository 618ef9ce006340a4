#!/usr/bin/env bash
# Builds every artefact a player or a distribution downloads twice from the
# same sources, in two folders with different names, under different umasks,
# time zones and locales, and fails unless each pair is the same bytes: the
# Debian package and its debug symbols, both Windows programs, the MSI and
# the ZIP. On a difference it names the file and shows where the two differ,
# with diffoscope where it is installed.
#
#   check_reproducible.sh SOURCE_DIR WORK_DIR [windows]
#
# Each is built as a player or a packager builds it (tools/setup debian and
# tools/setup windows): only what is packed, no tests or benchmarks. ccache,
# with both folders under one base, serves the second build from the first.
set -euo pipefail
source_dir=$(realpath "$1")
work=$2
with_windows=${3:-}
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")

# The sources as they stand (committed or not), without any build folder.
copy_sources() {
    mkdir -p "$2"
    (cd "$1" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$2" 2>/dev/null ||
        { echo "cannot copy the sources from $1" >&2; exit 1; })
}

# The time every artefact carries: the last commit's, as a release build takes it.
: "${SOURCE_DATE_EPOCH:=$(git -C "$source_dir" log -1 --format=%ct)}"
export SOURCE_DATE_EPOCH
export CCACHE_BASEDIR=$work

build() { # FOLDER UMASK TZ LOCALE
    local tree=$1
    copy_sources "$source_dir" "$tree"
    (
        cd "$tree"
        umask "$2"
        export TZ=$3 LC_ALL=$4
        tools/setup debian >"$tree.log" 2>&1 || { cat "$tree.log"; exit 1; }
        if [ -n "$with_windows" ]; then
            tools/setup windows >>"$tree.log" 2>&1 || { cat "$tree.log"; exit 1; }
        fi
    )
}

artefacts() {
    local tree=$1
    ls "$tree"/build-release/tavrolo_*_amd64.deb "$tree"/build-release/tavrolo-dbgsym_*_amd64.ddeb
    if [ -n "$with_windows" ]; then
        ls "$tree"/build-windows/win32/Tavrolo.exe "$tree"/build-windows/win32/TavroloPictureHelper.exe \
            "$tree"/build-windows/Tavrolo-*.msi "$tree"/build-windows/Tavrolo-*.zip
    fi
}

first=$work/first
second=$work/second-build-elsewhere
build "$first/tavrolo" 022 UTC C.UTF-8
build "$second/sources-of-tavrolo" 077 Pacific/Kiritimati C

status=0
mapfile -t ones < <(artefacts "$first/tavrolo")
mapfile -t twos < <(artefacts "$second/sources-of-tavrolo")
for i in "${!ones[@]}"; do
    one=${ones[$i]} two=${twos[$i]}
    name=$(basename "$one")
    if cmp -s "$one" "$two"; then
        echo "same: $name $(sha256sum <"$one" | cut -d' ' -f1)"
    else
        status=1
        echo "DIFFERENT: $name ($one against $two)"
        if command -v diffoscope >/dev/null; then
            diffoscope --text - --max-report-size 20000 "$one" "$two" | head -120 || true
        else
            cmp -l "$one" "$two" | head -20 || true
        fi
    fi
done
# Each build folder is large; kept only to look into a difference.
[ "$status" -ne 0 ] || rm -rf "$work"
exit $status
