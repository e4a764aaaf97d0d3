#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", clang) and runs each for a bounded time.
# Usage: tools/run-fuzzers.sh [seconds per target, default 60] [target ...]
# Corpora grow in build/fuzz/corpus/<target>, seeded with every file of the target's format in the
# demo content (built for the purpose), the test fixtures and tests/fuzz/seeds; crashes are written
# to build/fuzz/artifacts/<target>/ and the script ends with status 1. Each crash becomes a small
# fixture in the tests once fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
# UBSan only reports and goes on by default; a finding must stop the run like a crash does.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
shift || true
cmake --preset fuzz >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for src in tests/fuzz/fuzz_*.cpp; do
        targets+=("$(basename "$src" .cpp)")
    done
fi
cmake --build --preset fuzz -j8 --target "${targets[@]}" demo_content

# Copies the files that match the find expression (at most 1 MB each) into the corpus, named by
# their contents so that files of the same name in different folders all arrive.
seed() {
    local corpus="$1"
    shift
    find build/fuzz/demo build/fuzz/main.pak tests/fixtures tests/fuzz/seeds content -type f \( "$@" \) -size -1024k -print0 |
        while IFS= read -r -d '' file; do
            cp -n "$file" "$corpus/$(sha1sum "$file" | cut -c1-40)"
        done
}

status=0
for target in "${targets[@]}"; do
    # Absolute: a target that runs the game works in the demo folder.
    corpus="$PWD/build/fuzz/corpus/$target"
    artifacts="$PWD/build/fuzz/artifacts/$target"
    mkdir -p "$corpus" "$artifacts"
    case "$target" in
        fuzz_xml|fuzz_text_reader) seed "$corpus" -name '*.xml' ;;
        fuzz_text_helpers) seed "$corpus" -name '*.xml' -o -name '*.txt' -o -name '*.input' ;;
        fuzz_pak_archive) seed "$corpus" -name '*.pak' ;;
        fuzz_descriptor) seed "$corpus" -path '*fonts*' -name '*.txt' ;;
        fuzz_gif) seed "$corpus" -name '*.gif' ;;
        fuzz_tga) seed "$corpus" -name '*.tga' ;;
        fuzz_png) seed "$corpus" -name '*.png' ;;
        fuzz_jpeg) seed "$corpus" -name '*.jpg' -o -name '*.jpeg' ;;
        fuzz_animations) seed "$corpus" -name 'animations.xml' ;;
        fuzz_ogg) seed "$corpus" -name '*.ogg' ;;
        fuzz_au) seed "$corpus" -name '*.au' ;;
        fuzz_wav) seed "$corpus" -name '*.wav' ;;
        fuzz_gamexml) seed "$corpus" -path '*properties*' -name '*.xml' ;;
        fuzz_walkgraph) seed "$corpus" -path '*properties*' -name '*.txt' ;;
        fuzz_profiles) seed "$corpus" -name '*profile*.xml' ;;
        fuzz_settings) seed "$corpus" -name 'settings*.txt' ;;
        fuzz_input_script) seed "$corpus" -name '*.input' ;;
    esac
    echo "== $target for ${seconds}s"
    if ! "build/fuzz/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus" 2>"build/fuzz/$target.log"; then
        echo "!! $target found a crash: see $artifacts and build/fuzz/$target.log"
        status=1
    fi
    grep -E 'stat::number_of_executed_units|cov:' "build/fuzz/$target.log" | tail -2 || true
done
exit $status
