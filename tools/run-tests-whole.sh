#!/usr/bin/env bash
# Runs every test binary of a built preset in one process each, three ways: whole, whole in a
# shuffled order, and whole twice over (--gtest_repeat=2). CTest starts each test in a process of
# its own, so a test that leaves state behind (a global it changed, a cached value, a file, the
# working folder) passes there and fails here. Prints each binary's three times and ends with
# status 1 when any run failed; a failed run's output is kept in build/<preset>/whole-runs/.
# Usage: tools/run-tests-whole.sh [preset, default asan] [binary name ...]
# The shuffle seed is printed and can be given again with SUNNY_SHUFFLE_SEED to repeat an order.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-asan}"
shift || true
tests_dir="$PWD/build/$preset/tests"
logs="$PWD/build/$preset/whole-runs"
if [[ ! -d "$tests_dir" ]]; then
    echo "No test binaries in $tests_dir: build the preset first (cmake --build --preset $preset)." >&2
    exit 1
fi
mkdir -p "$logs"

binaries=("$@")
if [[ ${#binaries[@]} -eq 0 ]]; then
    for path in "$tests_dir"/test_*; do
        [[ -f "$path" && -x "$path" ]] && binaries+=("$(basename "$path")")
    done
fi

# The environment the test preset gives CTest.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export SUNNY_HEADLESS=1
seed="${SUNNY_SHUFFLE_SEED:-$((RANDOM % 99999 + 1))}"
echo "Shuffle seed $seed"

failed_logs=()
printf '%-22s %10s %10s %10s\n' binary whole shuffled twice
for binary in "${binaries[@]}"; do
    rm -f "$logs/$binary".*.log
    times=()
    for way in whole shuffled twice; do
        case "$way" in
        whole) flags=() ;;
        shuffled) flags=(--gtest_shuffle "--gtest_random_seed=$seed") ;;
        twice) flags=(--gtest_repeat=2) ;;
        esac
        log="$logs/$binary.$way.log"
        start=$(date +%s%N)
        # The folder CTest runs the tests in.
        if (cd "$tests_dir" && "./$binary" "${flags[@]}") >"$log" 2>&1; then
            result=ok
            rm -f "$log"
        else
            result=FAILED
            failed_logs+=("$log")
        fi
        tenths=$((($(date +%s%N) - start) / 100000000))
        times+=("$((tenths / 10)).$((tenths % 10))s$([[ $result == ok ]] || echo '!')")
    done
    printf '%-22s %10s %10s %10s\n' "$binary" "${times[@]}"
done

if [[ ${#failed_logs[@]} -gt 0 ]]; then
    echo "Runs marked ! failed; their output:" >&2
    for log in "${failed_logs[@]}"; do
        echo "  ${log#"$PWD"/}" >&2
        grep -E '^\[  FAILED  \] [^ ]+|ERROR: (Address|Leak)Sanitizer|runtime error' "$log" |
            grep -v 'listed below' | sed -E 's/ \([0-9]+ ms\)$//; s/^/    /' | sort -u >&2 || true
    done
    exit 1
fi
