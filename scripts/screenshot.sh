#!/usr/bin/env bash
# Makes docs/main-window.png, the README's picture of the main window on the
# bundled example, on a virtual display (xvfb-run), so it can be made again
# after a change to the window. Builds the program and the screen grabber in
# the build folder first (VERBATRIX_BUILD_DIR, default build).
# Usage: scripts/screenshot.sh [output.png]
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build_dir=${VERBATRIX_BUILD_DIR:-build}
out=$(realpath -m "${1:-docs/main-window.png}")

if [[ -z "${VX_SCREENSHOT_DISPLAY:-}" ]]; then
    command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: run scripts/deps.sh" >&2; exit 1; }
    cmake --build "$build_dir" --target verbatrix screen_grab || exit 1
    exec env VX_SCREENSHOT_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$out"
fi

check_name="Screenshot"
source "$root/tests/app/gui_check_lib.sh"
make_private_home "$root/examples/demo" 1
project="$work/project1/demo.verba"

"$root/$build_dir/bin/verbatrix" "$project" &
pid=$!
pids+=("$pid")
wait_for_windows "$pid" 1
window=$(xdotool search --onlyvisible --pid "$pid" --name 'demo\.verba' | head -1)
xdotool windowmove "$window" 0 0 windowsize "$window" 1280 800
# Let the window lay itself out at its new size and paint.
sleep 2
mkdir -p "$(dirname "$out")"
"$root/$build_dir/bin/screen_grab" "$out" || fail "the screen could not be grabbed"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
echo "wrote $out"
