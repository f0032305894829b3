#!/usr/bin/python3
"""The demo scenario through the shared library with ctypes: switch the unit
on, give it a static IPv4 address, add two local DNS entries and an FTP user,
read the catalogs back and print them.

usage: network_demo.py <VISA resource name> [library] [--sim]
The library defaults to build/64/driver/libtolvanex_64.so beside this file's
project directory."""
import ctypes
import os
import sys

ViStatus = ctypes.c_int32
ViSession = ctypes.c_uint32
ViInt32 = ctypes.c_int32
ViBoolean = ctypes.c_uint16
ViString = ctypes.c_char_p

TEXT = 256
ENTRIES = 16


class DriverError(Exception):
    pass


class Unit:
    """A session; every call raises DriverError with the driver's description on failure."""

    _PROTOTYPES = {
        "tolvanex_InitWithOptions": [ViString, ViBoolean, ViBoolean, ViString, ctypes.POINTER(ViSession)],
        "tolvanex_close": [ViSession],
        "tolvanex_GetError": [ViSession, ctypes.POINTER(ViStatus), ViInt32, ctypes.c_char_p],
        "tolvanex_ConfigureKEVState": [ViSession, ViInt32, ViBoolean],
        "tolvanex_ConfigureIPv4AddressSetupMode": [ViSession, ViInt32],
        "tolvanex_ConfigureIPv4IPAddress": [ViSession, ViString, ViString],
        "tolvanex_AddDNSEntry": [ViSession, ViString, ViString],
        "tolvanex_ConfigureFTPUserAdd": [ViSession, ViString, ViString, ViBoolean, ViBoolean, ViBoolean],
        "tolvanex_QueryDNSEntriesCatalog": [ViSession, ViInt32, ViInt32, ctypes.c_char_p, ctypes.c_char_p,
                                            ctypes.POINTER(ViInt32)],
        "tolvanex_QueryFTPUsersCatalog": [ViSession, ViInt32, ViInt32, ctypes.c_char_p, ctypes.POINTER(ViBoolean),
                                          ctypes.POINTER(ViBoolean), ctypes.POINTER(ViBoolean),
                                          ctypes.POINTER(ViInt32)],
    }

    def __init__(self, library, resource, simulate):
        self._lib = ctypes.CDLL(library)
        for name, argtypes in self._PROTOTYPES.items():
            function = getattr(self._lib, name)
            function.argtypes = argtypes
            function.restype = ViStatus
        self.handle = ViSession(0)
        options = b"Simulate=1" if simulate else b""
        self._check(0, "init", self._lib.tolvanex_InitWithOptions(resource.encode(), 1, 0, options,
                                                                   ctypes.byref(self.handle)))

    def _check(self, handle, what, status):
        if status < 0:
            code = ViStatus(0)
            description = ctypes.create_string_buffer(4096)
            self._lib.tolvanex_GetError(handle, ctypes.byref(code), len(description), description)
            raise DriverError(f"{what} failed (0x{status & 0xFFFFFFFF:08X}):\n{description.value.decode()}")

    def call(self, name, *args):
        self._check(self.handle, name, getattr(self._lib, "tolvanex_" + name)(self.handle, *args))

    def close(self):
        if self.handle.value:
            self._lib.tolvanex_close(self.handle)
            self.handle = ViSession(0)

    def dns_entries(self):
        domains, ips = ctypes.create_string_buffer(TEXT), ctypes.create_string_buffer(TEXT)
        count = ViInt32(0)
        self.call("QueryDNSEntriesCatalog", ENTRIES, TEXT, domains, ips, ctypes.byref(count))
        return list(zip(split(domains), split(ips)))[: count.value]

    def ftp_users(self):
        names = ctypes.create_string_buffer(TEXT)
        rights = [(ViBoolean * ENTRIES)() for _ in range(3)]
        count = ViInt32(0)
        self.call("QueryFTPUsersCatalog", ENTRIES, TEXT, names, *rights, ctypes.byref(count))
        return [(name, [bool(r[i]) for r in rights]) for i, name in enumerate(split(names)[: count.value])]


def split(buffer):
    text = buffer.value.decode()
    return text.split(",") if text else []


def main(argv):
    arguments = [a for a in argv[1:] if a != "--sim"]
    if not arguments:
        print(__doc__)
        return 2
    here = os.path.dirname(os.path.abspath(__file__))
    library = arguments[1] if len(arguments) > 1 else os.path.join(here, "..", "build", "64", "driver",
                                                                   "libtolvanex_64.so")
    unit = Unit(library, arguments[0], "--sim" in argv)
    try:
        unit.call("ConfigureKEVState", 20000, 1)
        unit.call("ConfigureIPv4AddressSetupMode", 1)
        unit.call("ConfigureIPv4IPAddress", b"192.168.168.17", b"255.255.255.0")
        unit.call("AddDNSEntry", b"server.test", b"192.168.168.17")
        unit.call("AddDNSEntry", b"ims.test", b"192.168.168.18")
        unit.call("ConfigureFTPUserAdd", b"tester", b"secret", 0, 1, 1)
        print("Local DNS entries:")
        for domain, ip in unit.dns_entries():
            print(f"  {domain} -> {ip}")
        print("FTP users:")
        for name, (delete, download, upload) in unit.ftp_users():
            print(f"  {name}: delete {delete}, download {download}, upload {upload}")
    except DriverError as error:
        print(error)
        return 1
    finally:
        unit.close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
