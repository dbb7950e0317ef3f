#!/usr/bin/env bash
# Builds the engine's fuzz target in BUILD_DIR and runs it for SECONDS (60 by default).
# Fails on any crash, hang, leak or sanitizer report, and on a broken invariant of the board.
#
# BUILD_DIR must be configured with clang, the sanitizers and the fuzz targets:
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQUORIX_SANITIZE=ON -DQUORIX_FUZZ=ON -DQUORIX_GUI=OFF
# A BUILD_DIR that does not exist yet is configured that way.
set -euo pipefail

usage() { echo "usage: $0 BUILD_DIR [SECONDS]" >&2; exit 2; }
[[ $# -ge 1 && $# -le 2 ]] || usage
build=$1
seconds=${2:-60}
[[ $seconds =~ ^[0-9]+$ ]] || usage
source_dir=$(cd "$(dirname "$0")/.." && pwd)

if [[ ! -f $build/CMakeCache.txt ]]; then
  CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build" -G Ninja \
    -DQUORIX_SANITIZE=ON -DQUORIX_FUZZ=ON -DQUORIX_GUI=OFF -DQUORIX_TESTS=OFF -DQUORIX_BENCH=OFF
fi
if ! grep -q '^QUORIX_FUZZ:BOOL=ON' "$build/CMakeCache.txt"; then
  echo "$build is not configured with -DQUORIX_FUZZ=ON" >&2
  exit 2
fi
cmake --build "$build" --target quorix_fuzz_game

target=$build/bin/quorix_fuzz_game
# the committed seeds stay untouched: new inputs go to a working corpus in the build dir
work=$build/fuzz/corpus-game
artifacts=$build/fuzz/artifacts/
mkdir -p "$work" "$artifacts"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
# The fuzzer's running commentary goes to a log; the summary, or the failure, is printed.
log=$build/fuzz/fuzz-game.log
status=0
"$target" "$work" "$source_dir/fuzz/corpus" \
  -max_total_time="$seconds" -timeout=5 -max_len=4096 \
  -artifact_prefix="$artifacts" -print_final_stats=1 >"$log" 2>&1 || status=$?
if [[ $status -ne 0 ]]; then
  tail -n 60 "$log"
  echo "fuzzing failed (exit $status); the input is in $artifacts" >&2
  exit "$status"
fi
grep -E '^(Done|stat::(number_of_executed_units|average_exec_per_sec))' "$log"
