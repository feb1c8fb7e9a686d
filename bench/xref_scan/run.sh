#!/usr/bin/env bash
# Runs the reference-scan benchmark with its anchor: installs ripgrep when it
# is missing (it is no dependency of the program), then builds and runs the
# bench through scripts/bench.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
if ! command -v rg >/dev/null; then
    if [[ $(id -u) -eq 0 ]]; then
        apt-get install -y ripgrep
    else
        sudo apt-get install -y ripgrep
    fi
fi
exec bash scripts/bench.sh xref_scan
