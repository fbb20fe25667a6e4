#!/usr/bin/env python3
"""The package that make dist builds, BUILD/dist/ZUX.ZIP: its layout and
names (8.3, upper case), its description file (LSM), the programs, manuals
and sources in it (no two names alike once DOS cuts them to 8.3; what builds
the programs, and it builds them), and the package installed on a DOSBox
drive, where ZUX -v and GORVEX run from its BIN through the PATH.

    python3 tests/dist/run_tests.py --build build [-k TEXT]

One line per check, then "N passed, N failed"."""
import collections
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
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
# The fields of a FreeDOS package's LSM, which its package tools and its
# package list read.
LSM_FIELDS = ("Title", "Version", "Entered-date", "Description", "Summary", "Keywords", "Author",
              "Maintained-by", "Primary-site", "Alternate-site", "Original-site", "Platforms",
              "Copying-policy", "Wiki-site")
# What builds the programs; nothing else of the repository, least of all the
# DOS kits of the tests, whose licences are not the package's.
SOURCE_TOPS = {"CMakeLists.txt", "Makefile", "README.md", "docs", "gorvex", "platform", "shell", "zux"}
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


def dos_names(name):
    """The 8.3 names that DOS, or an unzip for DOS, may give NAME: the part
    before the first dot or before the last one cut to 8 characters, the rest
    to 3, the other dots dropped, upper case."""
    forms = set()
    for cut in (name.find("."), name.rfind(".")):
        base, ext = (name, "") if cut <= 0 else (name[:cut], name[cut + 1:])
        base, ext = base.replace(".", "")[:8], ext.replace(".", "")[:3]
        forms.add((base + ("." + ext if ext else "")).upper())
    return forms


def clashes(paths):
    """The names of a folder that DOS's 8.3 form of them cannot tell apart."""
    seen = collections.defaultdict(set)
    for path in paths:
        parts = path.rstrip("/").split("/")
        for i, part in enumerate(parts):
            for form in dos_names(part):
                seen[("/".join(parts[:i]), form)].add(part)
    return sorted(tuple(sorted(v)) for v in seen.values() if len(v) > 1)


def source_zip(build):
    with package(build) as z:
        return zipfile.ZipFile(io.BytesIO(z.read("SOURCE/ZUX/SOURCES.ZIP")))


def check_dos_names(build):
    with package(build) as z:
        outer = z.namelist()
    inner = source_zip(build).namelist()
    for where, names in (("the package", outer), ("SOURCES.ZIP", inner)):
        bad = clashes(names)
        assert not bad, f"names of {where} alike in 8.3: {bad}"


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
    extra = [f for f in fields if f not in LSM_FIELDS]
    assert not extra, f"fields no LSM has: {extra}"
    assert re.fullmatch(r"\d{4}-\d\d-\d\d", fields["Entered-date"]), fields["Entered-date"]
    assert fields["Copying-policy"] == "MIT", fields["Copying-policy"]


def tracked_files():
    out = subprocess.run(["git", "-C", TOP, "ls-files", "-z"], capture_output=True, check=True).stdout
    gone = subprocess.run(["git", "-C", TOP, "ls-files", "-z", "--deleted"], capture_output=True,
                          check=True).stdout
    return set(out.decode().split("\0")) - set(gone.decode().split("\0")) - {""}


def check_sources(build):
    inner = source_zip(build)
    files = {n for n in inner.namelist() if not n.endswith("/")}
    tracked = {n for n in tracked_files() if n.split("/")[0] in SOURCE_TOPS}
    assert files == tracked, (f"not sources of the programs: {sorted(files - tracked)[:10]}; "
                              f"missing: {sorted(tracked - files)[:10]}")
    for name in sorted(files):
        with open(os.path.join(TOP, name), "rb") as f:
            assert inner.read(name) == f.read(), f"{name} differs from the work tree"
        assert b"GNU GENERAL PUBLIC LICENSE" not in inner.read(name), f"{name} holds the GPL"


def check_sources_build(build):
    """The sources alone, unpacked into a folder of their own, build the
    very programs of the package."""
    tmp = tempfile.mkdtemp(prefix="zux-sources-")
    try:
        source_zip(build).extractall(tmp)
        jobs = str(os.cpu_count() or 2)
        r = subprocess.run(["make", "-C", tmp, "-j", jobs, "dos"], capture_output=True, text=True)
        assert r.returncode == 0, f"make dos failed:\n{(r.stdout + r.stderr)[-2000:]}"
        with package(build) as z:
            for name in ("ZUX.EXE", "GORVEX.COM"):
                with open(os.path.join(tmp, "build", "dos", name), "rb") as f:
                    assert f.read() == z.read(f"BIN/{name}"), f"{name} built from the sources differs"
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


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
    ("no two names of the package or of SOURCES.ZIP are alike in 8.3", check_dos_names),
    ("SOURCES.ZIP holds what builds the programs, as the work tree has it", check_sources),
    ("the programs built from SOURCES.ZIP alone are those of BIN", check_sources_build),
    ("installed on a DOSBox drive, ZUX -v and GORVEX run from its BIN", check_installed),
]


def main():
    args = arguments()
    return summary([verdict(name, lambda check=check: check(args.build))
                    for name, check in CHECKS if args.k in name])


if __name__ == "__main__":
    sys.exit(main())
