#!/usr/bin/env bash
# Runs every fuzz target of a BATTLEGAME_FUZZ build for a bounded time from its seed corpus.
#   fuzz/run.sh BUILD_DIR [SECONDS]      (FUZZ_JOBS targets at a time; default half the cores)
# A target source without its binary, a crash, a leak, undefined behaviour or a hang (10 s an
# input) fails the run; the input that did it is kept in BUILD_DIR/fuzz-findings/. New inputs go
# to a scratch corpus, never into fuzz/corpus/.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS]}
seconds=${2:-60}
jobs=${FUZZ_JOBS:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}
findings="$build/fuzz-findings"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$findings"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# One target; its verdict goes to $scratch/<name>.result.
fuzz_one() {
  local name=$1 bin="$build/fuzz/fuzz_$1" log="$build/fuzz-$1.log" rc runs
  if [ ! -x "$bin" ]; then
    echo "FUZZ $name: not built ($bin)" >"$scratch/$name.result"
    return
  fi
  mkdir -p "$scratch/$name"
  "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/$name-" "$scratch/$name" "fuzz/corpus/$name" >"$log" 2>&1
  rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  if [ "$rc" -ne 0 ]; then
    {
      echo "FUZZ $name: FAILED (exit $rc) after ${runs:-?} inputs; see $log"
      grep -m5 -E "ERROR|runtime error|SUMMARY|deadly signal|timeout" "$log" | sed 's/^/  /'
    } >"$scratch/$name.result"
  else
    echo "FUZZ $name: ok, ${runs:-?} inputs in ${seconds} s" >"$scratch/$name.result"
  fi
}

names=()
for src in fuzz/fuzz_*.cpp; do
  name=$(basename "$src" .cpp)
  names+=("${name#fuzz_}")
done
for name in "${names[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  fuzz_one "$name" &
done
wait

failed=0
for name in "${names[@]}"; do
  if [ -f "$scratch/$name.result" ]; then
    cat "$scratch/$name.result"
    grep -q "^FUZZ $name: ok" "$scratch/$name.result" || failed=1
  else
    echo "FUZZ $name: no verdict"
    failed=1
  fi
done
exit "$failed"
