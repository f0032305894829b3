#!/usr/bin/python3
"""Loads the shared library with ctypes and runs init, error_message and close
in simulation."""
import ctypes
import struct
import sys

SKIP = 77


def main():
    library, bits = sys.argv[1], int(sys.argv[2])
    interpreter_bits = struct.calcsize("P") * 8
    if interpreter_bits != bits:
        print(f"skipped: a {interpreter_bits}-bit Python cannot load the {bits}-bit library {library}")
        return SKIP
    lib = ctypes.CDLL(library)
    ViStatus, ViSession = ctypes.c_int32, ctypes.c_uint32
    lib.tolvanex_InitWithOptions.argtypes = [ctypes.c_char_p, ctypes.c_uint16, ctypes.c_uint16, ctypes.c_char_p,
                                             ctypes.POINTER(ViSession)]
    lib.tolvanex_InitWithOptions.restype = ViStatus
    lib.tolvanex_error_message.argtypes = [ViSession, ViStatus, ctypes.c_char_p]
    lib.tolvanex_error_message.restype = ViStatus
    lib.tolvanex_close.argtypes = [ViSession]
    lib.tolvanex_close.restype = ViStatus

    handle = ViSession(0)
    status = lib.tolvanex_InitWithOptions(b"TCPIP::ctypes::INSTR", 1, 1, b"Simulate=1", ctypes.byref(handle))
    if status != 0 or handle.value != 0xF0000001:
        print(f"init: status {status & 0xFFFFFFFF:#010x}, handle {handle.value:#x}")
        return 1
    message = ctypes.create_string_buffer(256)
    status = lib.tolvanex_error_message(handle, ctypes.c_int32(0xBFFC0001 - (1 << 32)).value, message)
    if status != 0 or message.value != b"Parameter 1 out of range, or error trying to set it.":
        print(f"error_message: status {status}, {message.value!r}")
        return 1
    if lib.tolvanex_close(handle) != 0:
        print("close failed")
        return 1
    if lib.tolvanex_close(handle) & 0xFFFFFFFF != 0xBFFC1190:
        print("second close did not fail with 0xBFFC1190")
        return 1
    print("ctypes: init, error_message and close work")
    return 0


if __name__ == "__main__":
    sys.exit(main())
