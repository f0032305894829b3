#!/usr/bin/env bash
# Starts the emulator on a free port (with an optional script of instrument
# answers), runs one example against it and stops the emulator again.
# usage: run_example.sh EMULATOR SCRIPT|- COMMAND [ARGS...]
# The resource name replaces an argument @RESOURCE@, or else comes first.
set -euo pipefail
emulator=$1 script=$2
shift 2
ready=$(mktemp)
args=(--socket-port 0 --no-vxi11)
[ "$script" != - ] && args+=(--script "$script")
"$emulator" "${args[@]}" >"$ready" 2>&1 &
emu_pid=$!
trap 'kill "$emu_pid" 2>/dev/null || true; wait "$emu_pid" 2>/dev/null || true; rm -f "$ready"' EXIT
for _ in $(seq 1 100); do
  grep -q "ready" "$ready" && break
  kill -0 "$emu_pid" 2>/dev/null || break
  sleep 0.1
done
resource=$(grep -o 'TCPIP0::[^ ]*::SOCKET' "$ready" | head -n 1 || true)
[ -n "$resource" ] || { echo "emulator did not start:"; cat "$ready"; exit 1; }
command=()
for arg in "$@"; do
  [ "$arg" = @RESOURCE@ ] && arg=$resource
  command+=("$arg")
done
case " $* " in
  *" @RESOURCE@ "*) "${command[@]}" ;;
  *) "${command[0]}" "$resource" "${command[@]:1}" ;;
esac
