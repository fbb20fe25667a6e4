"""The disk scan of ZUX.EXE in DOSBox against WALKFLR.COM, the assembly
floor (tests/bench/dos/walkflr.asm), on generated trees of 2,000
directories, 3 and 5 levels deep, mounted as drive C:. zux runs as `ZUX -s` (the whole drive, no
home directory), with a run on an empty drive as its empty start; the floor
writes its lines to a file of its own, which must equal the tree data file
that zux wrote. Target: at most 1.5 on both trees."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from benchlib import CYCLES, dos_drives, dos_run_ms, lines_of, make_tree, report  # noqa: E402

DIRS = 2000
# DOSBox finds nothing by a pattern of 80 characters or more, so that a
# sixth level of these names ("C:" and 6 times 13 characters, then "/*.*")
# cannot be listed: zux names each such directory on the screen, which the
# floor passes over in silence, and the figure would measure those messages.
LEVELS = (3, 5)
TARGET = 1.5
ZUX_REPEAT = 10       # program runs in one DOSBox start
FLOOR_REPEAT = 10


def run(build):
    ok = True
    for levels in LEVELS:
        with dos_drives(build, ("ZUX.EXE", "WALKFLR.COM"), "DOSBox scan benchmark", "CD") as drives:
            if not drives:
                return False
            work, mounts = drives
            make_tree(mounts["C"], DIRS, levels=levels)
            # The empty starts run on drive D:, which holds no directory.
            zux = dos_run_ms(work, mounts, (["C:"], "ZUX -s > NUL"), (["D:"], "C:\\ZUX -s > NUL"), ZUX_REPEAT)
            floor = dos_run_ms(work, mounts, (["C:"], "WALKFLR C:\\FLOOR.ZUX"),
                               (["D:"], "C:\\WALKFLR D:\\FLOOR.ZUX"), FLOOR_REPEAT)
            ok = report(f"DOSBox (cycles fixed {CYCLES}) scan of {DIRS} directories, {levels} levels deep", zux,
                        floor, TARGET, lines_of(os.path.join(mounts["C"], "TREEDATA.ZUX")),
                        lines_of(os.path.join(mounts["C"], "FLOOR.ZUX"))) and ok
    return ok
