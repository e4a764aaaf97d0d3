#!/usr/bin/env bash
# Builds the sanitizer preset and runs every test under CTest, then every test binary but the two
# that play the game through whole levels (end to end and game screens) whole,
# shuffled and twice (tools/run-tests-whole.sh; docs/architecture.md says why those are left out).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan
mapfile -t binaries < <(find build/asan/tests -maxdepth 1 -type f -executable -name 'test_*' ! -name test_end_to_end ! -name test_game_screens -printf '%f\n' | sort)
tools/run-tests-whole.sh asan "${binaries[@]}"
