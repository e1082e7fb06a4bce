#!/usr/bin/env bash
# The Debian package on a fresh Debian 12 root (debootstrap, minbase; only the
# package archive is reached), as a user installs it:
#   - apt-get install ./halvern_<version>_amd64.deb pulls its dependencies;
#   - halvern-render/halvern-inspect --version and dpkg agree on the version;
#   - halvern-inspect finds the system-wide bundle in /usr/lib/vst3 by itself;
#   - halvern-render through it writes the same bytes as the build tree's;
#   - lilv lists the LV2 plug-in and every factory preset from /usr/lib/lv2
#     (the library through which Ardour and most Linux hosts find LV2);
#   - Ardour 7's VST3 scanner reads the bundle in /usr/lib/vst3 into its cache,
#     and Ardour itself (ardour7-lua) lists the VST3 plug-in from there and
#     the LV2 plug-in, and each one's preset menu offers and loads every
#     factory preset (HALVERN_CHECK_ARDOUR=0 leaves Ardour out: it is a large
#     install);
#   - apt-get remove (and autoremove) leaves no file behind;
#   - an older version (the same package relabelled 0.9, with a file 1.0 no
#     longer has) upgrades cleanly to this one;
#   - the tarball's install.sh --system puts the files under /usr/local, where
#     the installed halvern-inspect finds its bundle, and --uninstall leaves
#     nothing there.
#
#   packaging/fresh-root-check.sh DIST_DIR     (run by scripts/release.sh --check)
#
# Needs root (chroot, mounts) and build-release/linux from scripts/release.sh
# for the reference render (HALVERN_CHECK_BUILD: another Linux Release build).
# HALVERN_MIRROR sets the archive.
set -euo pipefail

dist="$(cd "$1" && pwd)"
root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="${HALVERN_RELEASE_DIR:-$root_dir/build-release}"
build="${HALVERN_CHECK_BUILD:-$work/linux}"
mirror="${HALVERN_MIRROR:-http://deb.debian.org/debian}"
deb="$(ls "$dist"/halvern_*_amd64.deb 2>/dev/null | head -n 1)"
if [ -z "$deb" ] || [ ! -x "$build/halvern-render_artefacts/Release/halvern-render" ]; then
    echo "fresh-root-check: run scripts/release.sh first (needs dist/halvern_*_amd64.deb and $build)" >&2
    exit 1
fi
version="$(dpkg-deb -f "$deb" Version)"

"$root_dir/scripts/install-deps.sh" debootstrap
chroot_dir="$work/fresh-root"
umount_all() {
    for m in dev/pts dev proc sys; do
        mountpoint -q "$chroot_dir/$m" && umount -l "$chroot_dir/$m"
    done
    return 0
}
trap umount_all EXIT
umount_all
rm -rf "$chroot_dir"
mkdir -p "$chroot_dir" "$work/debootstrap-cache"

started=$SECONDS
echo "== debootstrap bookworm (minbase) from $mirror"
debootstrap --variant=minbase --cache-dir="$work/debootstrap-cache" bookworm "$chroot_dir" "$mirror" > "$work/debootstrap.log" 2>&1 || {
    tail -n 20 "$work/debootstrap.log" >&2
    exit 1
}
echo "fresh root ready after $((SECONDS - started)) s"
cat > "$chroot_dir/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
EOF
cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf"
mount -t proc proc "$chroot_dir/proc"
mount -t sysfs sys "$chroot_dir/sys"
mount --bind /dev "$chroot_dir/dev"
mount --bind /dev/pts "$chroot_dir/dev/pts"

in_root() {
    chroot "$chroot_dir" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"
}
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

in_root apt-get update -q > /dev/null
# The tools of the checks, before the file list that remove must restore.
tools=(lilv-utils)
[ "${HALVERN_CHECK_ARDOUR:-1}" = 0 ] || tools+=(ardour)
in_root apt-get install -y -q --no-install-recommends "${tools[@]}" > "$work/apt-tools.log" 2>&1 || {
    tail -n 20 "$work/apt-tools.log" >&2
    exit 1
}

snapshot() {
    in_root find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp -o -path /var/cache \
        -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /var/log -o -path /root \) -prune -o -print |
        LC_ALL=C sort
}
snapshot > "$work/files-before"

mkdir -p "$chroot_dir/tmp/check"
cp "$deb" "$chroot_dir/tmp/check/"
echo "== apt-get install ./$(basename "$deb")"
install_started=$SECONDS
in_root apt-get install -y -q --no-install-recommends "/tmp/check/$(basename "$deb")" > "$work/apt-install.log" 2>&1 || {
    tail -n 20 "$work/apt-install.log" >&2
    exit 1
}
echo "installed with its dependencies in $((SECONDS - install_started)) s:" \
    "$(grep -c '^Setting up ' "$work/apt-install.log") packages set up"

echo "== versions"
for program in halvern-render halvern-inspect; do
    got="$(in_root "/usr/bin/$program" --version)"
    [ "$got" = "$program $version" ] || fail "$program --version says \"$got\", the package is $version"
done
got="$(in_root dpkg-query -W -f='${Version}' halvern)"
[ "$got" = "$version" ] || fail "dpkg has halvern $got, the file is $version"

echo "== halvern-inspect finds the system-wide bundle"
inspect="$(in_root /usr/bin/halvern-inspect 2>&1)" || fail "halvern-inspect failed: $inspect"
first="$(head -n 1 <<< "$inspect")"
[ "$first" = "Bundle: /usr/lib/vst3/Halvern.vst3" ] || fail "halvern-inspect used \"$first\", not /usr/lib/vst3/Halvern.vst3"
grep -q '^Parameters: ' <<< "$inspect" || fail "halvern-inspect listed no parameters: $inspect"

echo "== halvern-render through the installed bundle equals the build tree's"
python3 - "$chroot_dir/tmp/check/bass.wav" <<'EOF'
import math, struct, sys, wave
rate = 48000
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(2); w.setsampwidth(3); w.setframerate(rate)
    frames = bytearray()
    for n in range(rate * 2):
        t = n / rate
        # (levels at which the settings below clip nothing: a clipped
        # sample would hide a difference from the byte comparison)
        left = 0.2 * math.sin(2 * math.pi * 55 * t) * min(1.0, t * 20)
        right = 0.16 * math.sin(2 * math.pi * 82.5 * t + 0.3)
        for v in (left, right):
            frames += struct.pack("<i", int(round(v * 8388607)))[:3]
    w.writeframes(bytes(frames))
EOF
settings=(--set Mix=45 --set Drive=65 --set Frequency=90 --set Style=24db --quiet)
"$build/halvern-render_artefacts/Release/halvern-render" "$chroot_dir/tmp/check/bass.wav" "$work/reference.wav" \
    --set Mix=45 --set Drive=65 --set Frequency=90 --set Style=24db --force > "$work/reference.log" 2>&1
if grep -q "clipped" "$work/reference.log"; then
    fail "the reference render clips, which weakens its byte comparison: $(grep clipped "$work/reference.log")"
fi
in_root /usr/bin/halvern-render /tmp/check/bass.wav /tmp/check/installed.wav "${settings[@]}"
cmp "$work/reference.wav" "$chroot_dir/tmp/check/installed.wav" ||
    fail "the installed render differs from the build tree's ($work/reference.wav)"

echo "== lilv lists the LV2 plug-in and its presets"
expected="$(dpkg-deb -c "$deb" | sed -n 's|.*/usr/share/vst3/presets/Tarn Audio/Halvern/\(.*\)\.vstpreset$|\1|p' | LC_ALL=C sort)"
in_root lv2ls | grep -qx 'urn:tarn-audio:halvern' || fail "lv2ls does not list urn:tarn-audio:halvern"
lv2_info="$(in_root lv2info urn:tarn-audio:halvern)"
bundle="$(sed -n 's|^[[:space:]]*Bundle:[[:space:]]*||p' <<< "$lv2_info" | sort -u)"
[ "$bundle" = "file:///usr/lib/lv2/Halvern.lv2/" ] || fail "lv2info found the bundle at \"$bundle\", not /usr/lib/lv2/Halvern.lv2/"
listed="$(awk '/^[[:space:]]*Presets:/ {on = 1; next} on && !NF {exit} on {sub(/^[[:space:]]+/, ""); print}' \
    <<< "$lv2_info" | LC_ALL=C sort)"
[ -n "$expected" ] && [ "$listed" = "$expected" ] ||
    fail "lv2info lists the presets [$(echo $listed)], the package's factory presets are [$(echo $expected)]"

if [ "${HALVERN_CHECK_ARDOUR:-1}" != 0 ]; then
    echo "== Ardour's VST3 scanner reads the system-wide bundle"
    in_root /usr/bin/env XDG_CACHE_HOME=/tmp/check/cache LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f /usr/lib/vst3/Halvern.vst3 \
        > "$work/ardour-scan.log" 2>&1 || fail "ardour-vst3-scanner failed on /usr/lib/vst3/Halvern.vst3 (see $work/ardour-scan.log)"
    scanned="$(find "$chroot_dir/tmp/check/cache/ardour7/vst" -name '*.v3i' 2>/dev/null | head -n 1)"
    if [ -z "$scanned" ]; then
        fail "Ardour's VST3 scanner wrote no cache entry for the bundle (see $work/ardour-scan.log)"
    else
        grep -q 'Tarn Audio' "$scanned" || fail "Ardour's scan cache $scanned does not name the vendor"
        grep -q 'Halvern' "$scanned" || fail "Ardour's scan cache $scanned does not name Halvern"
    fi

    # Ardour finds LV2 plug-ins and their presets through lilv in its own
    # process, VST3 ones from its scanner's cache, and the VST3 presets in
    # /usr/share/vst3/presets: the plug-in list's and the preset menu's view.
    # (Ardour 7.3's plug-in list, before a plug-in is added, shows VST3
    # presets from ~/.vst3/presets only; the added plug-in's menu has them.)
    echo "== Ardour lists both plug-ins and offers and loads their factory presets"
    cp "$root_dir/packaging/fresh-root-ardour.lua" "$chroot_dir/tmp/check/"
    rm -rf "$chroot_dir/tmp/check/ardour-session"
    in_root /usr/bin/env XDG_CACHE_HOME=/tmp/check/cache XDG_CONFIG_HOME=/tmp/check/config DISPLAY= \
        HALVERN_SESSION_DIR=/tmp/check/ardour-session HALVERN_PRESETS="$expected" \
        timeout 180 /usr/bin/ardour7-lua /tmp/check/fresh-root-ardour.lua > "$work/ardour-list.log" 2>&1 ||
        fail "ardour7-lua failed to list the plug-ins and presets (see $work/ardour-list.log)"
    vst3_path="$(sed -n 's/^plugin[[:space:]]VST3[[:space:]]//p' "$work/ardour-list.log")"
    [ "$vst3_path" = /usr/lib/vst3/Halvern.vst3/Contents/x86_64-linux/Halvern.so ] ||
        fail "Ardour lists the VST3 plug-in at \"$vst3_path\", not in /usr/lib/vst3 (see $work/ardour-list.log)"
    grep -qE '^plugin[[:space:]]LV2([[:space:]]|$)' "$work/ardour-list.log" ||
        fail "Ardour does not list the LV2 plug-in (see $work/ardour-list.log)"
    for kind in LV2 VST3; do
        listed="$(sed -n "s/^preset[[:space:]]$kind[[:space:]]//p" "$work/ardour-list.log" | LC_ALL=C sort)"
        [ "$listed" = "$expected" ] ||
            fail "Ardour's $kind preset menu offers and loads [$(echo $listed)], the package's factory presets are [$(echo $expected)] (see $work/ardour-list.log)"
    done
    rm -rf "$chroot_dir/tmp/check/ardour-session"
fi

echo "== apt-get remove leaves nothing"
in_root apt-get remove -y -q halvern > /dev/null
in_root apt-get autoremove -y -q > /dev/null
snapshot > "$work/files-after"
if ! diff -u "$work/files-before" "$work/files-after" > "$work/files-left.diff"; then
    fail "files differ after remove (see $work/files-left.diff):"
    head -n 20 "$work/files-left.diff" >&2
fi

echo "== upgrade from an older version"
old="$work/old-package"
rm -rf "$old"
dpkg-deb -R "$deb" "$old"
sed -i 's/^Version: .*/Version: 0.9/' "$old/DEBIAN/control"
presets_dir="$old/usr/share/vst3/presets/Tarn Audio/Halvern"
cp "$(ls "$presets_dir"/*.vstpreset | head -n 1)" "$presets_dir/Retired.vstpreset"
(cd "$old" && find usr -type f | LC_ALL=C sort | xargs -d '\n' md5sum) > "$old/DEBIAN/md5sums"
dpkg-deb --root-owner-group --build "$old" "$chroot_dir/tmp/check/halvern_0.9_amd64.deb" > /dev/null
in_root apt-get install -y -q --no-install-recommends /tmp/check/halvern_0.9_amd64.deb > /dev/null
[ -e "$chroot_dir/usr/share/vst3/presets/Tarn Audio/Halvern/Retired.vstpreset" ] || fail "the 0.9 package did not install"
in_root apt-get install -y -q --no-install-recommends "/tmp/check/$(basename "$deb")" > "$work/apt-upgrade.log" 2>&1 ||
    fail "upgrading 0.9 to $version failed (see $work/apt-upgrade.log)"
grep -q "Unpacking halvern ($version) over (0.9)" "$work/apt-upgrade.log" || fail "apt did not upgrade over 0.9"
got="$(in_root dpkg-query -W -f='${Version}' halvern)"
[ "$got" = "$version" ] || fail "after the upgrade dpkg has halvern $got"
[ ! -e "$chroot_dir/usr/share/vst3/presets/Tarn Audio/Halvern/Retired.vstpreset" ] || fail "the upgrade left 0.9's Retired.vstpreset"
in_root /usr/bin/halvern-render /tmp/check/bass.wav /tmp/check/upgraded.wav "${settings[@]}"
cmp "$work/reference.wav" "$chroot_dir/tmp/check/upgraded.wav" || fail "the upgraded package renders differently"
in_root apt-get remove -y -q halvern > /dev/null

echo "== the tarball: install.sh --system and --uninstall"
tarball="$(ls "$dist"/Halvern-*-linux-x86_64.tar.gz 2>/dev/null | head -n 1)"
if [ -z "$tarball" ]; then
    fail "no tarball in $dist"
else
    in_root find /usr/local | LC_ALL=C sort > "$work/local-before"
    mkdir -p "$chroot_dir/tmp/check/tarball"
    tar -xzf "$tarball" -C "$chroot_dir/tmp/check/tarball"
    script="$(cd "$chroot_dir" && ls tmp/check/tarball/*/install.sh)"
    in_root "/$script" --system > /dev/null || fail "install.sh --system failed"
    first="$(in_root /usr/local/bin/halvern-inspect 2>&1 | head -n 1)"
    [ "$first" = "Bundle: /usr/local/lib/vst3/Halvern.vst3" ] || fail "/usr/local/bin/halvern-inspect used \"$first\""
    in_root /usr/local/bin/halvern-render /tmp/check/bass.wav /tmp/check/tarball.wav "${settings[@]}"
    cmp "$work/reference.wav" "$chroot_dir/tmp/check/tarball.wav" || fail "the tarball's render differs from the build tree's"
    in_root "/$script" --uninstall --system > /dev/null || fail "install.sh --uninstall --system failed"
    in_root find /usr/local | LC_ALL=C sort > "$work/local-after"
    diff -u "$work/local-before" "$work/local-after" >&2 || fail "install.sh --uninstall --system left files or folders in /usr/local"
fi

echo
if [ "$failures" != 0 ]; then
    echo "fresh-root-check: $failures checks failed" >&2
    exit 1
fi
echo "fresh-root-check: halvern $version installs, works, upgrades and removes cleanly on a fresh Debian 12 root ($((SECONDS - started)) s in all)"
