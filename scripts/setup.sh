#!/usr/bin/env bash
# Installs what the build and the tests need, when it is missing (Debian 12).
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    ccache                   # the test script compiles through it
    juce-modules-source      # JUCE 7.0.5 modules, CMake package and juceaide
    fonts-dejavu-core zlib1g-dev  # the artwork generator's typefaces (read from their files) and its PNG compression
    libexpat1-dev            # parses the XML of preset files and host state
    libsoxr-dev              # the renderer's rate converter (oversampled amplifier, true peak)
    lv2-dev                  # LV2 headers for the LV2 wrapper and the LV2 host test; lv2_validate
    liblilv-dev              # the LV2 host test loads the bundle through lilv
    sordi                    # sord_validate, which lv2_validate runs
    libx11-dev xvfb xauth    # the VST3 host test reads the hosted editor's window back from a virtual display
    libgtest-dev libbenchmark-dev
    clang-14 libclang-rt-14-dev   # libFuzzer and the sanitizer runtimes
    lld                           # links the instrumented builds (GNU ld takes minutes per program there)
    clang-format                  # the formatting check
    clang-tidy-22                 # the lint check (from bookworm-security: matches only our own declarations)
    locales                       # the tests compare texts and documents under a German locale with the C locale's
)

# The third-party plug-in validators the test script runs when ../shared/validators exists: the
# runtime libraries both programs link against (pluginval runs on the virtual display above).
if [[ -d "$(dirname "$0")/../../shared/validators" ]]; then
    packages+=(
        libpng16-16 libjpeg62-turbo libasound2 libfreetype6
        libflac12 libvorbis0a libvorbisenc2 libvorbisfile3 libogg0
    )
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
    sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]} == 0)); then
    echo "setup: all packages present"
else
    echo "setup: installing ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# de_DE.UTF-8 writes numbers with a decimal comma: the tests set it to show that parameter texts,
# documents and the renderer's arguments do not follow the locale. Enabled in /etc/locale.gen, so
# that a later locale-gen keeps it.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
    echo "setup: generating the locale de_DE.UTF-8"
    if grep -q '^# *de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        "${sudo_cmd[@]}" sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    elif ! grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        echo "de_DE.UTF-8 UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    fi
    "${sudo_cmd[@]}" locale-gen
fi
