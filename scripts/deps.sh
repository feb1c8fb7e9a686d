#!/usr/bin/env bash
# Installs the Debian packages the build needs that are missing (as root or via sudo).
set -euo pipefail

packages=(
    cmake ninja-build ccache g++ pkg-config
    qt6-base-dev qt6-base-private-dev qt6-declarative-dev qt6-svg-dev
    qt6-tools-dev qt6-l10n-tools qt6-tools-dev-tools
    libyaml-cpp-dev libcld2-dev libsodium-dev libunistring-dev
    libhunspell-dev libcsv-dev libgtest-dev libgmock-dev
    # zlib: the checksums of downloaded dictionary archives.
    zlib1g-dev
    libxml2-utils
    # xdg-mime: the desktop's text editor that source files open in.
    xdg-utils
    # A message bus of their own for the tests of revealing files.
    dbus-daemon
    # msgcat: the reference of the PO wrapping tests.
    gettext
    # Reference readers that the loader-module tests check saved files with.
    php-cli ruby ruby-i18n
    # Real dictionaries for the spell-checking tests.
    hunspell-en-us hunspell-de-de
    # unzip: the anchor of the dictionary-unpacking benchmark.
    unzip
    # The check of the real program: a virtual display, a keyboard on it and
    # xwininfo for its windows.
    xvfb xauth xdotool x11-utils
)

# Node.js runs the reference libraries of the loader-module tests; a machine
# that already has node (from any source) keeps it.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
    echo "Installing missing packages: ${missing[*]}"
    sudo=()
    if [[ $(id -u) -ne 0 ]]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
