#!/usr/bin/env bash
# Checks that no #include "…" in src/ (nor a test's include of the program)
# runs up a layer. Prints every offending line as file:line: text and exits 1
# when there is one. Usage: scripts/check-layers.sh [checkout] (default: this one)
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"

# The files of src/app/ (the application framework's windows, theme, icons)
# that may use the widget kit; a new one needs its name here.
app_kit_users='^src/app/(About|GApplication|GMainWindow|GSvgIconEngine|Theme|WindowTypeRegistry)\.(h|cpp)$'
# The headless part of src/languages/ the engine may use: the catalogue and
# the guessing of languages from file names.
engine_languages='^languages/(LanguageCatalog|TranslationFileCandidates)\.h$'
# The tests that may include the program: its own and the shared test main.
program_tests='^tests/(app/ProgramTest|app/VerbatrixApplicationTest|support/TestMain)\.cpp$'

{ grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src tests || true; } |
awk -v appKit="$app_kit_users" -v engineLang="$engine_languages" -v programTests="$program_tests" '
{
    file = $0; sub(/:.*/, "", file)
    target = $0; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
    top = target; sub(/\/.*/, "", top)
    bad = 0
    if (file ~ /^src\/(property|model|serialization|frameworks|formats|project)\//) {
        if (top ~ /^(widgets|ui|services|importexport|program)$/) bad = 1
        else if (top == "languages" && target !~ engineLang) bad = 1
    } else if (file ~ /^src\/app\//) {
        if (top ~ /^(ui|services|importexport|languages|program)$/) bad = 1
        else if (top == "widgets" && file !~ appKit) bad = 1
    } else if (file ~ /^src\/widgets\//) {
        if (top ~ /^(ui|services|importexport|languages|program)$/) bad = 1
    } else if (file ~ /^src\/(languages|services|importexport)\//) {
        if (top ~ /^(ui|program)$/) bad = 1
    } else if (file ~ /^src\/program\//) {
        bad = 0
    } else if (top == "program" && file !~ programTests) {
        bad = 1
    }
    if (bad) { print; found = 1 }
}
END {
    if (found) {
        print "check-layers: the lines above include a folder of a higher layer (see the README'"'"'s Layout)" > "/dev/stderr"
        exit 1
    }
}'
