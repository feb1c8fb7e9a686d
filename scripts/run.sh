#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine as needed, builds, and starts Verbatrix on
# the bundled example project. The example is copied into the build folder the
# first time, so the checkout stays clean however the project is edited.
# Extra arguments go to the program, e.g. scripts/run.sh --verbose
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh

build_dir=${VERBATRIX_BUILD_DIR:-build}
example_dir="$build_dir/example"
if [[ ! -f "$example_dir/demo.verba" ]]; then
    mkdir -p "$example_dir"
    cp -R examples/demo/. "$example_dir/"
fi
exec "$build_dir/bin/verbatrix" "$@" "$(realpath "$example_dir/demo.verba")"
