# -DQUORVELLE_BUILD_FUZZERS=ON (with clang) builds everything with libFuzzer's coverage and the address and
# undefined-behaviour sanitizers, and adds the fuzz targets of tests/fuzz. Off by default: the default build and
# CI never see it.
option (QUORVELLE_BUILD_FUZZERS "Build the libFuzzer targets (needs clang)" OFF)

if (QUORVELLE_BUILD_FUZZERS)
    if (NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message (FATAL_ERROR "QUORVELLE_BUILD_FUZZERS needs clang: "
                             "-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
    endif()

    add_compile_options (-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options (-fsanitize=address,undefined)
endif()
