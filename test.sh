#!/usr/bin/env bash
# Sets up, builds and runs every test. Ends with the line "N passed, N failed".
# BUILD_DIR and CMAKE_ARGS choose another build (the sanitizer build of .ci/run uses them);
# CTEST_ARGS is passed to ctest (e.g. "-LE release_only" leaves out the long Release-only runs).
set -uo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
battlegame_ensure_packages || exit 1
BUILD_DIR=${BUILD_DIR:-build}
# shellcheck disable=SC2086
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} ${CMAKE_ARGS:-} >/dev/null || exit 1
cmake --build "$BUILD_DIR" -j"$(nproc)" || exit 1
log=$(mktemp)
# shellcheck disable=SC2086
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" ${CTEST_ARGS:-} 2>&1 | tee "$log"
total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n1)
failed=$(sed -n 's/.*, \([0-9]*\) tests failed out of.*/\1/p' "$log" | tail -n1)
rm -f "$log"
total=${total:-0}
failed=${failed:-0}
[ "$total" -eq 0 ] && failed=1
echo "$((total - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
