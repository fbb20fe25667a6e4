#!/usr/bin/env python3
"""Runs the fuzz targets (built by `make fuzz` into BUILD/fuzz), a few at a
time, each for a fixed time on its committed seeds (tests/fuzz/NAME/) and a
working corpus of its own (BUILD/fuzz/corpus/NAME/, kept between runs), and
reports per target: runs, runs a second, coverage (edges and features), the
corpus, the time and the findings (inputs that made it fail, kept as
BUILD/fuzz/artifacts/NAME-*).

    python3 tests/fuzz/run.py --build build [--seconds 600] [--jobs 2] [-k NAME]

Ends with "N passed, N failed": a target with a finding has failed."""

import argparse
import concurrent.futures
import glob
import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TARGETS = ["match", "pathnorm", "search", "stack", "args", "gorvex"]


def run_target(name, build, seconds):
    fuzz = os.path.join(build, "fuzz")
    corpus = os.path.join(fuzz, "corpus", name)
    artifacts = os.path.join(fuzz, "artifacts")
    os.makedirs(corpus, exist_ok=True)
    os.makedirs(artifacts, exist_ok=True)
    prefix = os.path.join(artifacts, name + "-")
    before = set(glob.glob(prefix + "*"))
    log = os.path.join(fuzz, name + ".log")
    start = time.time()
    with open(log, "wb") as out:
        rc = subprocess.call([os.path.join(fuzz, "fuzz_" + name), f"-max_total_time={seconds}",
                              "-timeout=10", "-rss_limit_mb=2048", "-print_final_stats=1",
                              f"-artifact_prefix={prefix}", corpus, os.path.join(HERE, name)],
                             stdout=out, stderr=subprocess.STDOUT)
    took = time.time() - start
    with open(log, encoding="latin-1") as f:
        text = f.read()
    done = re.findall(r"#(\d+)\s+DONE\s+cov: (\d+) ft: (\d+) corp: (\d+)/(\S+)", text)
    stats = dict(re.findall(r"^stat::(\w+):\s+(\d+)", text, re.M))
    runs, cov, ft, corp, corp_size = done[-1] if done else (stats.get("number_of_executed_units", "?"),
                                                             "?", "?", "?", "?")
    findings = sorted(set(glob.glob(prefix + "*")) - before)
    return {"name": name, "rc": rc, "runs": runs, "cov": cov, "ft": ft, "corp": corp,
            "corp_size": corp_size, "seconds": took, "findings": findings, "log": log,
            "exec_s": stats.get("average_exec_per_sec", "?")}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--seconds", type=int, default=600, help="time per target")
    ap.add_argument("--jobs", type=int, default=2, help="targets at once")
    ap.add_argument("-k", default="", help="only the targets whose name contains this text")
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    names = [t for t in TARGETS if args.k in t]
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = list(pool.map(lambda n: run_target(n, build, args.seconds), names))
    print(f"{'target':10} {'runs':>12} {'runs/s':>8} {'cov':>6} {'ft':>7} {'corpus':>14} "
          f"{'time':>6}  findings")
    failed = 0
    for r in results:
        bad = r["rc"] != 0 or r["findings"]
        failed += bool(bad)
        found = ", ".join(os.path.basename(f) for f in r["findings"]) or ("none" if not bad else
                                                                          f"exit {r['rc']}")
        print(f"{r['name']:10} {r['runs']:>12} {r['exec_s']:>8} {r['cov']:>6} {r['ft']:>7} "
              f"{r['corp'] + '/' + r['corp_size']:>14} {r['seconds']:5.0f}s  {found}")
        if bad:
            print(f"    see {r['log']}")
    print(f"{len(results) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
