#!/usr/bin/env bash
# Installs what the build, the tests and the demo need on Debian 12, skipping
# packages that are already there. Runs as root (or with sudo available).
# With the argument "windows" it also installs the mingw-w64 cross compilers
# and wine for the Windows DLLs and their tests.
set -euo pipefail
# usage: install-deps.sh [demo]; "demo" installs only what scripts/demo.sh needs.
if [ "${1:-}" = demo ]; then
  packages=(cmake make ninja-build g++ gcc python3)
else
  packages=(cmake make g++ gcc g++-multilib googletest libgtest-dev libgmock-dev libbenchmark-dev
            clang libfuzzer-14-dev libclang-rt-14-dev python3 python3-pyvisa python3-pyvisa-py lxi-tools
            binutils procps locales ccache python3-pytest python3-pip python3-setuptools libpython3.11-dev:i386 pkg-config doxygen
            tshark tcpdump)
fi
if [ "${1:-}" = windows ]; then
  packages+=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64 wine32:i386)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  # tshark decodes the captured HiSLIP and VXI-11 traffic; root captures, so no setuid dumpcap.
  echo "wireshark-common wireshark-common/install-setuid boolean false" | $SUDO debconf-set-selections
  # The i386 Python library lets the ctypes check load the i386 build; wine
  # runs the i386 DLL's tests with wine32:i386.
  if [ "${1:-}" != demo ]; then
    dpkg --print-foreign-architectures | grep -qx i386 || $SUDO dpkg --add-architecture i386
  fi
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
