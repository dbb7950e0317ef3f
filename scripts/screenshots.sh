#!/usr/bin/env bash
# Remakes the pictures in docs/screenshots/ (shown in the README and named in the metainfo): the
# game is built, installed into a scratch folder and played there under a virtual display, so
# no file of the player's own is touched.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --shots
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIX_GUI=ON >/dev/null
cmake --build build
stage=$(mktemp -d /tmp/quorix-shots-XXXXXX)
trap 'rm -rf "$stage"' EXIT
cmake --install build --prefix "$stage" >/dev/null
scripts/smoke-run.sh "$stage" --shots docs/screenshots
ls docs/screenshots
