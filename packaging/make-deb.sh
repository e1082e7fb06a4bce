#!/usr/bin/env bash
# Builds the Debian package from a Linux Release build with Debian's own tools
# (dpkg-shlibdeps for Depends, dpkg-deb for the archive):
#
#   packaging/make-deb.sh BUILD_DIR OUT_DIR
#
# writes OUT_DIR/halvern_<version>_amd64.deb and prints its path. The same
# build and commit give the same bytes (SOURCE_DATE_EPOCH: the commit's time).
set -euo pipefail

build="$(cd "$1" && pwd)"
out="$(mkdir -p "$2" && cd "$2" && pwd)"
source "$(dirname "${BASH_SOURCE[0]}")/stage.sh"

maintainer="Tarn Audio <packages@tarn-audio.com>"
version="$(halvern_version "$build")"
epoch="$(halvern_source_date_epoch)"
export SOURCE_DATE_EPOCH="$epoch"

work="$out/.deb-stage"
root="$work/halvern"
rm -rf "$work"
mkdir -p "$root/DEBIAN"
stage_prefix "$build" "$root/usr" "$maintainer"

# Depends from the binaries' own needs. JUCE opens the X11 libraries at run
# time (dlopen), so they are named here: without them the editor and the app
# cannot open a window.
mkdir -p "$work/debian"
printf 'Source: halvern\n\nPackage: halvern\nArchitecture: amd64\n' > "$work/debian/control"
shlibs="$(cd "$work" && dpkg-shlibdeps -O --warnings=1 \
    -e"$root/usr/bin/halvern" -e"$root/usr/bin/halvern-render" -e"$root/usr/bin/halvern-inspect" \
    -e"$root/usr/lib/vst3/Halvern.vst3/Contents/x86_64-linux/Halvern.so" \
    -e"$root/usr/lib/lv2/Halvern.lv2/libHalvern.so" | sed -n 's/^shlibs:Depends=//p')"
if [ -z "$shlibs" ]; then
    echo "make-deb: dpkg-shlibdeps found no dependencies" >&2
    exit 1
fi
depends="$shlibs"
for library in libx11-6 libxext6 libxcursor1 libxinerama1 libxrandr2 libxrender1; do
    grep -qE "(^|, )$library( |,|$)" <<< "$depends" || depends="$depends, $library"
done

installed_size="$(du -sk --apparent-size "$root/usr" | cut -f1)"
cat > "$root/DEBIAN/control" <<EOF
Package: halvern
Version: $version
Architecture: amd64
Maintainer: $maintainer
Installed-Size: $installed_size
Depends: $depends
Suggests: jackd
Section: sound
Priority: optional
${halvern_homepage:+Homepage: $halvern_homepage
}Description: bass enhancer: VST3 and LV2 plug-ins, standalone app
 Halvern makes bass read on small speakers. It takes the low band of a
 track, distorts it gently so that it grows harmonics one to a few octaves
 up, removes the original band from that copy and mixes only the new
 harmonics back in: laptop speakers, phones and earbuds that cannot play
 the fundamental still play the harmonics.
 .
 This package installs the VST3 plug-in into /usr/lib/vst3, the LV2 plug-in
 with its presets into /usr/lib/lv2, the factory VST3 presets, the
 standalone app (halvern) and the command-line programs halvern-render
 (renders audio files through the plug-in) and halvern-inspect.
EOF

# The package's checksums of its files, in file order.
(cd "$root" && find usr -type f | LC_ALL=C sort | xargs -d '\n' md5sum) > "$root/DEBIAN/md5sums"
# Fixed permissions whatever the umask (dpkg-deb refuses a control folder
# that is not 0755, and the package's top folder is stored as it is).
chmod 0755 "$root" "$root/DEBIAN"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
fix_times "$root"

deb="$out/halvern_${version}_amd64.deb"
rm -f "$deb"
dpkg-deb --root-owner-group -Zxz -z9 --build "$root" "$deb" > /dev/null
rm -rf "$work"
echo "$deb"
