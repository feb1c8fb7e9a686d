#!/usr/bin/env bash
# Builds the benchmarks (Release, -DVERBATRIX_BENCH=ON, tests left out) in a
# build directory of their own and runs every bench program, printing what
# each one measures. Figures are only comparable on one machine: run two
# builds side by side when comparing.
#
#   scripts/bench.sh                  build, then run every bench_* program
#   scripts/bench.sh project_open ... run only the named programs
#                                     (with or without the "bench_" prefix)
#   VERBATRIX_BENCH_DIR=dir           build directory (default build-bench)
#   VERBATRIX_BENCH_JOBS=n            build jobs (default: the build tool's)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build_dir=${VERBATRIX_BENCH_DIR:-build-bench}
if [[ ! -f "$build_dir/build.ninja" ]]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVERBATRIX_BENCH=ON -DVERBATRIX_TESTS=OFF
else
    cmake "$build_dir" -DCMAKE_BUILD_TYPE=Release -DVERBATRIX_BENCH=ON -DVERBATRIX_TESTS=OFF >/dev/null
fi
cmake --build "$build_dir" ${VERBATRIX_BENCH_JOBS:+-j "$VERBATRIX_BENCH_JOBS"}

programs=()
if (($#)); then
    for name in "$@"; do
        programs+=("$build_dir/bin/bench_${name#bench_}")
    done
else
    for program in "$build_dir"/bin/bench_*; do
        [[ -x "$program" ]] && programs+=("$program")
    done
fi

failed=0
for program in "${programs[@]}"; do
    echo "=== $(basename "$program")"
    if [[ ! -x "$program" ]]; then
        echo "not built: $program" >&2
        failed=1
        continue
    fi
    start=$(date +%s)
    if ! (cd "$build_dir/bin" && QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "./$(basename "$program")"); then
        echo "failed: $(basename "$program")" >&2
        failed=1
    fi
    echo "(whole program: $(($(date +%s) - start)) s)"
    echo
done
exit "$failed"
