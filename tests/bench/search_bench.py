"""The tree-file search of a generated tree data file of 1,000,000 paths
(depths 1 to 8, names of 1 to 12 characters) against `grep -c -F NAME FILE`
on the same file in the same run: the best of several runs of each, both
timed as whole processes, and their ratio (target for the plain name: at
most 3). The pattern search is reported beside it."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gentree  # noqa: E402

LINES = 1000000
RUNS = 5
TARGET = 3.0
PLAIN = "kk"          # about thirty directories of that name
PATTERN = "kk?*"      # some four hundred names beginning with it


def best_of(runs, argv):
    best, out = None, None
    for _ in range(runs):
        t0 = time.perf_counter()
        res = subprocess.run(argv, capture_output=True, text=True)
        t = (time.perf_counter() - t0) * 1000
        if best is None or t < best:
            best, out = t, res.stdout
    return best, out


def run(build):
    prog = os.path.join(build, "host", "search_bench")
    tree = os.path.join(build, "bench", "tree1m.zux")
    if not os.path.exists(tree):
        os.makedirs(os.path.dirname(tree), exist_ok=True)
        gentree.generate(tree, LINES)
    with open(tree, "rb") as f:    # into the page cache for both programs
        f.read()
    grep_ms, grep_out = best_of(RUNS, ["grep", "-c", "-F", PLAIN.upper(), tree])
    ok = True
    for arg, target in ((PLAIN, TARGET), (PATTERN, None)):
        ms, out = best_of(RUNS, [prog, tree, arg, "1"])
        inner, perfect, wild = out.split()
        ratio = ms / grep_ms
        verdict = ""
        if target is not None:
            met = ratio <= target
            ok = ok and met
            verdict = f" (target <= {target}) {'ok' if met else 'OVER TARGET'}"
        print(f"search of {LINES} lines for {arg}: {ms:.1f} ms ({float(inner):.1f} in scanfile), "
              f"{perfect} perfect, {wild} wild; grep -c -F {PLAIN.upper()}: {grep_ms:.1f} ms, "
              f"{grep_out.strip()} lines; ratio {ratio:.2f}{verdict}")
    return ok


if __name__ == "__main__":
    import argparse
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    raise SystemExit(0 if run(os.path.abspath(ap.parse_args().build)) else 1)
