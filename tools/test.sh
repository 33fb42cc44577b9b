#!/usr/bin/env bash
# Builds and runs every test: the formatting check, then the tests in a normal build (g++),
# under AddressSanitizer and UndefinedBehaviorSanitizer (g++), and in a clang build.
# JOBS sets the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
jobs=${JOBS:-$(nproc)}

tools/check_format.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DDOCKYARD_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

# The compiler is fixed when the folder is first configured.
CC=clang CXX=clang++ cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-clang -j"$jobs"
ctest --test-dir build-clang --output-on-failure -j"$jobs"

# The page in a browser, its frame against the native one, and the engine's tests under node.
JOBS=$jobs tools/web_test.sh
