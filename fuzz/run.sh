#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for FUZZ_SECONDS (60) seconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
ls "$root"/fuzz/fuzz_*.cpp >/dev/null 2>&1 || { echo "no fuzz targets"; exit 0; }
bash "$root/scripts/build.sh" fuzz -DTVX_LINE_TABLES_ONLY=ON
for src in "$root"/fuzz/fuzz_*.cpp; do
  name=$(basename "$src" .cpp)
  corpus="$root/build/fuzz/corpus-$name"
  mkdir -p "$corpus"
  echo "--- $name for ${seconds}s"
  "$root/build/fuzz/fuzz/$name" -max_total_time="$seconds" -print_final_stats=0 "$corpus" 2>&1 | tail -n 3
done
