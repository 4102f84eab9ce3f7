# JUCE's recommended GCC warnings, applied to the project's own sources only, so the framework's module
# sources keep their own flags.
set (QUORVELLE_WARNING_FLAGS
    -Wall -Wextra -Wpedantic -Wstrict-aliasing -Wuninitialized
    -Wunused-parameter -Wsign-compare -Wsign-conversion -Wunreachable-code
    -Wcast-align -Wno-implicit-fallthrough -Wno-maybe-uninitialized
    -Wno-ignored-qualifiers -Wswitch-enum
    -Wredundant-decls -Wno-strict-overflow -Wshadow
    -Woverloaded-virtual -Wreorder -Wzero-as-null-pointer-constant)

function (quorvelle_enable_warnings target)
    get_target_property (sources ${target} SOURCES)
    set (own)
    foreach (source IN LISTS sources)
        if (source MATCHES "^${QUORVELLE_ROOT}/(src|tests|bench)/.*\\.cpp$")
            list (APPEND own "${source}")
        endif()
    endforeach()
    if (own)
        set_property (SOURCE ${own} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS ${QUORVELLE_WARNING_FLAGS})
    endif()
endfunction()
