"""What the benchmark modules share: the best time of several runs, the
verdict against a target, and timed DOSBox starts at a fixed pace."""
import os
import shutil
import subprocess
import tempfile
import time

CYCLES = 6000     # a slow 386: fixed, well within what the host keeps up with

DOSBOX_CONFIG = f"""[sdl]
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


def dosbox_work(build, programs, what):
    """A new work folder whose C/ holds the DOS programs of build/dos named in
    `programs`; None, after saying so, when dosbox or a program is missing.
    The caller removes it."""
    progs = [os.path.join(build, "dos", p) for p in programs]
    if not all(os.path.exists(p) for p in progs) or not shutil.which("dosbox"):
        print(f"{what}: needs dosbox and make dos; not run")
        return None
    work = tempfile.mkdtemp(prefix="zbd")
    os.makedirs(os.path.join(work, "C"))
    for p in progs:
        shutil.copy(p, os.path.join(work, "C", os.path.basename(p)))
    return work


def dosbox_ms(work, command, repeat):
    """Wall time of one DOSBox start, at CYCLES, that runs the batch line
    `command` `repeat` times with drive C: on work/C, its standard output
    going to C:\\OUT.TXT; and what the last run wrote there. At a fixed pace
    the time follows the emulated instructions, not the host."""
    bat = ["@echo off"] + [f"{command} > C:\\OUT.TXT" for _ in range(repeat)] + ["exit"]
    with open(os.path.join(work, "C", "RUN.BAT"), "w", newline="\r\n") as f:
        f.write("\n".join(bat) + "\n")
    conf = os.path.join(work, "dosbox.conf")
    with open(conf, "w") as f:
        f.write(DOSBOX_CONFIG)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    cmd = ["dosbox", "-conf", conf, "-noconsole", "-c", f"mount c {os.path.join(work, 'C')}",
           "-c", "c:", "-c", "RUN.BAT"]
    t0 = time.perf_counter()
    subprocess.run(cmd, env=env, cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=1800, check=True)
    ms = (time.perf_counter() - t0) * 1000
    with open(os.path.join(work, "C", "OUT.TXT"), "rb") as f:
        return ms, f.read().decode("latin-1")


def dosbox_best(work, command, repeat, starts):
    """The fastest of `starts` dosbox_ms starts, and the output of the first."""
    runs = [dosbox_ms(work, command, repeat) for _ in range(starts)]
    return min(r[0] for r in runs), runs[0][1]
