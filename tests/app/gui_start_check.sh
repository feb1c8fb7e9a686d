#!/usr/bin/env bash
# Starts the real program the ways a user does, under the display xvfb-run
# gives it, in a home that has a Documents folder (which the program makes its
# current folder):
#   relative  - from a terminal, with the project named relative to the
#               folder the command runs in;
#   handoff   - a first start, then, the moment its window appears, a second
#               one as the file manager makes it ("--gui" and a relative
#               path): the second must hand its file to the first and end, and
#               the first shows it as a window;
#   busy      - the same while the first is still opening a large project
#               under its progress dialog: the handed file opens once the
#               first is done.
# Then quits with Ctrl+Q and checks the projects remembered.
# Arguments: the program, the example folder, the mode.
set -uo pipefail
program=$1
mode=$3
check_name="GUI start check ($mode)"
source "$(dirname "$0")/gui_check_lib.sh"
make_private_home "$2" 2
mkdir -p "$HOME/Documents"
cd "$work" || exit 1

# Every condition must hold (xdotool's default is any of them).
visible() { xdotool search --all --onlyvisible "$@" 2>/dev/null; }

# Waits until the process maps a window whose name matches the pattern.
wait_for_named() {
    local pid=$1 pattern=$2 what=$3 deadline=$((SECONDS + deadline_seconds))
    while [[ -z "$(visible --pid "$pid" --name "$pattern")" ]]; do
        ((SECONDS > deadline)) && fail "no $what within $deadline_seconds s"
        kill -0 "$pid" 2>/dev/null || fail "the program ended before showing $what"
        sleep 0.05
    done
}

hand_off_second() {
    "$program" --gui project2/demo.verba &
    second=$!
    pids+=("$second")
    wait_for_clean_exit "$second" "the second start"
}

case $mode in
relative)
    "$program" project1/demo.verba &
    first=$!
    pids+=("$first")
    wait_for_windows "$first" 1
    expected=("$work/project1/demo.verba")
    ;;
handoff)
    "$program" project1/demo.verba &
    first=$!
    pids+=("$first")
    # Any window: the first may still be reading its project.
    wait_for_named "$first" '.' "a window"
    hand_off_second
    wait_for_windows "$first" 2
    expected=("$work/project1/demo.verba" "$work/project2/demo.verba")
    ;;
busy)
    # Ten gettext files of 50,000 messages: long enough to open that the
    # hand-off arrives while the progress dialog is up.
    python3 - "$work/large" "${VERBATRIX_GUI_CHECK_IDS:-50000}" <<'PY' || fail "the project could not be generated"
import os, sys
folder, ids = sys.argv[1], int(sys.argv[2])
languages = ["en-US", "de-DE", "fr-FR", "es-ES", "it-IT", "nl-NL", "pt-PT", "sv-SE", "pl-PL", "cs-CZ"]
os.makedirs(folder)
for language in languages:
    with open(os.path.join(folder, language + ".po"), "w", encoding="utf-8") as po:
        po.write('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n"Language: %s\\n"\n\n' % language)
        for i in range(ids):
            po.write('msgid "Message number %d of the generated project"\nmsgstr "%s text %d"\n\n' % (i, language, i))
urls = "".join("\t\t\t\t<translation_url>\n\t\t\t\t\t<path>%s.po</path>\n\t\t\t\t\t<language>%s</language>\n"
               "\t\t\t\t</translation_url>\n" % (l, l) for l in languages)
codes = "".join("\t\t<language>\n\t\t\t<code>%s</code>\n\t\t</language>\n" % l for l in languages)
with open(os.path.join(folder, "large.verba"), "w", encoding="utf-8") as project:
    project.write('<?xml version="1.0" encoding="UTF-8"?>\n<verbatrix_project version="1.3" vx_version="5.7.0">\n'
                  "\t<framework>gettext</framework>\n\t<filename>large.verba</filename>\n\t<source_root_dir/>\n"
                  "\t<folder_node>\n\t\t<name/>\n\t\t<children>\n\t\t\t<package_node>\n\t\t\t\t<name>main</name>\n"
                  "\t\t\t\t<children/>\n\t\t\t</package_node>\n\t\t</children>\n\t</folder_node>\n"
                  "\t<embedded_source_texts>false</embedded_source_texts>\n\t<isTemplateProject>false</isTemplateProject>\n"
                  "\t<languages>\n" + codes + "\t</languages>\n"
                  "\t<translation_packages>\n\t\t<translation_package>\n\t\t\t<name>main</name>\n"
                  "\t\t\t<translation_urls>\n" + urls + "\t\t\t</translation_urls>\n"
                  "\t\t</translation_package>\n\t</translation_packages>\n"
                  "\t<primary_language>en-US</primary_language>\n"
                  "\t<configuration>\n\t\t<format>plaintext-msgid</format>\n\t</configuration>\n"
                  "</verbatrix_project>\n")
PY
    "$program" large/large.verba &
    first=$!
    pids+=("$first")
    wait_for_named "$first" '^Opening project' "progress dialog"
    hand_off_second
    # Handed over while the first was busy: it opens once the first is free.
    wait_for_windows "$first" 1
    wait_for_named "$first" 'large\.verba' "window of the large project"
    expected=("$work/large/large.verba" "$work/project2/demo.verba")
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac

quit_with_ctrl_q "$first"
check_remembered "${expected[@]}"
echo "$check_name passed"
