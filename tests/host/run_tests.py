#!/usr/bin/env python3
"""The host zux as a program, each case in a fresh temporary folder with HOME
in it: the data files when the disk is full (a file-size limit, `ulimit -f`,
makes every write past it fail as on a full disk, without privileges), the
tree file kept by the literal path of a removed directory, no tree file made
where none was, the fallback tree file, the clean-up's work file beside a
user's file of that name. One line per case, then "N passed, N failed"; the
exit status is 1 when anything failed."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from verdict import summary, verdict  # noqa: E402

BIG_TREE = [f"w/directory.{n:03d}" for n in range(80)]


class Case:
    def __init__(self, name, args, files=None, dirs=(), env=None, limit=None, stdin=b"", cwd="w",
                 readonly=(), check=None):
        self.name = name
        self.args = args
        self.files = dict(files or {})
        self.dirs = list(dirs)
        self.env = dict(env or {})
        self.limit = limit      # blocks of 1024 bytes that a written file may reach
        self.stdin = stdin
        self.cwd = cwd
        self.readonly = list(readonly)
        self.check = check


class Result:
    def __init__(self, root, proc):
        self.root = root
        self.status = proc.returncode
        self.stdout = proc.stdout
        self.stderr = proc.stderr

    def file(self, rel):
        try:
            with open(os.path.join(self.root, rel), "rb") as f:
                return f.read().replace(self.root.encode(), b"@")
        except OSError:
            return None

    def names(self):
        found = []
        for dirpath, dirnames, filenames in os.walk(self.root):
            for n in dirnames + filenames:
                found.append(os.path.relpath(os.path.join(dirpath, n), self.root))
        return sorted(found)


def run_case(case, zux):
    root = tempfile.mkdtemp(prefix="zuxhost-")
    try:
        for d in ["home", "w"] + case.dirs:
            os.makedirs(os.path.join(root, d), exist_ok=True)
        for rel, data in case.files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data.replace(b"@", root.encode()))
        for rel in case.readonly:
            os.chmod(os.path.join(root, rel), 0o444)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": os.path.join(root, "home")}
        env.update({k: v.replace("@", root) for k, v in case.env.items()})
        args = [a.replace("@", root) for a in case.args]
        limit = "" if case.limit is None else f"ulimit -f {case.limit}; "
        # A write past the limit raises SIGXFSZ, which would end the program:
        # ignored, the write fails with EFBIG instead, as a full disk's does.
        cmd = ["bash", "-c", f"trap '' XFSZ; {limit}exec \"$@\"", "zux", zux] + args
        proc = subprocess.run(cmd, cwd=os.path.join(root, case.cwd), env=env, input=case.stdin,
                              capture_output=True, timeout=60)
        r = Result(root, proc)
        r.stdout = r.stdout.replace(root.encode(), b"@")
        r.stderr = r.stderr.replace(root.encode(), b"@")
        case.check(r)
    finally:
        shutil.rmtree(root, ignore_errors=True)


def lines(*ls):
    return "".join(l + "\n" for l in ls).encode()


def no_work_files(r):
    left = [n for n in r.names() if n.endswith(".zu$")]
    assert not left, f"work files left: {left}"


def kept(rel, old, says):
    """The run reports that writing `rel` failed, and `rel` holds `old` still."""
    def check(r):
        assert r.status == 0, f"exit status {r.status}"
        assert r.file(rel) == old, f"{rel}: {r.file(rel)[:200]!r}"
        assert says.encode() in r.stderr and r.stderr.startswith(b"Zux: "), r.stderr
        no_work_files(r)
    return check


def full_disk_cases():
    old_tree = lines("@/old", "@/old/one")
    stack = b"0 0\n@/old\n"
    return [
        Case("full disk: -S keeps the old tree data file", ["-S", "@/w"],
             files={"home/treedata.zux": old_tree}, dirs=BIG_TREE, limit=1,
             check=kept("home/treedata.zux", old_tree, "home/treedata.zux")),
        Case("full disk: -E keeps the old extra tree file", ["-E", "@/w"],
             files={"home/extra.zux": lines("@/x")}, dirs=BIG_TREE, limit=1,
             check=kept("home/extra.zux", lines("@/x"), "home/extra.zux")),
        Case("full disk: +S keeps the old relative tree file", ["+S", "@/w"],
             files={"w/rtdata.zux": lines("", "gone")}, dirs=BIG_TREE, limit=1,
             check=kept("w/rtdata.zux", lines("", "gone"), "w/rtdata.zux")),
        Case("full disk: a change keeps the old stack file", ["-c", "sub"],
             files={"home/stack.zux": stack}, dirs=["w/sub"], limit=0,
             check=kept("home/stack.zux", stack, "home/stack.zux")),
        Case("full disk: -l keeps the old alias file", ["-l"],
             files={"home/alias.zux": lines("p @/p")}, stdin=b"wk\n", limit=0,
             check=kept("home/alias.zux", lines("p @/p"), "home/alias.zux")),
        Case("full disk: -b keeps the old ban file", ["-b"],
             files={"home/ban.zux": lines("@/banned")}, limit=0,
             check=kept("home/ban.zux", lines("@/banned"), "home/ban.zux")),
        Case("full disk: -a keeps the old tree data file", ["-a"],
             files={"home/treedata.zux": old_tree}, limit=0,
             check=kept("home/treedata.zux", old_tree, "home/treedata.zux")),
        Case("full disk: a failed change keeps the old tree data file", ["gone"],
             files={"home/treedata.zux": lines("@/gone", "@/w")}, limit=0,
             check=kept("home/treedata.zux", lines("@/gone", "@/w"), "home/treedata.zux")),
    ]


def check_remove_literal(r):
    assert r.status == 0, r.status
    assert r.stdout == b"Zux: Removed directory: @/w/[ab]\n", r.stdout
    assert r.file("home/treedata.zux") == lines("@/w", "@/w/a", "@/w/b", "@/w/b/x"), \
        r.file("home/treedata.zux")


def check_no_tree_made(r):
    assert r.status == 0, r.status
    assert b"Zux: Cannot change to @/gone\n" in r.stderr, r.stderr
    assert r.file("home/treedata.zux") is None, r.file("home/treedata.zux")
    assert r.file("w/list.txt") == lines("@/gone"), r.file("w/list.txt")


def check_fallback_appends(r):
    assert r.status == 0, r.status
    assert r.file("home/treedata.zux") == lines("@/old", "@/w/sub"), r.file("home/treedata.zux")
    assert os.path.isdir(os.path.join(r.root, "home/extra.zux"))
    no_work_files(r)


def check_fallback_not_itself(r):
    assert r.status == 0, r.status
    assert r.stderr == b"Zux: error opening treefile for write.\n" \
        b"Zux: Set TEMP environment variable if this is a read-only disk.\n", r.stderr
    assert r.file("home/treedata.zux") == lines("@/old"), r.file("home/treedata.zux")
    no_work_files(r)


def check_user_file_kept(r):
    assert r.status == 0, r.status
    assert r.file("home/treedata.zu$") == b"mine\n", r.file("home/treedata.zu$")
    assert r.file("home/treedata.zux") == lines("@/w"), r.file("home/treedata.zux")


def other_cases():
    return [
        Case("-r of a directory named with pattern characters cleans only its lines", ["-r", "[ab]"],
             files={"home/treedata.zux": lines("@/w", "@/w/a", "@/w/[ab]", "@/w/[ab]/in", "@/w/b",
                                               "@/w/b/x")},
             dirs=["w/a", "w/b/x", "w/[ab]"], check=check_remove_literal),
        Case("a failed change to a path from a -f file makes no tree data file",
             ["-f", "list.txt", "gone"], files={"w/list.txt": lines("@/gone")},
             check=check_no_tree_made),
        Case("-E falls back to TEMP's tree file by appending to it", ["-E", "@/w/sub"],
             files={"home/treedata.zux": lines("@/old")}, dirs=["w/sub", "home/extra.zux"],
             env={"TEMP": "@/home"}, check=check_fallback_appends),
        Case("-A with a read-only tree data file and TEMP its directory writes nothing",
             ["-A", "@/w/sub"], files={"home/treedata.zux": lines("@/old")}, dirs=["w/sub"],
             env={"TEMP": "@/home"}, readonly=["home/treedata.zux"], check=check_fallback_not_itself),
        Case("the clean-up leaves a user's file named like its work file", ["gone"],
             files={"home/treedata.zux": lines("@/gone", "@/w"), "home/treedata.zu$": b"mine\n"},
             check=check_user_file_kept),
    ]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("-k", default="", help="only the cases whose name contains this text")
    args = ap.parse_args()
    zux = os.path.abspath(os.path.join(args.build, "host", "zux"))
    cases = [c for c in full_disk_cases() + other_cases() if args.k in c.name]
    return summary([verdict(c.name, lambda c=c: run_case(c, zux)) for c in cases])


if __name__ == "__main__":
    sys.exit(main())
