#!/usr/bin/env python3
"""The core's layers as the linker sees them.

Arguments: the layer libraries, lowest first. From the symbols each object
defines and uses, builds the graph of objects and fails when an object uses a
symbol of a higher layer, or when objects or layers form a cycle."""
import collections
import subprocess
import sys

STRONG = set("TDBR")  # weak and inline definitions exist in many objects


def symbols(library):
    """{object: (defined, used)} of one static library."""
    out = subprocess.run(["nm", "-A", "-g", "-P", library], check=True, capture_output=True, text=True).stdout
    found = collections.defaultdict(lambda: (set(), set()))
    for line in out.splitlines():
        # "lib.a[member.o]: name type ..." (POSIX form, -A)
        head, _, rest = line.partition(": ")
        if "[" not in head or not rest:
            continue
        member = head[head.index("[") + 1 : head.rindex("]")]
        fields = rest.split()
        if len(fields) < 2:
            continue
        name, kind = fields[0], fields[1]
        defined, used = found[member]
        if kind in STRONG:
            defined.add(name)
        elif kind == "U":
            used.add(name)
    return found


def cycles(graph):
    """Strongly connected components with more than one node (Tarjan)."""
    index, low, stack, on_stack, result = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                component.append(top)
                if top == node:
                    break
            if len(component) > 1:
                result.append(sorted(component))

    sys.setrecursionlimit(10000)
    for node in sorted(graph):
        if node not in index:
            visit(node)
    return result


def main(libraries):
    layer_of, defined_by, uses = {}, {}, {}
    for rank, library in enumerate(libraries):
        for member, (defined, used) in symbols(library).items():
            node = f"{library.rsplit('/', 1)[-1]}:{member}"
            layer_of[node] = rank
            uses[node] = used
            for name in defined:
                defined_by.setdefault(name, node)
    if not uses:
        print("no objects found", file=sys.stderr)
        return 1
    graph, problems = collections.defaultdict(set), []
    for node, used in uses.items():
        for name in sorted(used):
            target = defined_by.get(name)
            if not target or target == node:
                continue
            graph[node].add(target)
            if layer_of[target] > layer_of[node]:
                problems.append(f"{node} uses {name} of the higher {target}")
    for component in cycles(graph):
        problems.append("objects in a cycle: " + " -> ".join(component))
    layer_graph = collections.defaultdict(set)
    for node, targets in graph.items():
        for target in targets:
            if layer_of[target] != layer_of[node]:
                layer_graph[libraries[layer_of[node]]].add(libraries[layer_of[target]])
    for component in cycles(layer_graph):
        problems.append("layers in a cycle: " + " -> ".join(component))
    for problem in problems:
        print(problem)
    edges = sum(len(t) for t in graph.values())
    print(f"{len(uses)} objects, {edges} edges between them, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
