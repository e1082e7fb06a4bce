#!/usr/bin/env bash
# The README's two commands on a fresh Debian 12 root, in their order, as a
# newcomer runs them: a clean copy of this checkout's commit in a new
# debootstrap root (minbase, only the package archive reached), then
#
#   scripts/install.sh     (installs its packages, builds, installs into ~)
#   scripts/test.sh        (installs its packages, builds and runs every test)
#
# as root, and each must end with exit 0. Then install.sh once more (safe to
# run twice). Prints each command's time; the logs stay in WORK/.
#
#   packaging/fresh-root-readme-check.sh [WORK]    (default build-release/readme-root)
#
# Run by hand, not by the test command: the whole test command runs inside
# (a cold build of everything, the sanitizer builds and the Windows part),
# so it takes as long as a cold CI run and more. Needs root (debootstrap,
# chroot, mounts). HALVERN_MIRROR sets the archive; HALVERN_SKIP_SANITIZERS
# and HALVERN_SKIP_WINDOWS are passed to scripts/test.sh.
set -euo pipefail

root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mkdir -p "${1:-$root_dir/build-release/readme-root}" && cd "${1:-$root_dir/build-release/readme-root}" && pwd)"
mirror="${HALVERN_MIRROR:-http://deb.debian.org/debian}"
if [ "$(id -u)" != 0 ]; then
    echo "fresh-root-readme-check: needs root (debootstrap, chroot)" >&2
    exit 1
fi
"$root_dir/scripts/install-deps.sh" debootstrap git

chroot_dir="$work/root"
umount_all() {
    for m in dev/shm dev/pts dev proc sys; do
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
debootstrap --variant=minbase --cache-dir="$work/debootstrap-cache" bookworm "$chroot_dir" "$mirror" \
    > "$work/debootstrap.log" 2>&1 || {
    tail -n 20 "$work/debootstrap.log" >&2
    exit 1
}
cat > "$chroot_dir/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
EOF
cp /etc/resolv.conf "$chroot_dir/etc/resolv.conf"
mount -t proc proc "$chroot_dir/proc"
mount -t sysfs sys "$chroot_dir/sys"
mount --bind /dev "$chroot_dir/dev"
mount --bind /dev/pts "$chroot_dir/dev/pts"
mount -t tmpfs -o mode=1777 shm "$chroot_dir/dev/shm"

# The checkout as a clone has it: the committed files of HEAD, with its history
# (the packages take their time from the last commit).
git clone -q --no-local "$root_dir" "$chroot_dir/root/halvern"

in_root() {
    chroot "$chroot_dir" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 TERM=dumb \
        HALVERN_SKIP_SANITIZERS="${HALVERN_SKIP_SANITIZERS:-0}" HALVERN_SKIP_WINDOWS="${HALVERN_SKIP_WINDOWS:-0}" \
        "$@"
}

status=0
run_command() {
    local name="$1" log="$work/$2.log" began=$SECONDS
    echo "== $name"
    if in_root bash -c "cd /root/halvern && $name" > "$log" 2>&1; then
        echo "   passed in $((SECONDS - began)) s (log: $log)"
    else
        echo "   FAILED after $((SECONDS - began)) s; the end of $log:" >&2
        tail -n 40 "$log" >&2
        status=1
    fi
}

run_command scripts/install.sh install
[ "$status" = 0 ] && run_command scripts/test.sh test
[ "$status" = 0 ] && run_command scripts/install.sh install-again

if [ "$status" = 0 ]; then
    echo "fresh-root-readme-check: the README's two commands pass on a fresh Debian 12 root ($((SECONDS - started)) s in all)"
fi
exit "$status"
