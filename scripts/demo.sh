#!/usr/bin/env bash
# Installs what is missing, builds the plug-in and the renderer, and renders the built-in demo riff
# through the processor into out/demo.wav.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DSARVANE_BUILD_TESTS=OFF -DSARVANE_BUILD_BENCH=OFF
cmake --build build -j"$(nproc)"

mkdir -p out
build/tools/renderer/sarvane-render --demo out/demo.wav "$@"
