#!/usr/bin/env bash
# Lints the shipped packs as a build encoded them, with --strict: every link WordNet confirms, no
# giveaway or repeated link, no rival answer, no word in two puzzles, no short line and a turn in
# every puzzle. Prints their totals; on any warning, prints the warnings and fails.
# Usage: lint-packs.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build}/bin"
if ! out=$("$bin/quorix-pack" lint --strict "$bin"/PuzzlePack01.dat "$bin"/PuzzlePack02.dat "$bin"/PuzzlePack03.dat); then
  grep -vE ': score [0-9]+ \(' <<<"$out" >&2 || true
  echo "lint-packs: the shipped packs have warnings (above)" >&2
  exit 1
fi
grep -E ' links, [0-9]+ confirmed | with rivals ' <<<"$out"
