#!/usr/bin/env bash
# The main job: builds the 64-bit library, the emulator and the examples (no
# tests, benchmarks or fuzzers), starts the emulator and runs the examples
# against it over a raw socket: the network scenario in C and from Python
# (the tolvanex package), then IMS and measurements. The build log goes to build/demo.log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh demo
dir="$root/build/demo"
log="$root/build/demo.log"
jobs=${TVX_JOBS:-$(nproc 2>/dev/null || echo 2)}
mkdir -p "$root/build"
# A cold build is what a new user waits for: parsing the standard headers is
# most of it, so they are precompiled once; -O1 is plenty for a demo; Ninja
# keeps all cores busy across targets.
args=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O1 -DNDEBUG"
      -DTVX_SHARED_PCH=ON -DTVX_BUILD_TESTS=OFF -DTVX_BUILD_BENCH=OFF -DTVX_BUILD_FUZZ=OFF)
if command -v ninja >/dev/null 2>&1 && [ ! -f "$dir/Makefile" ]; then args+=(-G Ninja); fi
if command -v ccache >/dev/null 2>&1; then
  # pch_defines and time_macros let ccache cache the precompiled header's users.
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros
  args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
start=$SECONDS
echo "building the library, the emulator and the examples (log: build/demo.log)"
if ! cmake -S "$root" -B "$dir" "${args[@]}" >"$log" 2>&1; then
  tail -n 30 "$log"; exit 1
fi
# One progress line from make's percentages; the compiler's output stays in the log.
set +e
cmake --build "$dir" -j "$jobs" --target tolvanex_64 tolvanex-emulator demo ims_demo measurement_demo 2>&1 |
  tee -a "$log" | while IFS= read -r line; do
    if [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then printf '\r  %3d%%' "${BASH_REMATCH[1]}"
    elif [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then printf '\r  %3d%%' $((100 * BASH_REMATCH[1] / BASH_REMATCH[2])); fi
  done
built=${PIPESTATUS[0]}
set -e
printf '\r'
if [ "$built" -ne 0 ]; then
  echo "build failed:"; grep -E 'error|Error' "$log" | head -n 20; exit 1
fi
echo "built in $((SECONDS - start)) s"

run() { bash "$root/examples/run_example.sh" "$dir/emulator/tolvanex-emulator" "$@"; }
echo "--- network: unit state, IPv4, DNS entries and FTP users (C) ---"
run - "$dir/examples/demo"
echo "--- the same from Python (the tolvanex package) ---"
if [ -x /usr/bin/python3 ]; then
  run - /usr/bin/python3 "$root/examples/network_demo.py" @RESOURCE@ "$dir/driver/libtolvanex_64.so"
else
  echo "skipped: /usr/bin/python3 is missing"
fi
echo "--- IMS: server settings, the registered mobile, an SMS ---"
run "$root/examples/ims_demo.emu" "$dir/examples/ims_demo"
echo "--- measurements: ping and iPerf ---"
run "$root/examples/measurement_demo.emu" "$dir/examples/measurement_demo"
