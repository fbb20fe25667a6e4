"""The disk scan of the host zux. On a generated tree of 20,000
directories, on one thread (ZUX_THREADS=1) against scan_floor, the
getdents64 walker in C (tests/bench/scan_floor.c), which writes its lines
to a file of its own that must equal the tree data file zux wrote: target
at most 1.1. On a tree of 1,000,000 directories (made once, kept in
build/bench), warm, zux on all cores against `fdfind -t d` (fd-find) on
all cores, which must not be faster; beside them zux on one thread, the
floor and `find -type d`, and the peak memory of zux and fd. Each figure
is the fastest of a few runs, less that of the same program on an empty
directory for the 20,000."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from benchlib import host_run_ms, lines_of, make_tree, report, verdict  # noqa: E402

DIRS = 20000
BIG_DIRS = 1000000
RUNS = 5
BIG_RUNS = 3
TARGET = 1.1
FD_TARGET = 1.0


def timed(argv, env=None):
    """Wall time in milliseconds and peak memory in KB of one run."""
    t0 = time.perf_counter()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    ms = (time.perf_counter() - t0) * 1000
    assert status == 0, f"{argv[0]} ended with {status}"
    return ms, usage.ru_maxrss


def fastest(argv, env=None, runs=BIG_RUNS):
    return min(timed(argv, env) for _ in range(runs))


def big_tree(build):
    top = os.path.join(build, "bench", "tree1m")
    if not os.path.exists(os.path.join(top, ".made")):
        shutil.rmtree(top, ignore_errors=True)
        os.makedirs(top)
        make_tree(top, BIG_DIRS)
        open(os.path.join(top, ".made"), "w").close()
    return top


def run(build):
    zux = os.path.join(build, "host", "zux")
    floor = os.path.join(build, "host", "scan_floor")
    work = tempfile.mkdtemp(prefix="zhd", dir="/tmp")
    try:
        top, bare = os.path.join(work, "T"), os.path.join(work, "E")
        os.mkdir(top)
        os.mkdir(bare)
        make_tree(top, DIRS)
        one = dict(os.environ, ZUXHOME=work, ZUX_THREADS="1")   # the tree data file goes there
        out = os.path.join(work, "floor.zux")
        zux_ms, _ = host_run_ms([zux, "-S", top], [zux, "-S", bare], RUNS, one)
        floor_ms, _ = host_run_ms([floor, top, out], [floor, bare, out + ".empty"], RUNS)
        ok = report(f"host scan of {DIRS} directories on one thread", zux_ms, floor_ms, TARGET,
                    lines_of(os.path.join(work, "treedata.zux")), lines_of(out))

        tree = big_tree(build)
        every = dict(os.environ, ZUXHOME=work)
        fastest([zux, "-S", tree], every, 1)     # warm: the tree in the kernel's caches
        zux_all, zux_kb = fastest([zux, "-S", tree], every)
        zux_one, _ = fastest([zux, "-S", tree], one)
        floor_big, _ = fastest([floor, tree, out])
        same = lines_of(os.path.join(work, "treedata.zux")) == lines_of(out)
        line = (f"host scan of {BIG_DIRS} directories, warm, on {os.cpu_count()} cores: zux {zux_all:.0f} ms "
                f"({zux_kb // 1024} MB at most), on one thread {zux_one:.0f} ms, floor {floor_big:.0f} ms")
        if shutil.which("find"):
            find_ms, _ = fastest(["find", tree, "-type", "d"])
            line += f", find -type d {find_ms:.0f} ms"
        if shutil.which("fdfind"):
            fd_ms, fd_kb = fastest(["fdfind", "-t", "d", ".", tree])
            said, met = verdict(zux_all / fd_ms, FD_TARGET)
            line += f", fdfind -t d {fd_ms:.0f} ms ({fd_kb // 1024} MB at most); zux / fd {zux_all / fd_ms:.2f}{said}"
            ok = ok and met
        else:
            line += "; fdfind missing (make setup installs fd-find)"
            ok = False
        print(line + ("" if same else "; THE TREE FILE DIFFERS FROM THE FLOOR'S"))
        return ok and same
    finally:
        shutil.rmtree(work, ignore_errors=True)
