#!/usr/bin/env bash
# Independent clients against the emulator: PyVISA with the PyVISA-py backend
# and lxi-tools must each get the emulator's "*IDN?" answer over TCPIP SOCKET
# and over VXI-11 (portmapper on port 111: the system's rpcbind, else the
# emulator's own). PyVISA's default backend then loads our standalone VISA
# library and runs the fuller check of pyvisa_library_check.py over both
# resources. Any miss fails the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
emulator=${TVX_EMULATOR:-$root/build/64/emulator/tolvanex-emulator}
visa_library=${TVX_VISA_LIBRARY:-$root/build/64/visa/libtvxvisa.so}
expected=${TVX_EXPECTED_IDN:-Orvanta,VQM,123456/789,1.23}
python=/usr/bin/python3   # Debian's pyvisa imports only under Debian's own interpreter

fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$emulator" ] || fail "emulator not built: $emulator"
command -v lxi >/dev/null || fail "lxi (lxi-tools) is not installed"
[ -x "$python" ] || fail "$python is missing"
[ -f "$visa_library" ] || fail "VISA library not built: $visa_library"

work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/script" <<'SCRIPT'
delay SLOW => 300
never NEVER?
SCRIPT
"$emulator" --listen 127.0.0.1 --socket-port 0 --script "$work/script" >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 100); do
  grep -q '::INSTR' "$work/out" && grep -q '::SOCKET' "$work/out" && break
  kill -0 "$pid" 2>/dev/null || fail "emulator exited: $(cat "$work/err" "$work/out")"
  sleep 0.1
done
grep -q '::INSTR' "$work/out" || fail "emulator did not announce a VXI-11 resource: $(cat "$work/out" "$work/err")"
port=$(grep -oE 'TCPIP0?::127\.0\.0\.1::[0-9]+::SOCKET' "$work/out" | head -n1 | awk -F'::' '{print $3}' || true)
[ -n "$port" ] || fail "no socket port in the emulator's ready line: $(cat "$work/out")"
echo "emulator ready (pid $pid): $(head -n1 "$work/out")"

failures=0
check() {  # name, answer
  local answer
  answer=$(printf '%s' "$2" | tr -d '\r\n')
  if [ "$answer" = "$expected" ]; then
    echo "ok   $1"
  else
    echo "FAIL $1: got '$answer', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
}

pyvisa_query() {  # resource, read termination (python literal)
  timeout 60 "$python" - "$1" "$2" <<'PY' 2>"$work/pyerr" || { cat "$work/pyerr" >&2; echo "<error>"; }
import sys
import pyvisa
resource, read_term = sys.argv[1], sys.argv[2]
rm = pyvisa.ResourceManager('@py')
kwargs = {'write_termination': '\n', 'timeout': 5000}
if read_term:
    kwargs['read_termination'] = '\n'
inst = rm.open_resource(resource, **kwargs)
try:
    print(inst.query('*IDN?').strip())
finally:
    inst.close()
    rm.close()
PY
}

check "PyVISA-py TCPIP SOCKET" "$(pyvisa_query "TCPIP0::127.0.0.1::${port}::SOCKET" yes)"
check "PyVISA-py TCPIP INSTR (VXI-11)" "$(pyvisa_query "TCPIP0::127.0.0.1::INSTR" "")"
check "lxi scpi raw" "$(timeout 30 lxi scpi -a 127.0.0.1 -r -p "$port" '*IDN?' 2>&1 || echo '<error>')"
check "lxi scpi VXI-11" "$(timeout 30 lxi scpi -a 127.0.0.1 '*IDN?' 2>&1 || echo '<error>')"
if timeout 120 "$python" "$root/tests/clients/pyvisa_library_check.py" "$visa_library" "$expected" \
    "TCPIP0::127.0.0.1::${port}::SOCKET" "TCPIP0::127.0.0.1::INSTR" 2>"$work/pyerr"; then
  :
else
  cat "$work/pyerr" >&2
  echo "FAIL PyVISA with $visa_library" >&2
  failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
  echo "emulator output:" >&2
  cat "$work/out" "$work/err" >&2
  fail "$failures independent-client check(s) failed"
fi
echo "independent clients: all checks passed"
