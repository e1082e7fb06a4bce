#!/usr/bin/env bash
# Takes the CLAP 1.1.6 headers (MIT) from Debian's qtractor source package,
# which carries them in src/clap/include/clap/, for the CLAP plug-in's build.
#
#   scripts/fetch-clap-headers.sh DIR
#
# Leaves them in DIR/include/clap/ and does nothing when they are there
# already (a stamp of this script). The source package comes through apt-get
# with a private deb-src list, state and cache under DIR/apt, made from the
# machine's own package sources as build-windows-codecs.sh does; the system's
# apt configuration is left untouched. Nothing of it enters the repository.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mkdir -p "$1" && cd "$1" && pwd)"
include="$work/include"
package=qtractor
wanted_version="1.1.6"

stamp_value="$(sha256sum < "${BASH_SOURCE[0]}" | cut -c1-16)"
if [ "$(cat "$include/.complete" 2>/dev/null)" = "$stamp_value" ]; then
    exit 0
fi
rm -rf "$include" "$work/src"
mkdir -p "$work/src"

apt_dir="$work/apt"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial"
apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/none.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State=$apt_dir/state"
    -o "Dir::Cache=$apt_dir/cache"
    -o "APT::Sandbox::User=root"
    -q)
: > "$apt_dir/none.list"
rm -f "$apt_dir/sources.list.d/"*
python3 "$root/scripts/build-windows-codec-sources.py" /etc/apt "$apt_dir/sources.list.d/deb-src.sources"
apt-get "${apt_options[@]}" update > "$work/apt.log"

# Newest version first; one whose files the archive no longer serves gives
# way to the next.
fetched=""
for version in $(apt-cache "${apt_options[@]}" showsrc "$package" | sed -n 's/^Version: //p' | sort -uVr); do
    if (cd "$work/src" && apt-get "${apt_options[@]}" source --download-only "$package=$version" >> "$work/apt.log"); then
        (cd "$work/src" && dpkg-source --no-check -x "${package}_${version#*:}.dsc" "$package" >> "$work/apt.log")
        fetched="$version"
        break
    fi
done
if [ -z "$fetched" ]; then
    echo "fetch-clap-headers: cannot fetch the source package $package (see $work/apt.log)" >&2
    exit 1
fi

headers="$work/src/$package/src/clap/include/clap"
version_header="$headers/version.h"
if [ ! -f "$version_header" ]; then
    echo "fetch-clap-headers: $package $fetched has no CLAP headers in src/clap/include/clap" >&2
    exit 1
fi
found_version="$(sed -n 's/^#define CLAP_VERSION_\(MAJOR\|MINOR\|REVISION\)[^0-9]*\([0-9]*\).*/\2/p' \
    "$version_header" | paste -sd.)"
if [ "$found_version" != "$wanted_version" ]; then
    echo "fetch-clap-headers: $package $fetched carries CLAP $found_version, the build is written for $wanted_version" >&2
    exit 1
fi

mkdir -p "$include"
cp -r "$headers" "$include/clap"
cp "$work/src/$package/src/clap/LICENSE" "$include/clap/LICENSE" 2>/dev/null || true
rm -rf "$work/src"
echo "$stamp_value" > "$include/.complete"
echo "CLAP $wanted_version headers from $package $fetched in $include/clap"
