#!/usr/bin/env bash
# Installs a build tree into a fresh prefix and builds and runs a user's
# program against it, through the CMake package or through pkg-config.
# usage: run.sh BUILD_DIR cmake|pkg-config VERSION LIBRARY_ARCHITECTURE LIBRARY_NAME [TOOLCHAIN_FILE]
set -euo pipefail
build=$1 mode=$2 version=$3 arch=$4 library=$5 toolchain=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
libdir="$prefix/lib/$arch"
soname=$(objdump -p "$libdir/lib$library.so" | awk '$1 == "SONAME" { print $2 }')
[ "$soname" = "lib$library.so.${version%%.*}" ] || { echo "SONAME is '$soname'"; exit 1; }
[ -f "$libdir/lib$library.so.$version" ] || { echo "lib$library.so.$version is not installed"; ls -l "$libdir"; exit 1; }
case "$mode" in
  cmake)
    args=(-DCMAKE_PREFIX_PATH="$prefix")
    [ -n "$toolchain" ] && args+=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
    cmake -S "$here/project" -B "$work/consumer" "${args[@]}" >"$work/configure.log" || { cat "$work/configure.log"; exit 1; }
    cmake --build "$work/consumer" >"$work/build.log" || { cat "$work/build.log"; exit 1; }
    "$work/consumer/consumer" "$version"
    ;;
  pkg-config)
    export PKG_CONFIG_PATH="$libdir/pkgconfig"
    [ "$(pkg-config --modversion tolvanex)" = "$version" ] || { echo "pkg-config version differs"; exit 1; }
    flags=()
    [ -n "$toolchain" ] && flags+=(-m32)
    # shellcheck disable=SC2046
    cc "${flags[@]}" -std=c99 -Wall -Wextra -Werror "$here/consumer.c" -o "$work/consumer" \
      $(pkg-config --cflags --libs tolvanex) -Wl,-rpath,"$(pkg-config --variable=libdir tolvanex)"
    "$work/consumer" "$version"
    ;;
  *) echo "unknown mode $mode"; exit 2 ;;
esac
