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
mode=$3
check_name="GUI start check ($mode)"
source "$(dirname "$0")/gui_check_lib.sh"
make_private_home "$2" 2
mkdir -p "$HOME/Documents"
cd "$work" || exit 1

"$program" project1/demo.verba &
first=$!
pids+=("$first")
wait_for_windows "$first" 1
expected=("$work/project1/demo.verba")

if [[ $mode == handoff ]]; then
    "$program" --gui project2/demo.verba &
    second=$!
    pids+=("$second")
    wait_for_clean_exit "$second" "the second start"
    wait_for_windows "$first" 2
    expected+=("$work/project2/demo.verba")
fi

quit_with_ctrl_q "$first"
check_remembered "${expected[@]}"
echo "$check_name passed"
