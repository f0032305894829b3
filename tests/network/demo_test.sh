#!/usr/bin/env bash
# The demo scenario end to end: the emulator program on a free port, the C
# demo against it, and (when a library path is given) the Python one.
# usage: demo_test.sh <emulator> <demo> [<python> <library>]
# TVX_RUNNER, when set, runs the demo (wine for a Windows build).
set -euo pipefail
emulator=$1 demo=$2 python=${3:-} library=${4:-}
runner=()
if [ -n "${TVX_RUNNER:-}" ]; then read -ra runner <<<"$TVX_RUNNER"; fi
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; cat "$work/out" >&2 2>/dev/null || true; exit 1; }

"$emulator" --listen 127.0.0.1 --socket-port 0 --no-vxi11 >"$work/ready" 2>&1 &
pid=$!
for _ in $(seq 1 100); do grep -q "ready" "$work/ready" && break; sleep 0.1; done
resource=$(grep -o 'TCPIP0::[^ ]*::SOCKET' "$work/ready" | head -n 1)
[ -n "$resource" ] || fail "emulator did not start: $(cat "$work/ready")"

"${runner[@]}" "$demo" "$resource" >"$work/out" 2>&1 || fail "C demo"
grep -qF "Local DNS entries (2): domains [server.test,ims.test], addresses [192.168.168.17,192.168.168.18]" "$work/out" \
  || fail "C demo: DNS entries"
grep -qF "FTP users (1): [tester]" "$work/out" || fail "C demo: FTP users"
grep -qF "user 1: delete no, download yes, upload yes" "$work/out" || fail "C demo: FTP rights"
grep -qF "IPv4 (static): address 192.168.168.17, subnet mask 255.255.255.0" "$work/out" || fail "C demo: IPv4"

if [ -n "$python" ]; then
  # The emulator keeps its lists: the same adds replace the entries.
  "$python" "$here/../../examples/network_demo.py" "$resource" "$library" >"$work/out" 2>&1 || fail "Python demo"
  grep -qF "server.test -> 192.168.168.17" "$work/out" || fail "Python demo: DNS entries"
  grep -qF "tester: delete False, download True, upload True" "$work/out" || fail "Python demo: FTP users"
fi
echo "demo scenario passed"
