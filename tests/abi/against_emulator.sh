#!/usr/bin/env bash
# Starts the emulator program on loopback and runs a client program (with an
# optional runner such as wine in front) on one of its resources: raw socket,
# or TVX_TRANSPORT=hislip or vxi11. VXI-11 clients find the server through the
# portmapper on port 111, which belongs to the machine: that run happens in a
# private network namespace of its own. TVX_CLIENT_OPTIONS, when set, follows
# the resource as the program's second argument.
# usage: against_emulator.sh <emulator> [runner...] <program>
set -euo pipefail
transport=${TVX_TRANSPORT:-socket}
if [ "$transport" = vxi11 ] && [ -z "${TVX_PRIVATE_NET:-}" ]; then
  namespace=(unshare --net)
  [ "$(id -u)" -eq 0 ] || namespace=(unshare --user --map-root-user --net)
  exec env TVX_PRIVATE_NET=1 "${namespace[@]}" bash "$0" "$@"
fi
if [ -n "${TVX_PRIVATE_NET:-}" ]; then ip link set lo up; fi
emulator=$1
shift
work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
case "$transport" in
  socket) flags=(--no-vxi11); pattern='TCPIP0::[^ ]*::SOCKET' ;;
  hislip) flags=(--no-vxi11); pattern='TCPIP0::[^ ]*::hislip[^ ]*::INSTR' ;;
  vxi11)  flags=(); pattern='TCPIP0::[^ ]*::inst0::INSTR' ;;
  *) echo "unknown transport $transport" >&2; exit 2 ;;
esac
"$emulator" --listen 127.0.0.1 --socket-port 0 --hislip-port 0 "${flags[@]}" >"$work/ready" 2>&1 &
pid=$!
for _ in $(seq 1 100); do grep -q "ready" "$work/ready" && break; sleep 0.1; done
resource=$(grep -o "$pattern" "$work/ready" | head -n 1)
[ -n "$resource" ] || { echo "emulator did not start: $(cat "$work/ready")" >&2; exit 1; }
if [ -n "${TVX_CLIENT_OPTIONS:-}" ]; then
  timeout 60 "$@" "$resource" "$TVX_CLIENT_OPTIONS"
else
  timeout 60 "$@" "$resource"
fi
