#!/usr/bin/python3
"""The shared library exports exactly the tolvanex_ functions of the public
header: nothing else, and no prototype without its function. A Windows DLL
is read with objdump (the fourth argument names it): its export table holds
the plain names, which for the i386 DLL also shows they are cdecl (stdcall
names would carry an @n suffix)."""
import re
import subprocess
import sys


def elf_exports(library):
    """The defined dynamic symbols, each with its nm type letter."""
    out = subprocess.run(["nm", "-D", "--defined-only", library], check=True, capture_output=True, text=True).stdout
    symbols = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 3:
            symbols[parts[2].split("@")[0]] = parts[1]
    return symbols


def pe_exports(library, objdump):
    """Names of the export table; forwarders and data exports are not functions."""
    out = subprocess.run([objdump, "-p", library], check=True, capture_output=True, text=True).stdout
    exported = {}
    in_table = False
    for line in out.splitlines():
        if line.startswith("[Ordinal/Name Pointer] Table"):
            in_table = True
            continue
        if in_table:
            match = re.match(r"\s*\[\s*\d+\]\s+(\S+)", line)
            if not match:
                if line.strip():
                    break
                continue
            exported[match.group(1)] = "T"
    for line in out.splitlines():
        if "Forwarder RVA" in line:
            exported[line.split()[-1]] = "forwarder"
    # The runtime is linked in: a user copies the one DLL beside a VISA.
    runtime = sorted(name for name in re.findall(r"DLL Name: (\S+)", out)
                     if re.match(r"lib(stdc\+\+|gcc|winpthread)", name, re.I))
    if runtime:
        exported["<imports " + " ".join(runtime) + ">"] = "import"
    return exported


def exported_symbols(library, objdump=None):
    """A shared object's exports by nm, a DLL's by the given objdump."""
    return pe_exports(library, objdump) if library.lower().endswith(".dll") else elf_exports(library)


def main():
    library, header = sys.argv[1], sys.argv[2]
    expected_count = int(sys.argv[3]) if len(sys.argv) > 3 else None
    exported = exported_symbols(library, sys.argv[4] if len(sys.argv) > 4 else None)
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
