#!/usr/bin/env bash
# User-space instructions per "*STB?" query of a raw-socket server, counted
# by callgrind: the emulator and the bench's minimal C SCPI server each serve
# two runs of one client with different query counts; the difference divided
# by the extra queries drops start-up and shutdown out.
# Usage: bench/callgrind_server.sh [build dir] (default build/64)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/64}
emulator=$build/emulator/tolvanex-emulator
py=/usr/bin/python3
command -v valgrind >/dev/null || { echo "valgrind is not installed"; exit 77; }
[ -x "$emulator" ] || { echo "$emulator is missing"; exit 2; }
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

# The minimal server as a program of its own: serves until stdin closes.
cat > "$work/minimal_main.c" <<'C'
#include <stdio.h>
#include "minimal_scpi_server.h"
int main(void) {
  minimal_scpi_server* s = minimal_scpi_server_start();
  if (!s) return 1;
  printf("ready %u\n", (unsigned)minimal_scpi_server_port(s));
  fflush(stdout);
  while (getchar() != EOF) {}
  minimal_scpi_server_stop(s);
  return 0;
}
C
cc -O2 -I"$root/bench" "$work/minimal_main.c" "$root/bench/minimal_scpi_server.c" -lpthread -o "$work/minimal"

# Waits for the server's port on its output, runs N queries, stops it.
cat > "$work/client.py" <<'PY'
import socket, sys, time, re
out, n = sys.argv[1], int(sys.argv[2])
port = None
for _ in range(600):
    m = re.search(r"ready (\d+)|TCPIP\d*::[^:]+::(\d+)::SOCKET", open(out).read())
    if m:
        port = int(m.group(1) or m.group(2)); break
    time.sleep(0.1)
s = socket.create_connection(("127.0.0.1", port))
for _ in range(n):
    s.sendall(b"*STB?\n")
    buf = b""
    while not buf.endswith(b"\n"):
        buf += s.recv(4096)
s.close()
PY

count() {  # label calls -> total Ir of the server process
  local fifo=$work/stdin.$2 out=$work/out.$2
  mkfifo "$fifo"; : > "$out"
  if [ "$1" = emulator ]; then
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.$2" \
      "$emulator" --socket-port 0 --hislip-port 0 --no-vxi11 > "$out" 2>/dev/null < /dev/null &
  else
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.$2" "$work/minimal" < "$fifo" > "$out" 2>/dev/null &
    exec 9> "$fifo"
  fi
  local pid=$!
  pids+=("$pid")
  "$py" "$work/client.py" "$out" "$2"
  if [ "$1" = emulator ]; then kill -INT "$pid"; else exec 9>&-; fi
  wait "$pid" || true
  awk '/^summary:/ {print $2}' "$work/cg.$2"
  rm -f "$fifo" "$work/cg.$2"
}

per_query() {  # label
  local a b
  a=$(count "$1" 200)
  b=$(count "$1" 1200)
  echo $(( (b - a) / 1000 ))
}

e=$(per_query emulator)
m=$(per_query minimal)
awk -v e="$e" -v m="$m" 'BEGIN { printf "instructions per *STB? query: emulator %d, minimal server %d, ratio %.2fx\n", e, m, e / m }'
