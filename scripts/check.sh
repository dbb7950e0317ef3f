#!/usr/bin/env bash
# The quick loop while working on Quorix: builds it and runs the unit, file and window tests.
# No packaging, no screen reader bus, no sanitizers, no fuzzing: scripts/test.sh runs all of those.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIX_TESTS=ON -DQUORIX_GUI=ON >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
