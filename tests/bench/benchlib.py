"""What the benchmark modules share: the best time of several runs, and the
verdict against a target ratio."""
import time


def best_of(runs, fn):
    """The fastest of `runs` calls of fn(), in milliseconds, and what that call returned."""
    best = None
    for _ in range(runs):
        t0 = time.perf_counter()
        got = fn()
        ms = (time.perf_counter() - t0) * 1000
        if best is None or ms < best[0]:
            best = (ms, got)
    return best


def verdict(ratio, target):
    """The text that follows a ratio, and whether it met its target (None: no target)."""
    if target is None:
        return "", True
    met = ratio <= target
    return f" (target <= {target}) {'ok' if met else 'OVER TARGET'}", met
