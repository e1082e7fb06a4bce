#!/usr/bin/env bash
# Builds the tarball for Linux systems without Debian packages from a Linux
# Release build: the Debian package's files under one folder, with an install
# script (packaging/install.sh: per-user, or --system into /usr/local):
#
#   packaging/make-tarball.sh BUILD_DIR OUT_DIR
#
# writes OUT_DIR/Halvern-<version>-linux-x86_64.tar.gz and prints its path.
# Sorted, with fixed owners and times (SOURCE_DATE_EPOCH): the same build
# and commit give the same bytes.
set -euo pipefail

build="$(cd "$1" && pwd)"
out="$(mkdir -p "$2" && cd "$2" && pwd)"
source "$(dirname "${BASH_SOURCE[0]}")/stage.sh"

version="$(halvern_version "$build")"
epoch="$(halvern_source_date_epoch)"
name="Halvern-$version-linux-x86_64"
work="$out/.tarball-stage"
rm -rf "$work"
mkdir -p "$work"
stage_prefix "$build" "$work/$name" "Tarn Audio"
install -m 0755 "$packaging_dir/install.sh" "$work/$name/install.sh"
echo "$version" > "$work/$name/VERSION"
chmod 0644 "$work/$name/VERSION"
fix_times "$work/$name"

tarball="$out/$name.tar.gz"
rm -f "$tarball"
tar -C "$work" --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner \
    --format=gnu \
    -cf - "$name" | gzip -9n > "$tarball"
rm -rf "$work"
echo "$tarball"
