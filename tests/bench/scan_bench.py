"""The disk scan of the host zux against scan_floor, the getdents64 walker
in C (tests/bench/scan_floor.c), on a generated tree of 20,000 directories.
zux runs as `zux -S DIR`, with a scan of an empty directory as its empty
start; the floor writes its lines to a file of its own, which must equal
the tree data file that zux wrote, line for line. Target: at most 1.5."""
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from benchlib import host_run_ms, lines_of, make_tree, report  # noqa: E402

DIRS = 20000
RUNS = 5
TARGET = 1.5


def run(build):
    zux = os.path.join(build, "host", "zux")
    floor = os.path.join(build, "host", "scan_floor")
    work = tempfile.mkdtemp(prefix="zhd", dir="/tmp")
    try:
        top, bare = os.path.join(work, "T"), os.path.join(work, "E")
        os.mkdir(top)
        os.mkdir(bare)
        make_tree(top, DIRS)
        env = dict(os.environ, ZUXHOME=work)   # the tree data file goes there
        out = os.path.join(work, "floor.zux")
        zux_ms, _ = host_run_ms([zux, "-S", top], [zux, "-S", bare], RUNS, env)
        floor_ms, _ = host_run_ms([floor, top, out], [floor, bare, out + ".empty"], RUNS)
        return report(f"host scan of {DIRS} directories", zux_ms, floor_ms, TARGET,
                      lines_of(os.path.join(work, "treedata.zux")), lines_of(out))
    finally:
        shutil.rmtree(work, ignore_errors=True)
