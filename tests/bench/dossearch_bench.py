"""The tree-file search of ZUX.EXE in DOSBox against SRCHFLR.COM, the
assembly floor (tests/bench/dos/srchflr.asm), on one generated tree data
file of 20,000 lines (CR LF), for a plain name, a pattern that begins with
it, and a pattern without a leading literal. zux runs as `ZUX -q -j -f TREE NAME`, which prints every
hit as the search finds it; a run over an empty tree file with the same
arguments is its empty start, so the figure is the search of the lines. The
floor prints the same hits, which the benchmark checks. Target: at most 2.2."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gentree  # noqa: E402
from benchlib import CYCLES, dos_drives, dos_run_ms, lines_of, report  # noqa: E402

LINES = 20000
TARGET = 2.2
ARGS = ("kk", "kk?*", "*kk")
ZUX_REPEAT = 3        # program runs in one DOSBox start
FLOOR_REPEAT = 10


def run(build):
    with dos_drives(build, ("ZUX.EXE", "SRCHFLR.COM"), "DOSBox search benchmark") as drives:
        if not drives:
            return False
        work, mounts = drives
        c = mounts["C"]
        gentree.generate(os.path.join(c, "TREE.ZUX"), LINES, newline="\r\n")
        open(os.path.join(c, "EMPTY.ZUX"), "w").close()
        ok = True
        for arg in ARGS:
            zux = dos_run_ms(work, mounts, ([], f"ZUX -q -j -f C:\\TREE.ZUX {arg} > C:\\ZUX.TXT"),
                             ([], f"ZUX -q -j -f C:\\EMPTY.ZUX {arg} > NUL"), ZUX_REPEAT)
            floor = dos_run_ms(work, mounts, ([], f"SRCHFLR C:\\TREE.ZUX {arg} > C:\\FLOOR.TXT"),
                               ([], f"SRCHFLR C:\\EMPTY.ZUX {arg} > NUL"), FLOOR_REPEAT)
            ok = report(f"DOSBox (cycles fixed {CYCLES}) search of {LINES} lines for {arg}", zux, floor,
                        TARGET, lines_of(os.path.join(c, "ZUX.TXT")),
                        lines_of(os.path.join(c, "FLOOR.TXT"))) and ok
        return ok
