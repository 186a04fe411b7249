#!/usr/bin/env bash
# Installs what is missing, builds the plug-in and the renderer, and renders the built-in demo riff
# through the processor into out/demo.wav.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
# A new build folder uses Ninja, as scripts/test.sh makes it; one made earlier keeps its generator.
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
# Every option is given, so a build directory left by scripts/test.sh (or by hand) becomes the plain
# release build again; scripts/test.sh turns tests and benchmarks back on in the same way.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DSARVANE_WITH_JUCE=ON -DSARVANE_BUILD_TESTS=OFF \
    -DSARVANE_BUILD_BENCH=OFF -DSARVANE_FUZZ=OFF -DSARVANE_SANITIZE=
cmake --build build -j"$(nproc)"

mkdir -p out
build/tools/renderer/sarvane-render --demo out/demo.wav "$@"
