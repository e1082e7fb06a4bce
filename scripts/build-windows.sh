#!/usr/bin/env bash
# Cross-builds Halvern for Windows x64 on Debian with MinGW-w64 and packages
# it: the VST3 bundle (Halvern.vst3/Contents/x86_64-win/Halvern.vst3), the
# standalone Halvern.exe, halvern-render.exe and halvern-inspect.exe, then the
# NSIS installer and a zip of the same files in build-windows/dist/.
#
#   scripts/build-windows.sh [extra CMake options]
#   e.g. scripts/build-windows.sh -DHALVERN_BUILD_TESTS=OFF   (release files only)
#
# Installs the packages it needs when missing; cross-builds the codec
# libraries once into build-windows/codecs/ (see build-windows-codecs.sh).
# HALVERN_WINDOWS_BUILD_DIR moves the build folder, HALVERN_JOBS sets the
# number of parallel jobs.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${HALVERN_WINDOWS_BUILD_DIR:-$root/build-windows}"
jobs="${HALVERN_JOBS:-$(nproc)}"

"$root/scripts/install-deps.sh" \
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
    mingw-w64-x86-64-dev libz-mingw-w64-dev \
    wine wine64 nsis zip dpkg-dev python3 googletest

started=$SECONDS
HALVERN_JOBS="$jobs" "$root/scripts/build-windows-codecs.sh" "$build/codecs"
echo "Codec libraries ready after $((SECONDS - started)) s"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DHALVERN_WINDOWS_DEPS="$build/codecs/prefix" \
    -DHALVERN_BUILD_BENCHMARKS=OFF \
    "$@"
cmake --build "$build" --parallel "$jobs"
cmake --build "$build" --target halvern-packages
echo "Windows build done after $((SECONDS - started)) s"

# Only Windows' own DLLs may be imported: the MinGW runtime is linked in.
dll="$build/Halvern_artefacts/Release/VST3/Halvern.vst3/Contents/x86_64-win/Halvern.vst3"
for binary in "$dll" "$build"/Halvern_artefacts/Release/Standalone/Halvern.exe \
    "$build"/halvern-render_artefacts/Release/halvern-render.exe \
    "$build"/halvern-inspect_artefacts/Release/halvern-inspect.exe; do
    imports="$(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^[[:space:]]*DLL Name: //p')"
    if grep -qiE '^(libstdc\+\+|libgcc|libwinpthread|zlib|libpng|libjpeg|libogg|libvorbis|libflac)' <<< "$imports"; then
        echo "build-windows: $binary needs MinGW or codec DLLs:" $imports >&2
        exit 1
    fi
done

ls -l "$build/dist"
