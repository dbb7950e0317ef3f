#!/usr/bin/env bash
# Builds the Debian package the way Debian builds its own: a Release build for /usr (the programs
# in /usr/games) with the compiler and linker flags dpkg-buildflags gives, every hardening
# feature on (bindnow included), then cpack. Prints the package's path.
#
#   scripts/build-deb.sh [BUILD_DIR]        (build-deb by default; QUORIX_JOBS sets -j)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-deb}
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { dpkg-buildflags --get "$1"; }
# CMake reads no CPPFLAGS: the preprocessor's flags (fortify) go with the compiler's. The
# optimisation and debugging flags are dpkg-buildflags' too, so Release adds only NDEBUG.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUORIX_TESTS=OFF -DQUORIX_BENCH=OFF -DQUORIX_GUI=ON \
  "-DCMAKE_CXX_FLAGS=$(flags CPPFLAGS) $(flags CXXFLAGS)" -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
  "-DCMAKE_EXE_LINKER_FLAGS=$(flags LDFLAGS)" >/dev/null
cmake --build "$build" --parallel "${QUORIX_JOBS:-$(nproc)}" >/dev/null
rm -f "$build"/quorix_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/quorix_*.deb
