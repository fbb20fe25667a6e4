"""Runs one job in headless DOSBox-X through dosxrun.js (see the top of that
file for the job's fields). DOSBox-X's wasm build dies in a few per cent of
starts, so a start that fails is tried again."""
import json
import os
import subprocess

RUNNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "dosxrun.js")


def run_job(job, work, attempts=3, timeout=120):
    """Writes `job` to WORK/job.json, runs it, and returns the folder holding
    what it read back (stdout.txt and the `readback` files)."""
    path = os.path.join(work, "job.json")
    with open(path, "w") as f:
        json.dump(job, f)
    failures = []
    for attempt in range(attempts):
        out = os.path.join(work, f"out{attempt}")
        try:
            p = subprocess.run(["node", RUNNER, path, out], capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            failures.append(f"attempt {attempt + 1}: node did not end")
            continue
        if p.returncode == 0:
            return out
        failures.append(f"attempt {attempt + 1}: status {p.returncode} "
                        f"{p.stderr.decode(errors='replace')[-300:]}")
    raise AssertionError("DOSBox-X did not finish: " + "; ".join(failures))
