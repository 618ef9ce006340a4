#!/usr/bin/env bash
# The long game on every front end, the benchmark's whole form: 10,000 turns
# (TURNS) through the window on Qt's offscreen platform, the Windows program
# under wine and the page in Chromium, Firefox and WebKit, each printing what
# it held at turn 100 and at the last turn. Run from the top of the tree,
# after the default preset is built (tools/setup bench does both).
#
#   bench/longgames.sh [TURNS]
set -euo pipefail
export TAVROLO_LONG_GAME_TURNS=${1:-10000}
# Qt Test ends a test function after five minutes; a busy machine needs longer.
export QTEST_FUNCTION_TIMEOUT=3600000
build=build
web=$build/tests/web
# The engines' drivers and the bad files, as the suite makes them.
ctest --test-dir "$build" -R '^(web_npm_packages|web_hostile_files)$' >/dev/null
status=0
for test in tst_longplay tst_windows_long_game; do
    started=$SECONDS
    ctest --test-dir "$build" -R "^$test\$" -V | grep -a "long game:" || status=1
    echo "$test: $((SECONDS - started)) s"
done
for engine in chromium firefox webkit; do
    started=$SECONDS
    python3 tests/web/tst_web.py "$engine" "$build/web/staged" "$web/hostile" \
        "$web/npm/node_modules/axe-core/axe.min.js" "$web/npm/node_modules" \
        WebTest.test_a_long_game_loses_nothing 2>&1 | grep -a "long game:\|^OK\|FAIL" || status=1
    echo "$engine: $((SECONDS - started)) s"
done
exit $status
