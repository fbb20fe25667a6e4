"""The sizes of the two DOS programs against their limits: ZUX.EXE at most
36 KB, GORVEX.COM at most 3 KB."""
import os

LIMITS = (("ZUX.EXE", 36 * 1024), ("GORVEX.COM", 3 * 1024))


def run(build):
    ok = True
    for name, limit in LIMITS:
        path = os.path.join(build, "dos", name)
        if not os.path.exists(path):
            print(f"size of {name}: needs make dos; not measured")
            ok = False
            continue
        size = os.path.getsize(path)
        met = size <= limit
        ok = ok and met
        print(f"size of {name}: {size} bytes (target <= {limit}) {'ok' if met else 'OVER TARGET'}")
    return ok
