#!/usr/bin/env bash
# Compiles the Windows resource script with a Windows resource compiler and
# reads the version record back from the compiled resource.
set -euo pipefail
windres=$1
script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$windres" --input "$script" --output "$work/tavrolo.res" --output-format res
"$windres" --input "$work/tavrolo.res" --input-format res --output "$work/readback.rc" --output-format rc

failed=0
expect() {
    if ! grep -q -F -- "$1" "$work/readback.rc"; then
        echo "not in the compiled version record: $1"
        failed=1
    fi
}
expect 'FILEVERSION 1, 1, 0, 7'
expect 'PRODUCTVERSION 1, 1, 0, 7'
expect 'BLOCK "041004B0"'
expect 'VALUE "FileVersion", "1.01.0007"'
expect 'VALUE "ProductVersion", "1.01.0007"'
expect 'VALUE "FileDescription", "Executable"'
expect 'VALUE "InternalName", "Tavrolo"'
expect 'VALUE "OriginalFilename", "Tavrolo.exe"'
expect 'VALUE "Translation", 0x410, 1200'
expect 'LANGUAGE 16, 1'
icons=$(grep -c -F '/* RT_ICON */' "$work/readback.rc" || true)
if [ "$icons" -ne 3 ]; then
    echo "the icon holds $icons images, not 3"
    failed=1
fi
if [ "$failed" -ne 0 ]; then
    echo "--- what the compiler read back:"
    cat "$work/readback.rc"
    exit 1
fi
echo "version record: all fields read back"
