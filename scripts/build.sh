#!/usr/bin/env bash
# Configures and builds one flavour: 64, 32, asan, tsan, fuzz, or the Windows
# DLLs win64 and win32 (mingw-w64). Usage: scripts/build.sh 64 [extra cmake args]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-64}; shift || true
dir="$root/build/$flavour"
jobs=${TVX_JOBS:-$(nproc 2>/dev/null || echo 2)}
case "$flavour" in
  64)   args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVX_BUILD_BENCH=ON) ;;
  32)   args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i386.cmake") ;;
  # -O1 as the sanitizer documentation advises: smaller and faster than -O0.
  asan) args=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g" -DTVX_SANITIZE=ON) ;;
  # ThreadSanitizer, also at -O1; gcc's runtime, like the other flavours.
  tsan) args=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g" -DTVX_TSAN=ON) ;;
  win64) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw64.cmake") ;;
  win32) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw32.cmake") ;;
  fuzz) args=(-DCMAKE_BUILD_TYPE=Debug -DTVX_BUILD_TESTS=OFF -DTVX_BUILD_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "unknown flavour $flavour" >&2; exit 2 ;;
esac
# ccache makes a rebuild of an unchanged tree (CI after a session, a second
# flavour's shared sources) nearly free; paths are kept relative so a clone in
# another folder hits the same cache.
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$dir" "${args[@]}" "$@" >/dev/null
cmake --build "$dir" -j "$jobs"
