#!/usr/bin/env bash
# Checks that no #include "…" in src/ (nor a test's include of the program)
# runs up a layer. The folders of src/ below are the layers from the bottom
# up; a file may include its own folder and those listed before it. A
# sub-folder (frameworks/json/, frameworks/yaml/, ui/idtree/, services/help/...)
# shares its parent's rank. Prints every offending line as file:line: text
# and exits 1 when there is one.
# Usage: scripts/check-layers.sh [checkout] (default: this one)
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"

layers='core property model serialization frameworks formats project widgets app languages services importexport ui program'
# The tests that may include the program: its own and the shared test main.
program_tests='^tests/(app/ProgramTest|app/VerbatrixApplicationTest|support/TestMain)\.cpp$'

{ grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src tests || true; } |
awk -v layers="$layers" -v programTests="$program_tests" '
BEGIN { n = split(layers, names, " "); for (i = 1; i <= n; i++) rank[names[i]] = i }
{
    file = $0; sub(/:.*/, "", file)
    target = $0; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
    top = target; sub(/\/.*/, "", top)
    bad = 0
    if (file ~ /^src\//) {
        own = file; sub(/^src\//, "", own); sub(/\/.*/, "", own)
        if (!(own in rank)) bad = 1
        else if ((top in rank) && rank[top] > rank[own]) bad = 1
    } else if (top == "program" && file !~ programTests) {
        bad = 1
    }
    if (bad) { print; found = 1 }
}
END {
    if (found) {
        print "check-layers: the lines above include a folder of a higher layer, or lie in a folder with no layer (see the README'"'"'s Layout)" > "/dev/stderr"
        exit 1
    }
}'
