# Cross build for 64-bit Windows with Debian's MinGW-w64 (POSIX threads), from a Linux machine.
#
#   cmake -S . -B build-win/x64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake \
#       -DSARVANE_WINDOWS_DEPS=<prefix of the static libpng and libjpeg> \
#       -DSARVANE_HOST_CABINET_TABLE_GENERATOR=<native generator> -DSARVANE_HOST_DESIGN_LOWPASS=<native program> \
#       -DSARVANE_HOST_ARTWORK_GENERATOR=<native generator>
#
# scripts/windows.sh does all of this. The runtime libraries (libgcc, libstdc++, winpthread) are
# linked statically, so the plug-in DLL and the programs need no MinGW DLL beside them. Programs
# built here run through Wine where CMake runs them (tests, the LV2 manifest helper).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SARVANE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SARVANE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SARVANE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_ASM_COMPILER ${SARVANE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_RC_COMPILER ${SARVANE_MINGW_TRIPLE}-windres)

# Libraries and headers come from the MinGW sysroot and the prefix of the libraries built for it;
# programs (juceaide, pkg-config) from the build machine.
set(SARVANE_WINDOWS_DEPS "" CACHE PATH "Prefix of the static libraries built for MinGW-w64 (libpng, libjpeg)")
set(CMAKE_FIND_ROOT_PATH /usr/${SARVANE_MINGW_TRIPLE} ${SARVANE_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# zlib's static archive: its import library would make the module depend on zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)

foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
endforeach()

find_program(SARVANE_WINE wine)
if(SARVANE_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${SARVANE_WINE}")
endif()
