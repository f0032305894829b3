#!/usr/bin/env bash
# A Windows program on a serial line under wine: the emulator program on a
# free loopback port, a serial cable (serial_line.py) from the prefix's COM
# port to it, then the program with the port's resource name as its last
# argument and in TVX_SERIAL_RESOURCE.
# usage: serial_line_test.sh <emulator> <wine prefix> <COM number> <runner...> <program> [args...]
set -euo pipefail
emulator=$1 prefix=$2 com=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

"$emulator" --listen 127.0.0.1 --socket-port 0 --no-vxi11 >"$work/emulator" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do grep -q "ready" "$work/emulator" && break; sleep 0.1; done
port=$(grep -o 'TCPIP0::127.0.0.1::[0-9]*::SOCKET' "$work/emulator" | head -n 1 | cut -d: -f5)
[ -n "$port" ] || { echo "emulator did not start: $(cat "$work/emulator")" >&2; exit 1; }

/usr/bin/python3 "$here/serial_line.py" "$prefix/dosdevices/com$com" 127.0.0.1 "$port" 300 >"$work/line" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do grep -q "ready" "$work/line" && break; sleep 0.1; done
grep -q "ready" "$work/line" || { echo "serial line did not start: $(cat "$work/line")" >&2; exit 1; }

resource="ASRL$com::INSTR"
TVX_SERIAL_RESOURCE=$resource timeout 120 "$@" "$resource"
