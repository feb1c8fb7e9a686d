#!/usr/bin/env bash
# Run by hand: does a spreadsheet program read our workbooks as we wrote
# them? Exports a small project with awkward texts as xlsx, converts it to CSV
# with LibreOffice (a private user profile, a time limit), imports that CSV and
# compares texts, approved flags and comments. Builds the benchmark program
# that holds both halves (scripts/bench.sh's build folder).
#
#   scripts/check-libreoffice-sheets.sh [filter options]
#
# The filter options default to UTF-8 with the comma and double quotes
# (44,34,76,1). With LibreOffice's default (Windows-1252) a text with "ü" is
# refused as "File does not contain valid UTF-8 text.", as the importer
# demands UTF-8.
set -euo pipefail
cd "$(dirname "$0")/.."
options=${1:-44,34,76,1}
if ! command -v libreoffice >/dev/null; then
    echo "libreoffice is not installed; install libreoffice-calc-nogui to run this check" >&2
    exit 2
fi
build_dir=${VERBATRIX_BENCH_DIR:-build-bench}
if [[ ! -f "$build_dir/build.ninja" ]]; then
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVERBATRIX_BENCH=ON -DVERBATRIX_TESTS=OFF
fi
cmake --build "$build_dir" --target bench_sheet_exchange
program="$build_dir/bin/bench_sheet_exchange"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$program" interop-export "$work/sheet.xlsx"
timeout 120 libreoffice -env:UserInstallation="file://$work/profile" --headless \
    --convert-to "csv:Text - txt - csv (StarCalc):$options" --outdir "$work" "$work/sheet.xlsx" >/dev/null
"$program" interop-check "$work/sheet.csv"
