#!/usr/bin/env bash
# Starts the emulator program on a free loopback port and runs a client
# program (with an optional runner such as wine in front) on its raw-socket
# resource. usage: against_emulator.sh <emulator> [runner...] <program>
set -euo pipefail
emulator=$1
shift
work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
"$emulator" --listen 127.0.0.1 --socket-port 0 --no-vxi11 >"$work/ready" 2>&1 &
pid=$!
for _ in $(seq 1 100); do grep -q "ready" "$work/ready" && break; sleep 0.1; done
resource=$(grep -o 'TCPIP0::[^ ]*::SOCKET' "$work/ready" | head -n 1)
[ -n "$resource" ] || { echo "emulator did not start: $(cat "$work/ready")" >&2; exit 1; }
timeout 60 "$@" "$resource"
