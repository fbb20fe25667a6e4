#!/usr/bin/env python3
"""Runs DOS programs in headless DOSBox and prints what they did: standard
output and error, exit status, the directory left current and the files
changed on drives C: and D:.

    demo.py --build build                       ZUX.EXE at work, step by step
    demo.py --build build --program PROOF.EXE   the runtime proof with a small setup
    demo.py --build build --program ZUX.EXE --args "src" \\
            --dir C:/SRC/ZUX --file C:/NOTE.TXT=hello --env HOME=C:\\ --cwd C:\\
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import dosrun  # noqa: E402
import sample  # noqa: E402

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


# The sample disk, then one zux command after another, each starting where
# the one before left the drives and the current directory.
ZUX_STEPS = [
    ("scan drive C: into \\treedata.zux", "-s", b""),
    ("two directories named src: the numbered list, the user types 2", "-o src", b"2\r\n"),
    ("a wildcard pattern with one match", "go*", b""),
    ("back one step on the directory stack", "-", b""),
    ("make a directory and add it to the tree file", "-m \\work\\new", b""),
    ("a directory on drive D: (its tree file is built first)", "d:lib", b""),
]


def zux_demo(build):
    results = dosrun.run_session([("ZUX.EXE", args, keys, {}) for _, args, keys in ZUX_STEPS],
                                 files=sample.FILES, dirs=sample.DIRS, build=build)
    files, cwd = sample.FILES, "C:\\"
    for (title, args, keys), r in zip(ZUX_STEPS, results):
        print(f"=== {title}")
        print(f"{cwd}> ZUX {args}" + (f"   (keys: {keys.decode().strip()})" if keys else ""))
        if r.error:
            print(f"it could not be run: {r.error}")
            return 1
        for stream in (r.stdout, r.stderr):
            text = stream.decode("cp437").replace("\r\n", "\n")
            sys.stdout.write(text if text.endswith("\n") or not text else text + "\n")
        print(f"[exit status {r.status}; now in {r.cwd}]")
        for name in sorted(k for k in r.files if files.get(k) != r.files[k]):
            lines = r.files[name].decode("cp437").replace("\r\n", "\n").rstrip("\n").split("\n")
            print(f"[{name} now holds: {', '.join(lines)}]")
        files, cwd = r.files, r.cwd
        print()
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--program", default="ZUX.EXE")
    ap.add_argument("--args")
    ap.add_argument("--env", action="append", default=[], help="NAME=VALUE")
    ap.add_argument("--file", action="append", default=[], help="C:/PATH=TEXT")
    ap.add_argument("--dir", action="append", default=[], help="C:/PATH")
    ap.add_argument("--cwd", default="C:\\")
    ap.add_argument("--stdin", help="keys, as text")
    a = ap.parse_args()
    if a.program.upper() == "ZUX.EXE" and a.args is None:
        return zux_demo(a.build)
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
