# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the posix-thread
# variant, which has std::thread and std::mutex) and runs the Windows
# programs the build needs through Wine.
#
#   cmake -S . -B build-windows -G Ninja \
#       -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#       -DHALVERN_WINDOWS_DEPS=<prefix of the cross-built codec libraries>

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(HALVERN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HALVERN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HALVERN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${HALVERN_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${HALVERN_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${HALVERN_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

# The libraries the cross compilers see: MinGW's own, and the codec
# libraries cross-built into HALVERN_WINDOWS_DEPS.
set(CMAKE_FIND_ROOT_PATH /usr/${HALVERN_MINGW_TRIPLE})
if(HALVERN_WINDOWS_DEPS)
    list(APPEND CMAKE_FIND_ROOT_PATH "${HALVERN_WINDOWS_DEPS}")
    set(ENV{PKG_CONFIG_LIBDIR} "${HALVERN_WINDOWS_DEPS}/lib/pkgconfig")
    set(ENV{PKG_CONFIG_PATH} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Debian's JUCE package config (and its native juceaide) lives on the host,
# in the host's multiarch folder.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
list(APPEND CMAKE_PREFIX_PATH /usr/lib/x86_64-linux-gnu/cmake)

# Carried into try_compile projects, which see only the toolchain file.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES HALVERN_WINDOWS_DEPS)

# Tests run under Wine through a wrapper that retries a start in which Wine
# ran nothing (tests/windows/wine-run.sh).
find_program(HALVERN_WINE NAMES wine wine64)
if(HALVERN_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../tests/windows/wine-run.sh")
endif()

# No MinGW runtime DLLs beside the programs and the bundle.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
