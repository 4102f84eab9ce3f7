# -DQUORVELLE_SANITIZE=address,undefined (or =thread) builds everything, JUCE included, with those sanitizers.
set (QUORVELLE_SANITIZE "" CACHE STRING "Comma-separated sanitizers: address,undefined or thread")

if (QUORVELLE_SANITIZE)
    add_compile_options ("-fsanitize=${QUORVELLE_SANITIZE}" -fno-omit-frame-pointer)
    add_link_options ("-fsanitize=${QUORVELLE_SANITIZE}")
endif()
