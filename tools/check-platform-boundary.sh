#!/usr/bin/env bash
# Keeps the operating system behind platform/: outside it, no program source includes an SDL,
# X11, POSIX or fcntl header or names an SDL type or call. Tests, benchmarks and the build tools
# are not part of the program and may use the system directly.
# Usage: tools/check-platform-boundary.sh [source root]   (exit 1 and a list when something leaks)
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

# The framework core reads and lists files and the pack itself, and appends to the log file from
# any thread; these are its only files that may use the system's file calls directly.
allowed=(
    framework/core/FileHelpers.cpp
    framework/core/LogFile.cpp
    framework/core/PakFileFunctions.cpp
    framework/core/PakInterface.cpp
)

headers='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(SDL[^>]*|X11/[^>]*|unistd\.h|fcntl\.h|dirent\.h|strings\.h|pwd\.h|grp\.h|dlfcn\.h|pthread\.h|poll\.h|spawn\.h|sched\.h|termios\.h|libgen\.h|glob\.h|fnmatch\.h|ucontext\.h|execinfo\.h|netdb\.h|sys/[^>]*|netinet/[^>]*|arpa/[^>]*|net/[^>]*)>'
sdl='\bSDL_[A-Za-z]'

found=0
while IFS= read -r -d '' file; do
    file="${file#./}"
    skip=0
    for exception in "${allowed[@]}"; do
        [[ "$file" == "$exception" ]] && skip=1
    done
    ((skip)) && continue
    if grep -nE -e "$headers" -e "$sdl" "$file" /dev/null; then
        found=1
    fi
done < <(find . -path ./platform -prune -o -path ./tests -prune -o -path ./bench -prune -o -path ./tools -prune \
              -o -path ./build -prune -o -path './.*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

if ((found)); then
    echo "The lines above reach the operating system outside platform/: put the call behind a platform function." >&2
    exit 1
fi
