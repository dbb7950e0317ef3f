#!/usr/bin/env bash
# Peak memory of the game's pack reading and of quorix-pack check, decode and lint on a pack holding
# one enormous line (MEGABYTES, 1024 by default) between two good records. Memory should stay
# near that of a small pack: lines are read with a length limit, never whole.
#   bench/pack-memory.sh BUILD_DIR [MEGABYTES]      (needs /usr/bin/time: the Debian package time)
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [MEGABYTES]}
megabytes=${2:-1024}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --build "$build" --target pack_memory quorix-pack >/dev/null

printf 'Quorix v1.2 Puzzle File\n03Shot,Acold,Schilly,\n04Sbig,Slarge,Atiny,Ssmall,\n' >"$work/plain.txt"
"$build/bin/quorix-pack" encode "$work/plain.txt" "$work/small.dat"
{
  head -n 2 "$work/small.dat"
  head -c "$((megabytes * 1024 * 1024))" /dev/zero | tr '\0' 'P'
  printf '\r\n'
  tail -n 1 "$work/small.dat"
} >"$work/PuzzlePack01.dat"
cp "$work/small.dat" "$work/PuzzlePack02.dat"

for pack in PuzzlePack02.dat PuzzlePack01.dat; do
  echo "== $pack ($(du -h "$work/$pack" | cut -f1))"
  echo "game index and fetch: $("$build/bin/pack_memory" "$work" "$pack")"
  for command in check decode lint; do
    /usr/bin/time -o "$work/time" -f '%M' "$build/bin/quorix-pack" "$command" "$work/$pack" >/dev/null 2>&1 || true
    kib=$(tail -n 1 "$work/time")
    echo "quorix-pack $command: peak memory $kib KiB"
  done
done
