#!/usr/bin/env bash
# Installs what is missing, builds Quorix and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIX_GUI=ON >/dev/null
cmake --build build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Quorix is built (build/bin/quorix), but there is no display to show its window on." >&2
  exit 1
fi
exec build/bin/quorix
