#!/usr/bin/env python3
"""Runs every test suite: the host unit tests (ctest), the same under the
sanitizers, then each tests/*/run_tests.py (DOSBox, qemu, DOSBox-X, host
program cases), and closes with the sum of their results."""
import argparse
import glob
import os
import re
import subprocess
import sys
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run(name, cmd):
    print(f"=== {name}: {' '.join(cmd)}", flush=True)
    start = time.time()
    proc = subprocess.run(cmd, cwd=TOP, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    sys.stdout.write(proc.stdout)
    passed = failed = None
    m = re.search(r"(\d+) tests failed out of (\d+)", proc.stdout)
    if m:
        failed, total = int(m.group(1)), int(m.group(2))
        passed = total - failed
    for line in proc.stdout.splitlines():
        m = re.fullmatch(r"\s*(\d+) passed, (\d+) failed.*", line)
        if m:
            passed, failed = int(m.group(1)), int(m.group(2))
    if passed is None:
        passed, failed = 0, 1
        print(f"{name}: no result line (exit status {proc.returncode})")
    elif proc.returncode != 0 and failed == 0:
        failed = 1
        print(f"{name}: exit status {proc.returncode}")
    print(f"=== {name}: {passed} passed, {failed} failed ({time.time() - start:.0f} s)", flush=True)
    return name, passed, failed


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    args = ap.parse_args()
    jobs = str(os.cpu_count() or 2)
    results = [run(name, ["ctest", "--test-dir", os.path.join(args.build, tree), "-j", jobs,
                          "--output-on-failure"])
               for name, tree in (("host unit tests", "host"), ("host units sanitized", "host-san"))]
    for script in sorted(glob.glob(os.path.join(TOP, "tests", "*", "run_tests.py"))):
        suite = os.path.basename(os.path.dirname(script))
        results.append(run(suite, [sys.executable, script, "--build", args.build]))
    print()
    for name, p, f in results:
        print(f"  {name:20} {p:5} passed {f:4} failed")
    total_p = sum(p for _, p, _ in results)
    total_f = sum(f for _, _, f in results)
    print(f"total: {total_p} passed, {total_f} failed")
    return 1 if total_f else 0


if __name__ == "__main__":
    sys.exit(main())
