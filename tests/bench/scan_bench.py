"""The host scan of a generated tree of 20,000 directories against
`find DIR -type d > FILE` on the same tree in the same run: the best of
several runs of each, and their ratio (target: at most 2)."""
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from benchlib import best_of  # noqa: E402

DIRS = 20000
RUNS = 5
TARGET = 2.0


def make_tree(top, count, seed=1):
    """`count` directories below `top`, 8.3 names, at most 6 levels deep, so
    that every full path fits the scanner's 127 characters."""
    rng = random.Random(seed)
    made = [top]
    depth = {top: 0}
    for i in range(count):
        parent = rng.choice(made[-200:] if rng.random() < 0.7 else made)
        if depth[parent] >= 6:
            parent = top
        d = os.path.join(parent, f"D{i:07d}.{rng.randint(0, 999):03d}")
        os.mkdir(d)
        made.append(d)
        depth[d] = depth[parent] + 1
        if rng.random() < 0.2:
            open(os.path.join(d, "FILE.TXT"), "w").close()


def run(build):
    prog = os.path.join(build, "host", "scan_bench")
    work = tempfile.mkdtemp(prefix="zb", dir="/tmp")
    try:
        top = os.path.join(work, "T")
        os.mkdir(top)
        make_tree(top, DIRS)
        out = os.path.join(work, "scan.zux")
        res = subprocess.run([prog, top, out, str(RUNS)], capture_output=True, text=True, check=True)
        scan_ms, scan_lines = res.stderr.split()
        find_out = os.path.join(work, "find.txt")

        def find():
            with open(find_out, "w") as f:
                subprocess.run(["find", top, "-type", "d"], stdout=f, check=True)
        find_ms, _ = best_of(RUNS, find)
        with open(find_out) as f:
            found = sorted(f.read().splitlines())
        with open(out) as f:
            scanned = sorted(f.read().splitlines())
        find_lines = len(found)
        ratio = float(scan_ms) / find_ms
        ok = scanned == found and int(scan_lines) == DIRS + 1 and ratio <= TARGET
        print(f"scan of {DIRS} directories: {float(scan_ms):.1f} ms, find: {find_ms:.1f} ms, "
              f"ratio {ratio:.2f} (target <= {TARGET}) lines {scan_lines}/{find_lines} "
              f"{'ok' if ok else 'OVER TARGET' if ratio > TARGET else 'LINES DIFFER'}")
        return ok
    finally:
        shutil.rmtree(work, ignore_errors=True)
