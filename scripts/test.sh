#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine as needed, builds, and runs every test.
# Extra arguments go to ctest, e.g. scripts/test.sh -R FileTools
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh
build_dir=${VERBATRIX_BUILD_DIR:-build}
jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir "$build_dir" --output-on-failure -j"$jobs" "$@"
