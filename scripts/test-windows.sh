#!/usr/bin/env bash
# The Windows part of the test command: cross-builds the Windows release
# (scripts/build-windows.sh) and runs its tests under Wine, on an Xvfb display
# and in a temporary WINEPREFIX that is removed afterwards:
#   - the unit tests built for Windows, and the Windows host-layer tests;
#   - the installer run silently (twice), the installed files at their places;
#   - halvern-inspect.exe and halvern-render.exe on the installed bundle,
#     compared with the Linux build's programs byte for byte;
#   - the Windows editor under Wine compared with the Linux editor on screen;
#   - the uninstaller, which must leave nothing behind;
#   - nothing written outside the temporary prefix (no desktop-menu files).
# Needs the Linux Release build (HALVERN_BUILD_DIR, default build/), which
# scripts/test.sh makes first.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
linux_build="${HALVERN_BUILD_DIR:-$root/build}"
windows_build="${HALVERN_WINDOWS_BUILD_DIR:-$root/build-windows}"
jobs="${HALVERN_JOBS:-$(nproc)}"

if [ ! -x "$linux_build/halvern-render_artefacts/Release/halvern-render" ]; then
    echo "test-windows: no Linux Release build in $linux_build (scripts/test.sh makes it)" >&2
    exit 1
fi

# p7zip-full: the reproducibility test names a differing installer member through 7z.
# unzip: the check of the Windows files' resources reads the zip.
"$root/scripts/install-deps.sh" python3 xvfb xauth p7zip-full unzip
# Warnings in the project's own code are errors here too.
HALVERN_WINDOWS_BUILD_DIR="$windows_build" HALVERN_JOBS="$jobs" \
    "$root/scripts/build-windows.sh" -DHALVERN_LINUX_BUILD="$linux_build" -DHALVERN_WERROR=ON
cmake --build "$linux_build" --parallel "$jobs" --target halvern_wine_editor_tests

prefix="$(mktemp -d "${TMPDIR:-/tmp}/halvern-wine.XXXXXX")"
cleanup() {
    WINEPREFIX="$prefix" wineserver -k 2> /dev/null || true
    rm -rf "$prefix"
}
trap cleanup EXIT

# A fresh 64-bit prefix that asks for no Mono or Gecko download, and whose
# menu builder is off: it would write .desktop and .menu files for the
# installer's Start-menu entry into the user's real home.
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
started=$SECONDS
xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" bash -c '
    set -e
    wineboot -i > /dev/null 2>&1
    status=0
    ctest --test-dir "$1" --output-on-failure --parallel "$2" || status=$?
    # No Wine process outlives the display.
    timeout 60 wineserver -w || { echo "test-windows: Wine processes left running; ended" >&2; wineserver -k; status=1; }
    exit "$status"
' halvern-windows-tests "$windows_build" "$jobs"
echo "Windows tests took $((SECONDS - started)) s"
