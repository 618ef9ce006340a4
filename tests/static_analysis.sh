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

mapfile -t sources < <(find game window app helper tools bench tests -name '*.cpp' | sort)
# Each file is a run of its own, two at a time per core; what they print is
# read as a whole afterwards.
report=$(printf '%s\n' "${sources[@]}" | xargs -P "$(nproc)" -n 1 "${analyser[@]}" 2>&1 || true)
if grep -qE ': (warning|error):' <<<"$report"; then
    grep -vE '^[0-9]+ warnings? generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^Error while processing' <<<"$report"
    exit 1
fi
echo "$tool: ${#sources[@]} files, nothing to report"
