"""What every test suite shares: its command line (--build, -k) and its
result lines, "PASS name", or "FAIL name" and why, for each check, then the
"N passed, N failed" line that run_all.py reads."""
import argparse
import os
import traceback


def arguments():
    """The suite's options; `build` comes back as an absolute path."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("-k", default="", help="only the checks whose name contains this text")
    args = ap.parse_args()
    args.build = os.path.abspath(args.build)
    return args


class Tally:
    def __init__(self):
        self.passed = self.failed = 0

    def check(self, name, fn):
        """Runs fn(): an AssertionError is the check failing, any other
        exception a fault of the check itself."""
        try:
            fn()
        except AssertionError as e:
            self.fail(name, str(e))
        except Exception:
            self.fail(name, "the check raised\n" + traceback.format_exc())
        else:
            self.passed += 1
            print(f"PASS {name}", flush=True)

    def fail(self, name, why):
        self.failed += 1
        print(f"FAIL {name}\n    " + why.rstrip("\n").replace("\n", "\n    "), flush=True)

    def close(self):
        """Prints the closing line; returns the suite's exit status."""
        print(f"{self.passed} passed, {self.failed} failed")
        return 1 if self.failed else 0
