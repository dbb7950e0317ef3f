#!/usr/bin/env bash
# Installs, from Debian's or Ubuntu's packages, whatever the build and the tests need and this
# machine lacks. Uses sudo when not run as root. Without a flag: what building and playing need.
#   --tests  what every test of scripts/test.sh needs    --shots  what scripts/screenshots.sh needs
#   --bench  what the benchmarks need
# Flags may be combined.
set -euo pipefail

tests=false shots=false bench=false
for flag in "$@"; do
  case $flag in
    --tests) tests=true ;;
    --shots) shots=true ;;
    --bench) bench=true ;;
    *) echo "usage: $0 [--tests] [--shots] [--bench]" >&2; exit 2 ;;
  esac
done

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev
          fonts-wine fonts-liberation2)
# quorix-pack lint reads WordNet's database through its C library, and beside it WordNet's sense
# counts, the broad thesaurus and the sized word lists.
packages+=(wordnet-dev wordnet-base wordnet-sense-index libaiksaurus-1.2-data scowl)
if $tests; then
  packages+=(clang)
  # the screen reader check: an X server, a D-Bus session and the accessibility bus with its
  # Python client
  packages+=(xvfb dbus at-spi2-core python3-pyatspi)
  # the keyboard-only play: a window manager that gives windows the focus, xdotool to type, xprop
  packages+=(openbox xdotool x11-utils)
  # the scripted screen reader session: the screen reader and the speech server with its
  # espeak-ng voice (xdpyinfo of x11-utils tells when the X server is up)
  packages+=(orca speech-dispatcher espeak-ng speech-dispatcher-espeak-ng)
fi
# The install and package test: validators, a virtual display to play on, the package tools.
if $tests || $shots; then
  packages+=(desktop-file-utils appstream xvfb xdotool dpkg-dev file lintian man-db groff-base bsdextrautils)
fi
if $shots; then
  packages+=(imagemagick)
fi
# The benchmarks; the test run builds them too, so that they keep building.
if $tests || $bench; then
  packages+=(libbenchmark-dev)
fi
# bench/startup.py: an X server and a D-Bus session to start the programs in.
if $bench; then
  packages+=(xvfb dbus libx11-6 libxdamage1)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# libFuzzer's runtime lives in a package named after clang's major version.
if $tests; then
  major=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
  rt="libclang-rt-${major}-dev"
  if ! dpkg-query -W -f='${Status}' "$rt" 2>/dev/null | grep -q "install ok installed"; then
    if apt-cache show "$rt" >/dev/null 2>&1; then
      as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$rt" >/dev/null
    fi
  fi
fi
