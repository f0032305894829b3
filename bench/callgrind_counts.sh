#!/usr/bin/env bash
# User-space instructions per call, counted by callgrind: each kind runs twice
# with different call counts and the difference is divided by the extra calls,
# so set-up and teardown drop out. Usage: bench/callgrind_counts.sh [build dir]
# (default build/64, built with -DTVX_BUILD_BENCH=ON).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/64}
program=$build/bench/bench_instructions
command -v valgrind >/dev/null || { echo "valgrind is not installed"; exit 77; }
[ -x "$program" ] || { echo "$program is missing: build with -DTVX_BUILD_BENCH=ON"; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Instructions of the program's threads, all of them (the emulator's too,
# so only the client side is reported where the peer is a server thread).
count() {  # kind calls -> total Ir of the calling thread
  valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$work/out.%p" \
    "$program" "$1" "$2" >/dev/null 2>&1
  local first
  first=$(ls "$work"/out.*-01 | head -1)
  awk '/^summary:/ {print $2}' "$first"
  rm -f "$work"/out.*
}

per_call() {  # kind small large
  local a b
  a=$(count "$1" "$2")
  b=$(count "$1" "$3")
  echo $(( (b - a) / ($3 - $2) ))
}

report() {  # label value goal
  awk -v l="$1" -v v="$2" -v g="$3" 'BEGIN { printf "%-42s %6d instructions (goal <= %d): %.2fx of the goal\n", l, v, g, v / g }'
}

report "simulated SetAttributeViInt32" "$(per_call simulated-set 200 1200)" 2500
report "SetAttributeViInt32 on the wire (raw socket)" "$(per_call wire-set 100 400)" 5000
report "VXI-11 *STB? query (liblxi: about 4,500)" "$(per_call vxi11-stb 100 400)" 4500
