"""ZUX.EXE start-up and argument loop on the real target: the help, version
and licence texts byte for byte, options that end the run before anything is
searched or changed, -g going on, and over-long input (a 300-character HOME,
a 126-character command tail) handled without a crash, and a home directory
that cannot be used ending the run before anything is done."""
from dosrun import Case

TITLE = "zux  3.0.3  (Nov 25 2001) - Quillentor\n"
# The version and licence texts carry the release's date.
RELEASE = "zux  3.0.3  (Jan  1 2027) - Quillentor\n"
HELP = TITLE + "".join([
    "Usage: zux [drive:][dir] [-h] [-q] [-Q] [-b] [-l] [-c] [-e[e]] [-E <path>]\n",
    "       [-s] [-S <path>] [-a[a]] [-A <path>] [-u <username>] [-f <treefile>]\n",
    "       [-n <path>] [-i] [-d <drive>] [-[m|M|r|rmtree] <dir>] [-t]\n",
    "       [-v] [-g[d]] [-N] [-o] [-j] [-G <path>] [-z #] [-[#]] [+[#]] [=] [-w]\n",
    "  dir (partial) name of directory to change to.\n",
    "      Wildcards *, ? and [SET] are supported!\n",
    "  -h  show this Help                 -m  Make <dir>, add to treefile\n",
    "  -q  unQuiet operation              -M  Make <dir>, add to extra treefile\n",
    "  -Q  Quieter operation              -r  Remove <dir>, (-rmtree recursive)\n",
    "  -u  use User's treefile (+u add)   -c  direct CD mode\n",
    "  -f  use extra treeFile (+f add)    -l  aLias current dir\n",
    "  -n  use relative treefile (+n add) -b  Ban current path\n",
    "  -s  (re)Scan disk from $HOME       -v  print Version info\n",
    "  -S  Scan disk from <path> (+S rel) -L  print software License\n",
    "  -a  Add current path to treedata   -e  add current path to Extra treedata\n",
    "  -A  Add tree from <path>           -E  add tree from <path> to Extra treedata\n",
    "  -   Push dir (# times)             -i  Ignore case (+i regard case)\n",
    "  +   Pop dir (# times)              -d  set <Drive> for stack & go files (DOS)\n",
    "  =   Show stack                     -z  set max stack siZe\n",
    "  -w  Wild matching only             -N  use Numbers\n",
    "  -o  use stdOut                     -g  Graphics   -gd  dump tree\n",
    "  -j  Just go mode                   -G  set path Go-script  -GN  No Go-script\n",
])
VERSION = (RELEASE + "Chdir for Dos and Unix.\n\nInterface: conio\nSee also file zux.txt\n\n"
           "Download the latest executables and sources from:\n"
           "the zux project's own distribution, where this copy came from.\n")
LICENCE = (RELEASE + "Chdir for Dos and Unix.\n\nCopyright (c) 2026 the zux project team.\n"
           "MIT License: see file license.txt.\n")
GRAPHICS = "Zux: Graphics mode only supported in curses version of zux.\n"
START = "C:\\WORK"
FILES = {"C:/WORK/SRC/KEEP.TXT": b"x"}
LONG_HOME = "C:\\" + "H" * 297
LONG_ARG = "d" * 126


def dos(text):
    return text.replace("\n", "\r\n").encode("latin-1")


def untouched(r):
    """Nothing searched, built or changed: the run ended in the loop."""
    assert r.error is None, r.error
    assert r.status == 0, f"exit status {r.status}"
    assert r.cwd == START, f"final directory {r.cwd}"
    made = sorted(f for f in r.files if f not in FILES)
    assert not made, f"files written: {made}"


def exact(stdout, stderr=b""):
    def check(r):
        untouched(r)
        assert r.stdout == stdout, f"stdout:\n{r.stdout!r}"
        assert r.stderr == stderr, f"stderr:\n{r.stderr!r}"
    return check


def graphics_goes_on(r):
    assert r.error is None, r.error
    assert r.status == 0, f"exit status {r.status}"
    assert r.stderr.startswith(dos(GRAPHICS)), f"stderr:\n{r.stderr!r}"
    assert r.stdout.endswith(b"-> /\r\n"), f"stdout:\n{r.stdout!r}"
    assert r.cwd == "C:\\", f"a run without a directory goes to the root, not {r.cwd}"


LONG_HOME_SAID = b"Zux: HOME is too long (at most 114 characters); nothing done.\r\n"


def long_arg(r):
    assert r.error is None, r.error
    assert r.status == 0, f"exit status {r.status}"
    want = dos(f"Zux: No directory found matching {LONG_ARG}\n"
               "Zux: Perhaps you need to rescan the disk or path is banned.\n")
    assert r.stderr.endswith(want), f"stderr:\n{r.stderr!r}"
    assert b"-> " not in r.stdout, f"stdout:\n{r.stdout!r}"
    assert r.cwd == START, f"final directory {r.cwd}"


def cases(build):
    def case(name, args, check, env=None):
        return Case(f"zux start-up: {name}", "ZUX.EXE", args=args, env=env or {}, files=FILES,
                    cwd=START, check=check)
    return [
        case("-h", "-h", exact(dos(HELP))),
        case("-x is not an option", "-x src", exact(dos(HELP))),
        case("-v src", "-v src", exact(dos(VERSION))),
        case("src -v", "src -v", exact(dos(VERSION))),
        case("-V beats a later -h", "-V -h", exact(dos(VERSION))),
        case("-L", "-L", exact(dos(LICENCE))),
        case("-g goes on to -v", "-g -v", exact(dos(VERSION), dos(GRAPHICS))),
        case("-g alone", "-g", graphics_goes_on),
        # It never becomes the root: nothing is scanned, searched or changed.
        case("HOME of 300 characters", "", exact(b"", LONG_HOME_SAID), env={"HOME": LONG_HOME}),
        case("HOME of 300 characters, -m new", "-m new", exact(b"", LONG_HOME_SAID), env={"HOME": LONG_HOME}),
        case("a 126-character argument", LONG_ARG, long_arg),
    ]
