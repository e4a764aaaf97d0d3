#!/usr/bin/env bash
# Keeps the sources in the form .clang-format gives them (test fixtures stay as written): lists every
# C++ file that clang-format would change (exit 1), so a format slip fails the tests instead of
# growing unnoticed.
# Usage: tools/check-format.sh [source root]
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

format=$(command -v clang-format || true)
if [[ -z "$format" ]]; then
    echo "clang-format is not installed (tools/install-deps.sh installs it)." >&2
    exit 1
fi

# clang-format takes about a tenth of a second a file, so the files are checked on every core.
differ=$(find . -path ./build -prune -o -path ./tests/fixtures -prune -o -path './.*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 -r -n 16 -P "$(nproc)" bash -c 'for file; do "$0" --dry-run --Werror "$file" >/dev/null 2>&1 || echo "${file#./}"; done' "$format" |
    sort)

if [[ -n "$differ" ]]; then
    echo "$differ"
    echo "These files differ from .clang-format: run clang-format -i on them." >&2
    exit 1
fi
