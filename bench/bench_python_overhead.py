#!/usr/bin/python3
"""The Python package's cost per call in simulation against a hand-written
ctypes call of the same function, printed as a ratio (goal: within 1.5x).

usage: bench_python_overhead.py [library]   (default: the project's build tree)"""
import ctypes
import os
import sys
import timeit

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python"))
import tolvanex  # noqa: E402

CALLS = 200_000


def best(statement, number):
    return min(timeit.repeat(statement, number=number, repeat=5)) / number


def main():
    unit = tolvanex.Session("sim", options="Simulate=1", library=sys.argv[1] if len(sys.argv) > 1 else None)
    lib = ctypes.CDLL(tolvanex.library()._name)  # a second handle, typed by hand as a user would
    configure = lib.tolvanex_ConfigureMTU
    configure.argtypes = [ctypes.c_uint32, ctypes.c_int32]
    configure.restype = ctypes.c_int32
    query = lib.tolvanex_QueryViBoolean
    query.argtypes = [ctypes.c_uint32, ctypes.c_char_p, ctypes.POINTER(ctypes.c_uint16)]
    query.restype = ctypes.c_int32
    handle = unit.handle

    def by_hand_set():
        if configure(handle, 1400) < 0:
            raise RuntimeError

    def by_hand_query():
        value = ctypes.c_uint16()
        if query(handle, "*OPC?".encode(), ctypes.byref(value)) < 0:
            raise RuntimeError
        return bool(value.value)

    rows = [
        ("ConfigureMTU (input only)", by_hand_set, lambda: unit.configure_mtu(1400)),
        ("QueryViBoolean (text in, value out)", by_hand_query, lambda: unit.query_vi_boolean("*OPC?")),
    ]
    print(f"{'call':40} {'ctypes ns':>10} {'package ns':>11} {'ratio':>6}")
    worst = 0.0
    for name, by_hand, package in rows:
        base = best(by_hand, CALLS // 4)
        ours = best(package, CALLS // 4)
        worst = max(worst, ours / base)
        print(f"{name:40} {base * 1e9:10.0f} {ours * 1e9:11.0f} {ours / base:6.2f}")
    print(f"worst ratio {worst:.2f} (goal: at most 1.50)")
    unit.close()


if __name__ == "__main__":
    main()
