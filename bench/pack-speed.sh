#!/usr/bin/env bash
# quorix-pack decode, encode and check on a large pack (MEGABYTES, 120 by default, made of the
# shipped puzzles), each against its floor: decode and encode against pack_floor (a C loop of
# getline and a byte shift), check against wc -l. Prints each command's median wall time and
# peak memory over RUNS runs (5 by default, after one warm-up), and the ratio of the medians.
# Goals: decode and encode within 1.3 times their floor, check within 1.5 times wc -l.
#   bench/pack-speed.sh BUILD_DIR [MEGABYTES [RUNS]]      (needs /usr/bin/time: the Debian package time)
# QUORIX_PACK=PROGRAM times another build of quorix-pack (an older one, say) on the same pack.
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [MEGABYTES [RUNS]]}
megabytes=${2:-120}
runs=${3:-5}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --build "$build" --target pack_floor quorix-pack >/dev/null
tool=${QUORIX_PACK:-$build/bin/quorix-pack}
floor=$build/bin/pack_floor

# the shipped records, in a fixed shuffled order, until the plain pack is that large
awk -v target="$((megabytes * 1000 * 1000))" '
  FNR > 1 && length($0) > 0 { records[n++] = $0 }
  END {
    print "Quorix v1.2 Puzzle File"
    srand(26)
    while (size < target) { line = records[int(rand() * n)]; print line; size += length(line) + 2 }
  }' "$source_dir"/packs/PuzzlePack*.txt >"$work/plain.txt"
"$tool" encode "$work/plain.txt" "$work/pack.dat"
"$floor" decode "$work/pack.dat" | cmp -s - "$work/plain.txt" || { echo "pack_floor decodes otherwise" >&2; exit 1; }

# Median wall seconds of a command over the runs, its output to /dev/null, then its peak KiB
# (from one more run: timing under /usr/bin/time would add its own start to each).
measure() {
  local i start times=()
  "$@" >/dev/null 2>&1 || true
  for ((i = 0; i < runs; i++)); do
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || true
    times+=("$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f", b - a }')")
  done
  /usr/bin/time -o "$work/time" -f '%M' "$@" >/dev/null 2>&1 || true
  printf '%s %s\n' "$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")" \
    "$(tail -n 1 "$work/time")"
}

echo "pack: $(du -h "$work/pack.dat" | cut -f1), $(wc -l <"$work/pack.dat") lines; median of $runs runs"
printf '%-8s %10s %10s %7s %15s %15s\n' command "tool s" "floor s" ratio "tool peak KiB" "floor peak KiB"
row() {
  local name=$1 tool_time tool_peak floor_time floor_peak
  shift
  read -r tool_time tool_peak < <(measure "${tool_args[@]}")
  read -r floor_time floor_peak < <(measure "$@")
  printf '%-8s %10s %10s %7s %15s %15s\n' "$name" "$tool_time" "$floor_time" \
    "$(awk -v a="$tool_time" -v b="$floor_time" 'BEGIN { printf (b > 0 ? "%.2f" : "n/a"), a / b }')" \
    "$tool_peak" "$floor_peak"
}
tool_args=("$tool" decode "$work/pack.dat")
row decode "$floor" decode "$work/pack.dat"
tool_args=("$tool" encode "$work/plain.txt" "$work/tool.dat")
row encode "$floor" encode "$work/plain.txt" "$work/floor.dat"
tool_args=("$tool" check "$work/pack.dat")
row check wc -l "$work/pack.dat"
