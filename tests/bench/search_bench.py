"""The tree-file search of the host zux against search_floor, the C floor
(tests/bench/search_floor.c), on one generated tree data file of 1,000,000
lines, for a plain name and for a pattern without a leading literal. zux
runs as `zux -q -j -f TREE NAME`, which prints every hit as the search
finds it; a run over an empty tree file with the same arguments is its
empty start, so the figure is the search of the lines. The floor prints
the same hits, which the benchmark checks. Target: at most 1.5."""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gentree  # noqa: E402
from benchlib import host_run_ms, report  # noqa: E402

LINES = 1000000
RUNS = 5
TARGET = 1.5
ARGS = ("kk", "*kk")


def run(build):
    zux = os.path.join(build, "host", "zux")
    floor = os.path.join(build, "host", "search_floor")
    tree = os.path.join(build, "bench", "tree1m.zux")
    if not os.path.exists(tree):
        os.makedirs(os.path.dirname(tree), exist_ok=True)
        gentree.generate(tree, LINES)
    with open(tree, "rb") as f:    # into the page cache for both programs
        f.read()
    work = tempfile.mkdtemp(prefix="zhs", dir="/tmp")
    try:
        empty = os.path.join(work, "empty.zux")
        open(empty, "w").close()
        env = dict(os.environ, ZUXHOME=work)   # zux's own data files go there
        ok = True
        for arg in ARGS:
            zux_ms, hits = host_run_ms([zux, "-q", "-j", "-f", tree, arg], [zux, "-q", "-j", "-f", empty, arg],
                                       RUNS, env)
            floor_ms, floor_hits = host_run_ms([floor, tree, arg], [floor, empty, arg], RUNS)
            ok = report(f"host search of {LINES} lines for {arg}", zux_ms, floor_ms, TARGET, hits,
                        floor_hits) and ok
        return ok
    finally:
        shutil.rmtree(work, ignore_errors=True)
