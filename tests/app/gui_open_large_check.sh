#!/usr/bin/env bash
# Opens a large generated gettext project (50,000 IDs in 10 languages) from
# the command line under the display xvfb-run gives it, as a user would, and
# checks what the user sees: the window is up while the project is still
# being read, a progress dialog shows over it, and Cancel leaves the window
# there to work in, without a project (it still answers Ctrl+Q and remembers
# no project). Screenshots of the dialog and of the window after Cancel go
# to the output folder, to be looked at.
# A check of behaviour, not of speed: the benchmark holds the figures.
# Arguments: the program, the screen grabber, the output folder.
set -uo pipefail
program=$1
grab=$2
out=$3
ids=${VERBATRIX_GUI_CHECK_IDS:-50000}
check_name="GUI check of a large open"
source "$(dirname "$0")/gui_check_lib.sh"
make_private_home "" 0
mkdir -p "$out"
rm -f "$out"/open-large-*.png

# The project: ten PO files and a project file that names them and nothing
# else, as a saved project of ours does.
python3 - "$work/large" "$ids" <<'PY' || fail "the project could not be generated"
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

# Every condition must hold (xdotool's default is any of them).
visible() { xdotool search --all --onlyvisible "$@" 2>/dev/null; }

"$program" "$work/large/large.verba" &
pid=$!
pids+=("$pid")

# The progress dialog, and beside it the program's window, while no window
# carries the project's name yet (the title changes once the project is in).
deadline=$((SECONDS + deadline_seconds))
dialog=""
while [[ -z "$dialog" ]]; do
    ((SECONDS > deadline)) && fail "no progress dialog within $deadline_seconds s"
    kill -0 "$pid" 2>/dev/null || fail "the program ended before showing its progress dialog"
    [[ -n "$(visible --pid "$pid" --name 'large\.verba')" ]] && fail "the project finished opening before any progress dialog showed"
    dialog=$(visible --pid "$pid" --name '^Opening project' | head -n 1)
    [[ -z "$dialog" ]] && sleep 0.1
done
windows=$(visible --pid "$pid" | wc -l)
((windows >= 2)) || fail "only the progress dialog is mapped, not the window behind it"
[[ -n "$(visible --pid "$pid" --name 'large\.verba')" ]] && fail "the project finished opening while the dialog was looked for"
# The dialog repaints: it is still there a moment later, the project still loading.
sleep 1
[[ -n "$(visible --pid "$pid" --name '^Opening project')" ]] || fail "the dialog went before Cancel was pressed"
"$grab" "$out/open-large-loading.png" || fail "no screenshot of the dialog"

# Cancel, by keyboard on the dialog's only button, then by mouse if need be.
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
xdotool key --window "$dialog" --clearmodifiers Return 2>/dev/null
deadline=$((SECONDS + deadline_seconds))
tried_mouse=0
while [[ -n "$(visible --pid "$pid" --name '^Opening project')" ]]; do
    ((SECONDS > deadline)) && fail "the dialog stayed after Cancel"
    kill -0 "$pid" 2>/dev/null || fail "the program ended on Cancel"
    if ((tried_mouse == 0 && SECONDS > deadline - deadline_seconds + 3)); then
        eval "$(xdotool getwindowgeometry --shell "$dialog")"
        xdotool mousemove --window "$dialog" $((WIDTH - 30)) $((HEIGHT - 18)) click 1
        tried_mouse=1
    fi
    sleep 0.2
done
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the program ended after Cancel"
window=$(visible --pid "$pid" | head -n 1)
[[ -n "$window" ]] || fail "no window left after Cancel"
[[ -n "$(visible --pid "$pid" --name 'large\.verba')" ]] && fail "the project opened in spite of Cancel"
"$grab" "$out/open-large-cancelled.png" || fail "no screenshot after Cancel"

# Usable: it takes a key and quits cleanly, remembering no project.
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.5
xdotool key --clearmodifiers ctrl+q
wait_for_clean_exit "$pid" "the window after Cancel, on Ctrl+Q,"
settings=$(find "$XDG_CONFIG_HOME" -name '*.conf' -print -quit)
if [[ -n "$settings" ]] && grep -q '^openFileList=.*large\.verba' "$settings"; then
    fail "the cancelled project is remembered as open: $(grep '^openFileList=' "$settings")"
fi
if grep -Eq '^(CRIT|FATL|FATAL)' "$FNW_LOG_FILE" 2>/dev/null; then
    fail "critical lines in the log"
fi
echo "GUI check of a large open passed; screenshots in $out"
