#!/usr/bin/env bash
# Cross-builds the codec libraries that Debian's JUCE reads and writes images
# and audio files through (libpng, libjpeg-turbo, libogg, libvorbis, FLAC) as
# static Windows x64 libraries, from Debian's own source packages.
#
#   scripts/build-windows-codecs.sh DIR
#
# Installs them into DIR/prefix (with pkg-config files ready for static
# linking) and does nothing when that prefix is complete already. The source
# packages come through apt-get with a private deb-src list, state and cache
# under DIR/apt, made from the machine's own package sources; the system's
# apt configuration is left untouched. zlib comes from libz-mingw-w64-dev.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mkdir -p "$1" && cd "$1" && pwd)"
prefix="$work/prefix"
jobs="${HALVERN_JOBS:-$(nproc)}"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
sources=(libogg libvorbis flac libpng1.6 libjpeg-turbo)

# The prefix is complete when its stamp matches this script and the toolchain.
stamp_value="$(cat "${BASH_SOURCE[0]}" "$toolchain" | sha256sum | cut -c1-16)"
if [ "$(cat "$prefix/.complete" 2>/dev/null)" = "$stamp_value" ]; then
    exit 0
fi
rm -rf "$prefix" "$work/build"
mkdir -p "$prefix" "$work/build" "$work/src"

# -- Source packages ---------------------------------------------------------
apt_dir="$work/apt"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial"
apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/none.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State=$apt_dir/state"
    -o "Dir::Cache=$apt_dir/cache"
    -o "APT::Sandbox::User=root"
    -q)

# The deb-src twins of the machine's enabled package sources, each archive
# and suite once.
write_source_list() {
    : > "$apt_dir/none.list"
    rm -f "$apt_dir/sources.list.d/"*
    python3 "$root/scripts/build-windows-codec-sources.py" /etc/apt "$apt_dir/sources.list.d/deb-src.sources"
}

source_dir() {
    find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n1
}

# Newest version first; a version whose files the archive no longer serves
# (a superseded security update, say) gives way to the next one.
fetch_source() {
    local package="$1" version
    for version in $(apt-cache "${apt_options[@]}" showsrc "$package" | sed -n 's/^Version: //p' | sort -uVr); do
        if (cd "$work/src" && apt-get "${apt_options[@]}" source --download-only "$package=$version"); then
            (cd "$work/src" && dpkg-source --no-check -x "${package}_${version#*:}.dsc")
            return 0
        fi
    done
    echo "build-windows-codecs: cannot fetch the source package $package" >&2
    return 1
}

updated=false
for package in "${sources[@]}"; do
    if [ -z "$(source_dir "$package")" ]; then
        if ! $updated; then
            write_source_list
            apt-get "${apt_options[@]}" update
            updated=true
        fi
        fetch_source "$package"
    fi
done

# -- Builds ------------------------------------------------------------------
# Through ccache when there is one, so a fresh build folder recompiles fast.
launcher=()
if command -v ccache > /dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# The hardening of the programs they are linked into (cmake/Hardening.cmake).
hardening="-fstack-protector-strong -D_FORTIFY_SOURCE=2"

configure_build_install() {
    local name="$1"
    shift
    local src
    src="$(source_dir "$name")"
    echo "== $name ($(basename "$src"))"
    cmake -S "$src" -B "$work/build/$name" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DHALVERN_WINDOWS_DEPS="$prefix" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" \
        -DBUILD_SHARED_LIBS=OFF \
        -DBUILD_TESTING=OFF \
        -DCMAKE_C_FLAGS="$hardening" -DCMAKE_CXX_FLAGS="$hardening" \
        "${launcher[@]}" \
        "$@" > "$work/build/$name.log"
    cmake --build "$work/build/$name" --parallel "$jobs" >> "$work/build/$name.log"
    cmake --install "$work/build/$name" >> "$work/build/$name.log"
}

zlib=/usr/x86_64-w64-mingw32/lib/libz.a

configure_build_install libogg -DINSTALL_DOCS=OFF
configure_build_install libvorbis
configure_build_install flac -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
    -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_OGG=ON -DWITH_STACK_PROTECTOR=OFF
configure_build_install libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY="$zlib" -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include
# No SIMD: it needs nasm, and images are only the editor's artwork here.
configure_build_install libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DWITH_SIMD=OFF

# JUCE reads JPEGs with JPEG_INTERNALS defined, which includes jpegint.h, and
# declares the library's `boolean` inside its own namespace: the Windows
# jconfig.h skips that typedef once windows.h is read, so it is made
# unconditional (it is the same unsigned char as the one windows.h declares).
cp "$(source_dir libjpeg-turbo)/jpegint.h" "$prefix/include/"
sed -i -E 's/^#ifndef __RPCNDR_H__.*$/#if 1 \/* boolean always declared *\//' "$prefix/include/jconfig.h"
grep -q "typedef unsigned char boolean" "$prefix/include/jconfig.h"

# Static linking: each library's private dependencies become part of its
# link line (zlib is MinGW's, linked by name), and FLAC's headers must not ask
# for a DLL.
for pc in "$prefix"/lib/pkgconfig/*.pc; do
    private="$(sed -n 's/^Libs.private:[[:space:]]*//p' "$pc")"
    sed -i -e '/^Libs.private:/d' -e "s|^Libs:\(.*\)$|Libs:\1 $private|" \
        -e 's/^Requires.private:/Requires:/' -e '/^Requires:/s/\bzlib\b//' "$pc"
done
sed -i 's|^Cflags:\(.*\)$|Cflags:\1 -DFLAC__NO_DLL|' "$prefix/lib/pkgconfig/flac.pc"

echo "$stamp_value" > "$prefix/.complete"
echo "Codec libraries for Windows in $prefix"
