#!/usr/bin/env bash
# Runs a static analyser over the project's own C++ sources, compiled as the
# build's compile database says, with the project's settings (.clang-tidy, or
# clazy's level 0 and 1 checks); any diagnostic fails.
#
#   static_analysis.sh clang-tidy|clazy BUILD_DIR SOURCE_DIR
set -euo pipefail
tool=$1
build_dir=$2
cd "$3"

case $tool in
clang-tidy) analyser=(clang-tidy -p "$build_dir" --quiet) ;;
clazy) analyser=(clazy-standalone -p "$build_dir/compile_commands.json" --checks=level0,level1 --ignore-dirs=/usr/include) ;;
*) echo "unknown analyser: $tool" >&2; exit 2 ;;
esac

# Each file is a run of its own, two at a time per core; what they print is
# read as a whole afterwards.
analyse() { printf '%s\n' "$@" | xargs -P "$(nproc)" -n 1 "${analyser[@]}" 2>&1 || true; }

# The Windows program's sources are compiled by mingw-w64, in the Windows build.
windows_sources=(win32 tests/win32 bench/windows)
not_windows=()
for folder in "${windows_sources[@]}"; do not_windows+=(-not -path "$folder/*"); done
mapfile -t sources < <(find game window app helper tools bench tests -name '*.cpp' "${not_windows[@]}" | sort)
report=$(analyse "${sources[@]}")

windows_build=$build_dir/windows
if [ "$tool" = clang-tidy ] && [ -f "$windows_build/compile_commands.json" ]; then
    mapfile -t windows < <(find "${windows_sources[@]}" -name '*.cpp' | sort)
    # clang reads them for mingw-w64's target, with the cross compiler's own C++ library headers.
    compiler=$(sed -n 's/.*"command": "\([^ ]*\) .*/\1/p' "$windows_build/compile_commands.json" | head -n 1)
    mapfile -t headers < <("$compiler" -xc++ -E -v - </dev/null 2>&1 |
        sed -n '/#include <...> search starts here:/,/End of search list/{s/^ //p}' | grep '^/.*/c++')
    analyser=(clang-tidy -p "$windows_build" --quiet --extra-arg=--target=x86_64-w64-mingw32)
    for folder in "${headers[@]}"; do analyser+=("--extra-arg=-isystem$folder"); done
    report+=$'\n'$(analyse "${windows[@]}")
    sources+=("${windows[@]}")
fi

if grep -qE ': (warning|error):' <<<"$report"; then
    grep -vE '^[0-9]+ warnings? generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^Error while processing' <<<"$report"
    exit 1
fi
echo "$tool: ${#sources[@]} files, nothing to report"
