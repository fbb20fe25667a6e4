#!/usr/bin/env python3
"""Runs the DOS tests in DOSBox: every unit-test program build/dos/T*.EXE and
every case of the modules tests/dos/cases/*.py. One line per case, then
"N passed, N failed"; the exit status is 1 when anything failed."""
import glob
import importlib.util
import os
import sys
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import dosrun  # noqa: E402

sys.path.insert(0, os.path.dirname(HERE))
from verdict import arguments, dos_unit_programs, failure, summary, verdict  # noqa: E402


def unit_check(r):
    out = r.stdout.decode("latin-1")
    assert r.error is None, r.error
    failures = [l for l in out.splitlines() if not l.startswith(("[ RUN      ]", "[       OK ]", "[=========="))]
    why = "\n".join(failures) or f"exit status {r.status}\n{out}"
    assert r.status == 0 and "[  PASSED  ]" in out, why + (f"\nstderr {r.stderr!r}" if r.stderr else "")


# Every program that the unit tests make, built or not: one that is missing
# fails rather than drops out.
def unit_cases(build):
    return [dosrun.Case(f"unit {name}", name, check=unit_check) for name in dos_unit_programs()]


def not_built(build, case):
    """Whether the case runs a program of BUILD/dos that is not there."""
    program = case.program
    return not any(c in program for c in "/\\:") and not os.path.isfile(os.path.join(build, "dos", program))


def module_cases(build, broken):
    found = []
    for path in sorted(glob.glob(os.path.join(HERE, "cases", "*.py"))):
        name = os.path.splitext(os.path.basename(path))[0]
        try:
            spec = importlib.util.spec_from_file_location(f"cases_{name}", path)
            module = importlib.util.module_from_spec(spec)
            spec.loader.exec_module(module)
            cases = module.cases(build)
            if not cases:
                broken.append((f"cases/{name}.py", "it has no cases"))
            found += cases
        except Exception:
            broken.append((f"cases/{name}.py", traceback.format_exc()))
    return found


def main():
    args = arguments()
    build = args.build
    broken = []
    cases = [c for c in unit_cases(build) + module_cases(build, broken) if args.k in c.name]
    verdicts = [failure(name, f"cannot load its cases\n{why}") for name, why in broken]
    verdicts += [failure(c.name, f"{c.program} was not built") for c in cases if not_built(build, c)]
    cases = [c for c in cases if not not_built(build, c)]
    try:
        results = dosrun.run(cases, build=build) if cases else []
    except Exception:
        results = []
        verdicts.append(failure("dosrun", traceback.format_exc()))
    verdicts += [verdict(r.case.name, lambda r=r: r.case.check(r)) for r in results]
    return summary(verdicts)


if __name__ == "__main__":
    sys.exit(main())
