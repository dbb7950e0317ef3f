#!/usr/bin/env bash
# Builds the fuzz targets in BUILD_DIR and runs each for SECONDS (30 by default), or only the
# TARGETs named: game (the engine), pack (the pack file in the game), topscores (the Hall of
# Fame file), settings (the stored settings), packtool (quorix-pack decode and check), progress
# (the player's progress file).
# Fails on any crash, hang, leak or sanitizer report, and on a broken invariant, where each
# target compares what it fuzzes with a small model of its own. Every committed seed is run
# alone before the fuzzing starts, so that an input that once failed fails every run.
#
# BUILD_DIR must be configured with clang, the sanitizers and the fuzz targets:
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQUORIX_SANITIZE=ON -DQUORIX_FUZZ=ON -DQUORIX_GUI=OFF
# A BUILD_DIR that does not exist yet is configured that way.
set -euo pipefail

usage() { echo "usage: $0 BUILD_DIR [SECONDS [TARGET...]]" >&2; exit 2; }
[[ $# -ge 1 ]] || usage
build=$1
seconds=${2:-30}
[[ $seconds =~ ^[0-9]+$ ]] || usage
shift $(( $# >= 2 ? 2 : 1 ))
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(game pack topscores settings packtool progress)
source_dir=$(cd "$(dirname "$0")/.." && pwd)

declare -A max_len=([game]=4096 [pack]=4096 [topscores]=2048 [settings]=256 [packtool]=4096 [progress]=4096)
declare -A seeds=([game]=corpus [pack]=corpus-pack [topscores]=corpus-topscores [settings]=corpus-settings
                  [packtool]=corpus-packtool [progress]=corpus-progress)
for name in "${targets[@]}"; do
  [[ -n ${seeds[$name]:-} ]] || { echo "unknown fuzz target: $name" >&2; usage; }
done

if [[ ! -f $build/CMakeCache.txt ]]; then
  CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build" -G Ninja \
    -DQUORIX_SANITIZE=ON -DQUORIX_FUZZ=ON -DQUORIX_GUI=OFF -DQUORIX_TESTS=OFF -DQUORIX_BENCH=OFF
fi
if ! grep -q '^QUORIX_FUZZ:BOOL=ON' "$build/CMakeCache.txt"; then
  echo "$build is not configured with -DQUORIX_FUZZ=ON" >&2
  exit 2
fi
cmake --build "$build" --target "${targets[@]/#/quorix_fuzz_}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
artifacts=$build/fuzz/artifacts/
mkdir -p "$artifacts"
for name in "${targets[@]}"; do
  # the committed seeds stay untouched: new inputs go to a working corpus in the build dir
  work=$build/fuzz/corpus-$name
  mkdir -p "$work"
  # Every committed seed first, each alone: a fault once found fails here every time, whatever
  # the random part of the run then finds or misses.
  seed_log=$build/fuzz/seeds-$name.log
  seed_files=("$source_dir/fuzz/${seeds[$name]}"/*)
  [[ -e ${seed_files[0]} ]] || { echo "fuzz/${seeds[$name]} holds no seeds" >&2; exit 2; }
  status=0
  "$build/bin/quorix_fuzz_$name" -runs=1 "${seed_files[@]}" >"$seed_log" 2>&1 || status=$?
  if [[ $status -ne 0 ]]; then
    tail -n 60 "$seed_log"
    echo "a committed seed of $name fails (exit $status): $(grep -E '^Running: ' "$seed_log" | tail -n 1)" >&2
    exit "$status"
  fi
  # The fuzzer's running commentary goes to a log; the summary, or the failure, is printed.
  log=$build/fuzz/fuzz-$name.log
  status=0
  "$build/bin/quorix_fuzz_$name" "$work" "$source_dir/fuzz/${seeds[$name]}" \
    -max_total_time="$seconds" -timeout=10 -max_len="${max_len[$name]}" \
    -artifact_prefix="$artifacts$name-" -print_final_stats=1 >"$log" 2>&1 || status=$?
  if [[ $status -ne 0 ]]; then
    tail -n 60 "$log"
    echo "fuzzing $name failed (exit $status); the input is in $artifacts" >&2
    exit "$status"
  fi
  echo "-- $name: $(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}') runs," \
    "$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1)"
done
