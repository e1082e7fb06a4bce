# Warnings: the project's own code compiles with -Wall -Wextra -Wshadow (the
# targets that link the plug-in's shared code get JUCE's recommended warnings
# on top), and HALVERN_WERROR makes them errors (the test command turns it
# on). JUCE is compiled as system code: its headers come through -isystem and
# its module sources compile without warnings, so a build log shows the
# project's own warnings only.

option(HALVERN_WERROR "Treat warnings in the project's own code as errors" OFF)

add_library(halvern_warnings INTERFACE)
target_compile_options(halvern_warnings INTERFACE -Wall -Wextra -Wshadow $<$<BOOL:${HALVERN_WERROR}>:-Werror>)

# The JUCE module targets (juce_core, ..., the plug-in format wrappers) are
# interface libraries in this directory: their include paths become system
# paths for whoever links them, and the module sources they hand on compile
# with warnings off (and never as errors). HALVERN_JUCE_INCLUDE_DIRS lists
# those include paths, for targets that hand them on (JuceStaticLibrary.cmake).
function(halvern_juce_as_system_code)
    set(all_include_dirs "")
    get_property(targets DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT target MATCHES "^juce_" OR NOT type STREQUAL "INTERFACE_LIBRARY")
            continue()
        endif()
        get_target_property(include_dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
        if(include_dirs)
            set_property(TARGET ${target} APPEND PROPERTY INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${include_dirs})
            list(APPEND all_include_dirs ${include_dirs})
        endif()
        get_target_property(sources ${target} INTERFACE_SOURCES)
        if(sources)
            list(FILTER sources INCLUDE REGEX "\\.(c|cpp|mm)$")
            set_source_files_properties(${sources} PROPERTIES COMPILE_OPTIONS "-w;-Wno-error")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES all_include_dirs)
    set(HALVERN_JUCE_INCLUDE_DIRS "${all_include_dirs}" PARENT_SCOPE)
endfunction()
