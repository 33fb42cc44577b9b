#!/usr/bin/env bash
# Builds and runs every test: the formatting and include checks, then the tests in a normal
# build (g++, `build`) and in a clang build under AddressSanitizer and
# UndefinedBehaviorSanitizer (`build-clang`), which also holds the fuzz targets (tools/fuzz.sh).
# Both compilers build with warnings as errors. Each folder is configured once and rebuilt
# incrementally, through ccache when it is installed.
# JOBS sets the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
jobs=${JOBS:-$(nproc)}
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

tools/check_format.sh
tools/check_includes.sh .

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# The compiler is fixed when the folder is first configured.
CC=clang CXX=clang++ cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=Debug -DDOCKYARD_SANITIZE=ON \
    -DDOCKYARD_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build build-clang -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-clang --output-on-failure -j"$jobs"

# The page in a browser, its frame against the native one, and the engine's tests under node.
JOBS=$jobs tools/web_test.sh
