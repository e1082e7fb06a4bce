# Stages the Windows release files and packages them: the NSIS installer and a
# plain zip of the same files, both named with the version.
#
#   cmake -DVERSION=... -DSTAGE=... -DDIST=... -DSOURCE_DIR=... -DBUNDLE=...
#         -DAPP=... -DRENDER=... -DINSPECT=... -DSTRIP=... -DMAKENSIS=...
#         -DZIP=... -P Package.cmake

set(name "Halvern-${VERSION}-windows-x64")
set(folder "${STAGE}/${name}")

file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${folder}" "${DIST}")
file(COPY "${BUNDLE}" DESTINATION "${folder}")
file(COPY "${APP}" "${RENDER}" "${INSPECT}" DESTINATION "${folder}")
file(COPY_FILE "${SOURCE_DIR}/LICENSE" "${folder}/LICENSE.txt")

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
        "${SOURCE_DIR}/tools/installer/Halvern.nsi"
    COMMAND_ERROR_IS_FATAL ANY)

execute_process(COMMAND "${ZIP}" -q -r -X "${archive}" "${name}"
    WORKING_DIRECTORY "${STAGE}" COMMAND_ERROR_IS_FATAL ANY)

message(STATUS "Installer: ${installer}")
message(STATUS "Zip: ${archive}")
