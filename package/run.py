#!/usr/bin/env python3
"""Opens DOSBox in a window to try zux: the package BUILD/dist/ZUX.ZIP
unpacked into C:\\FDOS with its BIN on the PATH, the sample disk on C: and
D:, and a first "zux -s" already done.

    python3 package/run.py --build build

The drives are folders under BUILD/run, made anew at every start; DOSBox
runs until its window is closed (or "exit" is typed)."""
import argparse
import os
import shutil
import subprocess
import sys
import zipfile

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(TOP, "tests", "dos"))
import dosrun  # noqa: E402
import sample  # noqa: E402

# DOSBox's settings as the tests use them, with the window left on.
AUTOEXEC = """@echo off
mount c "{root}/C"
mount d "{root}/D"
c:
set PATH=C:\\FDOS\\BIN;Z:\\
zux -s
echo.
echo zux and gorvex are on the PATH; the manuals are in C:\\FDOS\\DOC\\ZUX.
echo Try:  zux src   zux go*   zux d:lib   zux -   zux =   zux -h
"""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    build = os.path.abspath(ap.parse_args().build)
    if not os.environ.get("DISPLAY") and not os.environ.get("WAYLAND_DISPLAY"):
        sys.exit("make run opens DOSBox in a window: it needs a display (DISPLAY is not set)")
    root = os.path.join(build, "run")
    shutil.rmtree(root, ignore_errors=True)
    for drive in "CD":
        os.makedirs(os.path.join(root, drive))
    for path in sample.DIRS:
        os.makedirs(os.path.join(root, path[0], path[3:]), exist_ok=True)
    for path, data in sample.FILES.items():
        host = os.path.join(root, path[0], path[3:])
        os.makedirs(os.path.dirname(host), exist_ok=True)
        with open(host, "wb") as f:
            f.write(data)
    with zipfile.ZipFile(os.path.join(build, "dist", "ZUX.ZIP")) as z:
        z.extractall(os.path.join(root, "C", "FDOS"))
    conf = os.path.join(root, "dosbox.conf")
    with open(conf, "w") as f:
        f.write(dosrun.CONFIG + AUTOEXEC.format(root=root))
    # Sound is off: SDL needs no audio device (and does not complain of none).
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    return subprocess.run(["dosbox", "-conf", conf], cwd=root, env=env).returncode


if __name__ == "__main__":
    sys.exit(main())
