"""The Session class: one method per exported function, built from the header
rows when the package is imported. Each method is generated as Python source
so that a call does no more than a hand-written ctypes call would: convert the
arguments, call, look at the status."""
import collections
import ctypes
import logging

from . import _errors

log = logging.getLogger("tolvanex")

CTYPES = {
    "ViSession": ctypes.c_uint32, "ViInt32": ctypes.c_int32, "ViUInt32": ctypes.c_uint32,
    "ViInt16": ctypes.c_int16, "ViBoolean": ctypes.c_uint16, "ViReal64": ctypes.c_double,
    "ViStatus": ctypes.c_int32,
}
DEFAULT_BUFFER = 4096       # characters of a text output, when the caller names no size
DEFAULT_ARRAY = 1024        # entries of an array output with a count
DEFAULT_SMALL_ARRAY = 16    # entries of an array output without a count
FIXED_TEXT = 4096           # outputs of a documented fixed size get more than any of those sizes
MAX_RETRIES = 4
# A positive status below the warning range tells how large an output had
# to be; warnings are 0x3FFxxxxx.
WARNING_FLOOR = 0x3FF00000
# Functions whose arrays hold several values per entry (the header says
# "12 values per entry"): the array is allocated and cut by entries.
VALUES_PER_ENTRY = {"tolvanex_FetchTCPAnalysisAllResults": 12, "tolvanex_FetchIPConnectivityAllResults": 12}
# Made by Session itself.
NOT_METHODS = {"tolvanex_init", "tolvanex_InitWithOptions", "tolvanex_close", "tolvanex_GetError"}


def _ctype(p):
    if p["role"] in ("text_in", "text_out"):
        return ctypes.c_char_p
    base = CTYPES[p["ctype"]]
    if p["pointer"] or p["array"]:
        return ctypes.POINTER(base)
    return base


def bind(library, functions):
    """Gives every function of the library its argument and result types."""
    for row in functions:
        function = getattr(library, row["name"])
        function.argtypes = [_ctype(p) for p in row["params"]]
        function.restype = ctypes.c_int32


def _size_variable(name):
    return "s_" + name


def method_source(row):
    """The Python source of one Session method."""
    name, params = row["name"], row["params"]
    per_entry = VALUES_PER_ENTRY.get(name, 1)
    has_count = any(p["role"] == "count" for p in params)
    inputs, keywords, prep, alloc, args, results = [], [], [], [], [], []
    sizes = [p for p in params if p["role"] == "size"]
    for p in sizes:
        sized = [q for q in params if q.get("sized_by") == p["name"]]
        if any(q["role"] == "array_out" for q in sized):
            default = DEFAULT_ARRAY if has_count else DEFAULT_SMALL_ARRAY
        else:
            default = DEFAULT_BUFFER
        keywords.append(f"{p['py']}=None")
        prep.append(f"{_size_variable(p['name'])} = {default} if {p['py']} is None else {p['py']}")
    for i, p in enumerate(params):
        role, v = p["role"], f"v{i}"
        if role == "handle":
            args.append("self._handle")
        elif role == "in":
            inputs.append(p["py"])
            args.append(p["py"])
        elif role == "text_in":
            inputs.append(p["py"])
            prep.append(f"{v} = {p['py']}.encode() if {p['py']}.__class__ is str else {p['py']}")
            args.append(v)
        elif role == "array_in":
            inputs.append(p["py"])
            prep.append(f"{v} = (_T['{p['ctype']}'] * len({p['py']}))(*{p['py']})")
            args.append(v)
        elif role == "size":
            args.append(_size_variable(p["name"]))
        elif role in ("out", "count"):
            alloc.append(f"{v} = _T['{p['ctype']}']()")
            args.append(f"_byref({v})")
            if role == "out":
                value = f"bool({v}.value)" if p["ctype"] == "ViBoolean" else f"{v}.value"
                results.append((p["py"], value))
            else:
                results.append((p["py"], f"{v}.value"))
        elif role == "text_out":
            size = _size_variable(p["sized_by"]) if p.get("sized_by") else str(FIXED_TEXT)
            alloc.append(f"{v} = _buffer({size} if {size} > 0 else 1)")
            args.append(v)
            count = next((q for q in params if q["role"] == "count" and q["name"] == "numBytesRead"), None)
            if count is not None:
                results.append((p["py"], f"{v}.raw[:max(0, min(len({v}), v{params.index(count)}.value))]"))
            else:
                results.append((p["py"], f"{v}.value.decode('utf-8', 'replace')"))
        elif role == "array_out":
            size = _size_variable(p["sized_by"])
            alloc.append(f"{v} = (_T['{p['ctype']}'] * max(1, {size} * {per_entry}))()")
            args.append(v)
            count = next((q for q in params if q["role"] == "count"), None)
            convert = "bool" if p["ctype"] == "ViBoolean" else ""
            if count is not None:
                cut = f"{v}[:max(0, min(len({v}), v{params.index(count)}.value * {per_entry}, {size} * {per_entry}))]"
            else:
                cut = f"{v}[:max(0, {size})]"
            results.append((p["py"], f"[{convert}(x) for x in {cut}]" if convert else f"list({cut})"))
    # Outputs too small: grow the arrays first, then the text buffers, but
    # only where the caller left the size to us.
    retries = []
    for p in sizes:
        sized = [q for q in params if q.get("sized_by") == p["name"]]
        if sized:
            var = _size_variable(p["name"])
            grow = f"status + 1" if all(q["role"] == "text_out" for q in sized) else "status"
            retries.append(f"if {p['py']} is None and status > {var} and tries < {MAX_RETRIES}:\n"
                           f"                {var} = {grow}; tries += 1; continue")
    lines = [f"def {row['py']}(self{''.join(', ' + i for i in inputs)}{', *, ' + ', '.join(keywords) if keywords else ''}):"]
    lines.append(f"    \"\"\"Calls {name}.\"\"\"")
    lines += [f"    {line}" for line in prep]
    if not alloc and not retries:
        lines.append(f"    status = _f(self._handle{''.join(', ' + a for a in args[1:])})" if params and params[0]["role"] == "handle"
                     else f"    status = _f({', '.join(args)})")
        lines.append("    if status:")
        lines.append(f"        self._status(status, {name!r})")
        lines.append("    return " + (results[0][1] if len(results) == 1 else "None"))
        return "\n".join(lines), None
    lines.append("    tries = 0")
    lines.append("    while True:")
    lines += [f"        {line}" for line in alloc]
    lines.append(f"        status = _f({', '.join(args)})")
    lines.append("        if status < 0 or status >= _WARNING_FLOOR:")
    lines.append(f"            self._status(status, {name!r})")
    lines.append("        elif status > 0:")
    for r in retries:
        lines.append(f"            {r}")
    lines.append("            pass")
    lines.append("        break")
    fields = None
    if len(results) == 1:
        lines.append(f"    return {results[0][1]}")
    elif results:
        fields = [r[0] for r in results]
        lines.append(f"    return _Result({', '.join(r[1] for r in results)})")
    else:
        lines.append("    return None")
    return "\n".join(lines), fields


def result_type(row, fields):
    return collections.namedtuple(row["py"].title().replace("_", "") + "Result", fields)


def make_method(function, row):
    source, fields = method_source(row)
    namespace = {
        "_f": function, "_byref": ctypes.byref, "_buffer": ctypes.create_string_buffer,
        "_cast": ctypes.cast, "_T": CTYPES, "_P": {k: ctypes.POINTER(v) for k, v in CTYPES.items()},
        "_WARNING_FLOOR": WARNING_FLOOR,
    }
    if fields:
        namespace["_Result"] = result_type(row, fields)
    exec(compile(source, f"<tolvanex {row['name']}>", "exec"), namespace)
    method = namespace[row["py"]]
    method.__qualname__ = "Session." + row["py"]
    return method
