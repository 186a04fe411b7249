#!/usr/bin/env bash
# Builds and runs every test, printing the time of every stage and the total:
#   formatting, the release build and its tests (unit, processor, renderer and VST3/LV2 host tests),
#   the third-party plug-in validators on the release VST3, then lint, the Windows x64 cross build
#   with its tests, validator and renders under Wine (scripts/windows.sh), one clang build with
#   AddressSanitizer, UndefinedBehaviorSanitizer and the fuzzer instrumentation that runs the tests
#   again and every fuzz target on its corpus with a fixed, bounded exploration, and the thread
#   hand-offs (processor stress test, convolver hand-off) under ThreadSanitizer.
# scripts/test.sh --quick stops after the validators: formatting, the release build, its tests and
# the validators, what shows that the plug-in works.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=false
case ${1:-} in
    --quick) quick=true ;;
    "") ;;
    *)
        echo "usage: scripts/test.sh [--quick]" >&2
        exit 2
        ;;
esac

jobs=$(nproc)
root=$PWD
validators=../shared/validators
vst3=build/plugin/TubenwerkSarvane_artefacts/Release/VST3/TubenwerkSarvane.vst3
# Inputs each fuzz target explores from its corpus with a fixed seed: the same inputs every run,
# each target well under a minute (the XML reader runs about 1000 inputs a second under the
# sanitizers, the WAV readers over 10000). SARVANE_FUZZ_RUNS sets them all. Open-ended fuzzing is
# done by hand (see README.md).
declare -A fuzz_runs=([state]=${SARVANE_FUZZ_RUNS:-20000} [preset]=${SARVANE_FUZZ_RUNS:-20000} [legacy]=${SARVANE_FUZZ_RUNS:-20000}
    [wav]=${SARVANE_FUZZ_RUNS:-200000} [irwav]=${SARVANE_FUZZ_RUNS:-200000})

# Each stage's time is printed as elapsed seconds and as the processor seconds (user and system) of
# the programs it ran: on a machine shared with other work the elapsed time grows, the processor
# time hardly does, and on a quiet machine with n cores a stage that keeps them busy takes about
# its processor time divided by n.
clock_ticks=$(getconf CLK_TCK)
children_cpu()
{
    # Seconds of user and system time of this script's finished children and their descendants:
    # /proc's cutime and cstime, the 16th and 17th fields (13th and 14th after the command name).
    local stat
    read -r stat </proc/$$/stat
    local -a fields
    read -ra fields <<<"${stat##*) }"
    echo $(((fields[13] + fields[14]) / clock_ticks))
}

script_start=$SECONDS
script_cpu_start=$(children_cpu)
stage_name=""
stage_start=$SECONDS
stage_cpu_start=0
stage_times=()

end_stage()
{
    if [[ -n $stage_name ]]; then
        local elapsed=$((SECONDS - stage_start)) cpu=$(($(children_cpu) - stage_cpu_start))
        stage_times+=("$(printf '%6d s %7d s  %s' "$elapsed" "$cpu" "$stage_name")")
        echo "== $stage_name: done in ${elapsed} s (processor ${cpu} s)"
        stage_name=""
    fi
}

stage()
{
    end_stage
    stage_name=$1
    stage_start=$SECONDS
    stage_cpu_start=$(children_cpu)
    echo "== $stage_name"
}

report_times()
{
    local status=$?
    end_stage
    echo "== stage times (elapsed, processor)"
    printf '%s\n' "${stage_times[@]}"
    printf '%6d s %7d s  total\n' $((SECONDS - script_start)) $(($(children_cpu) - script_cpu_start))
    if ((status != 0)); then
        echo "a test stage failed (exit status $status)"
    fi
}
trap report_times EXIT

stage "setup"
scripts/setup.sh
# Every build compiles through ccache, with its cache outside the checkout (~/.cache/ccache unless
# CCACHE_DIR says otherwise; the Windows stage moves HOME for Wine, so it is fixed here). Paths
# below the checkout are hashed relative to it, so a clone in another folder reuses what an earlier
# run on this machine compiled. ccache hands back exactly what the compiler made: only the time
# changes. The sloppiness is what compiles against a precompiled header need to be cached (the
# header is made moments before the sources that include it; nothing of ours uses __DATE__ or
# __TIME__).
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache} CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
# New build folders use Ninja, which schedules every target's compiles together and checks an
# up-to-date tree in a fraction of a second; a folder made earlier keeps its generator.
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}

stage "formatting"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

stage "release build"
# Every option is given, so a build directory configured by scripts/demo.sh (tests and benchmarks
# off) or by hand is brought back to the full release build.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DSARVANE_WITH_JUCE=ON -DSARVANE_BUILD_TESTS=ON \
    -DSARVANE_BUILD_BENCH=ON -DSARVANE_FUZZ=OFF -DSARVANE_SANITIZE=
cmake --build build -j"$jobs"

stage "release tests"
ctest --test-dir build --no-tests=error --output-on-failure -j"$jobs" -E '^(Vst3Host|ScaledWindow)[.]'
# The hosted plug-in's window is an X window of its own, and the scaled window's tests read theirs
# back from the X server: these run on a virtual display (elsewhere they skip what needs one).
xvfb-run -a ctest --test-dir build --no-tests=error --output-on-failure -j"$jobs" -R '^(Vst3Host|ScaledWindow)[.]'

stage "plug-in validators (Steinberg validator, pluginval strictness 10)"
if [[ -x $validators/validator && -x $validators/pluginval ]]; then
    "$validators/validator" -e "$vst3"
    # pluginval draws its parameter values and fuzzing from a seed; a fixed one makes every run
    # the same run (other seeds are for exploring by hand).
    xvfb-run -a "$validators/pluginval" --strictness-level 10 --random-seed 0x74f43b7 --verbose --validate-in-process \
        --vst3validator "$validators/validator" --validate "$vst3"
else
    echo "SKIPPED: $validators (Steinberg's VST3 validator and pluginval) is not here; the plug-in was not validated"
fi

if $quick; then
    end_stage
    echo "quick test stages passed (the full set: scripts/test.sh)"
    exit 0
fi

stage "lint (clang-tidy, checks in .clang-tidy)"
# Our own sources that the release build compiles (JUCE and the generated JuceLibraryCode are not
# ours), checked with the exact flags in build/compile_commands.json, two files at a time. Headers
# of ours that they include are checked too; any finding fails the stage. clang-tidy 22 matches
# only declarations outside system headers, which halves the time of every file that includes the
# framework; it reads the framework's audio-processor module through an overlay that leaves out one
# unused constructor it cannot compile (scripts/tidy-framework-overlay.py). The test programs skip
# the path-sensitive analyzer, which costs five times the other checks there, and the check of
# optional values, which does not see their assertions. A file that passed before with the same
# bytes in it and in every header it includes is not checked again (scripts/tidy-cached.py; the
# passes are remembered outside the checkout).
export tidy_cache=${SARVANE_TIDY_CACHE:-$HOME/.cache/sarvane-tidy}
juce_modules=$(dirname "$(dirname "$(dpkg -L juce-modules-source-data | grep "/juce_audio_processors/juce_audio_processors[.]h$" | head -n1)")")
scripts/tidy-framework-overlay.py "$juce_modules" build/tidy-overlay
tidy()
{
    # tidy [CLANG-TIDY ARGUMENT ...] -- SOURCE ...
    scripts/tidy-cached.py build "$tidy_cache" clang-tidy-22 clang++-14 --quiet --extra-arg-before=-isystem"$PWD/build/tidy-overlay" \
        --header-filter="^$PWD/(bench|dsp|editor|fuzz|plugin|presets|resources|tests|tools)/" "$@" \
        2> >(grep -v '^[0-9]* warnings\? generated\.$' >&2)
}
export -f tidy
compiled_sources()
{
    git ls-files "$@" | while read -r source; do
        if grep -qF "\"file\": \"$PWD/$source\"" build/compile_commands.json; then echo "$source"; fi
    done
}
compiled_sources '*.cpp' ':!tests/' | xargs -P "$jobs" -n 2 bash -c 'tidy -- "$@"' tidy
compiled_sources 'tests/*.cpp' | xargs -P "$jobs" -n 2 bash -c 'tidy --checks=-clang-analyzer-*,-bugprone-unchecked-optional-access -- "$@"' tidy

stage "Windows x64: MinGW-w64 cross build, tests, validator and renders under Wine"
# Uses the release build's generators and renderer (build/); see scripts/windows.sh.
scripts/windows.sh

# The builds below run the release build's generators (cabinet table, spring low-pass design,
# artwork) instead of building them again with their own instrumentation: the generated data is
# the same bytes, and under the sanitizers the generators would take longer to build and run.
generators=(-DSARVANE_HOST_CABINET_TABLE_GENERATOR="$root/build/tools/cabinet-table/sarvane_cabinet_table_generator"
    -DSARVANE_HOST_DESIGN_LOWPASS="$root/build/tools/design/sarvane_design_lowpass"
    -DSARVANE_HOST_ARTWORK_GENERATOR="$root/build/tools/artwork/sarvane_artwork_generator")
# The sanitizers' reports need function names, files and lines, which line tables give; full debug
# information would make every object several times larger, and LLVM's linker links these
# programs in seconds where GNU ld takes minutes.
instrumented()
{
    # instrumented DEBUG-INFO-FLAG: sets instrumented_options to the options of an instrumented build
    local flags="-O2 $1 -DNDEBUG"
    instrumented_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags"
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld
        -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=lld)
}

stage "address, undefined-behaviour and fuzzer instrumentation: build"
# One clang build serves the tests under AddressSanitizer + UndefinedBehaviorSanitizer and the
# libFuzzer targets (which need clang); the fuzzer's coverage instrumentation changes nothing the
# tests can see. It does without the precompiled header: clang takes it through -Xclang options,
# whose absolute paths the compiler cache cannot make relative, so a clone in another folder would
# compile every source again.
instrumented -gline-tables-only
CC=clang-14 CXX=clang++-14 cmake -S . -B build-san "${instrumented_options[@]}" -DSARVANE_WITH_JUCE=ON \
    -DSARVANE_SANITIZE=address,undefined -DSARVANE_FUZZ=ON -DSARVANE_BUILD_TESTS=ON -DSARVANE_BUILD_BENCH=OFF -DSARVANE_PCH=OFF \
    "${generators[@]}"
cmake --build build-san -j"$jobs"

stage "address and undefined-behaviour sanitizers: tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-san --no-tests=error --output-on-failure -j"$jobs"

stage "fuzz targets: every corpus file, then a fixed exploration from seed 1"
for fuzzer in state preset legacy wav irwav; do
    # The XML readers mutate with XML's tokens and our documents' names.
    dictionary=()
    if [[ $fuzzer == state || $fuzzer == preset ]]; then dictionary=(-dict=fuzz/xml.dict); fi
    # Each file once: every input that ever crashed or hung a reader still reads.
    build-san/fuzz/sarvane_${fuzzer}_fuzzer -timeout=10 fuzz/corpus/$fuzzer/*
    # The same bounded exploration every run, in a scratch copy so the corpus stays as committed.
    corpus=$(mktemp -d)
    cp fuzz/corpus/$fuzzer/* "$corpus"/
    build-san/fuzz/sarvane_${fuzzer}_fuzzer -seed=1 -runs="${fuzz_runs[$fuzzer]}" -timeout=10 -max_len=65536 "${dictionary[@]}" "$corpus"
    rm -rf "$corpus"
done

stage "thread sanitizer: hand-offs between the audio, automation and message threads"
# Only the two programs and what they link are built.
instrumented -g1
cmake -S . -B build-tsan "${instrumented_options[@]}" -DSARVANE_WITH_JUCE=ON -DSARVANE_SANITIZE=thread \
    -DSARVANE_FUZZ=OFF -DSARVANE_BUILD_TESTS=ON -DSARVANE_BUILD_BENCH=OFF "${generators[@]}"
cmake --build build-tsan -j"$jobs" --target sarvane_stress_tests sarvane_cabinet_tests
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" build-tsan/tests/stress/sarvane_stress_tests
# The convolver's impulse-response hand-off between a builder thread and the audio thread.
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" build-tsan/tests/dsp/cabinet/sarvane_cabinet_tests --gtest_filter='*HandOff*'

end_stage
echo "all test stages passed"
