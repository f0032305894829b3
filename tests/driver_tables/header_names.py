#!/usr/bin/python3
"""Keeps the public header's named attribute identifiers and enumeration values
equal to the driver's tables.

    header_names.py ROOT --check   fails (exit 1) and lists the differences
    header_names.py ROOT --write   rewrites the header's named blocks and turns
                                   attribute rows still written as numbers
                                   into rows that use the names

The names follow fixed rules, so that bindings can derive their own from them:
- TOLVANEX_ATTR_<keywords>: the attribute's SCPI command without its root
  (CONF, SENS or SOUR :DATA:CONT or :DATA:MEAS<instance>) and without the
  repeated-capability placeholders, keywords joined by '_'. Where two commands
  come out the same, the one with more placeholders gets _BY_<its placeholders>
  (_BY_INDEX for an integer written to the same command as a string). Engine
  attributes keep the engine's names.
- TOLVANEX_VAL_<ENUMERATION>_<TOKEN>: ENUMERATION is named in the group's
  "@name TOLVANEX_VAL_<ENUMERATION>_" line; TOKEN is the SCPI token that the
  instrument sends or takes for the value (a repeated capability: its command
  token). A token listed twice keeps its first value, the one a reply is read as.
"""
import re
import sys
from pathlib import Path

ROW = re.compile(r"(\w+Attribute)\(\{(.*?)\}\),?\n", re.S)
STRING = r'"((?:[^"\\]|\\.)*)"'
TYPES = {"ZR_VAL_INT32": "ViInt32", "ZR_VAL_INT64": "ViInt64", "ZR_VAL_REAL64": "ViReal64",
         "ZR_VAL_STRING": "ViString", "ZR_VAL_ADDR": "ViAddr", "ZR_VAL_SESSION": "ViSession",
         "ZR_VAL_BOOLEAN": "ViBoolean", "ZR_VAL_EVENT": "event", "ZR_VAL_RAWSTRING": "ViString"}
ACCESS = {"kReadOnly": "read only", "kWriteOnly": "write only", "kReadWrite": "read and write"}
AREAS = [
    ("utility_attributes", "Utility"), ("lan_attributes", "LAN, IPv4 and IPv6"),
    ("server_attributes", "DNS, FTP and HTTP"), ("ims_server_attributes", "IMS server"),
    ("profile_attributes", "P-CSCF and subscriber profiles"),
    ("virtual_subscriber_attributes", "Virtual subscribers"),
    ("update_call_attributes", "Update call, inband CMR and chat"), ("epdg_attributes", "ePDG"),
    ("control_attributes", "Measurement control"),
    ("basic_measurement_attributes", "Ping, throughput, DNS requests and IP logging"),
    ("iperf_attributes", "iPerf"), ("impairment_attributes", "Network impairments and QoS"),
    ("ip_analysis_attributes", "IP analysis configuration"),
    ("ip_analysis_result_attributes", "IP analysis results"),
    ("security_attributes", "Security handshake results"), ("ip_replay_attributes", "IP replay"),
    ("audio_delay_attributes", "Audio delay"),
]
# Token lists are named after their file's area and the list.
LIST_AREAS = {
    "ims_server": "IMS", "event_logs": "IMS_LOG", "ims_server_mobile": "IMS_MOBILE",
    "virtual_subscribers": "IMS_VIRT", "update_call": "IMS_UPD", "lan_ipv6": "IPV6", "lan_ipv4": "IPV4",
    "unit_state": "UNIT", "dns": "DNS", "audio_delay": "ADEL", "voims_results": "VOIMS",
    "ip_analysis_config": "IPAN", "ip_analysis_results": "IPAN_RESULT", "control": "MEAS",
    "measurement": "MEAS", "ip_replay": "IPR", "iperf": "IPERF", "throughput": "THR",
}
ATTR_BEGIN = "/* Attribute identifiers, one per attribute of the driver's table. */\n"
ATTR_END = "/* End of the attribute identifiers. */\n"
VAL_BEGIN = "/* Enumeration values, one group per range table, token list and named repeated capability. */\n"
VAL_END = "/* End of the enumeration values. */\n"
API = re.compile(r"TOLVANEX_API\s+ViStatus\s+(tolvanex_\w+)\s*\(")

# Range table units as the header writes them; a count of points needs none.
UNIT_WORDS = {"byte": "bytes"}
COUNT_UNITS = {"Points"}


def snake(camel):
    return "_".join(p.upper() for p in re.findall(r"[A-Z]+(?![a-z])|[A-Z][a-z0-9]*|[a-z0-9]+", camel))


def member(token):
    return re.sub(r"[^A-Z0-9]+", "_", token.upper()).strip("_")


def field(body, name, pattern=r"([\w&]+)"):
    m = re.search(r"\." + name + r"\s*=\s*" + pattern, body)
    return m.group(1) if m else None


def attribute_name(command):
    c = command.rstrip("?")
    c = re.sub(r"^(CONF|SENS|SOUR):DATA:(CONT|MEAS)(\{[^}]*\}|\d*)?(:|$)", "", c)
    c = re.sub(r"^(ABOR|INIT|STOP|FETC|READ):DATA:(CONT|MEAS)(\{[^}]*\}|\d*)?(:|$)", r"\1:", c)
    words = []
    for keyword in c.split(":"):
        word = member(re.sub(r"\{[^}]*\}", "", keyword))
        if word:
            words.append(word)
    return "_".join(words)


def placeholders(command):
    return re.findall(r"\{(\w+)\}", command)


class Tables:
    def __init__(self, root):
        self.root = root
        self.header_path = root / "driver" / "tolvanex.h"
        self.header = self.header_path.read_text()
        bases = {"ZR_ENGINE": 1050000, "ZR_SPECIFIC": 1150000}
        self.defined_ids = {m.group(1): bases[m.group(2)] + int(m.group(3)) for m in re.finditer(
            r"#define (TOLVANEX_ATTR_\w+) \((ZR_ENGINE|ZR_SPECIFIC)_PUBLIC_ATTR_BASE \+ (\d+)L\)", self.header)}
        self.range_groups = {}
        self.token_parameters = []
        self.errors = []
        self.sources = {p: p.read_text() for p in sorted((root / "driver").rglob("*.cpp"))}
        self.read_rows()
        self.read_engine()
        self.read_functions()

    def read_rows(self):
        self.rows = []
        for path, text in self.sources.items():
            if not path.stem.endswith("_attributes"):
                continue
            for m in ROW.finditer(text):
                body = m.group(2)
                ident = field(body, "id")
                number = int(ident) if ident.isdigit() else self.defined_ids.get(ident)
                if number is None:
                    self.errors.append(f"{path.name}: row {ident} has no identifier in the header")
                    continue
                self.rows.append({
                    "path": path, "ident": ident, "id": number, "command": field(body, "command", STRING) or "",
                    "type": TYPES.get(field(body, "dataType"), "?"), "access": ACCESS.get(field(body, "access"), ""),
                    "range": (field(body, "rangeTable") or "").lstrip("&")})
        by_name = {}
        for row in self.rows:
            row["name"] = attribute_name(row["command"])
            by_name.setdefault(row["name"], []).append(row)
        for name, rows in by_name.items():
            if len(rows) < 2:
                continue
            fewest = min(len(placeholders(r["command"])) for r in rows)
            for row in rows:
                extra = placeholders(row["command"])
                if len(extra) > fewest:
                    row["name"] += "_BY_" + "_".join(snake(p) for p in extra)
                elif row["type"] == "ViInt32" and any(r["type"] == "ViString" for r in rows):
                    row["name"] += "_BY_INDEX"
        seen = {}
        for row in self.rows:
            row["name"] = "TOLVANEX_ATTR_" + row["name"]
            if row["name"] in seen:
                self.errors.append(f"{row['name']} names both {seen[row['name']]} and {row['id']}")
            seen[row["name"]] = row["id"]

    def read_engine(self):
        text = (self.root / "zrcore" / "base" / "attribute_list.h").read_text()
        types = {}
        for m in re.finditer(r"\{\.id = (ZR_ATTR_\w+),(.*?)\}", (self.root / "zrcore" / "base" / "attribute_list.cpp").read_text()):
            types[m.group(1)] = TYPES.get(field(m.group(2), "dataType"), "?")
        self.engine = [{"name": "TOLVANEX_ATTR_" + m.group(1), "id": int(m.group(2)),
                        "type": types.get("ZR_ATTR_" + m.group(1), "?")}
                       for m in re.finditer(r"\bZR_ATTR_(\w+) = (\d+),", text)]

    def read_functions(self):
        """Which exported functions name an identifier, by file position."""
        self.spans = []
        for path, text in self.sources.items():
            starts = [(m.start(), m.group(1)) for m in API.finditer(text)]
            for i, (start, name) in enumerate(starts):
                end = starts[i + 1][0] if i + 1 < len(starts) else len(text)
                self.spans.append((name, text[start:end]))

    def users(self, pattern):
        rx = re.compile(pattern)
        return sorted({name for name, body in self.spans if rx.search(body)})

    def enumerations(self):
        groups = []
        text = self.sources[self.root / "driver" / "range_tables.cpp"]
        for m in re.finditer(r"constexpr ZrCoreRangeTableEntry (rt\w+)Entries\[\] = \{(.*?)\};", text):
            entries = re.findall(r'ZrDiscreteEntry\((-?\d+), "([^"]*)"\)', m.group(2))
            if not entries:
                continue
            table = m.group(1)
            self.range_groups[table] = snake(re.sub(r"^rt(Cont|Meas)", "", table))
            attrs = [r["name"] for r in self.rows if r["range"] == table]
            functions = self.users("|".join(re.escape(a) + r"\b" for a in attrs)) if attrs else []
            what = "Values of " + ", ".join(attrs) if attrs else "Values of range table " + table
            groups.append((self.range_groups[table], what, functions,
                           [(int(v), t) for v, t in entries]))
        for path, source in self.sources.items():
            for m in re.finditer(r"constexpr const char\* (k\w+)\[\] = \{(.*?)\};", source, re.S):
                tokens = re.findall(STRING, m.group(2))
                if not tokens or any(re.search(r"[%: ]", t) for t in tokens):
                    continue
                if path.stem not in LIST_AREAS:
                    # Its values would have no names: the file needs an area.
                    self.errors.append(f"{m.group(1)} in {path.name}: a token list without named values")
                    continue
                base = re.sub(r"(List|Tokens)$", "", m.group(1)[1:])
                base = re.sub(r"(?<!s)s$", "", base)
                name = LIST_AREAS[path.stem] + "_" + snake(base)
                functions = sorted({f for f, body in self.spans if re.search(r"\b" + m.group(1) + r"\b", body)
                                    and f in source} | set(self.helper_callers(source, m.group(1))))
                self.token_parameters.append((name, path, m.group(1), source))
                groups.append((name, "Positions in a token list", functions,
                               list(enumerate(tokens))))
        text = self.sources[self.root / "driver" / "repcap_table.cpp"]
        for m in re.finditer(r'\.name = "(\w+)", \.valueNames = "([^"]*)", \.commands = "([^"]*)"', text):
            commands = m.group(3).split(",")
            if all(c.isdigit() for c in commands):
                continue
            functions = self.users('"' + m.group(1) + '"')
            groups.append((snake(m.group(1)), f"Indexes of the repeated capability {m.group(1)} ("
                           + ", ".join(m.group(2).split(",")) + ")", functions, list(enumerate(commands))))
        self.check_parameter_docs()
        self.check_parameter_units()
        names = [g[0] for g in groups]
        for name in {n for n in names if names.count(n) > 1}:
            self.errors.append(f"enumeration {name} is named twice")
        return sorted(groups)

    def helper_callers(self, source, list_name):
        """The exported functions that use a token list through a helper of
        their file: they call the helper and have a parameter of the name that
        the helper passes next to the list."""
        found = set()
        for use in re.finditer(r"([\w.]+)?\s*[(,]\s*" + list_name + r"\s*(?=[,)])\s*,?\s*(\w+)?", source):
            enclosing = None
            for m in re.finditer(r"^[A-Za-z][\w:&<>\*, ]*?\b(\w+)\(", source[:use.start()], re.M):
                enclosing = m.group(1)
            if not enclosing or enclosing.startswith("tolvanex_"):
                continue
            neighbours = [n for n in (use.group(1), use.group(2)) if n and re.fullmatch(r"[a-z]\w*", n)]
            for function, body in self.spans:
                if function in source and re.search(r"\b" + enclosing + r"\(", body) and any(
                        self.parameter_doc(function, n) is not None for n in neighbours):
                    found.add(function)
        return sorted(found)

    def parameter_doc(self, function, parameter):
        m = re.search(r"/\*\*((?:(?!\*/).)*)\*/\s*TOLVANEX_API\s+ViStatus\s+" + function + r"\s*\(", self.header, re.S)
        if not m:
            return None
        doc = re.search(r"@param\[\w+\] " + parameter + r"\b([^\n]*)", m.group(1))
        return doc.group(1) if doc else None

    def check_parameter_docs(self):
        """A parameter that goes through a token list names the list's values
        in its documentation, or a user could not learn what its numbers mean.
        The parameter is the argument next to the list where the list is used
        (Token(kList, value), or a helper's (..., value, kList, ...)); inside a
        helper, the exported functions that call it with that name are checked."""
        definitions = re.compile(r"^[A-Za-z][\w:&<>\*, ]*?\b(\w+)\(", re.M)
        for name, path, list_name, source in self.token_parameters:
            for use in re.finditer(r"([\w.]+)?\s*[(,]\s*" + list_name + r"\s*(?=[,)])\s*,?\s*(\w+)?", source):
                enclosing = None
                for m in definitions.finditer(source[:use.start()]):
                    enclosing = m.group(1)
                neighbours = {n for n in (use.group(1), use.group(2)) if n and re.fullmatch(r"[a-z]\w*", n)}
                if enclosing and enclosing.startswith("tolvanex_"):
                    functions = [enclosing]
                else:
                    functions = [f for f, body in self.spans if f in source and enclosing
                                 and re.search(r"\b" + enclosing + r"\(", body)]
                for function in functions:
                    for parameter in neighbours:
                        doc = self.parameter_doc(function, parameter)
                        if doc is not None and f"TOLVANEX_VAL_{name}_" not in doc:
                            self.errors.append(f"{function}: the documentation of {parameter} does not name "
                                               f"TOLVANEX_VAL_{name}_")

    def check_parameter_units(self):
        """A parameter set through an attribute whose range table has a unit
        states that unit ("in s", "in bit/s"), so that a user need not guess
        whether 10 is seconds or milliseconds."""
        text = self.sources[self.root / "driver" / "range_tables.cpp"]
        units = {m.group(1): UNIT_WORDS.get(m.group(2), m.group(2)) for m in re.finditer(
            r'const ZrCoreRangeTable (rt\w+) = \{[^}]*\.unit = "([^"]+)"', text)}
        unit_of = {r["name"]: units[r["range"]] for r in self.rows if r["range"] in units}
        for function, body in self.spans:
            for m in re.finditer(r"\.Set(?:Int32|Real64)\((TOLVANEX_ATTR_\w+), (\w+)", body):
                unit = unit_of.get(m.group(1))
                if unit is None or unit in COUNT_UNITS:
                    continue
                doc = self.parameter_doc(function, m.group(2))
                if doc is not None and not re.search(r"\bin " + re.escape(unit) + r"(?![\w/])", doc):
                    self.errors.append(f"{function}: the documentation of {m.group(2)} does not say 'in {unit}'")

    def attribute_block(self):
        out = [ATTR_BEGIN]
        out.append("/** @name Attribute identifiers: engine\n * @{ */\n")
        for a in self.engine:
            out.append(f"#define {a['name']} (ZR_ENGINE_PUBLIC_ATTR_BASE + {a['id'] - 1050000}L) /**< {a['type']} */\n")
        out.append("/** @} */\n")
        for stem, title in AREAS:
            rows = sorted((r for r in self.rows if r["path"].stem == stem), key=lambda r: r["id"])
            if not rows:
                continue
            out.append(f"/** @name Attribute identifiers: {title}\n * @{{ */\n")
            for r in rows:
                values = ""
                if r["range"] in self.range_groups:
                    values = f", TOLVANEX_VAL_{self.range_groups[r['range']]}_..."
                doc = f"{r['command'].replace('*', '&#42;')} ({r['type']}, {r['access']}{values})"
                out.append(f"#define {r['name']} (ZR_SPECIFIC_PUBLIC_ATTR_BASE + {r['id'] - 1150000}L) /**< {doc} */\n")
            out.append("/** @} */\n")
        out.append(ATTR_END)
        return "".join(out)

    def value_block(self):
        out = [VAL_BEGIN]
        for name, what, functions, entries in self.groups:
            used = (" (" + ", ".join(functions) + ")") if functions else ""
            out.append(f"/** @name TOLVANEX_VAL_{name}_: {what}{used}\n * @{{ */\n")
            seen = set()
            for value, token in entries:
                full = f"TOLVANEX_VAL_{name}_{member(token)}"
                if full in seen:
                    continue
                seen.add(full)
                number = f"({value})" if value < 0 else str(value)
                out.append(f'#define {full} {number} /**< "{token}" */\n')
            out.append("/** @} */\n")
        out.append(VAL_END)
        return "".join(out)

    def expected_header(self):
        self.groups = self.enumerations()
        text = self.header
        for begin, end, block in ((ATTR_BEGIN, ATTR_END, self.attribute_block()),
                                  (VAL_BEGIN, VAL_END, self.value_block())):
            if begin not in text or end not in text:
                self.errors.append(f"the header lacks the line {begin.strip()} or {end.strip()}")
                continue
            head, rest = text.split(begin, 1)
            text = head + block + rest.split(end, 1)[1]
        return text

    def rewritten_sources(self):
        """Driver sources with every row identifier written as its name; a
        renamed identifier is renamed wherever the functions use it."""
        changed = {}
        for row in self.rows:
            if row["ident"] == row["name"]:
                continue
            text = changed.get(row["path"], self.sources[row["path"]])
            changed[row["path"]] = re.sub(r"\.id = " + re.escape(row["ident"]) + r"\b", ".id = " + row["name"], text,
                                          count=1)
            if not row["ident"].startswith("TOLVANEX_ATTR_"):
                continue
            for path, source in self.sources.items():
                text = changed.get(path, source)
                renamed = re.sub(r"\b" + row["ident"] + r"\b", row["name"], text)
                if renamed != text:
                    changed[path] = renamed
        return changed


def main():
    root, mode = Path(sys.argv[1]), sys.argv[2]
    tables = Tables(root)
    header = tables.expected_header()
    rows = tables.rewritten_sources()
    if mode == "--write":
        # Twice: the second pass sees the functions under their new names.
        for _ in range(2):
            tables.header_path.write_text(header)
            for path, text in rows.items():
                path.write_text(text)
            tables = Tables(root)
            header = tables.expected_header()
            rows = tables.rewritten_sources()
    else:
        for path in rows:
            tables.errors.append(f"{path.name}: identifiers that are not the header names of their rows")
        if header != tables.header:
            old, new = tables.header.splitlines(), header.splitlines()
            missing = [line for line in new if line not in set(old)]
            stale = [line for line in old if line not in set(new)]
            tables.errors += [f"header lacks: {line}" for line in missing[:20]]
            tables.errors += [f"header has, tables do not: {line}" for line in stale[:20]]
    for error in tables.errors:
        print(error)
    print(f"{len(tables.rows) + len(tables.engine)} attribute identifiers, {len(tables.groups)} enumerations")
    return 1 if tables.errors else 0


if __name__ == "__main__":
    sys.exit(main())
