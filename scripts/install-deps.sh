#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Safe to run again; uses sudo when not root.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache git
    juce-modules-source juce-tools
    libgtest-dev googletest libbenchmark-dev
    libflac-dev libvorbis-dev libogg-dev
    xvfb xauth libx11-dev libxtst-dev
    python3 liblilv-dev lv2-dev sordi lilv-utils strace
    libmpfr-dev
    dpkg-dev # dpkg-source: the CLAP headers from the qtractor source package
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ "${#missing[@]}" -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    sudo=()
else
    sudo=(sudo)
fi

# Another apt or dpkg (an unattended upgrade, a second terminal) holds the
# lock for a while: wait for it up to ten minutes instead of failing at once.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)

echo "Installing: ${missing[*]}"
"${sudo[@]}" "${apt[@]}" update -q
"${sudo[@]}" "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
