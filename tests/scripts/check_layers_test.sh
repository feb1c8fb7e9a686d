#!/usr/bin/env bash
# The layer check fails on upward includes, names each one, and lets the
# downward ones through. Usage: check_layers_test.sh <path of check-layers.sh>
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/src/{core,model,app,widgets,languages,services/xref,services/help,ui/idtree,program,project,stray} \
         "$tree"/tests/{model,app}
put() { printf '#include "%s"\n' "$2" >"$tree/$1"; }
put src/model/Bad.cpp ui/mainwindow/MainWindow.h
put src/core/UsesModel.cpp model/Project.h
put src/model/Fine.cpp core/FileTools.h
put src/project/Dialog.cpp languages/LanguageComboBox.h
put src/widgets/Framework.cpp app/GApplication.h
put src/app/Fine.cpp widgets/GAction.h
put src/languages/Service.cpp services/translation/TranslationService.h
put src/services/xref/Window.cpp ui/mainwindow/MainWindow.h
put src/services/help/Sibling.cpp services/translation/AccountInfo.h
put src/ui/idtree/Sibling.cpp ui/mainwindow/MainWindow.h
put src/stray/Any.cpp core/FileTools.h
put src/program/main.cpp ui/mainwindow/MainWindow.h
put tests/model/Uses.cpp program/VerbatrixApplication.h
put tests/app/ProgramTest.cpp program/VerbatrixApplication.h

set +e
output=$(bash "$check" "$tree" 2>&1)
status=$?
set -e
fail() { echo "FAIL: $1"; echo "$output"; exit 1; }
((status == 1)) || fail "exit status $status, expected 1"
for expected in src/model/Bad.cpp:1 src/core/UsesModel.cpp:1 src/project/Dialog.cpp:1 src/widgets/Framework.cpp:1 \
                src/languages/Service.cpp:1 src/services/xref/Window.cpp:1 src/stray/Any.cpp:1 tests/model/Uses.cpp:1; do
    grep -q "^$expected:" <<<"$output" || fail "$expected not reported"
done
for allowed in src/model/Fine.cpp src/app/Fine.cpp src/services/help/Sibling.cpp src/ui/idtree/Sibling.cpp \
               src/program/main.cpp tests/app/ProgramTest.cpp; do
    if grep -q "^$allowed:" <<<"$output"; then fail "$allowed reported"; fi
done
rm -rf "$tree"/src/* "$tree"/tests/*
mkdir -p "$tree"/src/app
put src/app/Fine.cpp core/FileTools.h
bash "$check" "$tree" >/dev/null 2>&1 || fail "a clean tree fails"
echo "1 passed, 0 failed"
