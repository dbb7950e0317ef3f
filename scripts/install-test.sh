#!/usr/bin/env bash
# Checks Quorix as a desktop would install it, from a finished build folder (build/ by default):
# the desktop entry, the metainfo and the manual pages validate, `cmake --install` into a staging
# folder gives a game that plays with fresh per-user folders, and the Debian package (built in
# BUILD-deb by scripts/build-deb.sh) passes lintian, installs with apt-get, plays the same way and
# removes cleanly.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
id=example.brindlewick.Quorix

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

echo "== desktop entry and metainfo"
desktop-file-validate "data/$id.desktop"
# Pedantic: a warning fails the run as an error does.
appstreamcli validate --pedantic --no-net --explain "data/$id.metainfo.xml"

echo "== manual pages"
# the game's page as the build wrote it, its keys filled in
for page in "$build/data/quorix.6" data/man/quorix-pack.1; do
  # groff's own complaints: unknown requests, bad escapes, lines it cannot fill
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "install-test: $page: $warnings" >&2; exit 1; }
  # what apropos and whatis read: the NAME section must parse
  lexgrog "$page" >/dev/null || { echo "install-test: lexgrog cannot read the NAME line of $page" >&2; exit 1; }
  # A blank before a comma or a full stop is a separator quoted inside one font request.
  if LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat man -l "$page" 2>/dev/null | col -b |
    grep -n '[^[:space:]] [,.;:]\( \|$\)' >&2; then
    echo "install-test: $page renders a blank before punctuation" >&2
    exit 1
  fi
done

echo "== install into a staging folder"
stage=$(mktemp -d /tmp/quorix-stage-XXXXXX)
installed=""
cleanup() {
  rm -rf "$stage"
  # A failed run leaves no package of its own behind on the machine.
  if [ -n "$installed" ]; then
    as_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=300 quorix >/dev/null || true
  fi
}
trap cleanup EXIT
cmake --install "$build" --prefix "$stage" >/dev/null
expected=(
  bin/quorix bin/quorix-pack share/quorix/PuzzlePack01.dat share/quorix/PuzzlePack02.dat
  share/quorix/PuzzlePack03.dat
  "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$id.svg"
  share/man/man6/quorix.6.gz share/man/man1/quorix-pack.1.gz share/doc/quorix/changelog.gz
  share/doc/quorix/pack-format.md share/doc/quorix/README.md share/doc/quorix/LICENSE share/doc/quorix/copyright
)
for size in 16 22 32 48 64 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png"); done
for file in "${expected[@]}"; do
  [ -f "$stage/$file" ] || { echo "install-test: the install lacks $file" >&2; exit 1; }
done
desktop-file-validate "$stage/share/applications/$id.desktop"
# Help and version are answered without any display.
env -u DISPLAY -u WAYLAND_DISPLAY "$stage/bin/quorix" --help | grep -q -- '--version'
env -u DISPLAY -u WAYLAND_DISPLAY "$stage/bin/quorix" --version | grep -qx 'quorix [0-9.]*'
# A pack copied beside the program, as Help advises, leaves the install an install: the run
# plays the first shipped puzzle. This one is ended by SIGTERM, as a logout ends it; the
# package's below by Quit.
printf '%s\n' "Quorix v1.2 Puzzle File" "03Sbig,Slarge,Ahuge," >"$stage/beside.txt"
"$stage/bin/quorix-pack" encode "$stage/beside.txt" "$stage/bin/PuzzlePackBeside.dat"
scripts/smoke-run.sh "$stage" --by-signal

echo "== Debian package"
deb=$(scripts/build-deb.sh "$build-deb")
dpkg-deb --field "$deb" Package Version Section Depends
dpkg-deb --field "$deb" Section | grep -qx games
dpkg-deb --field "$deb" Depends | grep -q fonts-liberation2
# GNOME and KDE start Wayland sessions: Qt's Wayland plugin comes along unless refused.
dpkg-deb --field "$deb" Recommends | grep -qw qt6-wayland || { echo "install-test: the package does not recommend qt6-wayland" >&2; exit 1; }
# The game where Debian keeps games, the tool where the tools are, each beside its manual page.
contents=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
for file in ./usr/games/quorix ./usr/bin/quorix-pack ./usr/share/man/man6/quorix.6.gz ./usr/share/man/man1/quorix-pack.1.gz; do
  grep -qx -- "$file" <<<"$contents" || { echo "install-test: the package lacks $file" >&2; exit 1; }
done
# Debian's own checks: an error or a warning fails the run (information is only shown).
lintian_status=0
report=$(lintian --display-info --fail-on error,warning "$deb" 2>&1) || lintian_status=$?
printf '%s\n' "$report" | grep -v '^running with root privileges' || true
if [ "$lintian_status" -ne 0 ]; then
  echo "install-test: lintian finds errors or warnings in $deb" >&2
  exit 1
fi
# Two runs on one machine would install and remove the same package under each other.
exec 9>/tmp/quorix-package-test.lock
flock 9
installed=yes
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=300 \
  "$(realpath "$deb")" >/dev/null
scripts/smoke-run.sh /usr
as_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=300 quorix >/dev/null
installed=""
if dpkg-query -W -f='${Status}' quorix 2>/dev/null | grep -q installed; then
  echo "install-test: quorix is still installed" >&2
  exit 1
fi
for path in /usr/games/quorix /usr/bin/quorix-pack /usr/share/quorix "/usr/share/applications/$id.desktop" \
  "/usr/share/metainfo/$id.metainfo.xml" /usr/share/doc/quorix; do
  if [ -e "$path" ]; then
    echo "install-test: $path is left after removing the package" >&2
    exit 1
  fi
done
flock -u 9
echo "install-test: the install, the package and its removal are sound"
