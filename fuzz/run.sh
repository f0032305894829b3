#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for FUZZ_SECONDS (60)
# seconds, as many at once as the machine has cores, so the wall time shrinks
# with the machine instead of growing with the number of targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
ls "$root"/fuzz/fuzz_*.cpp >/dev/null 2>&1 || { echo "no fuzz targets"; exit 0; }
bash "$root/scripts/build.sh" fuzz -DTVX_LINE_TABLES_ONLY=ON
parallel=${TVX_JOBS:-$(nproc 2>/dev/null || echo 2)}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
pids=() names=()
finish() {  # waits for the oldest running target and reports it
  local pid=${pids[0]} name=${names[0]} status=0
  wait "$pid" || status=$?
  echo "--- $name for ${seconds}s"
  tail -n 3 "$logs/$name"
  pids=("${pids[@]:1}") names=("${names[@]:1}")
  return "$status"
}
failed=0
for src in "$root"/fuzz/fuzz_*.cpp; do
  name=$(basename "$src" .cpp)
  corpus="$root/build/fuzz/corpus-$name"
  mkdir -p "$corpus"
  "$root/build/fuzz/fuzz/$name" -max_total_time="$seconds" -print_final_stats=0 "$corpus" >"$logs/$name" 2>&1 &
  pids+=("$!") names+=("$name")
  if [ "${#pids[@]}" -ge "$parallel" ]; then finish || failed=1; fi
done
while [ "${#pids[@]}" -gt 0 ]; do finish || failed=1; done
exit "$failed"
