#!/usr/bin/env bash
# Copies the interface's five fonts from Debian's fonts-manrope package
# (Manrope, SIL Open Font License 1.1) into resources/ under the names the
# plug-in embeds them by. Run again to refresh them; the copies are committed.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh" fonts-manrope

source=/usr/share/fonts/truetype/manrope
# small 19 px, medium 20 px and large 24 px values on the knobs; book 15-16 px
# figures and gain values; light 15-19 px labels and switches.
cp "$source/Manrope-Regular.ttf" "$root/resources/book.ttf"
cp "$source/Manrope-Bold.ttf" "$root/resources/large.ttf"
cp "$source/Manrope-Light.ttf" "$root/resources/light.ttf"
cp "$source/Manrope-SemiBold.ttf" "$root/resources/medium.ttf"
cp "$source/Manrope-Medium.ttf" "$root/resources/small.ttf"
# The OFL text is the first licence paragraph of the package's copyright file.
awk '/^License: OFL-1.1/ { inside = 1; next } inside && /^[A-Za-z-]+:/ { exit } inside' \
    /usr/share/doc/fonts-manrope/copyright | sed 's/^ //; s/^\.$//' > "$root/resources/OFL.txt"
echo "fonts copied from fonts-manrope $(dpkg-query -W -f='${Version}' fonts-manrope)"
