# Registers a GoogleTest program with CTest: natively each test on its own; in a cross build (run
# through CMAKE_CROSSCOMPILING_EMULATOR, e.g. Wine) the whole program as one CTest test, so that
# neither the build nor every single test pays for starting the emulator.
function(sarvane_register_gtest target timeout)
    if(CMAKE_CROSSCOMPILING)
        add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
        set_tests_properties(${target} PROPERTIES TIMEOUT ${timeout})
    else()
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT ${timeout})
    endif()
endfunction()

# sarvane_add_gtest(<target> SOURCES <files...> LIBS <libs...>)
# One GoogleTest program, its tests registered with CTest one by one.
function(sarvane_add_gtest target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    sarvane_warnings(${target})
    sarvane_register_gtest(${target} 600)
endfunction()

# sarvane_add_juce_gtest(<target> SOURCES <files...> LIBS <libs...>)
# A GoogleTest program whose main sets up the framework's message manager.
function(sarvane_add_juce_gtest target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES} "${PROJECT_SOURCE_DIR}/tests/support/JuceTestMain.cpp")
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest)
    sarvane_warnings(${target})
    sarvane_use_juce_pch(${target})
    sarvane_register_gtest(${target} 900)
endfunction()
