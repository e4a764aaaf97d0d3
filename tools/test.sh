#!/usr/bin/env bash
# Builds the sanitizer preset and runs every test under CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan
