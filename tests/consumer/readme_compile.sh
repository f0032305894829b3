#!/usr/bin/env bash
# README's C example and its compile line, taken from README.md and run as
# written in a tree where build/64 is this build: the program must build, find
# the library at run time and run (its init fails unless something answers on
# port 5025).
# usage: readme_compile.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$source/driver" "$work/driver"
ln -s "$source/visa" "$work/visa"
mkdir "$work/build" && ln -s "$build" "$work/build/64"
awk '/^```c$/ { inside = 1; next } /^```$/ { inside = 0 } inside' "$source/README.md" >"$work/demo.c"
line=$(grep -m 1 -E '^    gcc -Idriver ' "$source/README.md" | sed 's/^    //')
[ -s "$work/demo.c" ] && [ -n "$line" ] || { echo "README has no C example or compile line"; exit 1; }
cd "$work"
echo "$line"
eval "$line"
set +e
./demo >out.txt 2>&1
code=$?
set -e
cat out.txt
[ "$code" -eq 0 ] || { [ "$code" -eq 1 ] && grep -q "init failed" out.txt; }
