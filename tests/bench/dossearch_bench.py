"""The tree-file search on the DOS build in DOSBox with a fixed `cycles`
setting, so that emulated instructions and not the host set the pace: a
generated tree data file of 20,000 lines searched by SRCHBNCH.EXE, against
LFCOUNT.EXE, which reads the same file in 4 KB blocks and counts its line
ends (the floor: every byte looked at once). Each figure is a whole DOSBox
start running the program several times, less a start that runs the same
program as often without the work. Target: at most 4 for the plain name."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gentree  # noqa: E402
from benchlib import verdict  # noqa: E402

LINES = 20000
CYCLES = 6000     # a slow 386: fixed, well within what the host keeps up with
REPEAT = 3        # program runs in one DOSBox start
STARTS = 3        # DOSBox starts per figure; the fastest counts
TARGET = 4.0
PLAIN = "kk"
PATTERN = "kk?*"

CONFIG = f"""[sdl]
output=surface
[dosbox]
memsize=16
[cpu]
core=normal
cputype=386
cycles=fixed {CYCLES}
[mixer]
nosound=true
[speaker]
pcspeaker=false
[midi]
mpu401=none
[autoexec]
"""


def dosbox_ms(work, command):
    """Wall time of one DOSBox start that runs `command` REPEAT times."""
    bat = ["@echo off"] + [f"{command} > C:\\OUT.TXT" for _ in range(REPEAT)] + ["exit"]
    with open(os.path.join(work, "C", "RUN.BAT"), "w", newline="\r\n") as f:
        f.write("\n".join(bat) + "\n")
    conf = os.path.join(work, "dosbox.conf")
    with open(conf, "w") as f:
        f.write(CONFIG)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    cmd = ["dosbox", "-conf", conf, "-noconsole", "-c", f"mount c {os.path.join(work, 'C')}",
           "-c", "c:", "-c", "RUN.BAT"]
    t0 = time.perf_counter()
    subprocess.run(cmd, env=env, cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=600, check=True)
    ms = (time.perf_counter() - t0) * 1000
    with open(os.path.join(work, "C", "OUT.TXT"), "rb") as f:
        return ms, f.read().decode("latin-1").strip()


def best(work, command):
    runs = [dosbox_ms(work, command) for _ in range(STARTS)]
    return min(r[0] for r in runs), runs[0][1]


def run(build):
    progs = [os.path.join(build, "dos", p) for p in ("SRCHBNCH.EXE", "LFCOUNT.EXE")]
    if not all(os.path.exists(p) for p in progs) or not shutil.which("dosbox"):
        print("DOSBox search benchmark: needs dosbox and make dos; not run")
        return False
    work = tempfile.mkdtemp(prefix="zdb", dir="/tmp")
    try:
        os.makedirs(os.path.join(work, "C"))
        for p in progs:
            shutil.copy(p, os.path.join(work, "C", os.path.basename(p)))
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
