#!/usr/bin/env bash
# Starts the real program on a copy of the example project under the display
# xvfb-run gives it, waits for its window, quits with Ctrl+Q as a user would,
# and checks that it ended cleanly and remembered the project.
# Arguments: the program, the example folder, and optionally the number of
# copies of the example to open at once (each in a window of its own).
set -uo pipefail
program=$1
example=$2
copies=${3:-1}
deadline_seconds=${VERBATRIX_GUI_CHECK_SECONDS:-90}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
       XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp" \
       FNW_LOG_FILE="$work/verbatrix.log"
unset QT_QPA_PLATFORM
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$TMPDIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"
projects=()
for ((i = 1; i <= copies; i++)); do
    mkdir -p "$work/project$i"
    cp -R "$example"/. "$work/project$i/"
    projects+=("$work/project$i/demo.verba")
done

fail() {
    echo "GUI check failed: $*" >&2
    [[ -f "$FNW_LOG_FILE" ]] && sed -n '1,80p' "$FNW_LOG_FILE" >&2
    exit 1
}

"$program" "${projects[@]}" &
pid=$!
deadline=$((SECONDS + deadline_seconds))
window=""
while (( $(xdotool search --onlyvisible --name 'demo\.verba' 2>/dev/null | wc -l) < copies )); do
    if ((SECONDS > deadline)); then
        kill -9 "$pid" 2>/dev/null
        fail "no window titled with the project file within $deadline_seconds s"
    fi
    kill -0 "$pid" 2>/dev/null || fail "the program ended before showing its window"
    sleep 0.2
done
window=$(xdotool search --onlyvisible --name 'demo\.verba' 2>/dev/null | head -n 1)

xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.5
xdotool key --clearmodifiers ctrl+q
while kill -0 "$pid" 2>/dev/null; do
    if ((SECONDS > deadline)); then
        kill -9 "$pid" 2>/dev/null
        fail "the program did not quit on Ctrl+Q"
    fi
    sleep 0.2
done
wait "$pid"
status=$?
((status == 0)) || fail "exit code $status"

settings=$(find "$XDG_CONFIG_HOME" -name '*.conf' -print -quit)
[[ -n "$settings" ]] || fail "no settings store was written"
stored=$(grep '^openFileList=' "$settings")
# QSettings writes a list as its items joined by ", ".
expected="openFileList=$(printf '%s, ' "${projects[@]}")"
expected=${expected%, }
[[ "$stored" == "$expected" ]] || fail "openFileList is '$stored', expected '$expected'"
if grep -Eq '^(CRIT|FATL|FATAL)' "$FNW_LOG_FILE" 2>/dev/null; then
    fail "critical lines in the log"
fi
echo "GUI check passed"
