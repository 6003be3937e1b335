#!/bin/sh
# Runs a command under an Xvfb of its own and exits with the command's status.
# The server picks a free display itself (-displayfd) and names it only once
# it takes connections, so runs started together cannot collide and the
# command never starts without a server. -noreset: a server resets when its
# last client leaves and drops connections made meanwhile, and SDL closes and
# reopens its display while it starts.
#
#   xvfb.sh [-s 'server arguments'] command [argument ...]
set -u
server_args="-screen 0 1280x1024x24"
if [ "${1:-}" = "-s" ]; then
    server_args=$2
    shift 2
fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/velkaro-xvfb.XXXXXX") || exit 1
server=
stop_server() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
        server=
    fi
}
cleanup() {
    stop_server
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
# A server that dies while starting is tried again, up to three times.
display=
attempt=0
while [ -z "$display" ] && [ "$attempt" -lt 3 ]; do
    attempt=$((attempt + 1))
    # shellcheck disable=SC2086
    Xvfb -displayfd 3 -nolisten tcp -noreset $server_args 3>"$dir/display" >"$dir/log" 2>&1 &
    server=$!
    tries=0
    while ! grep -q '^[0-9]' "$dir/display" 2>/dev/null; do
        if ! kill -0 "$server" 2>/dev/null || [ "$tries" -ge 400 ]; then
            stop_server
            break
        fi
        tries=$((tries + 1))
        sleep 0.05
    done
    [ -n "$server" ] && display=$(head -n 1 "$dir/display")
done
if [ -z "$display" ]; then
    echo "xvfb.sh: Xvfb did not start:" >&2
    cat "$dir/log" >&2
    exit 1
fi
DISPLAY=":$display" "$@"
exit $?
