#!/usr/bin/env python3
"""Runs every test suite: the host unit tests (ctest), the same under the
sanitizers, then each suite tests/NAME/run_tests.py (DOSBox, qemu, DOSBox-X,
host program cases), and closes with the sum of their results. Nothing
drops out unseen: a suite of the list that is missing, a run_tests.py that
is not on the list, and a unit-test program of the tree that ctest does not
know are failures (the DOS suites fail a unit-test program that was not
built)."""
import argparse
import glob
import json
import os
import re
import subprocess
import sys
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(TOP, "tests"))
from verdict import host_unit_programs  # noqa: E402

SUITES = ("boot", "dist", "docs", "dos", "freedos", "gorvex", "host", "layers", "shell")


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


def ctest_programs(tree):
    """The programs whose tests ctest knows in the build tree TREE."""
    p = subprocess.run(["ctest", "--test-dir", tree, "--show-only=json-v1"], capture_output=True, text=True)
    try:
        tests = json.loads(p.stdout).get("tests", [])
    except ValueError:
        return set()
    return {os.path.basename(t["command"][0]) for t in tests if t.get("command")}


def completeness(build):
    """The result of the check that every suite and unit-test program ran."""
    print("=== every suite and unit-test program", flush=True)
    found = {os.path.basename(os.path.dirname(p))
             for p in glob.glob(os.path.join(TOP, "tests", "*", "run_tests.py"))}
    missing = [f"suite {s}: tests/{s}/run_tests.py is missing" for s in SUITES if s not in found]
    missing += [f"suite {s}: tests/{s}/run_tests.py is not in run_all.py's list" for s in sorted(found - set(SUITES))]
    for tree in ("host", "host-san"):
        known = ctest_programs(os.path.join(build, tree))
        missing += [f"{tree}: {p} has no tests that ctest knows" for p in host_unit_programs() if p not in known]
    for line in missing:
        print(f"FAIL {line}")
    passed = len(SUITES) + 2 * len(host_unit_programs()) - len(missing)
    print(f"=== every suite and unit-test program: {passed} passed, {len(missing)} failed", flush=True)
    return "completeness", passed, len(missing)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    args = ap.parse_args()
    jobs = str(os.cpu_count() or 2)
    results = [run(name, ["ctest", "--test-dir", os.path.join(args.build, tree), "-j", jobs,
                          "--output-on-failure"])
               for name, tree in (("host unit tests", "host"), ("host units sanitized", "host-san"))]
    for suite in SUITES:
        script = os.path.join(TOP, "tests", suite, "run_tests.py")
        if os.path.isfile(script):
            results.append(run(suite, [sys.executable, script, "--build", args.build]))
    results.append(completeness(args.build))
    print()
    for name, p, f in results:
        print(f"  {name:20} {p:5} passed {f:4} failed")
    total_p = sum(p for _, p, _ in results)
    total_f = sum(f for _, _, f in results)
    print(f"total: {total_p} passed, {total_f} failed")
    return 1 if total_f else 0


if __name__ == "__main__":
    sys.exit(main())
