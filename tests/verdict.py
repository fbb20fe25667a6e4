"""What the test suites share: their command line (--build, -k), the
lines of their results, "PASS name", or "FAIL name" with why, and the
closing "N passed, N failed"; and the test programs that the tree's unit
tests make, so that a runner knows which must have run."""
import argparse
import glob
import os
import traceback

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def arguments(*extra):
    """The suite's options, and the (flag, settings) pairs of `extra` for its
    own; `build` comes back as an absolute path."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("-k", default="", help="only the cases whose name contains this text")
    for flag, settings in extra:
        ap.add_argument(flag, **settings)
    args = ap.parse_args()
    args.build = os.path.abspath(args.build)
    return args


def failure(name, why):
    """Prints the failure of `name`; False, the verdict."""
    detail = why.rstrip("\n").replace("\n", "\n    ")
    print(f"FAIL {name}\n    {detail}", flush=True)
    return False


def verdict(name, run):
    """Runs `run`, whose AssertionError is a failure and any other exception
    a fault of the check itself; True when it passed."""
    try:
        run()
    except AssertionError as e:
        return failure(name, str(e))
    except Exception:
        return failure(name, "the check raised\n" + traceback.format_exc())
    print(f"PASS {name}", flush=True)
    return True


def summary(verdicts, skipped=0):
    """Prints the closing line; the exit status, 1 when anything failed."""
    passed = sum(1 for v in verdicts if v)
    failed = len(verdicts) - passed
    print(f"{passed} passed, {failed} failed" + (f", {skipped} skipped" if skipped else ""))
    return 1 if failed else 0


def unit_folders():
    """The folders of tests/unit that hold tests."""
    return sorted(os.path.basename(d) for d in glob.glob(os.path.join(TOP, "tests", "unit", "*"))
                  if glob.glob(os.path.join(d, "*.cpp")))


def host_unit_programs():
    """The host unit-test programs that the build makes: test_<folder> for
    each folder of tests/unit, and test_gorvex."""
    return [f"test_{sub}" for sub in unit_folders()] + ["test_gorvex"]


def dos_unit_programs():
    """The DOS unit-test programs that the build makes (tests/dos/gtest's
    makefile): T and the first seven letters of each folder of tests/unit
    with files that are neither *_host.cpp nor *_fake.cpp."""
    return [f"T{sub[:7].upper()}.EXE" for sub in unit_folders()
            if any(not p.endswith(("_host.cpp", "_fake.cpp"))
                   for p in glob.glob(os.path.join(TOP, "tests", "unit", sub, "*.cpp")))]
