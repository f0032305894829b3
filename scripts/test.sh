#!/usr/bin/env bash
# Runs every test: the 64-bit and the i386 build, the Windows DLLs under wine
# against the 64-bit build's emulator, the AddressSanitizer build, the
# ThreadSanitizer build, the independent-client checks and the fuzz targets.
# Fails on the first failure.
# Test builds carry line tables only; TVX_REMOVE_BUILDS=1 (set by CI) also
# removes each build once its tests have passed, so the run needs the disk of
# one build at a time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh windows
jobs=${TVX_JOBS:-$(nproc 2>/dev/null || echo 2)}
remove_builds=${TVX_REMOVE_BUILDS:-0}
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A race report fails the test that shows it.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"

done_with() {
  if [ "$remove_builds" = 1 ]; then rm -rf "build/$1"; fi
}

for flavour in 64 32 asan tsan; do
  echo "=== build $flavour"
  bash scripts/build.sh "$flavour" -DTVX_LINE_TABLES_ONLY=ON
  echo "=== test $flavour"
  ctest --test-dir "build/$flavour" --output-on-failure -j "$jobs" --timeout 600
  if [ "$flavour" = 64 ] && [ -f tests/clients/run.sh ]; then
    echo "=== tests/clients/run.sh"
    bash tests/clients/run.sh
  fi
  if [ "$flavour" = 64 ]; then
    for windows in win64 win32; do
      echo "=== build $windows"
      bash scripts/build.sh "$windows" -DTVX_LINE_TABLES_ONLY=ON \
        -DTVX_HOST_EMULATOR="$root/build/64/emulator/tolvanex-emulator"
      # The whole suite under wine, less what only Linux offers (README,
      # cmake/TvxTest.cmake). Measured cold (no ccache, TVX_JOBS=2, loaded
      # machine) per flavour: about 13 min to build and 3 min to test (win32 at
      # TVX_JOBS=2; with ccache warm the build takes a fraction of that).
      echo "=== test $windows (wine)"
      # One wine prefix per build, booted before the tests share it, and one
      # wineserver kept up for the whole run: test programs started at once
      # beside a wineserver that is still starting could hang. The persistent
      # server comes first, because the one a boot starts for itself may still
      # be up, and then a second -p fails.
      export WINEPREFIX="$root/build/$windows/wineprefix"
      wineserver -k 2>/dev/null || true
      mkdir -p "$WINEPREFIX"
      wineserver -p
      WINEDEBUG=-all wineboot -i >/dev/null 2>&1
      status=0
      ctest --test-dir "build/$windows" --output-on-failure -j "$jobs" --timeout 600 || status=$?
      wineserver -k 2>/dev/null || true
      unset WINEPREFIX
      [ "$status" = 0 ] || exit "$status"
      done_with "$windows"
    done
  fi
  done_with "$flavour"
done
if [ -f fuzz/run.sh ]; then
  echo "=== fuzz/run.sh"
  bash fuzz/run.sh
  done_with fuzz
fi
echo "=== all tests passed"
