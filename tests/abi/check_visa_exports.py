#!/usr/bin/python3
"""The standalone VISA library exports exactly the VISA functions it implements,
as functions, and the driver library none of them."""
import sys

from check_exports import exported_symbols

VISA_FUNCTIONS = {
    "viOpenDefaultRM", "viOpen", "viClose", "viGetAttribute", "viSetAttribute", "viSetBuf", "viFlush", "viWrite",
    "viRead", "viReadSTB", "viClear", "viEnableEvent", "viDisableEvent", "viDiscardEvents", "viWaitOnEvent",
    "viStatusDesc", "viLock", "viUnlock", "viFindRsrc", "viFindNext", "viParseRsrc", "viParseRsrcEx",
}


def main():
    visa_library, driver_library = sys.argv[1], sys.argv[2]
    symbols = exported_symbols(visa_library)
    problems = []
    if set(symbols) != VISA_FUNCTIONS:
        problems.append(f"missing: {sorted(VISA_FUNCTIONS - set(symbols))}, extra: {sorted(set(symbols) - VISA_FUNCTIONS)}")
    problems += [f"{name} is not a function ({kind})" for name, kind in sorted(symbols.items()) if kind != "T"]
    leaked = sorted(name for name in exported_symbols(driver_library) if name.startswith("vi"))
    if leaked:
        problems.append(f"the driver exports VISA names: {leaked}")
    for problem in problems:
        print(problem)
    print(f"{visa_library}: {len(symbols)} exported functions")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
