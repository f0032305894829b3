#!/usr/bin/env bash
# Runs every test: the 64-bit and the i386 build, the sanitizer build, the
# independent-client checks and the fuzz targets. Fails on the first failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for flavour in 64 32 asan; do
  echo "=== build $flavour"
  bash scripts/build.sh "$flavour"
  echo "=== test $flavour"
  ctest --test-dir "build/$flavour" --output-on-failure -j "$jobs" --timeout 600
done
for extra in tests/clients/run.sh fuzz/run.sh; do
  if [ -f "$extra" ]; then
    echo "=== $extra"
    bash "$extra"
  fi
done
echo "=== all tests passed"
