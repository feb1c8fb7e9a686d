#!/usr/bin/env bash
# Starts the real program the ways a user does, under the display xvfb-run
# gives it, in a home that has a Documents folder (which the program makes its
# current folder):
#   relative  - from a terminal, with the project named relative to the
#               folder the command runs in;
#   handoff   - a first start, then a second one as the file manager makes it
#               ("--gui" and a relative path): the second must hand its file
#               to the first and end, and the first shows it as a window.
# Then quits with Ctrl+Q and checks the projects remembered.
# Arguments: the program, the example folder, the mode.
set -uo pipefail
program=$1
example=$2
mode=$3
deadline_seconds=${VERBATRIX_GUI_CHECK_SECONDS:-90}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
       XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp" \
       FNW_LOG_FILE="$work/verbatrix.log"
unset QT_QPA_PLATFORM
mkdir -p "$HOME/Documents" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$TMPDIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"
for i in 1 2; do
    mkdir -p "$work/project$i"
    cp -R "$example"/. "$work/project$i/"
done
cd "$work" || exit 1

pids=()
fail() {
    echo "GUI start check ($mode) failed: $*" >&2
    for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done
    [[ -f "$FNW_LOG_FILE" ]] && sed -n '1,80p' "$FNW_LOG_FILE" >&2
    exit 1
}

# Waits until the process shows the number of windows titled with the project.
wait_for_windows() {
    local pid=$1 count=$2 deadline=$((SECONDS + deadline_seconds))
    while (( $(xdotool search --onlyvisible --pid "$pid" --name 'demo\.verba' 2>/dev/null | wc -l) < count )); do
        ((SECONDS > deadline)) && fail "no $count window(s) titled with the project within $deadline_seconds s"
        kill -0 "$pid" 2>/dev/null || fail "the program ended before showing its window"
        sleep 0.2
    done
}

"$program" project1/demo.verba &
first=$!
pids+=("$first")
wait_for_windows "$first" 1
expected=("$work/project1/demo.verba")

if [[ $mode == handoff ]]; then
    "$program" --gui project2/demo.verba &
    second=$!
    pids+=("$second")
    deadline=$((SECONDS + deadline_seconds))
    while kill -0 "$second" 2>/dev/null; do
        ((SECONDS > deadline)) && fail "the second start did not end"
        sleep 0.2
    done
    wait "$second"
    status=$?
    ((status == 0)) || fail "the second start ended with exit code $status"
    wait_for_windows "$first" 2
    expected+=("$work/project2/demo.verba")
fi

window=$(xdotool search --onlyvisible --pid "$first" --name 'demo\.verba' 2>/dev/null | head -n 1)
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.5
xdotool key --clearmodifiers ctrl+q
deadline=$((SECONDS + deadline_seconds))
while kill -0 "$first" 2>/dev/null; do
    ((SECONDS > deadline)) && fail "the program did not quit on Ctrl+Q"
    sleep 0.2
done
wait "$first"
status=$?
((status == 0)) || fail "exit code $status"

settings=$(find "$XDG_CONFIG_HOME" -name '*.conf' -print -quit)
[[ -n "$settings" ]] || fail "no settings store was written"
stored=$(grep '^openFileList=' "$settings")
# QSettings writes a list as its items joined by ", ".
want="openFileList=$(printf '%s, ' "${expected[@]}")"
want=${want%, }
[[ "$stored" == "$want" ]] || fail "openFileList is '$stored', expected '$want'"
if grep -Eq '^(CRIT|FATL|FATAL)' "$FNW_LOG_FILE" 2>/dev/null; then
    fail "critical lines in the log"
fi
echo "GUI start check ($mode) passed"
