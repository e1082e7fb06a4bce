#!/usr/bin/env bash
# Checks the Windows files in the release zip (and the installer itself) for
# what Explorer's Properties and hosts' plug-in managers read: a version
# resource with product "Halvern", company "Tarn Audio" and the version, and
# an application manifest in every program.
#
#   packaging/check-windows-resources.sh ZIP INSTALLER VERSION
set -euo pipefail

zip="$1" installer="$2" version="$3"
unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
unzip -q "$zip" -d "$unpacked"

# The resource types at the top of a PE file's resource tree (16 version, 24 manifest).
resource_types() {
    x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^[0-9a-f]*   Entry: ID: 0x0000\([0-9a-f][0-9a-f]\),.*/\1/p'
}

status=0
check() {
    local file="$1" wants_manifest="$2" name types texts
    name="$(basename "$file")"
    types="$(resource_types "$file")"
    texts="$(strings -a -n 3 -el "$file")"
    if ! grep -qx 10 <<< "$types"; then
        echo "check-windows-resources: $name has no version resource" >&2
        status=1
    else
        for text in Halvern "Tarn Audio" "$version"; do
            grep -qx -- "$text" <<< "$texts" || {
                echo "check-windows-resources: $name's version resource lacks \"$text\"" >&2
                status=1
            }
        done
    fi
    if [ "$wants_manifest" = 1 ]; then
        if ! grep -qx 18 <<< "$types"; then
            echo "check-windows-resources: $name has no application manifest" >&2
            status=1
        elif ! strings -a "$file" | grep -q '<longPathAware[^>]*>true</longPathAware>'; then
            echo "check-windows-resources: $name's manifest is not longPathAware" >&2
            status=1
        fi
    fi
}

folder="$(find "$unpacked" -mindepth 1 -maxdepth 1 -type d)"
for program in Halvern.exe halvern-render.exe halvern-inspect.exe; do
    check "$folder/$program" 1
done
check "$folder/Halvern.vst3/Contents/x86_64-win/Halvern.vst3" 0
check "$installer" 0

if [ "$status" = 0 ]; then
    echo "Windows files: version $version resources in every file, manifests in every program."
fi
exit "$status"
