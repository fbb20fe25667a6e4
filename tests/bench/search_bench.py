"""The tree-file search of a generated tree data file of 1,000,000 paths
(depths 1 to 8, names of 1 to 12 characters) against `grep -c -F NAME FILE`
on the same file in the same run: the best of several runs of each, both
timed as whole processes, and their ratio (target for the plain name: at
most 3). The pattern search is reported beside it."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gentree  # noqa: E402
from benchlib import best_of, verdict  # noqa: E402

LINES = 1000000
RUNS = 5
TARGET = 3.0
PLAIN = "kk"          # about thirty directories of that name
PATTERN = "kk?*"      # some four hundred names beginning with it


def output(argv):
    return subprocess.run(argv, capture_output=True, text=True).stdout


def run(build):
    prog = os.path.join(build, "host", "search_bench")
    tree = os.path.join(build, "bench", "tree1m.zux")
    if not os.path.exists(tree):
        os.makedirs(os.path.dirname(tree), exist_ok=True)
        gentree.generate(tree, LINES)
    with open(tree, "rb") as f:    # into the page cache for both programs
        f.read()
    grep_ms, grep_out = best_of(RUNS, lambda: output(["grep", "-c", "-F", PLAIN.upper(), tree]))
    ok = True
    for arg, target in ((PLAIN, TARGET), (PATTERN, None)):
        ms, out = best_of(RUNS, lambda: output([prog, tree, arg, "1"]))
        inner, perfect, wild = out.split()
        ratio = ms / grep_ms
        said, met = verdict(ratio, target)
        ok = ok and met
        print(f"search of {LINES} lines for {arg}: {ms:.1f} ms ({float(inner):.1f} in scanfile), "
              f"{perfect} perfect, {wild} wild; grep -c -F {PLAIN.upper()}: {grep_ms:.1f} ms, "
              f"{grep_out.strip()} lines; ratio {ratio:.2f}{said}")
    return ok
