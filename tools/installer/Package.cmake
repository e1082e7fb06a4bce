# Stages the Windows release files and packages them: the NSIS installer and a
# plain zip of the same files, both named with the version.
#
#   cmake -DVERSION=... -DSTAGE=... -DDIST=... -DSOURCE_DIR=... -DBUNDLE=...
#         -DAPP=... -DRENDER=... -DINSPECT=... -DSTRIP=... -DMAKENSIS=...
#         -DPRESETS=... -DZIP=... -P Package.cmake

set(name "Halvern-${VERSION}-windows-x64")
set(folder "${STAGE}/${name}")

file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${folder}" "${DIST}")
file(COPY "${BUNDLE}" DESTINATION "${folder}")
file(COPY "${APP}" "${RENDER}" "${INSPECT}" DESTINATION "${folder}")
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
# none of them (the DLL's exports stay).
file(GLOB_RECURSE binaries "${folder}/*.exe" "${folder}/*.vst3/Contents/x86_64-win/*.vst3")
foreach(binary IN LISTS binaries)
    execute_process(COMMAND "${STRIP}" --strip-all "${binary}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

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
        "-DINSTALL_PRESETS=${STAGE}/install-presets.nsh" "-DREMOVE_PRESETS=${STAGE}/remove-presets.nsh"
        "${SOURCE_DIR}/tools/installer/Halvern.nsi"
    COMMAND_ERROR_IS_FATAL ANY)

execute_process(COMMAND "${ZIP}" -q -r -X "${archive}" "${name}"
    WORKING_DIRECTORY "${STAGE}" COMMAND_ERROR_IS_FATAL ANY)

message(STATUS "Installer: ${installer}")
message(STATUS "Zip: ${archive}")
