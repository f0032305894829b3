#!/usr/bin/python3
"""PyVISA's default (IVI) backend loads our standalone VISA library and talks to
the emulator through it: queries, writes and reads, the status byte, device
clear, binary blocks, timeouts, termination characters and service requests.
Usage: pyvisa_library_check.py LIBRARY EXPECTED_IDN RESOURCE..."""
import sys
import time

import pyvisa
from pyvisa import constants, errors
from pyvisa.resources import GPIBInstrument

# PyVISA (1.11) offers wait_for_srq on GPIB resources only; its body uses
# nothing but the resource's event methods and status byte, so it serves the
# LAN resources as it is.
wait_for_srq = GPIBInstrument.wait_for_srq

BLOCK = bytes(range(256)) * 3


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def expect_timeout(action, what):
    started = time.monotonic()
    try:
        action()
    except errors.VisaIOError as error:
        expect(error.error_code == constants.StatusCode.error_timeout, f"{what}: {error}")
        return time.monotonic() - started
    raise AssertionError(f"{what}: no timeout")


def check(rm, resource, expected_idn):
    inst = rm.open_resource(resource, write_termination="\n", read_termination="\n", timeout=5000)
    try:
        is_socket = resource.upper().endswith("::SOCKET")
        expect(inst.query("*IDN?") == expected_idn, "query")
        inst.write("*IDN?")
        expect(inst.read() == expected_idn, "write then read")

        inst.write("*CLS")
        expect(inst.read_stb() & 0xBF == 0, "status byte after *CLS")
        inst.write("*ESE 1;*SRE 32;*OPC")
        expect(int(inst.query("*ESR?")) & 1 == 1, "operation complete in the event register")

        inst.clear()
        expect(inst.query("*IDN?") == expected_idn, "query after device clear")

        inst.write_binary_values("MMEM:DATA 'pyvisa.bin',", BLOCK, datatype="B")
        back = inst.query_binary_values("MMEM:DATA? 'pyvisa.bin'", datatype="B", container=bytes)
        expect(back == BLOCK, f"binary block: {len(back)} bytes back")

        inst.timeout = 300
        waited = expect_timeout(inst.read, "read with nothing to read")
        expect(0.2 < waited < 5, f"the timeout took {waited:.2f} s")
        expect_timeout(lambda: inst.query("NEVER?"), "query that is never answered")
        inst.timeout = 5000
        inst.clear()

        # Reads stop at the termination character; what follows waits for the next read.
        inst.write("*IDN?")
        inst.read_termination = ","
        parts = [inst.read(), inst.read()]
        inst.read_termination = "\n"
        parts.append(inst.read())
        expect(",".join(parts) == expected_idn, f"termination characters: {parts}")

        inst.write("*CLS;*ESE 1;*SRE 32")
        inst.write("SLOW;*OPC")
        if is_socket:
            # A raw socket has no service-request line: the wait ends with the timeout.
            expect_timeout(lambda: wait_for_srq(inst, 500), "service request over a raw socket")
            inst.disable_event(constants.EventType.service_request, constants.EventMechanism.queue)
        else:
            started = time.monotonic()
            wait_for_srq(inst, 10000)
            waited = time.monotonic() - started
            expect(0.1 < waited < 9, f"the service request came after {waited:.2f} s, with the operation")
            expect(int(inst.query("*ESR?")) & 1 == 1, "the request was the operation complete")
    finally:
        inst.close()


def main():
    library, expected_idn, resources = sys.argv[1], sys.argv[2], sys.argv[3:]
    rm = pyvisa.ResourceManager(library)
    try:
        info = rm.resource_info(resources[0])
        expect(info.interface_type == constants.InterfaceType.tcpip, f"resource info: {info}")
        for resource in resources:
            check(rm, resource, expected_idn)
            print(f"ok   PyVISA (IVI backend, {library.rsplit('/', 1)[-1]}) {resource}")
    finally:
        rm.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
