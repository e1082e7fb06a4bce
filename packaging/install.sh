#!/bin/sh
# Installs Halvern from this folder, for systems without Debian packages:
#
#   ./install.sh                    for this user: ~/.vst3, ~/.lv2, ~/.clap, ~/.local
#   sudo ./install.sh --system      for every user: /usr/local
#   ./install.sh --prefix DIR       for every user, under DIR (DIR/bin, DIR/lib/vst3, ...)
#   ./install.sh --uninstall [--system | --prefix DIR]   removes what the install put there
#
# VST3 hosts look for plug-ins in ~/.vst3 and /usr/local/lib/vst3, LV2 hosts
# in ~/.lv2 and /usr/local/lib/lv2, CLAP hosts in ~/.clap and /usr/local/lib/clap,
# and VST3 hosts for factory presets in
# ~/.vst3/presets and /usr/local/share/vst3/presets. The programs find the
# installed plug-in by themselves.
#
# Nothing changes when a library the programs need is missing (the install
# names it), or when a file at one of Halvern's names was not put there by
# this script (your own: the install names it and leaves it alone). An
# upgrade removes what the new version no longer has; --uninstall removes
# only what the install put there (listed in SHARE/halvern/installed-files).
set -eu
umask 022

here="$(cd "$(dirname "$0")" && pwd)"
prefix=""
uninstall=0
while [ "$#" -gt 0 ]; do
    case "$1" in
        --system) prefix=/usr/local ;;
        --prefix)
            [ "$#" -ge 2 ] || { echo "install.sh: --prefix needs a folder (see --help)" >&2; exit 2; }
            prefix="$2"
            shift
            ;;
        --prefix=*) prefix="${1#--prefix=}" ;;
        --uninstall) uninstall=1 ;;
        -h|--help) sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "install.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
    esac
    shift
done

if [ -n "$prefix" ]; then
    case "$prefix" in /*) ;; *) prefix="$(pwd)/$prefix" ;; esac
    bin="$prefix/bin" vst3="$prefix/lib/vst3" lv2="$prefix/lib/lv2" clap="$prefix/lib/clap" share="$prefix/share"
    presets="$prefix/share/vst3/presets"
else
    bin="$HOME/.local/bin" vst3="$HOME/.vst3" lv2="$HOME/.lv2" clap="$HOME/.clap" share="$HOME/.local/share"
    presets="$HOME/.vst3/presets"
fi

state="$share/halvern"
manifest="$state/installed-files"
created_list="$state/created-folders"
tab="$(printf '\t')"

# What is installed where: one line per file or bundle, its place in this
# folder and its installed path, separated by a tab.
items() {
    printf '%s\t%s\n' "lib/vst3/Halvern.vst3" "$vst3/Halvern.vst3"
    printf '%s\t%s\n' "lib/lv2/Halvern.lv2" "$lv2/Halvern.lv2"
    printf '%s\t%s\n' "lib/clap/Halvern.clap" "$clap/Halvern.clap"
    for program in halvern halvern-render halvern-inspect; do
        printf '%s\t%s\n' "bin/$program" "$bin/$program"
    done
    printf '%s\t%s\n' "share/applications/halvern.desktop" "$share/applications/halvern.desktop"
    printf '%s\t%s\n' "share/icons/hicolor/scalable/apps/halvern.svg" "$share/icons/hicolor/scalable/apps/halvern.svg"
    printf '%s\t%s\n' "share/metainfo/audio.tarn.halvern.metainfo.xml" "$share/metainfo/audio.tarn.halvern.metainfo.xml"
    for page in "$here/share/man/man1/"*.1.gz; do
        printf '%s\t%s\n' "share/man/man1/${page##*/}" "$share/man/man1/${page##*/}"
    done
    for preset in "$here/share/vst3/presets/Tarn Audio/Halvern/"*.vstpreset; do
        printf '%s\t%s\n' "share/vst3/presets/Tarn Audio/Halvern/${preset##*/}" \
            "$presets/Tarn Audio/Halvern/${preset##*/}"
    done
}

work="$(mktemp -d "${TMPDIR:-/tmp}/halvern-install.XXXXXX")"
: > "$work/temporary"
: > "$work/created"
committed=0

# On any failure before the new files are in place: the copies made so far
# and the folders made for them go again, so a failed install leaves nothing.
finish() {
    status=$?
    if [ "$status" != 0 ] && [ "$committed" = 0 ]; then
        while IFS= read -r path; do rm -rf "$path"; done < "$work/temporary"
        sort -r "$work/created" | while IFS= read -r folder; do rmdir "$folder" 2>/dev/null || true; done
        echo "install.sh: nothing was installed" >&2
    fi
    rm -rf "$work"
    exit "$status"
}
trap finish EXIT
trap 'exit 130' INT TERM HUP

# Removes the folders an install made, deepest first, when nothing else is in them.
remove_created_folders() {
    [ -f "$created_list" ] || return 0
    sort -r -u "$created_list" > "$work/folders"
    rm -f "$created_list"
    while IFS= read -r folder; do
        [ -n "$folder" ] && rmdir "$folder" 2>/dev/null || true
    done < "$work/folders"
}

# Whether a path is one this script installs (a manifest's line is trusted
# only when it is).
is_our_place() {
    items | cut -f2 | grep -Fxq -- "$1" && return 0
    case "$1" in "$presets/Tarn Audio/Halvern/"*.vstpreset | "$share/man/man1/halvern"*.1.gz) return 0 ;; esac
    return 1
}

if [ "$uninstall" = 1 ]; then
    if [ -f "$manifest" ]; then
        while IFS= read -r path; do
            if [ -n "$path" ] && is_our_place "$path"; then rm -rf "$path"; fi
        done < "$manifest"
        rm -f "$manifest"
    elif [ -f "$created_list" ]; then
        # An install by an older script, which kept no list of its files.
        items | cut -f2 | while IFS= read -r path; do rm -rf "$path"; done
    else
        echo "install.sh: Halvern is not installed in $vst3, $lv2, $clap and $bin (no $manifest)"
        exit 0
    fi
    remove_created_folders
    echo "Removed Halvern from $vst3, $lv2, $clap and $bin"
    exit 0
fi

# --- Checks, before anything changes ---------------------------------------

# The libraries the programs and plug-ins need, as the dynamic loader finds them.
if command -v ldd > /dev/null 2>&1; then
    : > "$work/missing"
    for binary in "$here/bin/"* "$here/lib/vst3/Halvern.vst3/Contents/x86_64-linux/"*.so "$here/lib/lv2/Halvern.lv2/"*.so "$here/lib/clap/Halvern.clap"; do
        [ -f "$binary" ] || continue
        if ! LC_ALL=C ldd "$binary" > "$work/ldd" 2>&1; then
            echo "${binary#"$here/"} (ldd cannot read it: is this an x86-64 Linux with glibc?)" >> "$work/missing"
        fi
        # "libFLAC.so.12 => not found"; a library found but too old names the
        # version it lacks: "...: /lib/.../libstdc++.so.6: version `GLIBCXX_3.4.30' not found ..."
        sed -n -e 's/^[[:space:]]*\([^[:space:]]*\) => not found.*/\1/p' \
            -e "s/^[^:]*: \\([^:]*\\): version \`\\([^']*\\)' not found.*/\\2 (of \\1)/p" "$work/ldd" >> "$work/missing"
    done
    if [ -s "$work/missing" ]; then
        echo "install.sh: the programs need libraries this system does not have:" >&2
        sort -u "$work/missing" | sed 's/^/  /' >&2
        echo "Install them (on Debian and Ubuntu: libflac12 libvorbisenc2 libpng16-16 libjpeg62-turbo" >&2
        echo "or libjpeg-turbo8, libfreetype6, libasound2, libstdc++6 from GCC 12 or later), then run install.sh again." >&2
        exit 1
    fi
else
    echo "install.sh: ldd is missing: the libraries the programs need are not checked" >&2
fi

# Every folder on the way must be a folder this user can write to.
items | cut -f2 | while IFS= read -r path; do
    folder="$(dirname "$path")"
    while [ ! -e "$folder" ] && [ ! -L "$folder" ]; do folder="$(dirname "$folder")"; done
    if [ ! -d "$folder" ]; then
        echo "install.sh: $folder is not a folder, so $path cannot be installed" >&2
        exit 1
    fi
    if [ ! -w "$folder" ]; then
        echo "install.sh: $folder is not writable (for every user: sudo ./install.sh --system)" >&2
        exit 1
    fi
done

# A file at one of Halvern's names that this script did not put there is the
# user's own: it is not replaced. (An install by an older script, which kept
# no list, put them all there itself.)
: > "$work/foreign"
items | while IFS="$tab" read -r from to; do
    [ -e "$to" ] || [ -L "$to" ] || continue
    if [ -f "$manifest" ]; then
        grep -Fxq -- "$to" "$manifest" && continue
    elif [ -f "$created_list" ]; then
        continue
    fi
    [ -f "$to" ] && [ ! -L "$to" ] && cmp -s "$here/$from" "$to" && continue
    echo "$to" >> "$work/foreign"
done
if [ -s "$work/foreign" ]; then
    echo "install.sh: these files were not installed by Halvern's install.sh and are left as they are:" >&2
    sed 's/^/  /' "$work/foreign" >&2
    echo "Move them away (they may be your own), then run install.sh again." >&2
    exit 1
fi

# --- Copies beside their places ---------------------------------------------

# Makes a folder and its missing parents, noting each one it made.
make_folder() {
    [ -d "$1" ] && return 0
    make_folder "$(dirname "$1")"
    mkdir "$1"
    echo "$1" >> "$work/created"
}

make_folder "$state"
items | while IFS="$tab" read -r from to; do
    make_folder "$(dirname "$to")"
    rm -rf "$to.halvern-new"
    echo "$to.halvern-new" >> "$work/temporary"
    cp -R "$here/$from" "$to.halvern-new"
    # Fixed modes, whatever the umask or the unpacked files' modes: every
    # user can read the plug-ins, presets and pages and run the programs.
    find "$to.halvern-new" -type d -exec chmod 0755 {} +
    find "$to.halvern-new" -type f -exec chmod 0644 {} +
    case "$from" in bin/*) chmod 0755 "$to.halvern-new" ;; esac
    find "$to.halvern-new" -type f -name '*.so' -exec chmod 0755 {} +
done

# --- Into place -------------------------------------------------------------

committed=1
items | while IFS="$tab" read -r from to; do
    rm -rf "$to"
    mv "$to.halvern-new" "$to"
done
# What the previous install had and this version no longer has (a dropped
# preset) goes.
items | cut -f2 > "$work/manifest"
if [ -f "$manifest" ]; then
    while IFS= read -r path; do
        if [ -n "$path" ] && ! grep -Fxq -- "$path" "$work/manifest" && is_our_place "$path"; then
            rm -rf "$path"
        fi
    done < "$manifest"
fi
cat "$work/created" >> "$created_list"
cp "$work/manifest" "$manifest.new"
mv "$manifest.new" "$manifest"

echo "Installed Halvern $(cat "$here/VERSION"): VST3 in $vst3, LV2 in $lv2, CLAP in $clap, programs in $bin"
case ":$PATH:" in
    *":$bin:"*) ;;
    *) echo "Add $bin to your PATH to start halvern, halvern-render and halvern-inspect by name." ;;
esac
