# GoogleTest for the test programs. Debian ships it built for Linux only: the
# Windows build compiles it from the sources the googletest package installs.
if(TARGET GTest::gtest)
    return()
endif()
if(WIN32)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL) # defines GTest::gtest
else()
    find_package(GTest REQUIRED)
endif()
include(GoogleTest)
