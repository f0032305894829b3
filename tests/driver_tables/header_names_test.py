#!/usr/bin/python3
"""The header check fails on each way a table and the header can part: run on a
copy of the sources with one change each."""
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

SOURCE = Path(sys.argv[1])
CHECK = Path(__file__).with_name("header_names.py")

# (what changes, file, pattern, replacement, a line the check must print)
CASES = [
    ("a range table token", "driver/range_tables.cpp", r'ZrDiscreteEntry\(3, "FOR"\)', 'ZrDiscreteEntry(3, "FORW")',
     "header lacks: #define TOLVANEX_VAL_DNS_STYP_FORW 3"),
    ("a range table value", "driver/range_tables.cpp", r'ZrDiscreteEntry\(3, "FOR"\)', 'ZrDiscreteEntry(4, "FOR")',
     "header lacks: #define TOLVANEX_VAL_DNS_STYP_FOR 4"),
    ("a new enumeration without names", "driver/network/dns.cpp", r"(constexpr const char\* kProtocols)",
     r'constexpr const char* kZones[] = {"NORT", "SOUT", nullptr};\n\1', "header lacks: #define TOLVANEX_VAL_DNS_ZONE_NORT 0"),
    ("a token list in a file without an area", "driver/measurements/impairments.cpp", r"(namespace \{)",
     r'\1\nconstexpr const char* kModes[] = {"FAST", "SLOW", nullptr};',
     "kModes in impairments.cpp: a token list without named values"),
    ("a parameter documented without its named values", "driver/tolvanex.h",
     r"(@param\[in\] call )Call: 0..1, one of the TOLVANEX_VAL_IMS_MOBILE_CALL_ACTION_ values", r"\1Call: 0..1",
     "tolvanex_VoiceOverIMSCall: the documentation of call does not name TOLVANEX_VAL_IMS_MOBILE_CALL_ACTION_"),
    ("a helper's parameter documented without its named values", "driver/tolvanex.h",
     r"(@param\[in\] timeDirection )Time direction: 0..1, one of the TOLVANEX_VAL_ADEL_TIME_DIRECTION_ values",
     r"\1Time direction.", "the documentation of timeDirection does not name TOLVANEX_VAL_ADEL_TIME_DIRECTION_"),
    ("a parameter documented without its range table's unit", "driver/tolvanex.h",
     r"(@param\[in\] jitter Jitter) in s", r"\1", "the documentation of jitter does not say 'in s'"),
    ("a parameter documented with another unit", "driver/tolvanex.h", r"(@param\[in\] bitrate Bit Rate in )bit/s",
     r"\1kbit/s", "the documentation of bitrate does not say 'in bit/s'"),
    ("a row written with its number", "driver/network/server_attributes.cpp", r"\.id = TOLVANEX_ATTR_FTP_STYP\b",
     ".id = 1150018", "server_attributes.cpp: identifiers that are not the header names of their rows"),
    ("a row's command", "driver/network/server_attributes.cpp", r'"CONF:DATA:CONT:FTP:STYP"',
     '"CONF:DATA:CONT:FTP:SERV:TYPE"', "server_attributes.cpp: identifiers that are not the header names of their rows"),
    ("an engine identifier", "zrcore/base/attribute_list.h", r"ZR_ATTR_SIMULATE = 1050005", "ZR_ATTR_SIMULATE = 1050006",
     "header lacks: #define TOLVANEX_ATTR_SIMULATE (ZR_ENGINE_PUBLIC_ATTR_BASE + 6L)"),
    ("a header number", "driver/tolvanex.h", r"(TOLVANEX_VAL_FTP_STYP_TGEN) 1", r"\1 2",
     "header has, tables do not: #define TOLVANEX_VAL_FTP_STYP_TGEN 2"),
]


def run(root):
    return subprocess.run([sys.executable, str(CHECK), str(root), "--check"], capture_output=True, text=True)


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        root = Path(tmp)
        shutil.copytree(SOURCE / "driver", root / "driver")
        (root / "zrcore" / "base").mkdir(parents=True)
        for name in ("attribute_list.h", "attribute_list.cpp"):
            shutil.copy(SOURCE / "zrcore" / "base" / name, root / "zrcore" / "base" / name)
        clean = run(root)
        if clean.returncode != 0:
            failures.append("the unchanged copy fails:\n" + clean.stdout)
        for what, name, pattern, replacement, expected in CASES:
            path = root / name
            original = path.read_text()
            changed, count = re.subn(pattern, replacement, original, count=1)
            if count != 1:
                failures.append(f"{what}: pattern {pattern} not found in {name}")
                continue
            path.write_text(changed)
            result = run(root)
            path.write_text(original)
            if result.returncode == 0 or expected not in result.stdout:
                failures.append(f"{what}: exit {result.returncode}, expected '{expected}' in:\n{result.stdout}")
    for failure in failures:
        print("FAIL", failure)
    print(f"{len(CASES) - len(failures)} of {len(CASES)} changes found")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
