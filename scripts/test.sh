#!/usr/bin/env bash
# Installs what is missing, builds Quorix twice (a normal build, and one with AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs every test in both, then runs every fuzz target for a
# bounded time (scripts/fuzz.sh: 30 seconds each).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests

echo "== normal build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIX_TESTS=ON -DQUORIX_BENCH=ON \
  -DQUORIX_GUI=ON >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"

echo "== lint of the shipped packs"
scripts/lint-packs.sh build

echo "== screen reader check over a real accessibility bus"
scripts/atspi-check.sh build

echo "== a line played from the keyboard only, through a real X server"
scripts/keyboard-play.sh build row 2 hn

echo "== the keys beside the letters, and what they say, over the accessibility bus"
scripts/keyboard-play.sh build dialogs

echo "== a game played from the keyboard with a real screen reader"
scripts/orca-session.sh build

echo "== install and Debian package"
scripts/install-test.sh build

echo "== sanitizer build"
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORIX_SANITIZE=ON \
  -DQUORIX_FUZZ=ON -DQUORIX_BENCH=OFF >/dev/null
cmake --build build-asan
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/.ci/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"

if [ -x scripts/fuzz.sh ]; then
  echo "== fuzzing"
  scripts/fuzz.sh build-asan
fi
