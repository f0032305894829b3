"""Python bindings of the tolvanex instrument driver.

    import tolvanex
    with tolvanex.Session("TCPIP0::127.0.0.1::5025::SOCKET") as unit:
        unit.configure_dns_type(1, 0)
        print(unit.query_ipv4_addresses_catalog(0))

Every exported function is a Session method in snake_case taking Python
values; outputs come back as Python values (several as a named tuple), a
negative status raises TolvanexError and a warning is logged on the
"tolvanex" logger and kept in Session.last_warning."""
import ctypes
import enum
import logging
import os
import threading

from . import _header, _library, _session
from ._errors import TolvanexError
from ._library import LibraryNotFoundError

__all__ = ["Session", "TolvanexError", "LibraryNotFoundError", "Status", "Attr", "load", "library", "ROWS"]

_HEADER_IN_SOURCE_TREE = os.path.join(_library.PROJECT_ROOT, "driver", "tolvanex.h")


def _rows():
    try:
        from ._api import ROWS as rows  # written when the package is built for installing
        return rows
    except ImportError:
        pass
    if not os.path.exists(_HEADER_IN_SOURCE_TREE):
        raise ImportError("tolvanex: neither the generated bindings nor the public header "
                          f"({_HEADER_IN_SOURCE_TREE}) are there")
    return _header.read(_header.header_text(_HEADER_IN_SOURCE_TREE))


ROWS = _rows()
_FUNCTIONS = {row["name"]: row for row in ROWS["functions"]}


def _signed(value):
    return value - (1 << 32) if value >= 1 << 31 else value


def _enum(name, prefix, extra=None):
    members = {k[len(prefix):]: _signed(v) for k, (v, _) in ROWS["constants"].items() if k.startswith(prefix)}
    members.update(extra or {})
    return enum.IntEnum(name, members) if members else None


Status = enum.IntEnum("Status", {
    **{k[len("TOLVANEX_"):]: _signed(v) for k, (v, _) in ROWS["constants"].items()
       if k.startswith(("TOLVANEX_ERROR_", "TOLVANEX_WARN_"))},
    "SUCCESS": 0,
})
Status.__doc__ = "The driver's status codes by name (VISA's own codes pass through unnamed)."
Attr = _enum("Attr", "TOLVANEX_ATTR_")


def status_name(code):
    try:
        return Status(_signed(code & 0xFFFFFFFF)).name
    except ValueError:
        return None


def _class_name(group):
    return "".join(part.capitalize() for part in group.split("_"))


def _member_name(token):
    return token if token.isidentifier() else "_" + token


# Named values: one IntEnum per enumeration of the header, named in CamelCase
# after it (TOLVANEX_VAL_IPVF_ADDR_TYPE_STAT is IpvfAddrType.STAT), all of
# them also in ENUMERATIONS by the header's group name.
ENUMERATIONS = {}
for _group, _members in ROWS.get("enumerations", {}).items():
    if _members:
        ENUMERATIONS[_group] = enum.IntEnum(_class_name(_group), {_member_name(k): v for k, v in _members.items()})
        if _class_name(_group) not in globals():
            globals()[_class_name(_group)] = ENUMERATIONS[_group]
_ATTRIBUTES = ROWS.get("attributes", {})

# The library is loaded once per process, on first use or by load().
_lock = threading.Lock()
_loaded = None
_namespaces = []
_methods = {}


def load(path=None):
    """Loads the driver library (see _library.load for where it is looked for)
    and binds every function. A second call with another path fails: one
    process has one driver."""
    global _loaded
    with _lock:
        if _loaded is not None:
            if path and os.path.abspath(path) != os.path.abspath(_loaded._name):
                raise RuntimeError(f"tolvanex: {_loaded._name} is loaded already; cannot also load {path}")
            return _loaded
        lib = _library.load(path)
        _session.bind(lib, ROWS["functions"])
        for namespace, name in _namespaces:
            namespace["_f"] = getattr(lib, name)
        _loaded = lib
        return lib


def library():
    """The loaded library (ctypes.CDLL), loading it where needed."""
    return _loaded or load()


class _Unloaded:
    """Stands in for a function until the library is loaded."""

    def __init__(self, name):
        self.name = name

    def __call__(self, *args):
        load()
        return getattr(_loaded, self.name)(*args)


class Session:
    """A driver session: Session(resource, id_query=True, reset=False,
    options="", library=None). Closes on leaving a with block."""

    def __init__(self, resource, id_query=True, reset=False, options="", library=None):
        lib = load(library)
        self._lib = lib
        self._handle = 0
        self.last_warning = None
        handle = ctypes.c_uint32(0)
        status = lib.tolvanex_InitWithOptions(_text(resource), bool(id_query), bool(reset), _text(options),
                                              ctypes.byref(handle))
        self._handle = handle.value
        if status < 0:
            try:
                self._status(status, "tolvanex_InitWithOptions")
            finally:
                self._handle = 0
        elif status > 0:
            self._status(status, "tolvanex_InitWithOptions")

    @property
    def handle(self):
        """The ViSession of this session (0 once closed)."""
        return self._handle

    def close(self):
        """Closes the session; a second close does nothing."""
        if self._handle:
            handle, self._handle = self._handle, 0
            status = self._lib.tolvanex_close(handle)
            if status < 0:
                raise TolvanexError(status, "tolvanex_close", _describe(self._lib, 0, status), status_name(status))

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def __del__(self):
        try:
            self.close()
        except Exception:
            pass

    def get_error(self):
        """Reads and clears the session's error information: (code, description)."""
        return _get_error(self._lib, self._handle)

    def _status(self, status, function):
        if status < 0:
            description = _describe(self._lib, self._handle, status)
            if status == Status.ERROR_INSTRUMENT_STATUS:
                description += self._instrument_errors()
            raise TolvanexError(status, function, description, status_name(status))
        self.last_warning = (status, function)
        _session.log.warning("%s: warning 0x%08X %s", function, status, status_name(status) or "")

    def _instrument_errors(self):
        """The instrument's own messages behind an instrument-status error,
        read from its error queue (which this empties, as reading it does)."""
        code = ctypes.c_int32(0)
        text = ctypes.create_string_buffer(4096)
        if self._lib.tolvanex_error_query(self._handle, ctypes.byref(code), text) < 0 or not text.value:
            self._lib.tolvanex_ClearError(self._handle)
            return ""
        messages = text.value.decode("utf-8", "replace").strip().replace("\n", "; ")
        return f"\nInstrument error {code.value}: {messages}"

    # Attributes by identifier, typed from what the driver's table says.
    _ATTRIBUTE_TYPES = ("ViInt32", "ViReal64", "ViBoolean", "ViString", "ViSession")
    _attribute_types = {}

    def get_attribute(self, attribute, repeated_capability=""):
        """The value of an attribute (an Attr member or its number)."""
        return self._attribute("get", attribute, repeated_capability)

    def set_attribute(self, attribute, value, repeated_capability=""):
        """Sets an attribute (an Attr member or its number) to value."""
        self._attribute("set", attribute, repeated_capability, value)

    def _attribute(self, action, attribute, repcap, value=None):
        row = _ATTRIBUTES.get(int(attribute))
        if row and row["type"]:
            method = getattr(self, f"{action}_attribute_{_header.snake(row['type'])}")
            if action == "set":
                return method(repcap, int(attribute), value)
            result = method(repcap, int(attribute))
            values = ENUMERATIONS.get(row["enumeration"])
            if values is not None:
                try:
                    return values(result)
                except ValueError:
                    pass
            return result
        known = self._attribute_types.get(int(attribute))
        order = [known] if known else self._guess(value)
        for kind in order:
            method = getattr(self, f"{action}_attribute_{_header.snake(kind)}")
            try:
                result = method(repcap, int(attribute), value) if action == "set" else method(repcap, int(attribute))
            except TolvanexError as error:
                if error.code == _signed(0xBFFC0014) and not known and kind != order[-1]:
                    continue  # not this type: the driver says so before any I/O
                raise
            self._attribute_types[int(attribute)] = kind
            return result
        return None

    def _guess(self, value):
        if isinstance(value, str):
            return ["ViString"]
        if isinstance(value, bool):
            return ["ViBoolean", "ViInt32"]
        if isinstance(value, float):
            return ["ViReal64"]
        if value is None:
            return list(self._ATTRIBUTE_TYPES)
        return ["ViInt32", "ViBoolean", "ViReal64", "ViSession"]


def _text(value):
    return value.encode() if isinstance(value, str) else value


def _get_error(lib, handle):
    code = ctypes.c_int32(0)
    buffer = ctypes.create_string_buffer(4096)
    needed = lib.tolvanex_GetError(handle, ctypes.byref(code), len(buffer), buffer)
    return code.value, buffer.value.decode("utf-8", "replace")


def _describe(lib, handle, status):
    code, text = _get_error(lib, handle)
    if not text:
        buffer = ctypes.create_string_buffer(4096)
        lib.tolvanex_error_message(handle, status, buffer)
        text = buffer.value.decode("utf-8", "replace")
    return text


for _row in ROWS["functions"]:
    if _row["name"] in _session.NOT_METHODS or not _row["params"] or _row["params"][0]["role"] != "handle":
        continue
    _method = _session.make_method(_loaded and getattr(_loaded, _row["name"]) or _Unloaded(_row["name"]), _row)
    _namespaces.append((_method.__globals__, _row["name"]))
    setattr(Session, _row["py"], _method)
