#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", clang) and runs each for a bounded time.
# Usage: tools/run-fuzzers.sh [seconds per target, default 60] [target ...]
# Corpora grow in build/fuzz/corpus/<target> (seeded from tests/fixtures); crashes are written to
# build/fuzz/artifacts/<target>/ and the script ends with status 1. Each crash becomes a small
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
cmake --build --preset fuzz -j8 --target "${targets[@]}"

status=0
for target in "${targets[@]}"; do
    corpus="build/fuzz/corpus/$target"
    artifacts="build/fuzz/artifacts/$target"
    mkdir -p "$corpus" "$artifacts"
    case "$target" in
        fuzz_xml|fuzz_text_reader) find tests/fixtures -name '*.xml' -size -64k -exec cp -n {} "$corpus/" \; ;;
        fuzz_pak_archive) find tests/fixtures -name '*.pak' -size -64k -exec cp -n {} "$corpus/" \; ;;
        fuzz_descriptor) find tests/fixtures -name '*.txt' -size -64k -exec cp -n {} "$corpus/" \; ;;
        fuzz_gif) find tests/fixtures -name '*.gif' -size -64k -exec cp -n {} "$corpus/" \; ;;
        fuzz_tga) find tests/fixtures -name '*.tga' -size -64k -exec cp -n {} "$corpus/" \; ;;
        fuzz_png) find tests/fixtures -name '*.png' -size -64k -exec cp -n {} "$corpus/" \; ;;
        fuzz_jpeg) find tests/fixtures \( -name '*.jpg' -o -name '*.jpeg' \) -size -64k -exec cp -n {} "$corpus/" \; ;;
        fuzz_animations) find tests/fixtures -name 'animations.xml' -size -64k -exec cp -n {} "$corpus/" \; ;;
        fuzz_ogg) find tests/fixtures -name '*.ogg' -size -64k -exec cp -n {} "$corpus/" \; ;;
        fuzz_au) find tests/fixtures -name '*.au' -size -64k -exec cp -n {} "$corpus/" \; ;;
        fuzz_gamexml) find tests/fixtures/game_data/twofile/properties content/properties -maxdepth 1 -name '*.xml' -size -64k \
            -exec cp -n {} "$corpus/" \; ;;
        fuzz_walkgraph) find content/properties -maxdepth 1 -name '*.txt' -size -64k -exec cp -n {} "$corpus/" \; ;;
        fuzz_profiles) find tests/fixtures/game_data -name '*profile*.xml' -size -64k -exec cp -n {} "$corpus/" \; ;;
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
