#!/usr/bin/env bash
# The layer check fails on upward includes, names each one, and lets the
# allowed ones through. Usage: check_layers_test.sh <path of check-layers.sh>
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/src/{model,app,widgets,services/xref,program,project} "$tree"/tests/{model,app}
put() { printf '#include "%s"\n' "$2" >"$tree/$1"; }
put src/model/Bad.cpp ui/mainwindow/MainWindow.h
put src/project/Fine.cpp languages/LanguageCatalog.h
put src/project/Dialog.cpp languages/PreferencesDialog.h
put src/app/Fine.cpp app/FileTools.h
put src/app/Theme.cpp widgets/ColorScheme.h
put src/app/Unlisted.cpp widgets/GAction.h
put src/widgets/Feature.h importexport/ExportDialog.h
put src/services/xref/Window.cpp ui/mainwindow/MainWindow.h
put src/program/main.cpp ui/mainwindow/MainWindow.h
put tests/model/Uses.cpp program/VerbatrixApplication.h
put tests/app/ProgramTest.cpp program/VerbatrixApplication.h

set +e
output=$(bash "$check" "$tree" 2>&1)
status=$?
set -e
fail() { echo "FAIL: $1"; echo "$output"; exit 1; }
((status == 1)) || fail "exit status $status, expected 1"
for expected in src/model/Bad.cpp:1 src/project/Dialog.cpp:1 src/app/Unlisted.cpp:1 src/widgets/Feature.h:1 \
                src/services/xref/Window.cpp:1 tests/model/Uses.cpp:1; do
    grep -q "^$expected:" <<<"$output" || fail "$expected not reported"
done
for allowed in src/project/Fine.cpp src/app/Fine.cpp src/app/Theme.cpp src/program/main.cpp tests/app/ProgramTest.cpp; do
    if grep -q "^$allowed:" <<<"$output"; then fail "$allowed reported"; fi
done
rm -rf "$tree"/src/* "$tree"/tests/*
mkdir -p "$tree"/src/app
put src/app/Fine.cpp app/FileTools.h
bash "$check" "$tree" >/dev/null 2>&1 || fail "a clean tree fails"
echo "1 passed, 0 failed"
