# Windows resources of the shipped files: a version resource (product,
# company, version, description) and, for programs, an application manifest:
# long paths, per-monitor DPI awareness (JUCE scales its windows per monitor),
# Windows 10/11 compatibility, no elevation. The UTF-8 code page is left out:
# the programs read their command line in UTF-16 already (CommandLine.h).
#
#   halvern_windows_resources(TARGET FILE_NAME DESCRIPTION [VERSION] [MANIFEST] [ICON SVG])
#
# VERSION adds the version resource, MANIFEST the manifest. For JUCE's GUI app
# the version resource replaces the framework's resources.rc, whose version
# block has no product version, file type or OS, internal or original name.
# ICON (with VERSION) makes an icon from the SVG file with JUCE's juceaide
# (16, 32 and 48 pixels) and puts it first in the file: Explorer, the
# shortcuts and the window show it.

function(halvern_windows_resources target file_name description)
    if(NOT WIN32)
        return()
    endif()
    cmake_parse_arguments(arg "VERSION;MANIFEST" "ICON" "" ${ARGN})

    string(REPLACE "." "," halvern_rc_version_commas "${PROJECT_VERSION}")
    set(halvern_rc_version_dots "${PROJECT_VERSION}")
    string(REPLACE "." ";" parts "${PROJECT_VERSION}")
    list(LENGTH parts count)
    while(count LESS 4)
        string(APPEND halvern_rc_version_commas ",0")
        string(APPEND halvern_rc_version_dots ".0")
        math(EXPR count "${count} + 1")
    endwhile()
    set(halvern_rc_name "${target}")
    set(halvern_rc_file_name "${file_name}")
    set(halvern_rc_description "${description}")
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        set(halvern_rc_file_type VFT_APP)
    else()
        set(halvern_rc_file_type VFT_DLL)
    endif()

    set(folder "${CMAKE_BINARY_DIR}/windows-resources/${target}")
    set(template_dir "${CMAKE_SOURCE_DIR}/cmake/windows")
    if(arg_VERSION)
        get_target_property(sources ${target} SOURCES)
        if(sources)
            set(kept ${sources})
            list(FILTER kept EXCLUDE REGEX "/JuceLibraryCode/resources\\.rc$")
            if(NOT kept STREQUAL sources)
                set_property(TARGET ${target} PROPERTY SOURCES "${kept}")
            endif()
        endif()
        set(halvern_rc_icon "")
        if(arg_ICON)
            set(icon "${folder}/icon.ico")
            add_custom_command(OUTPUT "${icon}" COMMAND juce::juceaide winicon "${icon}" "${arg_ICON}"
                DEPENDS "${arg_ICON}" VERBATIM)
            set(halvern_rc_icon "1 ICON \"${icon}\"")
        endif()
        configure_file("${template_dir}/version.rc.in" "${folder}/version.rc" @ONLY)
        target_sources(${target} PRIVATE "${folder}/version.rc")
        if(arg_ICON)
            target_sources(${target} PRIVATE "${icon}")
            set_property(SOURCE "${folder}/version.rc" APPEND PROPERTY OBJECT_DEPENDS "${icon}")
        endif()
    endif()
    if(arg_MANIFEST)
        configure_file("${template_dir}/app.manifest.in" "${folder}/app.manifest" @ONLY)
        set(halvern_rc_manifest "${folder}/app.manifest")
        configure_file("${template_dir}/manifest.rc.in" "${folder}/manifest.rc" @ONLY)
        target_sources(${target} PRIVATE "${folder}/manifest.rc")
        set_property(SOURCE "${folder}/manifest.rc" APPEND PROPERTY OBJECT_DEPENDS "${folder}/app.manifest")
    endif()
endfunction()
