#!/usr/bin/env bash
# Runs a static analyser over the project's own C++ sources, compiled as the
# build's compile database says, with the project's settings (.clang-tidy, or
# clazy's level 0 and 1 checks); any diagnostic, and any run of the analyser
# that fails, fails.
#
# A file found clean is not analysed again while nothing the analyser reads of
# it changes: its text with every header it includes, its compile command, the
# settings and the analyser's version. The clean files' keys are kept in the
# build folder (static-analysis/), so that a run after a small change reads
# only the files it touches.
#
#   static_analysis.sh clang-tidy|clazy BUILD_DIR SOURCE_DIR
set -euo pipefail
tool=$1
build_dir=$(realpath "$2")
cd "$3"

case $tool in
clang-tidy) analyser=(clang-tidy --quiet) ;;
clazy) analyser=(clazy-standalone --checks=level0,level1 --ignore-dirs=/usr/include) ;;
*) echo "unknown analyser: $tool" >&2; exit 2 ;;
esac

cache=$build_dir/static-analysis/$tool
mkdir -p "$cache"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints "KEY FILE" for each file: a digest of the settings, the file's compile
# commands in `database` and the file as the compiler's preprocessor sees it in
# each. A file that two targets compile alike (the same text once preprocessed)
# is analysed once: `reduced` gets a compile database with one command for each
# text a file compiles to, which the analyser then reads.
keys() {
    local database=$1 reduced=$2
    shift 2
    python3 - "$database" "$reduced" "$@" <<'PYTHON'
import collections, concurrent.futures, hashlib, json, os, shlex, subprocess, sys

database, reduced, files = sys.argv[1], sys.argv[2], sys.argv[3:]
settings = os.environ["ANALYSIS_SETTINGS"].encode()
commands = collections.defaultdict(list)
for entry in json.load(open(database)):
    commands[os.path.realpath(entry["file"])].append(entry)

def preprocessed(entry):
    arguments = shlex.split(entry["command"]) if "command" in entry else entry["arguments"]
    if os.path.basename(arguments[0]) == "ccache":
        arguments = arguments[1:]
    preprocess, skip = [], False
    for argument in arguments:
        if skip:
            skip = False
        elif argument == "-o":
            skip = True
        elif argument != "-c":
            preprocess.append(argument)
    return subprocess.run(preprocess + ["-E", "-P", "-o", "-"], cwd=entry["directory"],
                          capture_output=True, check=False).stdout

def key(name):
    """The file's key and the commands that give each of its texts, or None where it is not built."""
    variants = {}
    for entry in commands.get(os.path.realpath(name), []):
        variants.setdefault(hashlib.sha256(preprocessed(entry)).hexdigest(), entry)
    if not variants:
        return None, []
    digest = hashlib.sha256(settings)
    for text, entry in sorted(variants.items()):
        digest.update(text.encode())
        digest.update(entry["command"].encode() if "command" in entry else repr(entry["arguments"]).encode())
    return digest.hexdigest(), list(variants.values())

with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
    results = list(pool.map(key, files))
os.makedirs(reduced, exist_ok=True)
with open(os.path.join(reduced, "compile_commands.json"), "w") as out:
    json.dump([entry for _, entries in results for entry in entries], out)
for name, (digest, _) in zip(files, results):
    print(digest or "unknown", name)
PYTHON
}

# Analyses the files not known to be clean, one run each, as many at once as
# there are cores; notes the clean ones and prints what the others reported.
# A file this build does not compile is not analysed: the analyser would not
# know how it is compiled.
analyse() {
    local database=$1
    shift
    local reduced
    reduced=$(mktemp -d -p "$work")
    local to_analyse=() not_built=()
    local key file
    while read -r key file; do
        if [ "$key" = unknown ]; then
            not_built+=("$file")
        elif [ ! -e "$cache/$key" ]; then
            to_analyse+=("$key $file")
        fi
    done < <(keys "$database" "$reduced" "$@")
    echo "$tool: $# files, ${#to_analyse[@]} changed since they were last found clean" >&2
    [ ${#not_built[@]} -eq 0 ] || echo "$tool: not built here, so not analysed: ${not_built[*]}" >&2
    [ ${#to_analyse[@]} -eq 0 ] && return 0
    export tool cache work
    # Each analyser is told where the compile database is in its own way.
    local told=(-p "$reduced")
    [ "$tool" = clazy ] && told=(-p "$reduced/compile_commands.json")
    # xargs puts each file's key and name after the analyser's words.
    printf '%s\n' "${to_analyse[@]}" | xargs -P "$(nproc)" -L 1 bash -c '
        words=("$@")
        key=${words[-2]} file=${words[-1]}
        out=$work/$key.out
        if "${words[@]:0:$#-2}" "$file" >"$out" 2>&1; then status=0; else status=$?; fi
        if [ "$status" -eq 0 ] && ! grep -qE ": (warning|error):" "$out"; then
            touch "$cache/$key"
        elif [ "$status" -ne 0 ]; then
            echo "$file: $tool exited with status $status" >>"$out"
        fi
        [ "$status" -eq 0 ] && ! grep -qE ": (warning|error):" "$out" || cat "$out"' analyse-one "${analyser[@]}" "${told[@]}"
}

# The analyser's version and settings belong to every file's key.
ANALYSIS_SETTINGS=$({ "${analyser[0]}" --version 2>&1; cat .clang-tidy; printf '%s\n' "${analyser[@]}"; } | sha256sum)
export ANALYSIS_SETTINGS

# The Windows program's sources are compiled by mingw-w64, in the Windows build.
windows_sources=(win32 reveal/windows helper/windows tests/win32 bench/windows)
not_windows=()
for folder in "${windows_sources[@]}"; do not_windows+=(-not -path "$folder/*"); done
mapfile -t sources < <(find game frontendshared window app reveal helper tools bench tests testsupport -name '*.cpp' "${not_windows[@]}" | sort)
report=$(analyse "$build_dir/compile_commands.json" "${sources[@]}")

windows_build=$build_dir/windows
if [ "$tool" = clang-tidy ] && [ -f "$windows_build/compile_commands.json" ]; then
    mapfile -t windows < <(find "${windows_sources[@]}" -name '*.cpp' | sort)
    # clang reads them for mingw-w64's target, with the cross compiler's own C++ library headers.
    compiler=$(python3 -c 'import json, os, shlex, sys
words = shlex.split(json.load(open(sys.argv[1]))[0]["command"])
print(next(word for word in words if os.path.basename(word) != "ccache"))' "$windows_build/compile_commands.json")
    mapfile -t headers < <("$compiler" -xc++ -E -v - </dev/null 2>&1 |
        sed -n '/#include <...> search starts here:/,/End of search list/{s/^ //p}' | grep '^/.*/c++')
    analyser=(clang-tidy --quiet --extra-arg=--target=x86_64-w64-mingw32)
    for folder in "${headers[@]}"; do analyser+=("--extra-arg=-isystem$folder"); done
    ANALYSIS_SETTINGS=$({ clang-tidy --version; cat .clang-tidy; printf '%s\n' "${analyser[@]}"; } | sha256sum)
    report+=$'\n'$(analyse "$windows_build/compile_commands.json" "${windows[@]}")
    sources+=("${windows[@]}")
fi

if grep -qE ': (warning|error):|exited with status' <<<"$report"; then
    grep -vE '^[0-9]+ warnings? generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^Error while processing' <<<"$report"
    exit 1
fi
echo "$tool: ${#sources[@]} files, nothing to report"
