#!/usr/bin/env bash
# Builds the sanitizer preset and runs every test under CTest, then every test binary but the one
# that runs the game's program from input scripts (end to end) whole, shuffled and twice
# (tools/run-tests-whole.sh; docs/architecture.md says why that one is left out).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan
mapfile -t binaries < <(find build/asan/tests -maxdepth 1 -type f -executable -name 'test_*' ! -name test_end_to_end -printf '%f\n' | sort)
tools/run-tests-whole.sh asan "${binaries[@]}"
