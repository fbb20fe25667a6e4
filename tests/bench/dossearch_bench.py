"""The tree-file search on the DOS build in DOSBox with a fixed `cycles`
setting, so that emulated instructions and not the host set the pace: a
generated tree data file of 20,000 lines searched by SRCHBNCH.EXE, against
LFCOUNT.EXE, which reads the same file in 4 KB blocks and counts its line
ends (the floor: every byte looked at once). Each figure is a whole DOSBox
start running the program several times, less a start that runs the same
program as often without the work. Target: at most 4 for the plain name."""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gentree  # noqa: E402
from benchlib import CYCLES, dosbox_best, dosbox_work, verdict  # noqa: E402

LINES = 20000
REPEAT = 3        # program runs in one DOSBox start
STARTS = 3        # DOSBox starts per figure; the fastest counts
TARGET = 4.0
PLAIN = "kk"
PATTERN = "kk?*"


def best(work, command):
    ms, out = dosbox_best(work, command, REPEAT, STARTS)
    return ms, out.strip()


def run(build):
    work = dosbox_work(build, ("SRCHBNCH.EXE", "LFCOUNT.EXE"), "DOSBox search benchmark")
    if not work:
        return False
    try:
        gentree.generate(os.path.join(work, "C", "TREE.ZUX"), LINES, newline="\r\n")
        count_empty, _ = best(work, "LFCOUNT")
        count_full, lines = best(work, "LFCOUNT C:\\TREE.ZUX")
        search_empty, _ = best(work, "SRCHBNCH")
        floor = (count_full - count_empty) / REPEAT
        ok = lines == str(LINES)
        print(f"DOSBox, cycles fixed {CYCLES}: LFCOUNT of {LINES} lines: {floor:.0f} ms a run "
              f"({lines} line ends)")
        for arg, target in ((PLAIN, TARGET), (PATTERN, None)):
            full, hits = best(work, f"SRCHBNCH C:\\TREE.ZUX {arg}")
            search = (full - search_empty) / REPEAT
            ratio = search / floor
            said, met = verdict(ratio, target)
            ok = ok and met
            print(f"DOSBox search for {arg}: {search:.0f} ms a run, hits (perfect wild) {hits}; "
                  f"ratio {ratio:.2f}{said}")
        return ok
    finally:
        shutil.rmtree(work, ignore_errors=True)
