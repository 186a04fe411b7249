# sarvane_add_gtest(<target> SOURCES <files...> LIBS <libs...>)
# One GoogleTest program, its tests registered with CTest one by one.
function(sarvane_add_gtest target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    sarvane_warnings(${target})
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 600)
endfunction()

# sarvane_add_juce_gtest(<target> SOURCES <files...> LIBS <libs...>)
# A GoogleTest program whose main sets up the framework's message manager.
function(sarvane_add_juce_gtest target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES} "${PROJECT_SOURCE_DIR}/tests/support/JuceTestMain.cpp")
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest)
    sarvane_warnings(${target})
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 900)
endfunction()
