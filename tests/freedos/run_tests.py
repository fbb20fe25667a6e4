#!/usr/bin/env python3
"""ZUX.EXE on a real FreeDOS kernel in qemu, where DOS calls the critical-error
handler (INT 24h): a drive without a diskette and a write-protected diskette
end the command with a "Zux: " message and the run goes on, instead of DOS
asking "Abort, Retry, Fail?" in the middle of it. DOSBox never makes a
critical error, so these cases need FreeDOS: the run-freedos kit in
shared/freedos beside the project (or named by FREEDOS_KIT); without it they
are skipped. One line per case, then "N passed, N failed, N skipped"."""
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(TOP, "tests"))
from verdict import arguments, summary, verdict  # noqa: E402


def find_kit():
    named = os.environ.get("FREEDOS_KIT")
    if named:
        kit = os.path.join(named, "run-freedos")
        return kit if os.path.isfile(kit) else None
    at = TOP
    while True:
        kit = os.path.join(at, "shared", "freedos", "run-freedos")
        if os.path.isfile(kit):
            return kit
        up = os.path.dirname(at)
        if up == at:
            return None
        at = up


class Case:
    def __init__(self, name, drive_b, env, commands, says):
        self.name = name
        self.drive_b = drive_b      # run-freedos options for drive B:
        self.env = env
        self.commands = commands    # ZUX.EXE command tails, run in turn
        self.says = says            # what standard error must hold, in order


CASES = [
    Case("no diskette in drive B", ["--qemu-arg=-drive", "--qemu-arg=if=floppy,index=1"],
         {"ZUXHOME": "B:\\"}, ["-a", "-s"],
         ["Zux: error opening file b:/treedata.zux for write.",
          "Zux: error: cannot open directory b:/"]),
    Case("a write-protected diskette in drive B", ["--b-blank", "--b-readonly"],
         {"ZUXHOME": "B:\\"}, ["-a", "-s"],
         ["Zux: error opening file b:/treedata.zux for write.",
          "Zux: Please wait. (re)Scanning disk. Building treedata-file from b:/",
          "Zux: error opening treefile for write."]),
]


def run_case(case, kit, zux):
    work = tempfile.mkdtemp(prefix="zuxfd-")
    try:
        folder = os.path.join(work, "a")
        os.makedirs(folder)
        shutil.copy(zux, os.path.join(folder, "ZUX.EXE"))
        # Standard output and error of every program go to the serial log.
        lines = ["CTTY COM1", "A:\\MARK.COM START"]
        for n, tail in enumerate(case.commands):
            lines += [f"A:\\ZUX.EXE {tail}", f"A:\\MARK.COM END{n}"]
        lines.append("CTTY CON")
        batch = os.path.join(work, "test.bat")
        with open(batch, "w") as f:
            f.write("\n".join(lines) + "\n")
        env = [f"--env={k}={v}" for k, v in case.env.items()]
        out = os.path.join(work, "out")
        proc = subprocess.run([kit, "--timeout", "90"] + case.drive_b + env + [folder, batch, out],
                              capture_output=True, text=True)
        log = open(os.path.join(out, "serial.log"), "rb").read().decode("latin-1")
        assert proc.returncode == 0, f"run-freedos ended with {proc.returncode} (3: timeout):\n{log}"
        assert "Abort" not in log and "Retry" not in log, log
        ends = [log.find(f"END{n}") for n in range(len(case.commands))]
        assert all(e >= 0 for e in ends), log
        at = log.find("START")
        for said in case.says:
            found = log.find(said, at)
            assert found >= 0, f"{said!r} missing after position {at}:\n{log}"
            at = found + len(said)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    args = arguments()
    zux = os.path.abspath(os.path.join(args.build, "dos", "ZUX.EXE"))
    cases = [c for c in CASES if args.k in c.name]
    kit = find_kit()
    if not kit or not shutil.which("qemu-system-i386"):
        for c in cases:
            print(f"SKIP {c.name}: no FreeDOS kit (shared/freedos/run-freedos) or no qemu")
        return summary([], skipped=len(cases))
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(cases) or 1) as pool:
        futures = [(c, pool.submit(run_case, c, kit, zux)) for c in cases]
        return summary([verdict(c.name, fut.result) for c, fut in futures])


if __name__ == "__main__":
    sys.exit(main())
