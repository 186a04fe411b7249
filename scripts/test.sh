#!/usr/bin/env bash
# Builds and runs every test: the release build (unit, processor, renderer and VST3/LV2 host tests),
# then the same tests under AddressSanitizer + UndefinedBehaviorSanitizer, then the thread hand-off
# stress test under ThreadSanitizer, then a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
scripts/setup.sh

echo "== formatting"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== release build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
ctest --test-dir build --no-tests=error --output-on-failure -j"$jobs"

echo "== address and undefined-behaviour sanitizers"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSARVANE_SANITIZE=address,undefined -DSARVANE_BUILD_BENCH=OFF
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --no-tests=error --output-on-failure -j"$jobs"

echo "== thread sanitizer: hand-offs between the audio, automation and message threads"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSARVANE_SANITIZE=thread -DSARVANE_BUILD_BENCH=OFF
cmake --build build-tsan -j"$jobs" --target sarvane_stress_tests
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" build-tsan/tests/stress/sarvane_stress_tests

echo "== fuzz targets (short runs; run them longer by hand after changing a reader)"
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSARVANE_FUZZ=ON \
    -DSARVANE_SANITIZE=address,undefined -DSARVANE_BUILD_TESTS=OFF -DSARVANE_BUILD_BENCH=OFF
cmake --build build-fuzz -j"$jobs" --target sarvane_state_fuzzer sarvane_wav_fuzzer
for fuzzer in state wav; do
    corpus=$(mktemp -d)
    cp fuzz/corpus/$fuzzer/* "$corpus"/
    build-fuzz/fuzz/sarvane_${fuzzer}_fuzzer -timeout=10 -max_total_time="${SARVANE_FUZZ_SECONDS:-60}" -max_len=65536 "$corpus"
    rm -rf "$corpus"
done

echo "all test stages passed"
