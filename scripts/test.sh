#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine as needed, builds, and runs every test.
# Extra arguments go to ctest, e.g. scripts/test.sh -R FileTools
set -euo pipefail
cd "$(dirname "$0")/.."

# The include lines keep to the layers before anything is built.
bash scripts/check-layers.sh

bash scripts/build.sh

# The pinned node packages the loader-module tests read saved files with.
node_dir=tests/frameworks/fileio/node
if [[ -f "$node_dir/package-lock.json" ]] &&
   [[ ! -d "$node_dir/node_modules" || "$node_dir/package-lock.json" -nt "$node_dir/node_modules" ]]; then
    if ! (cd "$node_dir" && npm ci --no-audit --no-fund && touch node_modules); then
        # Offline, say: the tests that need these packages skip. CI must have them.
        if [[ "${CI:-}" == "true" ]]; then
            echo "npm ci failed in $node_dir" >&2
            exit 1
        fi
        echo "warning: npm ci failed in $node_dir; the tests that read files with node will skip" >&2
    fi
fi
build_dir=${VERBATRIX_BUILD_DIR:-build}
jobs=$(nproc 2>/dev/null || echo 2)
# Each test also carries its own timeout (VERBATRIX_TEST_TIMEOUT); this one
# covers anything registered without it.
ctest --test-dir "$build_dir" --output-on-failure --timeout 600 -j"$jobs" "$@"
