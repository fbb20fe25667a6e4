#!/usr/bin/env python3
"""Runs one DOS program in headless DOSBox and prints what it did: its
standard output and error, its exit status, the directory it left current
and the files it changed on drives C: and D:.

    demo.py --build build                       PROOF.EXE with a small setup
    demo.py --build build --program ZUX.EXE --args "src" \\
            --dir C:/SRC/ZUX --file C:/NOTE.TXT=hello --env HOME=C:\\ --cwd C:\\
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import dosrun  # noqa: E402

PROOF_SETUP = {
    "args": 'one "two three"',
    "env": {"HOME": "C:\\HOME"},
    "files": {"D:/STAMP.TXT": b"stamp\r\n", "D:/GONE.TXT": b"", "D:/SUB/README.TXT": b"sub\r\n"},
    "dirs": ["D:/EMPTY", "C:/HOME"],
    "stdin": b"yn",
}


def show(title, data):
    print(f"--- {title}")
    text = data.decode("cp437").replace("\r\n", "\n")
    sys.stdout.write(text if text.endswith("\n") or not text else text + "\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--program", default="PROOF.EXE")
    ap.add_argument("--args")
    ap.add_argument("--env", action="append", default=[], help="NAME=VALUE")
    ap.add_argument("--file", action="append", default=[], help="C:/PATH=TEXT")
    ap.add_argument("--dir", action="append", default=[], help="C:/PATH")
    ap.add_argument("--cwd", default="C:\\")
    ap.add_argument("--stdin", help="keys, as text")
    a = ap.parse_args()
    setup = PROOF_SETUP if a.program.upper() == "PROOF.EXE" else {}
    env = dict(setup.get("env", {}))
    env.update(e.split("=", 1) for e in a.env)
    files = dict(setup.get("files", {}))
    files.update((k, v.encode("latin-1")) for k, v in (f.split("=", 1) for f in a.file))
    case = dosrun.Case("demo", a.program, args=a.args if a.args is not None else setup.get("args", ""),
                       env=env, files=files, dirs=setup.get("dirs", []) + a.dir, cwd=a.cwd,
                       stdin=a.stdin.encode("latin-1") if a.stdin is not None else setup.get("stdin", b""))
    before = {**files}
    r, = dosrun.run([case], build=a.build)
    cmd = f"{case.cwd}> {a.program} {case.args}".rstrip()
    print(f"DOSBox ran: {cmd}")
    if r.error:
        print(f"it could not be run: {r.error}")
        return 1
    show("standard output", r.stdout)
    show("standard error", r.stderr)
    print("---")
    print(f"exit status: {r.status}")
    print(f"current directory at the end: {r.cwd}")
    changed = sorted(k for k in r.files if before.get(k) != r.files[k])
    gone = sorted(k for k in before if k not in r.files)
    dirs = {d.replace("\\", "/").upper() for d in case.dirs}
    for f in files:
        parts = f.replace("\\", "/").upper().split("/")
        dirs.update("/".join(parts[:i]) for i in range(2, len(parts)))
    made = sorted(d for d in r.dirs if d not in dirs)
    removed = sorted(d for d in dirs if d not in r.dirs)
    for k in changed:
        print(f"file written: {k} ({len(r.files[k])} bytes)")
    for k in gone:
        print(f"file deleted: {k}")
    for d in made:
        print(f"directory made: {d}")
    for d in removed:
        print(f"directory removed: {d}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
