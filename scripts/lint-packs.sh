#!/usr/bin/env bash
# Lints the shipped packs as a build encoded them and prints their totals: how many links WordNet
# confirms, and the lines with rival answers, puzzles without a turn, repeated words and short
# lines. Not --strict: some sound links are missing from WordNet. Usage: lint-packs.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build}/bin"
out=$("$bin/quorix-pack" lint "$bin"/PuzzlePack01.dat "$bin"/PuzzlePack02.dat)
grep -E ' links, [0-9]+ confirmed | with rivals ' <<<"$out"
