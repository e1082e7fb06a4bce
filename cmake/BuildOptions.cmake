# The build's options and the flags every target gets: C++17, the build type,
# ccache, the exact floating-point arithmetic, reproducible paths, the
# sanitizers and the fuzzer's instrumentation.

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

option(HALVERN_BUILD_TESTS "Build the test suite" ON)
option(HALVERN_BUILD_BENCHMARKS "Build the benchmarks" ON)
option(HALVERN_BUILD_HOST "Build the VST3 host tools and the tests of the built bundle" ON)
option(HALVERN_FUZZ "Build the state fuzzer (needs clang; instruments all code for coverage)" OFF)
set(HALVERN_SANITIZE "" CACHE STRING "Sanitizers to build with: empty, address (with undefined) or thread")

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

# Portable x86-64 code, and no fused multiply-adds: the processing must give
# the same samples on every machine.
add_compile_options(-ffp-contract=off)

# No path of the build machine in the binaries (__FILE__ in assertions, debug
# information): the same source gives the same bytes wherever it is built.
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=." "-ffile-prefix-map=${CMAKE_BINARY_DIR}=build")
if(MINGW)
    # Windows files carry their link time in the PE header unless told not to.
    add_link_options(-Wl,--no-insert-timestamp)
endif()

if(HALVERN_SANITIZE STREQUAL "address")
    # UndefinedBehaviorSanitizer reports stay recoverable so that the narrow
    # suppressions apply; UBSAN_OPTIONS=halt_on_error=1 makes the rest fatal.
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
elseif(HALVERN_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT HALVERN_SANITIZE STREQUAL "")
    message(FATAL_ERROR "HALVERN_SANITIZE must be empty, address or thread")
endif()

if(HALVERN_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "HALVERN_FUZZ needs clang (libFuzzer)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
