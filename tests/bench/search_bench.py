"""The tree-file search of the host zux against search_floor, the C floor
(tests/bench/search_floor.c), on a generated tree data file of 1,000,000
lines: for a plain name with few hits (kk), a pattern with a literal tail
(*kk) and one with a literal inside (*kk*), and a plain name with some
12,000 hits (src, the name of one directory in eighty). zux runs as
`zux -q -j -f TREE NAME`, which prints every hit as the search finds it
and then picks one (the list sorted); a run over an empty tree file with
the same arguments is its empty start, so the figure is the search of the
lines. The floor prints the same hits, which the benchmark checks. Target:
at most 1.2. Beside them, on a file of 10,000,000 lines, zux and the floor
with `grep -c -F` for the name as the file writes it (upper case), which
counts the lines that hold it anywhere."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gentree  # noqa: E402
from benchlib import best_of, host_run_ms, report  # noqa: E402

LINES = 1000000
BIG_LINES = 10000000
RUNS = 5
TARGET = 1.2
ARGS = ("kk", "*kk", "*kk*", "src")
BIG_ARGS = ("kk", "src")


def tree_file(build, name, lines):
    """The generated tree file, made once and kept in build/bench, read into
    the page cache for every program."""
    path = os.path.join(build, "bench", name)
    if not os.path.exists(path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        gentree.generate(path + ".new", lines)
        os.rename(path + ".new", path)
    with open(path, "rb") as f:
        while f.read(1 << 24):
            pass
    return path


def run(build):
    zux = os.path.join(build, "host", "zux")
    floor = os.path.join(build, "host", "search_floor")
    work = tempfile.mkdtemp(prefix="zhs", dir="/tmp")
    try:
        empty = os.path.join(work, "empty.zux")
        open(empty, "w").close()
        env = dict(os.environ, ZUXHOME=work)   # zux's own data files go there
        ok = True
        tree = tree_file(build, "tree1m.zux", LINES)
        for arg in ARGS:
            zux_ms, hits = host_run_ms([zux, "-q", "-j", "-f", tree, arg], [zux, "-q", "-j", "-f", empty, arg],
                                       RUNS, env)
            floor_ms, floor_hits = host_run_ms([floor, tree, arg], [floor, empty, arg], RUNS)
            ok = report(f"host search of {LINES} lines for {arg}", zux_ms, floor_ms, TARGET, hits,
                        floor_hits) and ok
        big = tree_file(build, "tree10m.zux", BIG_LINES)
        for arg in BIG_ARGS:
            zux_ms, hits = host_run_ms([zux, "-q", "-j", "-f", big, arg], [zux, "-q", "-j", "-f", empty, arg],
                                       RUNS, env)
            floor_ms, _ = host_run_ms([floor, big, arg], [floor, empty, arg], RUNS)
            line = f"host search of {BIG_LINES} lines for {arg}: zux {zux_ms:.0f} ms ({len(hits)} hits), " \
                   f"floor {floor_ms:.0f} ms (ratio {zux_ms / floor_ms:.2f})"
            if shutil.which("grep"):
                grep_ms, count = best_of(RUNS, lambda: subprocess.run(
                    ["grep", "-c", "-F", arg.upper(), big], stdout=subprocess.PIPE, check=False).stdout)
                line += f", grep -c -F {arg.upper()} {grep_ms:.0f} ms ({int(count)} lines hold it)"
            print(line)
        return ok
    finally:
        shutil.rmtree(work, ignore_errors=True)
