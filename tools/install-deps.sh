#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need. Idempotent: packages
# already present are left alone, and nothing is fetched when everything is installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libpng-dev libjpeg-dev zlib1g-dev
  libvorbisidec-dev libvorbis-dev libogg-dev libopenmpt-dev libmpg123-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-noto-color-emoji
  libunwind-dev libgtest-dev libgmock-dev libbenchmark-dev ccache
  libpixman-1-dev clang
  # The format check of the tests.
  clang-format
  # The tests of full screen on a real window system: a private X server and the X library.
  xvfb libx11-dev
  # clang's sanitizer and libFuzzer runtimes, which apt only recommends (not installed below).
  libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
