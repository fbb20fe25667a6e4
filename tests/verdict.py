"""The lines of a suite's results: "PASS name", or "FAIL name" with why, and
the closing "N passed, N failed"."""


def verdict(name, run):
    """Runs `run`, whose AssertionError is a failure; True when it passed."""
    try:
        run()
    except AssertionError as e:
        detail = str(e).replace("\n", "\n    ")
        print(f"FAIL {name}\n    {detail}", flush=True)
        return False
    print(f"PASS {name}", flush=True)
    return True


def summary(verdicts, skipped=0):
    """Prints the closing line; the exit status, 1 when anything failed."""
    passed = sum(1 for v in verdicts if v)
    failed = len(verdicts) - passed
    print(f"{passed} passed, {failed} failed" + (f", {skipped} skipped" if skipped else ""))
    return 1 if failed else 0
