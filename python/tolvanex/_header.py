"""Reads the public header and turns every prototype into a row of plain data:
the function's name, its Python name and, per parameter, its C type and the
role it plays (input, output, size of an output, count of entries). Named
values and attribute identifiers come from its #defines, status codes from
the status list that it includes.

Run as a script it writes the rows as a Python module (what an installed
package loads); imported from the source tree, the package calls read() on
the header beside it instead, so both always follow the header."""
import keyword
import os
import pprint
import re
import sys

# Scalar types by name; the Python side maps them to ctypes.
SCALARS = {"ViSession", "ViInt32", "ViUInt32", "ViInt16", "ViBoolean", "ViReal64", "ViStatus"}
TEXT_INPUTS = {"ViString", "ViConstString", "ViRsrc", "ViConstRsrc"}

# An integer input that gives the capacity of an output: a text buffer
# (characters) or an array (elements). The caller never passes it: the
# package allocates the output and passes its size.
SIZE_NAME = re.compile(r"^(bufferSize|length|numberofBytesToRead|arraySize|(\w+)ArraySize)$")
# An output that tells how many entries the arrays hold.
COUNT_NAME = re.compile(r"^(returnedValues|numberof\w+|numBytesRead)$")

# Acronyms written in one piece in Python names.
_WORDS = [("ePDG", "Epdg"), ("IPv4", "Ipv4"), ("IPv6", "Ipv6"), ("iPerf", "Iperf"), ("IPerf", "Iperf"), ("VoIMS", "Voims"),
          ("QoS", "Qos"), ("ViUInt32", "ViUint32"), ("IDs", "Ids"), ("OPc", "Opc"), ("_s", "s")]


def snake(name):
    """ConfigureDNSType -> configure_dns_type, QueryIPv4AddressesCatalog ->
    query_ipv4_addresses_catalog."""
    for word, joined in _WORDS:
        name = name.replace(word, joined)
    name = re.sub(r"([A-Z]+)([A-Z][a-z])", r"\1_\2", name)
    name = re.sub(r"([a-z0-9])([A-Z])", r"\1_\2", name)
    name = name.lower()
    return name + "_" if keyword.iskeyword(name) else name


def _strip_comments(text):
    return re.sub(r"/\*.*?\*/|//[^\n]*", " ", text, flags=re.S)


def _parse_param(function, text):
    text = " ".join(text.split())
    m = re.match(r"^(const\s+)?(\w+)\s*(\*)?\s*(\w+)\s*(\[\s*\d*\s*\])?$", text)
    if not m:
        raise ValueError(f"{function}: cannot read parameter '{text}'")
    const, ctype, pointer, name, array = m.groups()
    return {"ctype": ctype, "name": name, "pointer": bool(pointer), "array": bool(array), "const": bool(const)}


def _roles(function, params):
    """Gives each parameter its role: 'handle', 'in', 'text_in', 'array_in',
    'size' (of the outputs), 'out', 'text_out', 'array_out' and 'count'."""
    has_outputs = any((p["pointer"] or p["array"]) and not p["const"] for p in params[1:])
    for index, p in enumerate(params):
        ctype = p["ctype"]
        if index == 0 and ctype == "ViSession" and not p["pointer"]:
            p["role"] = "handle"
        elif p["array"] and ctype == "ViChar":
            p["role"] = "text_out"
        elif p["array"]:
            p["role"] = "array_in" if p["const"] else "array_out"
        elif p["pointer"]:
            if ctype == "ViChar":
                raise ValueError(f"{function}: ViChar* parameter '{p['name']}'")
            p["role"] = "count" if COUNT_NAME.match(p["name"]) and ctype in ("ViInt32", "ViUInt32") else "out"
        elif ctype in TEXT_INPUTS:
            p["role"] = "text_in"
        elif ctype in SCALARS:
            p["role"] = "size" if has_outputs and ctype == "ViInt32" and SIZE_NAME.match(p["name"]) else "in"
        else:
            raise ValueError(f"{function}: unknown type '{ctype}' of '{p['name']}'")
    # Each array output is sized by the size parameter named after it
    # (bitrateArraySize sizes bitrates[]), else by arraySize, else by the only
    # size there is; text outputs by bufferSize or its stand-ins.
    sizes = [p for p in params if p["role"] == "size"]
    for p in params:
        if p["role"] not in ("array_out", "text_out"):
            continue
        own = [s for s in sizes if s["name"].endswith("ArraySize") and s["name"] != "arraySize"
               and p["name"].lower().startswith(s["name"][: -len("ArraySize")].lower()[:6])]
        if p["role"] == "array_out":
            by_name = own or [s for s in sizes if s["name"] == "arraySize"] or sizes
        else:
            by_name = (own or [s for s in sizes if s["name"] in ("bufferSize", "length", "numberofBytesToRead")]
                       or [s for s in sizes if s["name"] == "arraySize" and not any(
                           q["role"] == "array_out" for q in params)])
        p["sized_by"] = by_name[0]["name"] if by_name else None
    return params


def _defines(text, prefix):
    """#define PREFIXNAME value, with the comment that stands right before or after it."""
    rows = []
    pattern = re.compile(r"(?:/\*\*?((?:(?!\*/).)*)\*/\s*)?^#define\s+(" + prefix + r"\w+)\s+(.+?)\s*(?:/\*\*?<?((?:(?!\*/).)*)\*/)?\s*$",
                         re.M | re.S)
    for m in pattern.finditer(text):
        before, name, value, after = m.groups()
        rows.append((name, value.strip(), " ".join(((after or "") or (before or "")).split())))
    return rows


def _integer(value, known):
    """Evaluates a define's value: integers, casts, sums of known names."""
    expression = re.sub(r"\(\s*(ViStatus|ViInt32|ViUInt32|ViAttr|ViBoolean)\s*\)", "", value)
    expression = re.sub(r"(?<=[0-9A-Fa-f])[uUlL]+\b", "", expression)
    expression = re.sub(r"\b[A-Za-z_]\w*\b", lambda m: str(known[m.group(0)]) if m.group(0) in known else m.group(0),
                        expression)
    if not re.fullmatch(r"[\s0-9xXa-fA-F()+\-*|<>]+", expression):
        return None
    try:
        return int(eval(expression, {"__builtins__": {}}))  # digits and operators only, checked above
    except Exception:
        return None


# A row of the status list that the header includes: NAMED(NAME, code, "message").
_STATUS_ROW = re.compile(r'^\s*NAMED\((\w+), (0x[0-9A-Fa-f]+), "((?:[^"\\]|\\.)*)"\)', re.M)


def header_text(path):
    """The header's text with the headers that it includes from its own folder
    (the status list) put in place."""
    folder = os.path.dirname(os.path.abspath(path))
    with open(path, encoding="utf-8") as f:
        text = f.read()

    def inline(m):
        included = os.path.join(folder, m.group(1))
        if not os.path.exists(included):
            return m.group(0)
        with open(included, encoding="utf-8") as f:
            return f.read()
    return re.sub(r'^#include "([^"]+)"', inline, text, flags=re.M)


def read(text):
    """The rows of one header text (includes put in place by header_text)."""
    body = _strip_comments(text)
    functions = []
    for m in re.finditer(r"\bViStatus\s+(?:\w+\s+)*?(tolvanex_\w+)\s*\(([^)]*)\)\s*;", body):
        name, params = m.group(1), m.group(2)
        rows = _roles(name, [_parse_param(name, p) for p in params.split(",") if p.strip() and p.strip() != "void"])
        for p in rows:
            p["py"] = snake(p["name"][0].upper() + p["name"][1:]) if p["name"] != "Measurement" else "measurement"
        functions.append({"name": name, "py": snake(name[len("tolvanex_"):]), "params": rows})
    known = {"ZR_ENGINE_PUBLIC_ATTR_BASE": 1050000, "ZR_SPECIFIC_PUBLIC_ATTR_BASE": 1150000}
    for name, value, _ in _defines(text, r"ZR_\w*BASE"):
        number = _integer(value, known)
        if number is not None:
            known[name] = number
    constants = {}
    for prefix in ("TOLVANEX_VAL_", "TOLVANEX_ATTR_", "TOLVANEX_ERROR_", "TOLVANEX_WARN_", "TOLVANEX_SUCCESS"):
        for name, value, comment in _defines(text, prefix):
            number = _integer(value, known)
            if number is not None:
                known[name] = number
                constants[name] = (number, comment)
    for name, code, message in _STATUS_ROW.findall(text):
        constants["TOLVANEX_" + name] = (int(code, 16), message)
    # Enumerations: each "@name TOLVANEX_VAL_<GROUP>_:" starts a group; a value
    # belongs to the longest group whose prefix it carries.
    groups = sorted(set(re.findall(r"@name\s+TOLVANEX_VAL_(\w+?)_:", text)), key=len, reverse=True)
    enumerations = {group: {} for group in groups}
    for name, (number, _) in constants.items():
        if name.startswith("TOLVANEX_VAL_"):
            rest = name[len("TOLVANEX_VAL_"):]
            group = next((g for g in groups if rest.startswith(g + "_")), None)
            if group is not None:
                enumerations[group][rest[len(group) + 1:]] = number
    # Attributes: the value type and enumeration that each identifier's comment names.
    attributes = {}
    for name, (number, comment) in constants.items():
        if name.startswith("TOLVANEX_ATTR_"):
            kind = re.search(r"\b(ViInt32|ViReal64|ViBoolean|ViString|ViSession)\b", comment)
            enumeration = re.search(r"TOLVANEX_VAL_(\w+?)_\.\.\.", comment)
            attributes[number] = {"name": name[len("TOLVANEX_ATTR_"):], "type": kind.group(1) if kind else None,
                                  "enumeration": enumeration.group(1) if enumeration else None,
                                  "event": "(event" in comment}
    return {"functions": functions, "constants": constants, "enumerations": enumerations, "attributes": attributes}


def main(argv):
    header, out = argv[1], argv[2]
    rows = read(header_text(header))
    with open(out, "w", encoding="utf-8") as f:
        f.write("# Generated from tolvanex.h by tolvanex/_header.py; do not edit.\n")
        f.write("ROWS = " + pprint.pformat(rows, width=120, sort_dicts=False) + "\n")
    print(f"{len(rows['functions'])} functions, {len(rows['constants'])} constants")


if __name__ == "__main__":
    main(sys.argv)
