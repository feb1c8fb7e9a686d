#!/usr/bin/env bash
# Installs what is missing, then configures and builds build/ (incrementally).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build_dir=${VERBATRIX_BUILD_DIR:-build}
if [[ ! -f "$build_dir/build.ninja" ]]; then
    cmake -S . -B "$build_dir" -G Ninja "$@"
elif (($#)); then
    cmake "$build_dir" "$@"
fi
cmake --build "$build_dir"
