#!/bin/sh
# Installs Halvern from this folder, for systems without Debian packages:
#
#   ./install.sh              for this user: ~/.vst3, ~/.lv2, ~/.clap, ~/.local
#   sudo ./install.sh --system  for every user: /usr/local
#   ./install.sh --uninstall [--system]   removes what the install put there
#
# VST3 hosts look for plug-ins in ~/.vst3 and /usr/local/lib/vst3, LV2 hosts
# in ~/.lv2 and /usr/local/lib/lv2, CLAP hosts in ~/.clap and /usr/local/lib/clap,
# and VST3 hosts for factory presets in
# ~/.vst3/presets and /usr/local/share/vst3/presets. The programs find the
# installed plug-in by themselves.
set -eu

here="$(cd "$(dirname "$0")" && pwd)"
system=0
uninstall=0
for argument in "$@"; do
    case "$argument" in
        --system) system=1 ;;
        --uninstall) uninstall=1 ;;
        -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "install.sh: unknown argument $argument (see --help)" >&2; exit 2 ;;
    esac
done

if [ "$system" = 1 ]; then
    bin=/usr/local/bin vst3=/usr/local/lib/vst3 lv2=/usr/local/lib/lv2 clap=/usr/local/lib/clap share=/usr/local/share
    presets=/usr/local/share/vst3/presets
else
    bin="$HOME/.local/bin" vst3="$HOME/.vst3" lv2="$HOME/.lv2" clap="$HOME/.clap" share="$HOME/.local/share"
    presets="$HOME/.vst3/presets"
fi

created_list="$share/halvern/created-folders"

preset_names() {
    ls "$here/share/vst3/presets/Tarn Audio/Halvern"
}

remove_all() {
    rm -rf "$vst3/Halvern.vst3" "$lv2/Halvern.lv2" "$clap/Halvern.clap"
    rm -f "$bin/halvern" "$bin/halvern-render" "$bin/halvern-inspect" \
        "$share/applications/halvern.desktop" "$share/icons/hicolor/scalable/apps/halvern.svg" \
        "$share/man/man1/halvern.1.gz" "$share/man/man1/halvern-render.1.gz" "$share/man/man1/halvern-inspect.1.gz"
    # Only the factory presets: a user's own presets in that folder stay.
    preset_names | while IFS= read -r name; do rm -f "$presets/Tarn Audio/Halvern/$name"; done
    # The folders an install made, deepest first, when nothing else is in them.
    if [ -f "$created_list" ]; then
        folders="$(sort -r -u "$created_list")"
        rm -f "$created_list"
        printf '%s\n' "$folders" | while IFS= read -r folder; do
            [ -n "$folder" ] && rmdir "$folder" 2>/dev/null || true
        done
    fi
}

# Makes a folder and its missing parents, noting each one it made.
created=""
make_folder() {
    [ -d "$1" ] && return 0
    make_folder "$(dirname "$1")"
    mkdir "$1"
    created="$created
$1"
}

# Replaces an installed copy as a whole, so that a host never sees half of one.
install_copy() {
    from="$1" to="$2"
    make_folder "$(dirname "$to")"
    rm -rf "$to.new"
    cp -R "$from" "$to.new"
    rm -rf "$to"
    mv "$to.new" "$to"
}

if [ "$uninstall" = 1 ]; then
    remove_all
    echo "Removed Halvern from $vst3, $lv2, $clap and $bin"
    exit 0
fi

install_copy "$here/lib/vst3/Halvern.vst3" "$vst3/Halvern.vst3"
install_copy "$here/lib/lv2/Halvern.lv2" "$lv2/Halvern.lv2"
install_copy "$here/lib/clap/Halvern.clap" "$clap/Halvern.clap"
for program in halvern halvern-render halvern-inspect; do
    install_copy "$here/bin/$program" "$bin/$program"
done
make_folder "$share/halvern"
for folder in "$presets/Tarn Audio/Halvern" "$share/applications" "$share/icons/hicolor/scalable/apps" "$share/man/man1"; do
    make_folder "$folder"
done
preset_names | while IFS= read -r name; do
    cp "$here/share/vst3/presets/Tarn Audio/Halvern/$name" "$presets/Tarn Audio/Halvern/.$name.new"
    mv -f "$presets/Tarn Audio/Halvern/.$name.new" "$presets/Tarn Audio/Halvern/$name"
done
cp "$here/share/applications/halvern.desktop" "$share/applications/"
cp "$here/share/icons/hicolor/scalable/apps/halvern.svg" "$share/icons/hicolor/scalable/apps/"
cp "$here/share/man/man1/"*.1.gz "$share/man/man1/"

printf '%s\n' "$created" | sed '/^$/d' >> "$created_list"

echo "Installed Halvern $(cat "$here/VERSION"): VST3 in $vst3, LV2 in $lv2, CLAP in $clap, programs in $bin"
case ":$PATH:" in
    *":$bin:"*) ;;
    *) echo "Add $bin to your PATH to start halvern, halvern-render and halvern-inspect by name." ;;
esac
