#!/usr/bin/env bash
# Starts the real program on a copy of the example project under the display
# xvfb-run gives it, waits for its window, quits with Ctrl+Q as a user would,
# and checks that it ended cleanly and remembered the project.
# Arguments: the program, the example folder, and optionally the number of
# copies of the example to open at once (each in a window of its own).
set -uo pipefail
program=$1
copies=${3:-1}
check_name="GUI check"
source "$(dirname "$0")/gui_check_lib.sh"
make_private_home "$2" "$copies"

projects=()
for ((i = 1; i <= copies; i++)); do
    projects+=("$work/project$i/demo.verba")
done

"$program" "${projects[@]}" &
pid=$!
pids+=("$pid")
wait_for_windows "$pid" "$copies"
quit_with_ctrl_q "$pid"
check_remembered "${projects[@]}"
echo "$check_name passed"
