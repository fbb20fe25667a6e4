#!/usr/bin/env python3
"""make bench: runs every benchmark module tests/bench/*_bench.py (each has
run(build), which prints its figures and returns whether they met their
target). The exit status is 1 when any missed it. -k TEXT: only the modules
whose name holds TEXT."""
import argparse
import glob
import importlib.util
import os
import sys


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("-k", default="", help="only the benchmarks whose name contains this text")
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    here = os.path.dirname(os.path.abspath(__file__))
    ok = True
    for path in sorted(glob.glob(os.path.join(here, "*_bench.py"))):
        if args.k not in os.path.basename(path):
            continue
        spec = importlib.util.spec_from_file_location(os.path.basename(path)[:-3], path)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        ok = module.run(build) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
