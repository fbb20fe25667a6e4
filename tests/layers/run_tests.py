#!/usr/bin/env python3
"""Prints the include graph of the programs' sources and checks its layering.

    python3 tests/layers/run_tests.py [--build DIR] [-k TEXT] [--modules]

A module is a source file with its header (zux/stack/stack.h and .cpp are one
module); an arrow is a quoted #include from one module to another. The layers,
from the top:

    zux/driver
    zux/database  zux/match  zux/stack  zux/display
    zux/zorq
    platform

gorvex stands beside zux, on the platform. Within a layer only these
arrows run: zux/match and zux/stack -> zux/database (the data files and
their line reader), zux/stack -> zux/display (the chooser shows the stack);
the database takes nothing from beside it. The checks:
- every quoted include names a file of the tree;
- no circle of modules;
- no arrow from a layer to one above it, none between zux and gorvex, and
  none within a layer but those above;
- the absolute disk services (platform/disk.h) are gorvex's alone;
- zux and gorvex take from the compiler only its freestanding headers.

The graph goes first, one line per pair of folders with the number of
arrows, then one line per check and "N passed, N failed"."""
import collections
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.dirname(HERE))
import verdict  # noqa: E402

SOURCES = ("zux", "gorvex", "platform")
LAYERS = {
    "zux/driver": 4,
    "zux/database": 3, "zux/match": 3, "zux/stack": 3, "zux/display": 3,
    "zux/zorq": 2,
    "gorvex": 4,
    "platform": 1,
}
SIDEWAYS = {("zux/match", "zux/database"), ("zux/stack", "zux/database"),
            ("zux/stack", "zux/display")}
FREESTANDING = {"stdint.h", "stddef.h"}
GORVEX_ONLY = "platform/disk"
QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
ANGLED = re.compile(r'^\s*#\s*include\s+<([^>]+)>', re.M)


def source_files():
    for top in SOURCES:
        for root, _, files in os.walk(os.path.join(TOP, top)):
            for name in sorted(files):
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(root, name), TOP)


def module(path):
    return os.path.splitext(path)[0]


def folder(mod):
    """The layer folder of a module: zux/<part>, gorvex or platform."""
    parts = mod.split("/")
    return "/".join(parts[:2]) if parts[0] == "zux" else parts[0]


def read_graph():
    arrows = collections.defaultdict(set)   # module -> modules it includes
    missing = []
    angled = []
    for path in source_files():
        with open(os.path.join(TOP, path), encoding="latin-1") as f:
            text = f.read()
        mod = module(path)
        arrows.setdefault(mod, set())
        for inc in QUOTED.findall(text):
            if not os.path.isfile(os.path.join(TOP, inc)):
                missing.append(f"{path}: \"{inc}\"")
            elif module(inc) != mod:
                arrows[mod].add(module(inc))
        if not path.startswith("platform/"):
            angled += [f"{path}: <{inc}>" for inc in ANGLED.findall(text) if inc not in FREESTANDING]
    return arrows, missing, angled


def find_circle(arrows):
    """One circle of modules as a list (first == last), or None."""
    state = {}
    trail = []

    def visit(mod):
        state[mod] = "open"
        trail.append(mod)
        for nxt in sorted(arrows.get(mod, ())):
            if state.get(nxt) == "open":
                return trail[trail.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        trail.pop()
        state[mod] = "done"
        return None

    for mod in sorted(arrows):
        if mod not in state:
            found = visit(mod)
            if found:
                return found
    return None


def wrong_way(arrows):
    bad = []
    for mod, targets in sorted(arrows.items()):
        a = folder(mod)
        for t in sorted(targets):
            b = folder(t)
            if a == b:
                continue
            crosses = {a.split("/")[0], b.split("/")[0]} == {"zux", "gorvex"}
            sideways = LAYERS[b] == LAYERS[a] and (a, b) not in SIDEWAYS
            if crosses or sideways or LAYERS[b] > LAYERS[a]:
                bad.append(f"{mod} -> {t}")
    return bad


def main():
    args = verdict.arguments(("--modules", {"action": "store_true",
                                                 "help": "print every arrow between modules"}))
    arrows, missing, angled = read_graph()
    unknown = sorted({folder(m) for m in arrows} - set(LAYERS))

    pairs = collections.Counter((folder(m), folder(t)) for m, ts in arrows.items() for t in ts)
    order = sorted(LAYERS, key=lambda f: (-LAYERS[f], f))
    for a in order:
        line = [f"{b} ({pairs[(a, b)]})" for b in order if b != a and pairs[(a, b)]]
        print(f"{a:13} -> {', '.join(line) if line else '-'}")
    if args.modules:
        for mod in sorted(arrows):
            if arrows[mod]:
                print(f"  {mod} -> {', '.join(sorted(arrows[mod]))}")
    print()

    def check(condition, why):
        def run():
            assert condition, why
        return run

    circle = find_circle(arrows)
    upward = wrong_way(arrows) if not unknown else []
    disk = sorted(f"{m} -> {GORVEX_ONLY}" for m, ts in arrows.items()
                  if GORVEX_ONLY in ts and folder(m) not in ("gorvex", "platform"))
    checks = [
        ("every folder has a layer", check(not unknown, "no layer for " + ", ".join(unknown))),
        ("every include names a file", check(not missing, "\n".join(missing))),
        ("no circle of modules", check(not circle, " -> ".join(circle or []))),
        ("no arrow up a layer, between the programs or sideways but the allowed",
         check(not upward, "\n".join(upward))),
        ("the disk services are gorvex's", check(not disk, "\n".join(disk))),
        ("only freestanding compiler headers", check(not angled, "\n".join(angled))),
    ]
    results = [verdict.verdict(name, run) for name, run in checks if args.k in name]
    return verdict.summary(results)


if __name__ == "__main__":
    sys.exit(main())
