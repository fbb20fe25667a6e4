#!/usr/bin/env python3
"""The package that make dist builds, BUILD/dist/ZUX.ZIP: its layout and
names (8.3, upper case), its description file (LSM), the programs, manuals
and sources in it, and the package installed on a DOSBox drive, where
ZUX -v and GORVEX run from its BIN through the PATH.

    python3 tests/dist/run_tests.py --build build [-k TEXT]

One line per check, then "N passed, N failed"."""
import io
import os
import re
import subprocess
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(TOP, "tests", "dos"))
import dosrun  # noqa: E402
sys.path.insert(0, os.path.join(TOP, "tests"))
from verdict import arguments, summary, verdict  # noqa: E402

CONTENTS = {
    "APPINFO/ZUX.LSM": None,
    "BIN/ZUX.EXE": "{build}/dos/ZUX.EXE",
    "BIN/GORVEX.COM": "{build}/dos/GORVEX.COM",
    "DOC/ZUX/ZUX.TXT": "docs/ZUX.TXT",
    "DOC/ZUX/GORVEX.TXT": "docs/GORVEX.TXT",
    "DOC/ZUX/LICENSE.TXT": "docs/LICENSE.TXT",
    "SOURCE/ZUX/SOURCES.ZIP": None,
}
LSM_FIELDS = ("Title", "Version", "Entered-date", "Description", "Keywords", "Author",
              "Maintained-by", "Platforms", "Copying-policy")
DOS_NAME = re.compile(r"[A-Z0-9_~!#$%&@^(){}'-]{1,8}(\.[A-Z0-9_~!#$%&@^(){}'-]{1,3})?")
# Where the package is unpacked on C:, as the FreeDOS package tools put it.
INSTALL = "C:/FDOS"


def package(build):
    path = os.path.join(build, "dist", "ZUX.ZIP")
    assert os.path.isfile(path), f"{path} is missing: run make dist"
    return zipfile.ZipFile(path)


def lsm_fields(data):
    text = data.decode("ascii")
    assert text.startswith("Begin3\r\n") and text.endswith("\r\nEnd\r\n"), \
        "an LSM begins with a line Begin3 and ends with a line End"
    assert text.count("\n") == text.count("\r\n"), "the LSM's lines do not all end in CR LF"
    fields = {}
    for line in text.split("\r\n")[1:-2]:
        name, sep, value = line.partition(":")
        assert sep and value.strip(), f"not a field: {line!r}"
        fields[name] = value.strip()
    return fields


def check_layout(build):
    with package(build) as z:
        names = z.namelist()
    files = {n for n in names if not n.endswith("/")}
    assert files == set(CONTENTS), f"the package holds {sorted(files)}"
    bad = [n for n in names if not all(DOS_NAME.fullmatch(p) for p in n.rstrip("/").split("/"))]
    assert not bad, f"names that are not 8.3 upper case: {bad}"


def check_copies(build):
    with package(build) as z:
        for name, source in CONTENTS.items():
            if source:
                with open(os.path.join(TOP, source.format(build=build)), "rb") as f:
                    assert z.read(name) == f.read(), f"{name} is not {source.format(build=build)}"


def check_lsm(build):
    with package(build) as z:
        fields = lsm_fields(z.read("APPINFO/ZUX.LSM"))
    missing = [f for f in LSM_FIELDS if f not in fields]
    assert not missing, f"fields missing from the LSM: {missing}"
    assert re.fullmatch(r"\d{4}-\d\d-\d\d", fields["Entered-date"]), fields["Entered-date"]
    assert fields["Copying-policy"] == "MIT", fields["Copying-policy"]


def tracked_files():
    out = subprocess.run(["git", "-C", TOP, "ls-files", "-z"], capture_output=True, check=True).stdout
    gone = subprocess.run(["git", "-C", TOP, "ls-files", "-z", "--deleted"], capture_output=True,
                          check=True).stdout
    return set(out.decode().split("\0")) - set(gone.decode().split("\0")) - {""}


def check_sources(build):
    with package(build) as z:
        inner = zipfile.ZipFile(io.BytesIO(z.read("SOURCE/ZUX/SOURCES.ZIP")))
    files = {n for n in inner.namelist() if not n.endswith("/")}
    tracked = tracked_files()
    assert files == tracked, (f"not tracked: {sorted(files - tracked)[:10]}; "
                              f"missing: {sorted(tracked - files)[:10]}")
    for name in sorted(files):
        with open(os.path.join(TOP, name), "rb") as f:
            assert inner.read(name) == f.read(), f"{name} differs from the work tree"


def check_installed(build):
    """The package unpacked into C:\\FDOS, run by the shell through PATH."""
    files = {}
    with package(build) as z:
        for name in z.namelist():
            if not name.endswith("/"):
                files[f"{INSTALL}/{name}"] = z.read(name)
        version = lsm_fields(z.read("APPINFO/ZUX.LSM"))["Version"]
    batch = (["@echo off", "cd \\", "zux -v"] + dosrun.errorlevel_lines("ZUX") + ["gorvex"] +
             dosrun.errorlevel_lines("GORVEX"))
    files["C:/CHECK.BAT"] = ("\r\n".join(batch) + "\r\n").encode("ascii")
    case = dosrun.Case("installed", "Z:\\COMMAND.COM", args="/C C:\\CHECK.BAT",
                       env={"PATH": INSTALL.replace("/", "\\") + "\\BIN",
                            "COMSPEC": "Z:\\COMMAND.COM"},
                       files=files, cwd="C:\\")
    r, = dosrun.run([case], build=build)
    assert r.error is None, r.error
    out = r.stdout.decode("ascii", errors="replace")
    host = subprocess.run([os.path.join(build, "host", "zux"), "-v"], capture_output=True,
                          text=True, check=True).stdout
    usage = ("GORVEX 1.10 :  Invalid Drive\r\n\n Usage:  gorvex  <drive>: <default.kernel>\r\n")
    want = host.replace("\n", "\r\n") + "@@RC ZUX 0\r\n" + usage + "@@RC GORVEX 2\r\n"
    assert out == want, f"the shell wrote:\n{out}\nnot:\n{want}"
    assert host.startswith(f"zux  {version}  ("), f"the LSM says version {version}, zux -v: {host}"


CHECKS = [
    ("the package holds the programs, manuals, LSM and sources under 8.3 names", check_layout),
    ("BIN and DOC hold the programs built and the manuals of docs/", check_copies),
    ("APPINFO/ZUX.LSM has the fields of an LSM", check_lsm),
    ("SOURCES.ZIP holds the tracked files as the work tree has them", check_sources),
    ("installed on a DOSBox drive, ZUX -v and GORVEX run from its BIN", check_installed),
]


def main():
    args = arguments()
    return summary([verdict(name, lambda check=check: check(args.build))
                    for name, check in CHECKS if args.k in name])


if __name__ == "__main__":
    sys.exit(main())
