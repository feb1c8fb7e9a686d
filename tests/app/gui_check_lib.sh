# What the checks of the real program under xvfb-run share: a private home,
# copies of the example, waiting for windows, quitting as a user would and
# reading back what the program remembered. Sourced; the caller sets
# check_name (for messages) and may add process ids to pids.
deadline_seconds=${VERBATRIX_GUI_CHECK_SECONDS:-90}
pids=()

# Makes a private home under a new temporary folder ($work, removed on exit)
# with the given number of copies of the example as $work/project<i>.
# Arguments: the example folder, the number of copies.
make_private_home() {
    local example=$1 copies=$2 i
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
           XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp" \
           FNW_LOG_FILE="$work/verbatrix.log"
    unset QT_QPA_PLATFORM
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$TMPDIR"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    for ((i = 1; i <= copies; i++)); do
        mkdir -p "$work/project$i"
        cp -R "$example"/. "$work/project$i/"
    done
}

fail() {
    local p
    echo "$check_name failed: $*" >&2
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

# Prints the backtrace of every thread of a process that did not end, so the
# failure shows where it waits; gdb attaches only for the dump.
dump_threads() {
    local pid=$1 window
    # The windows it has and which one holds the keyboard: a key that reaches
    # no window acting on it leaves every thread idle.
    echo "$check_name: the windows of process $pid (focus on $(xdotool getwindowfocus 2>/dev/null)):" >&2
    for window in $(xdotool search --pid "$pid" 2>/dev/null); do
        echo "  $window '$(xdotool getwindowname "$window" 2>/dev/null)'" \
             "$(xwininfo -id "$window" 2>/dev/null | grep -E 'Map State|geometry' | tr -s ' \n' ' ')" >&2
    done
    if ! command -v gdb >/dev/null; then
        echo "$check_name: gdb is missing, no backtraces of process $pid" >&2
        return
    fi
    echo "$check_name: the threads of process $pid:" >&2
    timeout 120 gdb -p "$pid" -batch -nx -ex 'set pagination off' -ex 'set print thread-events off' \
        -ex 'thread apply all bt' </dev/null >&2 2>&1
}

# Waits until the process ends; fails unless it ends with exit code 0.
wait_for_clean_exit() {
    local pid=$1 what=$2 deadline=$((SECONDS + deadline_seconds)) status
    while kill -0 "$pid" 2>/dev/null; do
        if ((SECONDS > deadline)); then
            dump_threads "$pid"
            fail "$what did not end"
        fi
        sleep 0.2
    done
    wait "$pid"
    status=$?
    ((status == 0)) || fail "$what ended with exit code $status"
}

# Waits while the process shows a window other than those titled with the
# project: the title comes while the open may still run under its progress
# dialog, which is modal and takes no Ctrl+Q.
wait_for_dialogs_to_close() {
    local pid=$1 deadline=$2 window others
    while ((SECONDS <= deadline)); do
        others=0
        for window in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
            [[ $(xdotool getwindowname "$window" 2>/dev/null) == *demo.verba* ]] || others=1
        done
        ((others)) || return 0
        sleep 0.2
    done
    return 1
}

# Focuses a window of the process and presses Ctrl+Q, as a user quits. On a
# busy display a key can arrive before the window takes the focus and be
# lost, so a program still running after a while is asked again. There is no
# window manager here: a dialog that closes hands the focus back to nobody,
# and focusing the window that X already has focused sends the program
# nothing, so each try moves the focus to the root first and the window gets
# a fresh focus-in.
quit_with_ctrl_q() {
    local pid=$1 window deadline=$((SECONDS + deadline_seconds)) asked root
    root=$(xwininfo -root 2>/dev/null | awk '/Window id:/ {print $4}')
    while kill -0 "$pid" 2>/dev/null && ((SECONDS <= deadline)); do
        wait_for_dialogs_to_close "$pid" $((SECONDS + 30))
        window=$(xdotool search --onlyvisible --pid "$pid" --name 'demo\.verba' 2>/dev/null | head -n 1)
        if [[ -n "$window" ]]; then
            [[ -n "$root" ]] && xdotool windowfocus --sync "$root" 2>/dev/null
            xdotool windowfocus --sync "$window" 2>/dev/null
        fi
        sleep 0.5
        xdotool key --clearmodifiers ctrl+q
        asked=$SECONDS
        while kill -0 "$pid" 2>/dev/null && ((SECONDS - asked < 15)); do
            sleep 0.2
        done
    done
    wait_for_clean_exit "$pid" "the program after Ctrl+Q"
}

# Checks the list of open projects the program stored and that its log holds
# no critical lines. Arguments: the project files expected, in order.
check_remembered() {
    local settings stored want
    settings=$(find "$XDG_CONFIG_HOME" -name '*.conf' -print -quit)
    [[ -n "$settings" ]] || fail "no settings store was written"
    stored=$(grep '^openFileList=' "$settings")
    # QSettings writes a list as its items joined by ", ".
    want="openFileList=$(printf '%s, ' "$@")"
    want=${want%, }
    [[ "$stored" == "$want" ]] || fail "openFileList is '$stored', expected '$want'"
    if grep -Eq '^(CRIT|FATL|FATAL)' "$FNW_LOG_FILE" 2>/dev/null; then
        fail "critical lines in the log"
    fi
}
