#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz (clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for SECONDS (default 60), seeded from assets/, tests/fuzz/seeds/ and the
# regression corpus. The growing corpus stays in build-fuzz/corpus/<target>; a crash input is
# written to build-fuzz/crashes/<target>/ and the script fails once every target has run.
# A crash input, once fixed, belongs in tests/fuzz/regressions/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${FUZZ_JOBS:-6}
tools/deps.sh clang libclang-rt-14-dev

targets=(scene scenerun template prefs input picture sound cmdline material settings animation video)
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DDOCKYARD_FUZZ=ON -DDOCKYARD_TESTS=OFF -DDOCKYARD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target "${targets[@]/#/fuzz_}"

seeds() {
    case "$1" in
        scene | scenerun) echo assets/Scenes ;;
        template) echo assets/Resources ;;
        picture) echo assets/Sprites ;;
        sound) echo assets/Sounds ;;
        video) echo assets/Videos ;;
        *) echo "tests/fuzz/seeds/$1" ;;
    esac
}
options() {
    case "$1" in
        scene | scenerun | template | prefs | material | settings | animation) echo "-dict=tests/fuzz/json.dict -max_len=65536" ;;
        picture | sound | video) echo "-max_len=65536" ;;
        *) echo "-max_len=8192" ;;
    esac
}

failed=()
printf '%-9s %8s %12s  %s\n' target seconds executions result
for t in "${targets[@]}"; do
    corpus=build-fuzz/corpus/$t
    crashes=build-fuzz/crashes/$t
    mkdir -p "$corpus" "$crashes"
    log=build-fuzz/fuzz_$t.log
    inputs=("$corpus" "$(seeds "$t")")
    [ -d "tests/fuzz/regressions/$t" ] && inputs+=("tests/fuzz/regressions/$t")
    status=0
    # shellcheck disable=SC2046
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "build-fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=3072 \
        -print_final_stats=1 -artifact_prefix="$crashes/" $(options "$t") "${inputs[@]}" \
        >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    if [ "$status" -eq 0 ]; then
        result="no fault"
    else
        result="FAULT (exit $status): $(ls "$crashes" | tr '\n' ' ') see $log"
        failed+=("$t")
    fi
    printf '%-9s %8s %12s  %s\n' "$t" "${took:-?}" "${runs:-?}" "$result"
done
if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzzing found faults in: ${failed[*]}" >&2
    exit 1
fi
