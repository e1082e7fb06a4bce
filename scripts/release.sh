#!/usr/bin/env bash
# Builds the release files from the current commit, from a clean copy of it
# (git archive; uncommitted changes are not released), into dist/:
#
#   halvern_<version>_amd64.deb               Debian 12 / Ubuntu package
#   Halvern-<version>-linux-x86_64.tar.gz     other Linux systems (install.sh inside)
#   Halvern-<version>-windows-x64-setup.exe   Windows installer
#   Halvern-<version>-windows-x64.zip         the same files, for installing by hand
#   SHA256SUMS
#
#   scripts/release.sh            build everything (Linux and Windows)
#   scripts/release.sh --linux    only the Linux files (no Windows build)
#   scripts/release.sh --check    install dist/'s .deb into a fresh Debian 12 root
#                                 (debootstrap) and test it there (packaging/fresh-root-check.sh)
#
# The version is CMake's (CMakeLists.txt). All four files are the same bytes
# on every run from the same commit: file times are the commit's
# (SOURCE_DATE_EPOCH, also in the stripped Windows programs' headers),
# permissions fixed, archives sorted with fixed owners (the zip's times in
# UTC), and no path of the build machine is compiled in (checked below). Work folders are in
# build-release/ (HALVERN_RELEASE_DIR), the results in dist/ (HALVERN_DIST);
# HALVERN_JOBS sets the parallel jobs (default: all cores), HALVERN_RELEASE_COMMIT
# releases another commit than HEAD (to compare two runs of one commit, say).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="${HALVERN_RELEASE_DIR:-$root/build-release}"
dist="${HALVERN_DIST:-$root/dist}"
jobs="${HALVERN_JOBS:-$(nproc)}"

windows=1
case "${1:-}" in
    --check) exec "$root/packaging/fresh-root-check.sh" "$dist" ;;
    --linux) windows=0 ;;
    "") ;;
    *) echo "release.sh: unknown argument $1 (see the comment at the top)" >&2; exit 2 ;;
esac

"$root/scripts/install-deps.sh" dpkg-dev help2man lintian devscripts unzip
started=$SECONDS

commit="$(git -C "$root" rev-parse "${HALVERN_RELEASE_COMMIT:-HEAD}")"
SOURCE_DATE_EPOCH="$(git -C "$root" log -1 --format=%ct "$commit")"
export SOURCE_DATE_EPOCH
if [ -z "${HALVERN_RELEASE_COMMIT:-}" ] && [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
    echo "release.sh: uncommitted changes are left out: releasing commit $commit" >&2
fi

# A clean copy of the commit, and new build folders (the Windows codec
# libraries, built from Debian's sources, are kept between runs).
src="$work/src"
rm -rf "$src" "$work/linux"
if [ -d "$work/windows" ]; then
    find "$work/windows" -mindepth 1 -maxdepth 1 ! -name codecs -exec rm -rf {} +
fi
mkdir -p "$src" "$dist"
git -C "$root" archive --format=tar "$commit" | tar -x -C "$src"

echo "== Linux Release build"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$root")}"
cmake -S "$src" -B "$work/linux" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DHALVERN_BUILD_TESTS=OFF -DHALVERN_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$work/linux" --parallel "$jobs" --target Halvern_VST3 Halvern_LV2 Halvern_Standalone \
    halvern-render halvern-inspect halvern_factory_preset_files
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$work/linux/CMakeCache.txt")"

rm -f "$dist/"halvern_*_amd64.deb "$dist/"Halvern-*-linux-x86_64.tar.gz "$dist/"Halvern-*-windows-x64* "$dist/SHA256SUMS"
deb="$("$src/packaging/make-deb.sh" "$work/linux" "$dist")"
tarball="$("$src/packaging/make-tarball.sh" "$work/linux" "$dist")"

# No path of this machine in what ships.
"$src/packaging/check-no-build-paths.sh" "$deb" "$work" "$root"

echo "== lintian $(basename "$deb")"
lintian_output="$(lintian --allow-root "$deb" 2>&1 || true)"
if [ -n "$lintian_output" ]; then
    echo "$lintian_output"
    echo "release.sh: lintian is not clean" >&2
    exit 1
fi
echo "lintian: no errors, no warnings"

if [ "$windows" = 1 ]; then
    echo "== Windows build (MinGW-w64)"
    mkdir -p "$work/windows"
    HALVERN_WINDOWS_BUILD_DIR="$work/windows" HALVERN_JOBS="$jobs" "$src/scripts/build-windows.sh" \
        -DHALVERN_BUILD_TESTS=OFF -DHALVERN_DIST_DIR="$work/windows/dist" > "$work/windows.log" 2>&1 || {
        tail -n 40 "$work/windows.log" >&2
        echo "release.sh: the Windows build failed (log: $work/windows.log)" >&2
        exit 1
    }
    cp "$work/windows/dist/Halvern-$version-windows-x64-setup.exe" "$work/windows/dist/Halvern-$version-windows-x64.zip" "$dist/"
    "$src/packaging/check-windows-resources.sh" "$dist/Halvern-$version-windows-x64.zip" \
        "$dist/Halvern-$version-windows-x64-setup.exe" "$version"
fi

(cd "$dist" && sha256sum -- halvern_*_amd64.deb Halvern-* > SHA256SUMS)
echo
echo "Release $version from commit $commit after $((SECONDS - started)) s on $jobs jobs ($(nproc) cores):"
(cd "$dist" && ls -l -- halvern_*_amd64.deb Halvern-* SHA256SUMS)
