#!/usr/bin/python3
"""The standalone VISA library exports exactly the VISA functions it implements,
as functions, and the driver library none of them. DLLs are read with the
objdump that the third argument names; the 32-bit VISA DLL's stdcall functions
must appear by their plain names, as programs look them up."""
import sys

from check_exports import exported_symbols

VISA_FUNCTIONS = {
    "viOpenDefaultRM", "viOpen", "viClose", "viGetAttribute", "viSetAttribute", "viSetBuf", "viFlush", "viWrite",
    "viRead", "viReadSTB", "viClear", "viEnableEvent", "viDisableEvent", "viDiscardEvents", "viWaitOnEvent",
    "viStatusDesc", "viLock", "viUnlock", "viFindRsrc", "viFindNext", "viParseRsrc", "viParseRsrcEx",
}


def main():
    visa_library, driver_library = sys.argv[1], sys.argv[2]
    objdump = sys.argv[3] if len(sys.argv) > 3 else None
    symbols = exported_symbols(visa_library, objdump)
    problems = []
    if set(symbols) != VISA_FUNCTIONS:
        problems.append(f"missing: {sorted(VISA_FUNCTIONS - set(symbols))}, extra: {sorted(set(symbols) - VISA_FUNCTIONS)}")
    problems += [f"{name} is not a function ({kind})" for name, kind in sorted(symbols.items()) if kind != "T"]
    leaked = sorted(name for name in exported_symbols(driver_library, objdump) if name.startswith("vi"))
    if leaked:
        problems.append(f"the driver exports VISA names: {leaked}")
    for problem in problems:
        print(problem)
    print(f"{visa_library}: {len(symbols)} exported functions")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
