#!/usr/bin/env bash
# The Windows x64 build, cross-built on Linux with MinGW-w64 and checked under Wine:
#   - installs the cross toolchain, Wine and the static libraries (scripts/setup-windows.sh);
#   - builds the generators and the Linux renderer natively (build/, or SARVANE_NATIVE_BUILD), since
#     the cross build runs the generators on this machine and compares against that renderer;
#   - cross-builds everything (plug-in formats, renderer, tests) into build-win/x64 and checks the
#     VST3 bundle's layout and that its module needs no MinGW DLL;
#   - runs the test suite under Wine, Steinberg's validator.exe on the bundle (when
#     ../shared/validators is there), and renders a table of settings through the Windows and the
#     Linux renderer, whose outputs must be equal byte for byte (on a processor with AVX this also
#     holds the Linux convolver's AVX version to the baseline one, the only one on Windows).
# Wine runs headless in its own prefix, build-win/wineprefix, with build-win/home as its home
# folder (the prefix's Documents folder points there), so nothing is written outside the checkout.
# Prints the time of every step.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
root=$PWD
native=${SARVANE_NATIVE_BUILD:-build}
cross=build-win/x64
# The static libraries for MinGW-w64 (scripts/setup-windows.sh), kept outside the checkout; fixed
# here, before HOME moves for Wine.
export SARVANE_WINDOWS_DEPS_DIR=${SARVANE_WINDOWS_DEPS_DIR:-$HOME/.cache/sarvane-windows-deps}
validators=../shared/validators

step_name=""
step_start=$SECONDS
step()
{
    if [[ -n $step_name ]]; then
        echo "-- windows: $step_name: done in $((SECONDS - step_start)) s"
    fi
    step_name=$1
    step_start=$SECONDS
    if [[ -n $step_name ]]; then
        echo "-- windows: $step_name"
    fi
}

step "toolchain and static libraries"
scripts/setup.sh
scripts/setup-windows.sh

step "native generators and renderer ($native)"
if [[ ! -f $native/CMakeCache.txt ]]; then
    # The same release configuration scripts/demo.sh makes.
    cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DSARVANE_WITH_JUCE=ON -DSARVANE_BUILD_TESTS=OFF \
        -DSARVANE_BUILD_BENCH=OFF -DSARVANE_FUZZ=OFF -DSARVANE_SANITIZE=
fi
cmake --build "$native" -j"$jobs" --target sarvane_cabinet_table_generator sarvane_design_lowpass sarvane_artwork_generator \
    sarvane-render
linux_renderer=$root/$native/tools/renderer/sarvane-render

# Wine: headless, quiet, no Mono or Gecko installers, everything inside build-win. The build needs it
# too: the framework's LV2 step runs its manifest helper, a Windows program, after linking.
export WINEPREFIX=$root/build-win/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export HOME=$root/build-win/home
# Command lines and file names cross between Linux and Windows as UTF-8.
export LC_ALL=C.UTF-8
mkdir -p "$HOME/Documents"
if [[ ! -f $WINEPREFIX/system.reg ]]; then
    step "Wine prefix"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    [[ -f $WINEPREFIX/system.reg ]] || { echo "windows: wineboot made no prefix in $WINEPREFIX"; exit 1; }
fi
# One Wine server for every program this script runs, stopped at the end. Its first program starts
# Wine's background services, which keep the output they inherit open as long as they run: start
# them here with no output, or CTest and pipes would wait for them.
wineserver -p 2>/dev/null || true # fails when one is running already, which serves as well
trap 'wineserver -k 2>/dev/null || true' EXIT
wine cmd.exe /c exit </dev/null >/dev/null 2>&1

step "cross build ($cross)"
juce_dir=$(dirname "$(dpkg -L juce-modules-source | grep '/JUCEConfig.cmake$' | head -n1)")
cmake -S . -B "$cross" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/x86_64-w64-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DJUCE_DIR="$juce_dir" -DSARVANE_WINDOWS_DEPS="$SARVANE_WINDOWS_DEPS_DIR/prefix" \
    -DSARVANE_HOST_CABINET_TABLE_GENERATOR="$root/$native/tools/cabinet-table/sarvane_cabinet_table_generator" \
    -DSARVANE_HOST_DESIGN_LOWPASS="$root/$native/tools/design/sarvane_design_lowpass" \
    -DSARVANE_HOST_ARTWORK_GENERATOR="$root/$native/tools/artwork/sarvane_artwork_generator" \
    -DSARVANE_WITH_JUCE=ON -DSARVANE_BUILD_TESTS=ON -DSARVANE_BUILD_BENCH=OFF -DSARVANE_FUZZ=OFF -DSARVANE_SANITIZE=
cmake --build "$cross" -j"$jobs"

step "bundle layout and dependencies"
bundle=$cross/plugin/TubenwerkSarvane_artefacts/Release/VST3/TubenwerkSarvane.vst3
module=$bundle/Contents/x86_64-win/TubenwerkSarvane.vst3
windows_renderer=$cross/tools/renderer/sarvane-render.exe
[[ -f $module ]] || { echo "windows: $module missing"; exit 1; }
for binary in "$module" "$windows_renderer"; do
    dlls=$(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p' | sort -u)
    echo "$binary imports: $(echo "$dlls" | tr '\n' ' ')"
    # Only Windows' own DLLs: the MinGW runtime, zlib, libpng and libjpeg are linked in.
    if grep -iE '^(lib|zlib)' <<<"$dlls"; then
        echo "windows: $binary depends on a DLL that Windows does not have"
        exit 1
    fi
done

step "tests under Wine"
ctest --test-dir "$cross" --no-tests=error --output-on-failure -j"$jobs"

step "Steinberg validator under Wine"
if [[ -f $validators/validator.exe ]]; then
    wine "$validators/validator.exe" -e "$(winepath -w "$bundle")" >build-win/validator.log 2>&1 \
        || { tail -n 60 build-win/validator.log; echo "windows: validator.exe failed (log: build-win/validator.log)"; exit 1; }
    grep -E '^\s*-+\s*$|Result|passed|failed' build-win/validator.log | tail -n 4
else
    echo "SKIPPED: $validators/validator.exe (Steinberg's VST3 validator for Windows) is not here; the Windows bundle was not validated"
fi

step "Windows renderer against the Linux renderer"
# Inputs made by the Linux renderer: the demo riff unprocessed (power off). The user response is a
# short stereo file in a folder and under a name that no legacy ANSI code page spells whole, given to the
# Windows renderer as a backslash path.
work=build-win/compare
rm -rf "$work"
mkdir -p "$work/Impulsantworten Ü"
"$linux_renderer" --demo "$work/riff.wav" --bits 32 --no-progress --set bypass=0 >/dev/null
ir="$work/Impulsantworten Ü/Kabinett ø 箱.wav"
cp tests/data/wav/pcm16-stereo.wav "$ir"
ir_windows=$(winepath -w "$ir")

# The options after the output file; "@ir" stands for the user response's path. The tremolo is not
# here: its single-precision sine comes from each platform's C library (glibc; MinGW-w64's runtime),
# and about one sample in ten differs in the last bit (the tests check it on both platforms).
cases=(
    "demo, 24-bit|--demo|--bits 24"
    "MV drive hiq|riff.wav|--set ampType=0 --set ampChannel=1 --set ampGain=0.8 --set hiq=1"
    "BKVG clean, reverb|riff.wav|--set ampType=0.5 --set ampChannel=0 --set fxReverb=0.6"
    "JC drive hiq|riff.wav|--set ampType=1 --set ampChannel=1 --set ampGain=0.7 --set hiq=1"
    "gate, limiter|riff.wav|--set gateOn=1 --set gateThr=0.4 --set limiterOn=1 --set inputVol=1 --set outputVol=1"
    "cabinet stereo mode|riff.wav|--set cabIrType=1 --set micRatio=0.3"
    "96 kHz, block 17|riff.wav|--rate 96000 --block 17 --set ampType=0.5 --set ampChannel=1"
    "user response resampled|riff.wav|--ir @ir --set autoResample=1"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name input options <<<"$entry"
    read -ra linux_args <<<"$options"
    windows_args=("${linux_args[@]}")
    for i in "${!linux_args[@]}"; do
        if [[ ${linux_args[$i]} == @ir ]]; then
            linux_args[$i]=$ir
            windows_args[$i]=$ir_windows
        fi
    done
    if [[ $input == --demo ]]; then
        linux_in=--demo
        windows_in=--demo
    else
        linux_in=$work/$input
        windows_in=$(winepath -w "$work/$input")
    fi
    "$linux_renderer" "$linux_in" "$work/linux.wav" --no-progress --bits 32 "${linux_args[@]}" >/dev/null
    wine "$windows_renderer" "$windows_in" "$(winepath -w "$work/windows.wav")" --no-progress --bits 32 \
        "${windows_args[@]}" >/dev/null
    if cmp -s "$work/linux.wav" "$work/windows.wav"; then
        printf '   %-28s identical (%d bytes)\n' "$name" "$(stat -c %s "$work/linux.wav")"
    else
        echo "windows: '$name': the Windows renderer's output differs from the Linux renderer's"
        cmp "$work/linux.wav" "$work/windows.wav" | head -n 1 || true
        exit 1
    fi
done

step ""
echo "windows: all checks passed"
