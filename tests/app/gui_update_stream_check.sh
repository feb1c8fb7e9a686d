#!/usr/bin/env bash
# Starts the program on a copy of the example under the display xvfb-run
# gives it, with its update feed aimed at a local server that answers every
# request with a body that never ends (as a captive portal or a broken mirror
# may). The background update check runs at start: the program must cut the
# reply off, stay below 300 MB (VX_PEAK_LIMIT_MB) and show no exception box, then quit cleanly.
# Arguments: the program built to take its download base from the
# environment, the example folder.
set -uo pipefail
program=$1
check_name="GUI check of an endless update feed"
# The sanitizer build keeps freed memory aside and pads every block: its
# build passes a larger limit (VX_PEAK_LIMIT_MB).
limit_kb=$((${VX_PEAK_LIMIT_MB:-300} * 1024))
source "$(dirname "$0")/gui_check_lib.sh"
make_private_home "$2" 1

# The server: every request gets a 200 with an endless body, 64 KiB at a
# time, until the client hangs up; each ended answer is logged as
# "<method> <path> <bytes sent>". A millisecond between pieces (still
# 64 MB/s): a sender on the same machine that never lets the socket run dry
# keeps Qt's network thread reading, and the abort the program sends there
# waits until the stream pauses, as one over a network does.
python3 - "$work/port" "$work/served.log" <<'PY' &
import http.server, socketserver, sys, time
port_file, log_file = sys.argv[1], sys.argv[2]
chunk = b"<item><title>" + b"x" * 65500 + b"</title></item>\n"
class Endless(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        if length:
            self.rfile.read(length)
        sent = 0
        try:
            self.send_response(200)
            self.send_header("Content-Type", "text/xml")
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(b"<?xml version='1.0'?><rss><channel>\n")
            while True:
                self.wfile.write(chunk)
                sent += len(chunk)
                time.sleep(0.001)
        except OSError:
            pass
        with open(log_file, "a") as log:
            log.write("%s %s %d\n" % (self.command, self.path.split("?")[0], sent))
        self.close_connection = True
    do_GET = do_POST = answer
    def log_message(self, *args):
        pass
class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
server = Server(("127.0.0.1", 0), Endless)
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
import os
os.rename(port_file + ".tmp", port_file)
server.serve_forever()
PY
server=$!
pids+=("$server")
trap 'kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
deadline=$((SECONDS + 20))
until [[ -s "$work/port" ]]; do
    ((SECONDS > deadline)) && fail "the local server did not start"
    sleep 0.1
done
export VERBATRIX_CHECK_DOWNLOAD_BASE_URL="http://127.0.0.1:$(cat "$work/port")"

# The process's peak resident size so far, in kB (0 once it is gone).
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }
check_alive_and_small() {
    local pid=$1 peak
    kill -0 "$pid" 2>/dev/null || fail "the program ended while the update feed streamed"
    peak=$(peak_kb "$pid")
    ((${peak:-0} < limit_kb)) || fail "the program grew to $((peak / 1024)) MB"
    # Every condition must hold (xdotool's default is any of them).
    [[ -n "$(xdotool search --all --onlyvisible --pid "$pid" --name 'Exception' 2>/dev/null)" ]] \
        && fail "an exception box is shown"
    return 0
}

"$program" "$work/project1/demo.verba" &
pid=$!
pids+=("$pid")
wait_for_windows "$pid" 1

# The check asks right after start; the answer ends once the program hangs
# up, and the log names it.
deadline=$((SECONDS + deadline_seconds))
until grep -q 'updatecheck.php' "$work/served.log" 2>/dev/null; do
    ((SECONDS > deadline)) && fail "the update check was not cut off within $deadline_seconds s"
    check_alive_and_small "$pid"
    sleep 0.2
done
# A while longer: nothing grows, no box comes up late.
for _ in $(seq 10); do
    check_alive_and_small "$pid"
    sleep 0.2
done
echo "served: $(grep 'updatecheck.php' "$work/served.log" | head -n 1); peak $(( $(peak_kb "$pid") / 1024 )) MB"

quit_with_ctrl_q "$pid"
check_remembered "$work/project1/demo.verba"
echo "$check_name passed"
