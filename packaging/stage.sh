# Shared by the package builders (sourced): the release files of a Linux
# build laid out under a prefix, as the Debian package installs them under
# /usr and the tarball's install script under ~/.local or /usr/local:
#
#   bin/halvern, bin/halvern-render, bin/halvern-inspect
#   lib/vst3/Halvern.vst3                 lib/lv2/Halvern.lv2 (presets inside)
#   lib/clap/Halvern.clap
#   share/vst3/presets/Tarn Audio/Halvern/*.vstpreset
#   share/applications/halvern.desktop    share/icons/hicolor/scalable/apps/halvern.svg
#   share/metainfo/audio.tarn.halvern.metainfo.xml (the app for software centres)
#   share/man/man1/halvern*.1.gz          share/doc/halvern/{copyright,changelog.gz}
#
# Every file gets fixed permissions and the time SOURCE_DATE_EPOCH, so that the
# archives made from it are the same bytes on every run.

packaging_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_root="$(dirname "$packaging_dir")"

# The product's web page: the Debian package's Homepage: and the metainfo's
# homepage link. Empty until the page exists (no address is made up here).
halvern_homepage="${HALVERN_HOMEPAGE:-}"

# The one version number, as CMake has it for this build.
halvern_version() {
    local build="$1" version
    version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
    if [ -z "$version" ]; then
        echo "packaging: no CMAKE_PROJECT_VERSION in $build/CMakeCache.txt (configure the build first)" >&2
        return 1
    fi
    echo "$version"
}

# The commit's time, unless given: the time of every packaged file.
halvern_source_date_epoch() {
    if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
        echo "$SOURCE_DATE_EPOCH"
    else
        git -C "$source_root" log -1 --format=%ct
    fi
}

# Executables and shared objects as Debian's dh_strip leaves them.
strip_binary() {
    strip --remove-section=.comment --remove-section=.note "$@"
}

# A Debian changelog made from CHANGELOG.md: one entry per "## VERSION (DATE)"
# heading, its "- " items as the entry's items.
debian_changelog() {
    local maintainer="$1"
    python3 - "$source_root/CHANGELOG.md" "$maintainer" <<'EOF'
import email.utils, re, sys, textwrap
from datetime import datetime, timezone

text = open(sys.argv[1], encoding="utf-8").read()
maintainer = sys.argv[2]
entries = re.findall(r"^## (\S+) \((\d{4}-\d{2}-\d{2})\)\n(.*?)(?=^## |\Z)", text, re.S | re.M)
if not entries:
    sys.exit("packaging: CHANGELOG.md has no '## VERSION (YYYY-MM-DD)' heading")
out = []
for version, date, body in entries:
    items = [" ".join(i.split()) for i in re.split(r"^- ", body, flags=re.M)[1:]]
    out.append(f"halvern ({version}) unstable; urgency=medium\n\n")
    for item in items:
        item = item.replace("`", "")
        out.append(textwrap.fill(item, 78, initial_indent="  * ", subsequent_indent="    ") + "\n")
    when = datetime.strptime(date, "%Y-%m-%d").replace(hour=12, tzinfo=timezone.utc)
    out.append(f"\n -- {maintainer}  {email.utils.format_datetime(when)}\n\n")
sys.stdout.write("".join(out).rstrip("\n") + "\n")
EOF
}

# The copyright file: packaging/copyright with the font licence's full text.
copyright_file() {
    cat "$packaging_dir/copyright"
    echo
    echo "License: OFL-1.1"
    sed -e 's/[[:space:]]*$//' -e 's/^$/./' -e 's/^/ /' "$source_root/resources/OFL.txt"
}

# stage_prefix BUILD PREFIX_DIR MAINTAINER: lays the files out under PREFIX_DIR.
stage_prefix() {
    local build="$1" prefix="$2" maintainer="$3"
    local artefacts="$build/Halvern_artefacts/Release" version epoch
    version="$(halvern_version "$build")"
    epoch="$(halvern_source_date_epoch)"

    local missing=0 f
    for f in "$artefacts/Standalone/Halvern" "$build/halvern-render_artefacts/Release/halvern-render" \
        "$build/halvern-inspect_artefacts/Release/halvern-inspect" "$artefacts/VST3/Halvern.vst3" \
        "$artefacts/LV2/Halvern.lv2/manifest.ttl" "$artefacts/CLAP/Halvern.clap" "$build/presets/vst3"; do
        if [ ! -e "$f" ]; then
            echo "packaging: $f is missing: build the Release targets first" >&2
            missing=1
        fi
    done
    [ "$missing" = 0 ] || return 1

    rm -rf "$prefix"
    mkdir -p "$prefix/bin" "$prefix/lib/vst3" "$prefix/lib/lv2" "$prefix/lib/clap" "$prefix/share/vst3/presets/Tarn Audio/Halvern" \
        "$prefix/share/applications" "$prefix/share/icons/hicolor/scalable/apps" "$prefix/share/man/man1" \
        "$prefix/share/doc/halvern" "$prefix/share/metainfo"

    install -m 0755 "$artefacts/Standalone/Halvern" "$prefix/bin/halvern"
    install -m 0755 "$build/halvern-render_artefacts/Release/halvern-render" "$prefix/bin/halvern-render"
    install -m 0755 "$build/halvern-inspect_artefacts/Release/halvern-inspect" "$prefix/bin/halvern-inspect"
    cp -R "$artefacts/VST3/Halvern.vst3" "$prefix/lib/vst3/"
    cp -R "$artefacts/LV2/Halvern.lv2" "$prefix/lib/lv2/"
    cp "$artefacts/CLAP/Halvern.clap" "$prefix/lib/clap/"
    cp "$build/presets/vst3/"*.vstpreset "$prefix/share/vst3/presets/Tarn Audio/Halvern/"
    cp "$packaging_dir/halvern.desktop" "$prefix/share/applications/"
    cp "$packaging_dir/halvern.svg" "$prefix/share/icons/hicolor/scalable/apps/"
    metainfo_file "$version" > "$prefix/share/metainfo/audio.tarn.halvern.metainfo.xml"

    find "$prefix" -type d -exec chmod 0755 {} +
    find "$prefix" -type f ! -path "$prefix/bin/*" -exec chmod 0644 {} +
    strip_binary --strip-all "$prefix/bin/"*
    find "$prefix/lib" \( -name '*.so' -o -name '*.clap' \) -exec strip --remove-section=.comment --remove-section=.note --strip-unneeded {} +

    # Manual pages from the programs' own --help and --version. help2man
    # reads them through a wrapper of the program's name that gives the
    # usage lines as help2man's "Usage:" and "or:" (its SYNOPSIS) and an
    # "example:" line as an example of its own.
    local program description wrappers
    wrappers="$(mktemp -d)"
    for program in halvern-render halvern-inspect; do
        cat > "$wrappers/$program" <<'WRAPPER'
#!/bin/sh
if [ "$1" = --help ]; then
    "$HALVERN_MAN_PROGRAM" --help | sed -e '1s/^usage: /Usage: /' -e '2,/^$/s/^       \([a-z]\)/   or: \1/' \
        -e 's/^example: \(.*\)$/\nExamples:\n  $ \1/'
else
    exec "$HALVERN_MAN_PROGRAM" "$@"
fi
WRAPPER
        chmod 0755 "$wrappers/$program"
    done
    for program in halvern-render halvern-inspect; do
        case "$program" in
            halvern-render) description="render audio files through the Halvern VST3 plug-in" ;;
            halvern-inspect) description="show what a VST3 host sees of the Halvern plug-in" ;;
        esac
        # (run from its folder: help2man runs the program through a shell
        # command line, which a path with a space would split)
        (cd "$wrappers" && HALVERN_MAN_PROGRAM="$prefix/bin/$program" SOURCE_DATE_EPOCH="$epoch" \
            help2man --no-info --no-discard-stderr --section=1 \
            --name="$description" --source="Tarn Audio" --manual="User Commands" \
            "./$program") > "$prefix/share/man/man1/$program.1"
    done
    rm -rf "$wrappers"
    cp "$packaging_dir/halvern.1" "$prefix/share/man/man1/halvern.1"
    sed -i "s/^\.TH HALVERN 1 \"\" \"Halvern\"/.TH HALVERN 1 \"$(date -u -d "@$epoch" +%Y-%m-%d)\" \"Halvern $version\"/" \
        "$prefix/share/man/man1/halvern.1"
    gzip -9n "$prefix/share/man/man1/"*.1

    copyright_file > "$prefix/share/doc/halvern/copyright"
    debian_changelog "$maintainer" | gzip -9n > "$prefix/share/doc/halvern/changelog.gz"
    find "$prefix/share" -type f -exec chmod 0644 {} +
}

# The app's AppStream metainfo, with this version and its CHANGELOG.md date.
metainfo_file() {
    local version="$1" date
    date="$(sed -n "s/^## $(sed 's/\./\\./g' <<< "$version") (\([0-9-]*\))$/\1/p" "$source_root/CHANGELOG.md" | head -1)"
    if [ -z "$date" ]; then
        echo "packaging: CHANGELOG.md has no '## $version (YYYY-MM-DD)' heading for the metainfo's release" >&2
        return 1
    fi
    local url=""
    [ -z "$halvern_homepage" ] || url="  <url type=\"homepage\">$halvern_homepage</url>"
    sed -e "s/@VERSION@/$version/" -e "s/@DATE@/$date/" -e "s|^  @HOMEPAGE@$|$url|" -e '/^$/d' \
        "$packaging_dir/halvern.metainfo.xml"
}

# Gives every file and folder under DIR the time SOURCE_DATE_EPOCH.
fix_times() {
    local dir="$1" epoch
    epoch="$(halvern_source_date_epoch)"
    find "$dir" -depth -exec touch --no-dereference --date="@$epoch" {} +
}
