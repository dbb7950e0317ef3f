#!/usr/bin/env bash
# Builds the Debian package the way Debian builds its own: a Release build for /usr (the game in
# /usr/games, quorix-pack in /usr/bin) with the compiler and linker flags dpkg-buildflags gives,
# every hardening feature on (bindnow included), then cpack. Prints the package's path.
#
#   scripts/build-deb.sh [BUILD_DIR]        (build-deb by default; QUORIX_JOBS sets -j)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-deb}
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Every time the package holds (its files', the archives', the resources the game carries) is the
# change log's latest entry, as Debian's own builds do it: two builds of one source are the same
# bytes. rcc reads its own name for it.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l data/changelog -STimestamp)}
export SOURCE_DATE_EPOCH QT_RCC_SOURCE_DATE_OVERRIDE=$SOURCE_DATE_EPOCH
flags() { dpkg-buildflags --get "$1"; }
# CMake reads no CPPFLAGS: the preprocessor's flags (fortify) go with the compiler's. The
# optimisation and debugging flags are dpkg-buildflags' too, so Release adds only NDEBUG.
# dpkg-buildflags maps the source folder out of the debugging data; the build folder, where moc
# and rcc write, is mapped too, so that the programs' build ids do not depend on where they were built.
mkdir -p "$build"
build_map="-ffile-prefix-map=$(cd "$build" && pwd)=build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUORIX_TESTS=OFF -DQUORIX_BENCH=OFF -DQUORIX_GUI=ON \
  "-DCMAKE_CXX_FLAGS=$(flags CPPFLAGS) $(flags CXXFLAGS) $build_map" -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
  "-DCMAKE_EXE_LINKER_FLAGS=$(flags LDFLAGS)" >/dev/null
cmake --build "$build" --parallel "${QUORIX_JOBS:-$(nproc)}" >/dev/null
rm -f "$build"/quorix_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/quorix_*.deb
