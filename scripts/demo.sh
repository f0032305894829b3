#!/usr/bin/env bash
# The main job: builds the 64-bit library, starts the bundled emulator and runs
# the demo scenario against it over a raw socket: the C program, then the same
# scenario from Python through ctypes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh 64
emulator="$root/build/64/emulator/tolvanex-emulator"
demo="$root/build/64/examples/demo"
ready=$(mktemp)
"$emulator" --socket-port 0 --no-vxi11 >"$ready" 2>&1 &
emu_pid=$!
trap 'kill "$emu_pid" 2>/dev/null || true; wait "$emu_pid" 2>/dev/null || true; rm -f "$ready"' EXIT
for _ in $(seq 1 100); do
  grep -q "ready" "$ready" && break
  sleep 0.1
done
resource=$(grep -o 'TCPIP0::[^ ]*::SOCKET' "$ready" | head -n 1)
[ -n "$resource" ] || { echo "emulator did not start:"; cat "$ready"; exit 1; }
echo "emulator: $(head -n 1 "$ready")"
"$demo" "$resource"
echo "--- the same from Python (ctypes) ---"
if [ -x /usr/bin/python3 ]; then
  /usr/bin/python3 "$root/examples/network_demo.py" "$resource" "$root/build/64/driver/libtolvanex_64.so"
else
  echo "skipped: /usr/bin/python3 is missing"
fi
