# Warning flags for our own targets; JUCE's headers come in as SYSTEM includes and are not affected.
function(sarvane_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wold-style-cast
                                             -Woverloaded-virtual -Wpedantic)
    if(SARVANE_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
