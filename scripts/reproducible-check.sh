#!/usr/bin/env bash
# Builds the Debian package twice from this source, in two fresh build folders of different
# names, and fails unless the two packages are the same bytes. On a difference it names the
# members and files that differ.
#
#   scripts/reproducible-check.sh          (QUORIX_JOBS sets -j of each build)
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d /tmp/quorix-repro-XXXXXX)
trap 'rm -rf "$work"' EXIT
first=$(scripts/build-deb.sh "$work/first")
second=$(scripts/build-deb.sh "$work/second-build")
if cmp -s "$first" "$second"; then
  echo "reproducible-check: two builds give the same package, $(basename "$first") ($(sha256sum <"$first" | cut -c1-16)...)"
  exit 0
fi
echo "reproducible-check: the two builds differ" >&2
for build in first second; do
  deb=$first
  [ "$build" = second ] && deb=$second
  mkdir -p "$work/$build.x"
  dpkg-deb -R "$deb" "$work/$build.x"
done
diff -rq "$work/first.x" "$work/second.x" >&2 || true
exit 1
