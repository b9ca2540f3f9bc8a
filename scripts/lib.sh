# shellcheck shell=bash

# SPDX-FileCopyrightText: 2026 The Zelbo developers
#
# SPDX-License-Identifier: MIT

# Sourced by the other scripts, from the top of the tree: . scripts/lib.sh

# Runs a command as root: directly when we are root, through sudo otherwise.
asRoot() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Whether the Debian package named is installed.
isInstalled() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# Installs those of the packages named that are missing, and nothing else.
installMissing() {
    local missing=() p
    for p in "$@"; do
        isInstalled "$p" || missing+=("$p")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    echo "Installing: ${missing[*]}"
    asRoot apt-get update -qq
    asRoot env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}
