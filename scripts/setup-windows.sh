#!/usr/bin/env bash
# Installs what the Windows x64 build needs (Debian 12), when it is missing: the MinGW-w64 cross
# compilers with POSIX threads, zlib for MinGW and Wine from apt; then builds, once, the static
# libraries Debian does not ship for MinGW from Debian's own source packages (libpng, libjpeg-turbo,
# expat, libsoxr)
# and GoogleTest from /usr/src/googletest, into a folder outside the checkout that every clone on
# this machine shares: $SARVANE_WINDOWS_DEPS_DIR/prefix, by default
# ~/.cache/sarvane-windows-deps/prefix.
set -euo pipefail
self=$(realpath "$0")
cd "$(dirname "$self")/.."

deps=${SARVANE_WINDOWS_DEPS_DIR:-$HOME/.cache/sarvane-windows-deps}
prefix=$deps/prefix
toolchain=$PWD/cmake/toolchains/x86_64-w64-mingw32.cmake
jobs=$(nproc)

packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    mingw-w64-x86-64-dev libz-mingw-w64-dev
    wine wine64
    dpkg-dev      # apt-get source unpacks with dpkg-source
    googletest    # /usr/src/googletest
)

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
if ((${#missing[@]} > 0)); then
    echo "setup-windows: installing ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Every library goes in with one stamp; a changed recipe (this script or the toolchain file) builds
# them again. The stamp hashes their contents only, so clones in other folders share the libraries.
stamp=$prefix/.built-by-$(cat "$self" "$toolchain" | sha1sum | cut -c1-12)
if [[ -f $stamp ]]; then
    echo "setup-windows: static libraries present in $prefix"
    exit 0
fi

# Debian's source packages for bookworm: a deb-src entry for the release and its updates (the
# security suite keeps its own sources), added once.
sources=/etc/apt/sources.list.d/sarvane-deb-src.sources
if ! apt-get source --print-uris libpng1.6/bookworm >/dev/null 2>&1; then
    echo "setup-windows: adding $sources"
    "${sudo_cmd[@]}" tee "$sources" >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    "${sudo_cmd[@]}" apt-get update -qq
fi

# Only what this script makes there: the folder may be one a user named.
rm -rf "$deps/src" "$deps"/build-* "$prefix"
mkdir -p "$deps/src" "$prefix"
(cd "$deps/src" && apt-get source -qq libpng1.6/bookworm libjpeg-turbo/bookworm expat/bookworm libsoxr/bookworm 2>&1 | grep -v '^W: Download is performed unsandboxed' || true)
png_src=$(find "$deps/src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n1)
jpeg_src=$(find "$deps/src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n1)
expat_src=$(find "$deps/src" -maxdepth 1 -type d -name 'expat-*' | head -n1)
soxr_src=$(find "$deps/src" -maxdepth 1 -type d -name 'libsoxr-*' | head -n1)
[[ -d $png_src && -d $jpeg_src && -d $expat_src && -d $soxr_src ]] \
    || { echo "setup-windows: apt-get source gave no libpng/libjpeg-turbo/expat/libsoxr tree"; exit 1; }

common=(-G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER=)
zlib=(-DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include)

build()
{
    local name=$1 source=$2
    shift 2
    echo "setup-windows: building $name for MinGW-w64"
    cmake -S "$source" -B "$deps/build-$name" "${common[@]}" "$@" >"$deps/build-$name.log"
    cmake --build "$deps/build-$name" -j"$jobs" >>"$deps/build-$name.log"
    cmake --install "$deps/build-$name" >>"$deps/build-$name.log"
}

build libpng "$png_src" "${zlib[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
build libjpeg "$jpeg_src" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
# The framework reads the library's internal header too (JPEG_INTERNALS); and it includes the
# library inside a namespace of its own after Windows' rpcndr.h has declared "boolean", so the
# library's header must declare "boolean" there as well, not skip it.
cp "$jpeg_src/jpegint.h" "$prefix/include/"
sed -i 's/^#ifndef __RPCNDR_H__.*/#if 1/' "$prefix/include/jconfig.h"
grep -q 'typedef unsigned char boolean;' "$prefix/include/jconfig.h" \
    || { echo "setup-windows: jconfig.h has no boolean typedef to keep"; exit 1; }
# Debian's security patches test "#if XML_DTD == 1", which autotools' configuration header
# satisfies and CMake's, defining XML_DTD empty, does not: give it the value.
sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$expat_src/expat/expat_config.h.cmake"
grep -q '^#cmakedefine XML_DTD 1$' "$expat_src/expat/expat_config.h.cmake" \
    || { echo "setup-windows: expat's configuration header has no XML_DTD line to set"; exit 1; }
build expat "$expat_src/expat" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
    -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF
# The renderer's rate converter: static, without OpenMP (the renderer runs one converter per thread)
# and without the libsamplerate interface.
build libsoxr "$soxr_src" -Wno-dev -DBUILD_SHARED_LIBS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTS=OFF -DWITH_OPENMP=OFF \
    -DWITH_LSR_BINDINGS=OFF
build googletest /usr/src/googletest -Dgtest_disable_pthreads=OFF

touch "$stamp"
echo "setup-windows: static libraries built into $prefix"
