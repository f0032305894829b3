#!/usr/bin/python3
"""The shared library exports exactly the tolvanex_ functions of the public
header: nothing else, and no prototype without its function."""
import re
import subprocess
import sys


def exported_symbols(library):
    """The defined dynamic symbols, each with its nm type letter."""
    out = subprocess.run(["nm", "-D", "--defined-only", library], check=True, capture_output=True, text=True).stdout
    symbols = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 3:
            symbols[parts[2].split("@")[0]] = parts[1]
    return symbols


def main():
    library, header = sys.argv[1], sys.argv[2]
    expected_count = int(sys.argv[3]) if len(sys.argv) > 3 else None
    exported = exported_symbols(library)
    wrong = sorted(name for name in exported if not name.startswith("tolvanex_"))
    not_functions = sorted(name for name, kind in exported.items() if kind != "T")
    with open(header) as f:
        declared = set(re.findall(r"TOLVANEX_API\s+[\w\s*]*?\b(tolvanex_\w+)\s*\(", f.read()))
    missing = sorted(declared - set(exported))
    undeclared = sorted(n for n in exported if n.startswith("tolvanex_") and n not in declared)
    ok = True
    for label, names in (("exported but not tolvanex_", wrong), ("exported but not a function", not_functions),
                         ("declared but not exported", missing), ("exported but not declared", undeclared)):
        if names:
            ok = False
            print(f"{label}: {' '.join(names)}")
    if expected_count is not None and len(exported) != expected_count:
        ok = False
        print(f"expected exactly {expected_count} exported functions")
    print(f"{library}: {len(exported)} exported symbols, {len(declared)} prototypes")
    return 0 if ok and exported else 1


if __name__ == "__main__":
    sys.exit(main())
