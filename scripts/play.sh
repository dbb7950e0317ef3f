#!/usr/bin/env bash
# Installs what is missing, builds Quorix and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
if [ ! -x build/bin/quorix ]; then
  echo "Quorix is built, but its game window is not there yet."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Quorix is built (build/bin/quorix), but there is no display to show its window on." >&2
  exit 1
fi
exec build/bin/quorix
