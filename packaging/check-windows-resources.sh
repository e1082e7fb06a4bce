#!/usr/bin/env bash
# Checks every Windows file in the release zip (and the installer itself) for
# what Explorer's Properties and hosts' plug-in managers read: a version
# resource with product "Halvern", company "Tarn Audio", the version in its
# fixed part (file and product version, Windows NT as its OS, application or
# DLL as its type) and its texts (internal and original name, copyright), an
# application manifest in every program, the app's icon in the app and the
# installer, and the PE flags of a hardened
# build (ASLR with high entropy, no execution from data pages).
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

# The version resource's fixed part and texts, and the PE flags, of one file.
check_version_and_flags() {
    python3 - "$1" "$2" "$3" <<'PYTHON'
import re, struct, subprocess, sys
path, version, kind = sys.argv[1:]
name = path.rsplit("/", 1)[-1]
data = open(path, "rb").read()
problems = []
# VS_VERSION_INFO's key in UTF-16, then (aligned) the fixed part's signature.
key = data.find("VS_VERSION_INFO".encode("utf-16-le"))
at = data.find(struct.pack("<I", 0xFEEF04BD), key, key + 64) if key >= 0 else -1
if at < 0:
    problems.append("no fixed version information")
else:
    (_, _, file_ms, file_ls, product_ms, product_ls, _, _, file_os, file_type) = struct.unpack_from("<10I", data, at)
    parts = [int(p) for p in version.split(".")] + [0, 0, 0]
    wanted = ((parts[0] << 16) | parts[1], (parts[2] << 16) | parts[3])
    if (file_ms, file_ls) != wanted:
        problems.append(f"FileVersion {file_ms >> 16}.{file_ms & 0xFFFF}.{file_ls >> 16}.{file_ls & 0xFFFF}")
    if (product_ms, product_ls) != wanted:
        problems.append(f"ProductVersion {product_ms >> 16}.{product_ms & 0xFFFF}.{product_ls >> 16}.{product_ls & 0xFFFF}")
    if file_os not in (0x40004, 0x4):
        problems.append(f"FileOS 0x{file_os:x} (wanted VOS_NT_WINDOWS32)")
    if file_type != (2 if kind == "dll" else 1):
        problems.append(f"FileType {file_type} (wanted {'VFT_DLL' if kind == 'dll' else 'VFT_APP'})")
texts = subprocess.run(["strings", "-a", "-n", "2", "-el", path], capture_output=True, text=True).stdout.splitlines()
for key in ("CompanyName", "ProductName", "FileDescription", "FileVersion", "ProductVersion", "LegalCopyright") + \
        (("InternalName", "OriginalFilename") if kind != "installer" else ()):
    if key not in texts or texts.index(key) + 1 >= len(texts) or not texts[texts.index(key) + 1].strip():
        problems.append(f"no {key} text")
flags = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", path], capture_output=True, text=True).stdout
characteristics = int(re.search(r"^DllCharacteristics\s+([0-9a-f]+)", flags, re.M).group(1), 16)
for bit, flag in ((0x40, "DYNAMIC_BASE"), (0x100, "NX_COMPAT")) + (((0x20, "HIGH_ENTROPY_VA"),)
                                                                 if kind != "installer" else ()):
    if not characteristics & bit:
        problems.append(f"PE flag {flag} missing")
for problem in problems:
    print(f"check-windows-resources: {name}: {problem}", file=sys.stderr)
sys.exit(1 if problems else 0)
PYTHON
}

status=0
check() {
    local file="$1" wants_manifest="$2" kind="$3" name types texts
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
    check_version_and_flags "$file" "$version" "$kind" || status=1
    # The app and the installer show the app's icon (14: an icon group).
    if [ "$name" = Halvern.exe ] || [ "$kind" = installer ]; then
        grep -qx 0e <<< "$types" || {
            echo "check-windows-resources: $name has no icon" >&2
            status=1
        }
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
# Every executable and DLL in the zip, and the installer.
found=0
while IFS= read -r -d '' file; do
    found=$((found + 1))
    case "$file" in
        *.exe) check "$file" 1 app ;;
        *) check "$file" 0 dll ;;
    esac
done < <(find "$folder" -type f \( -iname '*.exe' -o -iname '*.dll' -o -path '*/x86_64-win/*.vst3' \) -print0 | sort -z)
if [ "$found" != 4 ]; then
    echo "check-windows-resources: expected three programs and the plug-in's DLL in the zip, found $found" >&2
    status=1
fi
check "$installer" 0 installer

if [ "$status" = 0 ]; then
    echo "Windows files: version $version resources and hardened PE flags in every file, manifests in every program."
fi
exit "$status"
