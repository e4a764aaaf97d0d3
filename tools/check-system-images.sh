#!/usr/bin/env bash
# Runs every .png, .jpg, .gif and .tga file under /usr/share (or the folder given) through the
# image loader of the sanitizer build and compares PNG decodes with libpng's own reader.
# Usage: tools/check-system-images.sh [folder]
set -euo pipefail
cd "$(dirname "$0")/.."
folder="${1:-/usr/share}"
cmake --preset asan >/dev/null
cmake --build --preset asan --target imagecheck >/dev/null
find "$folder" -type f \( -name '*.png' -o -name '*.jpg' -o -name '*.gif' -o -name '*.tga' \) 2>/dev/null |
    sort | ASAN_OPTIONS=detect_leaks=1 build/asan/tools/imagecheck/imagecheck
