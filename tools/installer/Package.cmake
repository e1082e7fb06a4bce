# Stages the Windows release files and packages them: the NSIS installer and a
# plain zip of the same files, both named with the version.
#
#   cmake -DVERSION=... -DSTAGE=... -DDIST=... -DSOURCE_DIR=... -DBUNDLE=...
#         -DAPP=... -DRENDER=... -DINSPECT=... -DCLAP=... -DSTRIP=... -DMAKENSIS=...
#         -DPRESETS=... -DZIP=... -DICON=... -P Package.cmake
#
# The same inputs give the same bytes on every run: every file and folder
# gets the time SOURCE_DATE_EPOCH (the environment's, else the commit's) and
# fixed permissions, the zip lists its entries sorted with times in UTC and
# no extra fields, and the installer's files are named one by one, sorted.

if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
    execute_process(COMMAND git -C "${SOURCE_DIR}" log -1 --format=%ct
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE git_result ERROR_QUIET)
    if(NOT git_result EQUAL 0)
        message(FATAL_ERROR "Package.cmake: ${SOURCE_DIR} is no git checkout: set SOURCE_DATE_EPOCH "
            "(the release's time, in seconds since 1970) for the packaged files' times")
    endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$" OR epoch LESS 315532800)
    message(FATAL_ERROR "Package.cmake: SOURCE_DATE_EPOCH \"${epoch}\" is no time after 1980 (zip's first)")
endif()

set(name "Halvern-${VERSION}-windows-x64")
set(folder "${STAGE}/${name}")

file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${folder}" "${DIST}")
file(COPY "${BUNDLE}" DESTINATION "${folder}")
file(COPY "${APP}" "${RENDER}" "${INSPECT}" "${CLAP}" DESTINATION "${folder}")
file(COPY_FILE "${SOURCE_DIR}/LICENSE" "${folder}/LICENSE.txt")

# The factory presets, in a folder of the zip and, by the installer, where
# Windows VST3 hosts look for every user's presets. The installer installs
# and its uninstaller removes them by name, so a user's own presets beside
# them stay.
file(GLOB presets "${PRESETS}/*.vstpreset")
list(LENGTH presets preset_count)
if(preset_count EQUAL 0)
    message(FATAL_ERROR "no factory presets in ${PRESETS}")
endif()
file(COPY ${presets} DESTINATION "${folder}/Presets")
set(install_presets "")
set(remove_presets "")
foreach(preset IN LISTS presets)
    get_filename_component(preset_name "${preset}" NAME)
    string(APPEND install_presets "File \"${folder}/Presets/${preset_name}\"\n")
    string(APPEND remove_presets "Delete \"\${PRESETS_DIR}\\${preset_name}\"\n")
endforeach()
file(WRITE "${STAGE}/install-presets.nsh" "${install_presets}")
file(WRITE "${STAGE}/remove-presets.nsh" "${remove_presets}")

# Symbols make up a third of a MinGW build's size, and Windows debuggers read
# none of them (the DLL's exports stay). strip writes a time into the PE
# header: SOURCE_DATE_EPOCH's, not the clock's.
file(GLOB_RECURSE binaries "${folder}/*.exe" "${folder}/*.clap" "${folder}/*.vst3/Contents/x86_64-win/*.vst3")
foreach(binary IN LISTS binaries)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "SOURCE_DATE_EPOCH=${epoch}" "${STRIP}" --strip-all "${binary}"
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# Fixed permissions and one time for everything staged: the zip stores both,
# the installer the times (and restores them on installation).
execute_process(COMMAND find "${folder}" -type d -exec chmod 0755 {} +
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND find "${folder}" -type f -exec chmod 0644 {} +
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND find "${folder}" -depth -exec touch --no-dereference "--date=@${epoch}" {} +
    COMMAND_ERROR_IS_FATAL ANY)

# Everything staged, sorted by byte order: the zip's entries in this order,
# and the installer's bundle files one by one (File /r takes them in the
# order the file system lists them).
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${STAGE}" "${folder}/*")
list(APPEND entries "${name}")
list(SORT entries COMPARE STRING)
set(install_bundle "")
set(out_path "")
foreach(entry IN LISTS entries)
    if(IS_DIRECTORY "${STAGE}/${entry}" OR NOT entry MATCHES "^${name}/Halvern\\.vst3/(.+)$")
        continue()
    endif()
    get_filename_component(parent "${CMAKE_MATCH_1}" DIRECTORY)
    if(NOT parent STREQUAL out_path OR install_bundle STREQUAL "")
        set(out_path "${parent}")
        string(REPLACE "/" "\\" windows_path "\\${parent}")
        if(parent STREQUAL "")
            set(windows_path "")
        endif()
        string(APPEND install_bundle "SetOutPath \"\${VST3_DIR}${windows_path}\"\n")
    endif()
    string(APPEND install_bundle "File \"${STAGE}/${entry}\"\n")
endforeach()
file(WRITE "${STAGE}/install-bundle.nsh" "${install_bundle}")

set(size 0)
file(GLOB_RECURSE files "${folder}/*")
foreach(f IN LISTS files)
    file(SIZE "${f}" bytes)
    math(EXPR size "${size} + ${bytes}")
endforeach()
math(EXPR size_kb "${size} / 1024")

set(installer "${DIST}/${name}-setup.exe")
set(archive "${DIST}/${name}.zip")
file(REMOVE "${installer}" "${archive}")

execute_process(
    COMMAND "${MAKENSIS}" -V2 -NOCD
        "-DVERSION=${VERSION}" "-DSTAGE=${folder}" "-DOUTFILE=${installer}"
        "-DLICENSE=${folder}/LICENSE.txt" "-DSIZE_KB=${size_kb}"
        "-DINSTALL_BUNDLE=${STAGE}/install-bundle.nsh" "-DINSTALL_PRESETS=${STAGE}/install-presets.nsh"
        "-DREMOVE_PRESETS=${STAGE}/remove-presets.nsh" "-DICON=${ICON}"
        "${SOURCE_DIR}/tools/installer/Halvern.nsi"
    COMMAND_ERROR_IS_FATAL ANY)

# zip writes local times: in UTC every machine stores the same ones.
list(JOIN entries "\n" entry_list)
file(WRITE "${STAGE}/zip-entries.txt" "${entry_list}\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC "${ZIP}" -q -X "${archive}" -@
    INPUT_FILE "${STAGE}/zip-entries.txt" WORKING_DIRECTORY "${STAGE}" COMMAND_ERROR_IS_FATAL ANY)

message(STATUS "Installer: ${installer}")
message(STATUS "Zip: ${archive}")
