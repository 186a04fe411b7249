# Parsing the framework's headers is most of the compile time of every source of ours that includes
# them. Each build precompiles them once, and our framework-based targets reuse that header. A
# precompiled header serves only sources compiled with its own code model, so there are two: one
# for libraries (position-independent code) and one for programs (position-independent
# executables). Every framework user sees sarvane_juce's configuration defines, so the same header
# is valid for all of them; defines of their own (test data folders, bundle paths) do not appear in
# the framework's headers. GCC's -Winvalid-pch, an error with our warnings, reports any mismatch.
option(SARVANE_PCH "Precompile the framework's headers once per build for our framework-based targets" ON)

function(sarvane_add_juce_pch_owners)
    if(NOT SARVANE_PCH)
        return()
    endif()
    set(owner_source "${PROJECT_SOURCE_DIR}/juce/PrecompiledHeaderOwner.cpp")
    add_library(sarvane_juce_pch_library OBJECT EXCLUDE_FROM_ALL "${owner_source}")
    add_executable(sarvane_juce_pch_program EXCLUDE_FROM_ALL "${owner_source}")
    foreach(owner sarvane_juce_pch_library sarvane_juce_pch_program)
        target_link_libraries(${owner} PRIVATE sarvane_juce)
        target_precompile_headers(${owner} PRIVATE
            <juce_audio_processors/juce_audio_processors.h> <juce_audio_formats/juce_audio_formats.h>)
        sarvane_warnings(${owner})
    endforeach()
endfunction()

# The compiler cache reuses compiles against a precompiled header only if clang leaves its
# timestamp out of it.
if(SARVANE_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
endif()

# sarvane_use_juce_pch(<target>): compile the target's sources against the framework's precompiled
# header.
function(sarvane_use_juce_pch target)
    if(NOT SARVANE_PCH)
        return()
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        target_precompile_headers(${target} REUSE_FROM sarvane_juce_pch_program)
    else()
        target_precompile_headers(${target} REUSE_FROM sarvane_juce_pch_library)
    endif()
endfunction()
