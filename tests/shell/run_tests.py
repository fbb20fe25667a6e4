#!/usr/bin/env python3
"""The host zux as Linux users run it: installed by `make install` into a
scratch prefix, its shell function and completion loaded into bash, zsh and
fish (those that are installed), each shell in a real terminal (a tmux pane,
80x25 unless a case asks for another size: a pseudo-terminal with a
terminal emulator that keeps the screen), zux typed and its chooser driven
with real keys, the terminal resized under it, names completed with Tab,
and the shell's own directory and the function's status read back
afterwards. Also the program's hand-over file on its own, `make install`
without GoogleTest, and `make uninstall`.

    python3 tests/shell/run_tests.py --build build [-k SUBSTRING]

Needs BUILD/host/zux, make and tmux. One line per case, then
"N passed, N failed"."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from verdict import arguments, summary, verdict  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))

TIMEOUT = 30.0   # for anything to show on the screen; a slow machine only waits longer

# A directory name that a shell would run if it ever evaluated it.
ODD = "odd 'q' \"dq\" $(touch PWNED) `touch PWNED`; & *?"
# Thirty matches of "lot", and thirty of "far" whose paths are some 110
# characters long.
WIDE = "wide/" + "w" * 58
TREE = [
    "a/src",
    "b/src",
    f"{ODD}/src",
    "x/srvx",
    "only/two words",
    "café/ünï",
] + [f"many/m{i:02}/lot" for i in range(1, 31)] + [f"{WIDE}/m{i:02}/far" for i in range(1, 31)]
# Three paths of some 300 characters.
LONG = [f"long/{'p' * 90}/{'q' * 90}/{'r' * 90}/t{i}/hole" for i in (1, 2, 3)]
TREE += LONG


def check(cond, message):
    if not cond:
        raise AssertionError(message)


def wait_until(what, probe, seen=None, timeout=TIMEOUT):
    """probe() until it returns something true, and that; on a time-out the
    error shows what seen() gives."""
    end = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError(f"timed out waiting for {what}; last seen:\n"
                                 + (seen() if seen else repr(value)))
        time.sleep(0.05)


class Terminal:
    """One shell in a tmux pane, on a tmux server of its own."""

    def __init__(self, root, argv, env, width=80, height=25):
        self.width, self.height = width, height
        self.socket = os.path.join(root, "tmux.socket")
        command = ["env", "-i"] + [f"{k}={v}" for k, v in env.items()] + argv
        self.tmux("new-session", "-d", "-x", str(width), "-y", str(height), "-s", "t", "--", *command)
        self.tmux("set-option", "-t", "t", "history-limit", "5000")

    def tmux(self, *args):
        proc = subprocess.run(["tmux", "-S", self.socket, "-f", "/dev/null", *args],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=TIMEOUT)
        check(proc.returncode == 0, f"tmux {' '.join(args)}: {proc.stderr}")
        return proc.stdout

    def screen(self):
        """The rows on the screen now, as shown."""
        return self.tmux("capture-pane", "-p", "-t", "t").split("\n")

    def shown(self):
        return "\n".join(self.screen())

    def history(self):
        """Everything the pane showed on its main screen, wrapped lines joined."""
        return self.tmux("capture-pane", "-p", "-J", "-S", "-", "-t", "t")

    def resize(self, width, height):
        """The terminal takes a new size, as a user's window does."""
        self.tmux("resize-window", "-t", "t", "-x", str(width), "-y", str(height))
        self.width, self.height = width, height

    def alternate(self):
        return self.tmux("display-message", "-p", "-t", "t", "#{alternate_on}").strip() == "1"

    def type(self, text):
        self.tmux("send-keys", "-l", "-t", "t", text)

    def key(self, *names):
        self.tmux("send-keys", "-t", "t", *names)

    def run(self, line):
        self.type(line)
        self.key("Enter")

    def shows(self, text):
        return any(text in row for row in self.screen())

    def wait_for_screen(self, text):
        wait_until(f"{text!r} on the screen", lambda: self.shows(text), self.shown)

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)


class Shell:
    """A shell of one kind with the zux function loaded, in a terminal."""

    # argv, how to load the function, how to set a plain prompt
    KINDS = {
        "bash": (["bash", "--norc", "--noprofile", "-i"], ". {share}/zux.bash", "PS1='$ '"),
        # The completion system first, as a user's .zshrc has it.
        "zsh": (["zsh", "-f", "-i"], "autoload -Uz compinit && compinit -u; . {share}/zux.bash", "PS1='$ '"),
        "fish": (["fish", "--no-config", "-i"], "source {share}/zux.fish",
                 "function fish_prompt; echo -n '$ '; end; set -g fish_greeting"),
    }

    def __init__(self, kind, root, prefix, width=80, height=25):
        argv, load, prompt = self.KINDS[kind]
        self.kind = kind
        self.root = root
        self.home = os.path.join(root, "home")
        self.tmpdir = os.path.join(root, "tmp")
        os.makedirs(self.tmpdir)
        for d in TREE:
            os.makedirs(os.path.join(self.home, d))
        env = {
            "HOME": self.home,
            "PATH": f"{prefix}/bin:/usr/bin:/bin",
            "TERM": "screen",
            "TMPDIR": self.tmpdir,
            "LANG": "C.UTF-8",
            "SHELL": shutil.which(argv[0]),
        }
        self.term = Terminal(root, [shutil.which(argv[0])] + argv[1:], env, width=width, height=height)
        self.serial = 0
        self.run(prompt)
        self.run(load.format(share=f"{prefix}/share/zux"))
        self.run(f"cd {self.home}")
        self.pwd()

    def run(self, line):
        self.term.run(line)

    def pwd(self):
        """The shell's own current directory, asked of the shell itself."""
        self.serial += 1
        token = f"pwd{self.serial}"
        self.run(f"printf '%s<<%s>>\\n' {token} \"$PWD\"")
        pattern = re.compile(re.escape(token) + r"<<(.*)>>")
        found = wait_until(f"the answer {token}", lambda: pattern.findall(self.term.history()),
                           self.term.shown)
        return found[-1]

    def path(self, rel):
        return os.path.join(self.home, rel)

    def status(self, line=None):
        """The status of the command line `line` (by default the last one),
        as the shell reports it."""
        self.serial += 1
        token = f"st{self.serial}"
        if line:
            self.run(line)
        self.run(f"echo {token}={'$status' if self.kind == 'fish' else '$?'}")
        pattern = re.compile(re.escape(token) + r"=(\d+)")
        return int(wait_until(f"the answer {token}", lambda: pattern.findall(self.term.history()),
                              self.term.shown)[-1])

    def left_files(self):
        """The function's temporary files still in TMPDIR."""
        return sorted(n for n in os.listdir(self.tmpdir) if n.startswith("zux."))

    def terminal_modes(self):
        """What stty says of the terminal, once the prompt is back."""
        self.serial += 1
        token = f"stty{self.serial}"
        self.run(f"printf '%s<<%s>>\\n' {token} \"$(stty -a | tr '\\n' ' ')\"")
        pattern = re.compile(re.escape(token) + r"<<(.*)>>")
        return wait_until("stty's answer", lambda: pattern.findall(self.term.history()),
                          self.term.shown)[-1]

    def close(self):
        self.term.close()


def assert_cooked(shell):
    check(not shell.term.alternate(), "the terminal is still on the alternate screen")
    modes = shell.terminal_modes().split()
    for mode in ("icanon", "echo", "isig", "icrnl"):
        check(mode in modes, f"the terminal lost {mode}: {' '.join(modes)}")


def zux_pid(shell):
    """The process id of the zux program that the shell runs now."""
    pane = shell.term.tmux("display-message", "-p", "-t", "t", "#{pane_pid}").strip()

    def child():
        out = subprocess.run(["ps", "-o", "pid=,comm=", "--ppid", pane], stdout=subprocess.PIPE,
                             text=True).stdout
        return [int(p) for p, c in (line.split(None, 1) for line in out.splitlines()) if c.strip() == "zux"]
    return wait_until("the zux process", child)[0]


# ------------------------------------------------------------- shell cases

def one_match(sh):
    sh.run("zux 'two words'")
    check(sh.pwd() == sh.path("only/two words"), "not in the one match")
    sh.run("zux ünï")
    check(sh.pwd() == sh.path("café/ünï"), "not in the match with non-ASCII letters")


def short_chooser(sh):
    sh.run("echo screen-before-zux")
    sh.run("zux src")
    sh.term.wait_for_screen("Perfect match for 3 directories.")
    check(sh.term.alternate(), "the chooser is not on the alternate screen")
    check(not sh.term.shows("screen-before-zux"), "the chooser's screen still shows the shell's")
    sh.term.key("c")
    got = sh.pwd()
    check(got == sh.path(f"{ODD}/src"), f"c picked {got!r}")
    check(sh.term.shows("screen-before-zux"), "the shell's screen did not come back")
    check(not sh.term.shows("Please choose one"), "the chooser's prompt stayed on the screen")
    check(not any(n == "PWNED" for _, _, files in os.walk(sh.root) for n in files),
          "a shell evaluated the directory name")
    assert_cooked(sh)


def paged_chooser(sh):
    sh.run("zux lot")
    sh.term.wait_for_screen("Page 2/2")
    screen = sh.term.screen()
    check(screen[0].startswith("a  ") and screen[0].endswith("many/m09/lot"), f"row 1: {screen[0]!r}")
    check(screen[21].startswith("v  ") and screen[21].endswith("many/m30/lot"), f"row 22: {screen[21]!r}")
    check("Perfect match for 30 directories." in screen[23], f"row 24: {screen[23]!r}")
    check(screen[24].startswith("Please choose one (<Enter> to abort):"), f"row 25: {screen[24]!r}")
    sh.term.key("PPage")
    sh.term.wait_for_screen("Page 1/2")
    screen = sh.term.screen()
    check(screen[13] == "" and screen[14].endswith("many/m01/lot") and screen[21].endswith("many/m08/lot"),
          "page 1 does not end on row 22:\n" + "\n".join(screen))
    sh.term.key("Down")
    sh.term.wait_for_screen("Page 2/2")
    sh.term.key("Up")
    sh.term.wait_for_screen("Page 1/2")
    sh.term.key("Home", "End", "Right", "c")
    got = sh.pwd()
    check(got == sh.path("many/m03/lot"), f"PgUp, then c picked {got!r}")
    sh.run("zux lot")
    sh.term.wait_for_screen("Page 2/2")
    sh.term.type("12")
    got = sh.pwd()
    check(got == sh.path("many/m20/lot"), f"12 on page 2 picked {got!r}")
    assert_cooked(sh)


def stdout_chooser(sh):
    sh.run("zux -o src")
    sh.term.wait_for_screen("Please choose one (<Enter> to abort):")
    check(not sh.term.alternate(), "the numbered list went to the alternate screen")
    sh.run("2")
    got = sh.pwd()
    check(got == sh.path("b/src"), f"2 picked {got!r}")


def stack_commands(sh):
    sh.run("zux 'two words'")
    sh.run("zux ünï")
    check(sh.pwd() == sh.path("café/ünï"), "not in the second directory")
    sh.run("zux -")
    check(sh.pwd() == sh.path("only/two words"), "zux - did not go back")
    sh.run("zux +")
    check(sh.pwd() == sh.path("café/ünï"), "zux + did not go forward")
    sh.run("zux =")
    sh.term.wait_for_screen("Please choose one (<Enter> to abort):")
    rows = [r for r in sh.term.screen() if r.endswith("two words") or r.endswith("two words *")]
    check(rows, "the stack does not show the first directory")
    sh.term.key(rows[-1][0])
    check(sh.pwd() == sh.path("only/two words"), "zux = did not go to the picked entry")


def aborts(sh):
    start = sh.pwd()
    for keys in (["Escape"], ["C-c"], ["Enter"], ["z", "Enter"]):
        sh.run("zux src")
        sh.term.wait_for_screen("Perfect match for 3 directories.")
        sh.term.key(*keys)
        # A person sees the chooser go before typing on: Esc alone is told
        # from the start of a key's sequence by the pause after it.
        wait_until("the end of the chooser", lambda: not sh.term.alternate())
        check(sh.pwd() == start, f"{keys} changed the directory")
    assert_cooked(sh)
    check(sh.left_files() == [], f"files left in TMPDIR: {sh.left_files()}")


def killed_chooser(sh):
    start = sh.pwd()
    for sig in ("TERM", "INT", "HUP"):
        sh.run("zux lot")
        sh.term.wait_for_screen("Page 2/2")
        subprocess.run(["kill", f"-{sig}", str(zux_pid(sh))], check=True)
        check(sh.pwd() == start, f"SIG{sig} changed the directory")
        assert_cooked(sh)
        check(sh.left_files() == [], f"after SIG{sig}, files left in TMPDIR: {sh.left_files()}")


def nothing_found(sh):
    start = sh.pwd()
    sh.run("zux nosuchname")
    sh.term.wait_for_screen("Zux: No directory found matching nosuchname")
    check(sh.pwd() == start, "a failed search changed the directory")
    sh.run("zux -v")
    sh.term.wait_for_screen("Chdir for Dos and Unix.")
    check(sh.pwd() == start, "zux -v changed the directory")
    check(sh.left_files() == [], f"files left in TMPDIR: {sh.left_files()}")


def function_status(sh):
    """The function's status tells whether the shell moved: 0 when it did,
    1 when it did not (nothing found, nothing picked, a command that changes
    no directory), so that `zux NAME && ...` runs on only where it went."""
    check(sh.status("zux 'two words'") == 0, "a change gave a status other than 0")
    check(sh.pwd() == sh.path("only/two words"), "not in the one match")
    for line in ("zux nosuchname", "zux -v", "zux -h"):
        check(sh.status(line) == 1, f"{line}: not 1")
    sh.run("zux src")
    sh.term.wait_for_screen("Perfect match for 3 directories.")
    sh.term.key("Escape")
    wait_until("the end of the chooser", lambda: not sh.term.alternate())
    check(sh.status() == 1, "an abort: not 1")
    sh.run("zux nosuchname && echo went-on")
    check(sh.status() == 1 and "went-on" not in sh.term.history().replace("echo went-on", ""),
          "&& went on after nothing was found")


def wide(i):
    return f"{WIDE}/m{i:02}/far"


def check_page(sh, first, last, numbers):
    """The screen shows entries `first` to `last` of the far list, labelled
    with letters or numbers, one row each, ending on the page's last row;
    the header and the prompt take the last two rows."""
    screen = sh.term.screen()
    rows = sh.term.height - 3
    shown = last - first + 1
    for y in range(rows):
        k = y - (rows - shown)
        row = screen[y]
        if k < 0:
            check(row == "", f"row {y + 1} not blank: {row!r}")
            continue
        label = f"{k + 1}  " if numbers else f"{chr(ord('a') + k)}  "
        path = sh.path(wide(first + k))
        check(row.startswith(label) and len(row) <= sh.term.width, f"row {y + 1}: {row!r}")
        shortened = len(label) + len(path) > sh.term.width
        if shortened:
            check("..." in row and row.endswith(f"/m{first + k:02}/far") and len(row) == sh.term.width,
                  f"row {y + 1} not shortened to the width: {row!r}")
        else:
            check(row == label + path, f"row {y + 1}: {row!r}")
    check("Perfect match for 30 directories." in screen[rows + 1], f"header: {screen[rows + 1]!r}")
    check(screen[rows + 2].startswith("Please choose one (<Enter> to abort):"), f"prompt: {screen[rows + 2]!r}")


def chooser_80x20(sh):
    """Seventeen entries a page on 20 rows, each path of some 110 characters
    shortened in the middle to the 80 columns; a page up; the terminal made
    132x50 between pages: the thirty on one page, numbered, whole."""
    sh.run("zux far")
    sh.term.wait_for_screen("Page 2/2")
    check_page(sh, 14, 30, False)
    sh.term.key("PPage")
    sh.term.wait_for_screen("Page 1/2")
    check_page(sh, 1, 13, False)
    sh.term.resize(132, 50)
    sh.term.wait_for_screen("30  ")
    check(not sh.term.shows("Page "), "a single page shows a page status")
    check_page(sh, 1, 30, True)
    sh.term.type("27")
    got = sh.pwd()
    check(got == sh.path(wide(27)), f"27 picked {got!r}")
    assert_cooked(sh)


def chooser_132x50(sh):
    """All thirty on 50 rows, numbered, whole; 3 waits for a second digit
    (30 is on the page); the terminal made 80x20: pages of 17 again."""
    sh.run("zux far")
    sh.term.wait_for_screen("30  ")
    check_page(sh, 1, 30, True)
    sh.term.type("3")
    sh.term.resize(80, 20)
    sh.term.wait_for_screen("Page 2/2")
    check_page(sh, 14, 30, False)
    sh.term.key("BSpace", "b")
    got = sh.pwd()
    check(got == sh.path(wide(15)), f"b picked {got!r}")


def redirected_output(sh):
    """With standard output redirected the chooser still shows on the
    terminal, and the file gets the directory changed to, nothing else."""
    check(sh.status("zux -s") == 1, "zux -s did not end")
    sh.run("zux lot > out.txt")
    sh.term.wait_for_screen("Page 2/2")
    sh.term.key("b")
    got = sh.pwd()
    check(got == sh.path("many/m10/lot"), f"b picked {got!r}")
    with open(sh.path("out.txt"), "rb") as f:
        out = f.read()
    check(out == f"-> {got}\n".encode(), f"the file holds {out!r}")


def completion(sh):
    """Tab completes a name from the tree file, quoted for the shell, and
    lists the names that begin with what is typed."""
    check(sh.status("zux -s") == 1, "zux -s did not end")
    sh.term.type("zux two")
    sh.term.key("Tab")
    wait_until("the name completed", lambda: sh.term.shows("zux two\\ words"), sh.term.shown)
    sh.term.key("Enter")
    check(sh.pwd() == sh.path("only/two words"), "the completed name did not take the shell there")
    sh.term.type("zux sr")
    sh.term.key("Tab")
    if sh.kind == "bash":
        sh.term.key("Tab")
    wait_until("the names listed", lambda: sh.term.shows("srvx") and
               any("src" in row and not row.startswith("$") for row in sh.term.screen()), sh.term.shown)
    sh.term.key("C-c")


def long_paths(sh):
    """Paths of some 300 characters are found, shown on a row each and
    taken; the tree file used to leave them out."""
    sh.run("zux hole")
    sh.term.wait_for_screen("Perfect match for 3 directories.")
    rows = [r for r in sh.term.screen() if r.endswith("/hole")]
    check(len(rows) == 3 and all("..." in r and len(r) == 80 for r in rows), "\n".join(sh.term.screen()))
    check(len(sh.path(LONG[0])) >= 300, "the paths are short")
    sh.term.key("b")
    got = sh.pwd()
    check(got == sh.path(LONG[1]), f"b picked {got!r}")


def program_alone(sh):
    """Run without the function, the program says how to load it."""
    start = sh.pwd()
    sh.run("command zux 'two words'")
    sh.term.wait_for_screen("Zux: the shell did not move")
    check(sh.term.shows("zux.fish" if sh.kind == "fish" else "zux.bash"), "no line to load the function")
    check(sh.pwd() == start, "the shell moved")


SHELL_CASES = [one_match, short_chooser, paged_chooser, stdout_chooser, stack_commands, aborts,
               killed_chooser, nothing_found, function_status, redirected_output, completion, long_paths,
               program_alone]


def terminal_keys(sh):
    """Keys in the other forms that terminals send: SS3 arrows (application
    cursor mode), modifier parameters, the Linux console's F1, Alt with a
    letter; one escape sequence is one key, and keys that mean nothing are
    ignored whole."""
    sh.run("zux lot")
    sh.term.wait_for_screen("Page 2/2")
    for sequence, page in ((b"\033OA", 1), (b"\033[6~", 2), (b"\033[5;5~", 1), (b"\033[1;2B", 2),
                           (b"\033OA", 1), (b"\033[[A\033x\033[15~\033[3~", 1)):
        sh.term.key("-H", *(f"{b:02x}" for b in sequence))
        if page == 1:
            sh.term.wait_for_screen("Page 1/2")
        else:
            sh.term.wait_for_screen("Page 2/2")
    sh.term.key("b")
    got = sh.pwd()
    check(got == sh.path("many/m02/lot"), f"b on page 1 picked {got!r}")


# --------------------------------------------------------- program cases

# The data directory of a home directory that holds no data files yet.
DATA = ".local/share/zux"


def run_zux(zux, root, cdfile, *args):
    env = {"HOME": root, "PATH": "/usr/bin:/bin"}
    if cdfile is not None:
        env["ZUX_CDFILE"] = cdfile
    return subprocess.run([zux, *args], cwd=root, env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=TIMEOUT)


def program_cases(zux, tmp):
    """(name, check) for the hand-over file, without a shell."""
    def fresh():
        root = tempfile.mkdtemp(dir=tmp)
        os.makedirs(os.path.join(root, "with\nline end/dir "))
        return root

    def writes_the_path_alone():
        root = fresh()
        cdfile = os.path.join(root, "cd")
        open(cdfile, "w").close()
        proc = run_zux(zux, root, cdfile, "-c", "with\nline end/dir ")
        # The stack file could not read the path back: the change goes on
        # without it.
        path = os.path.join(root, "with\nline end/dir ")
        said = f"Zux: cannot store {path} in {root}/{DATA}/stack.zux: nothing written.\n"
        check(proc.stdout == "-> with\nline end/dir \n" and proc.stderr == said, f"output {proc}")
        with open(cdfile, "rb") as f:
            got = f.read()
        check(got == path.encode(), f"file holds {got!r}")
        check(sorted(os.listdir(root)) == ["cd", "with\nline end"], f"{os.listdir(root)}")

    def no_change_writes_nothing():
        root = fresh()
        cdfile = os.path.join(root, "cd")
        open(cdfile, "w").close()
        for args in (["-c", "nothere"], ["-v"], ["-a"]):
            proc = run_zux(zux, root, cdfile, *args)
            check(proc.returncode == 0, f"{args}: status {proc.returncode}")
            check(os.path.getsize(cdfile) == 0, f"{args} wrote {open(cdfile).read()!r}")

    def same_without_the_variable():
        root = fresh()
        cdfile = os.path.join(root, "cd")
        open(cdfile, "w").close()
        a = run_zux(zux, root, cdfile, "-c", "with\nline end")
        stack = os.path.join(root, DATA, "stack.zux")
        if os.path.exists(stack):
            os.remove(stack)
        b = run_zux(zux, root, None, "-c", "with\nline end")
        check((a.returncode, a.stdout, a.stderr) == (b.returncode, b.stdout, b.stderr),
              f"with the variable {a}, without {b}")

    def failures_are_reported():
        root = fresh()
        for cdfile, why in ((os.path.join(root, "missing", "cd"), "No such file or directory"),
                            (root, "not a plain file"),
                            ("/dev/null", "not a plain file")):
            proc = run_zux(zux, root, cdfile, "-c", "with\nline end")
            check(f"Zux: error writing file {cdfile}: {why}\n" in proc.stderr, f"{cdfile}: {proc.stderr!r}")
        check(os.path.isdir(root) and not os.path.exists(os.path.join(root, "missing")), "files were made")
        data = os.path.join(root, DATA)
        left = [n for n in os.listdir(root) if n.startswith(".") and n != ".local"]
        left += [n for n in (os.listdir(data) if os.path.isdir(data) else []) if not n.endswith(".zux")]
        check(left == [], f"work files were left: {left}")

    return [("hand-over file holds the path alone", writes_the_path_alone),
            ("hand-over file: no change, no path", no_change_writes_nothing),
            ("hand-over file: nothing else differs", same_without_the_variable),
            ("hand-over file: failures are reported", failures_are_reported)]


# ----------------------------------------------------------------- main

def make(*args):
    proc = subprocess.run(["make", "--no-print-directory", "-C", TOP, *args], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, timeout=300)
    check(proc.returncode == 0, f"make {' '.join(args)}:\n{proc.stdout}")


INSTALLED = ["bin/zux", "share/zux/zux.bash", "share/zux/zux.fish", "share/man/man1/zux.1",
             "share/bash-completion/completions/zux", "share/zsh/site-functions/_zux",
             "share/fish/vendor_completions.d/zux.fish"]


def main():
    args = arguments()
    build = args.build
    zux = os.path.join(build, "host", "zux")
    verdicts = []

    def report(name, fn, always=False):
        if args.k in name or always:
            verdicts.append(verdict(name, fn))

    tmp = tempfile.mkdtemp(prefix="zux-shell-")
    try:
        for name, fn in program_cases(zux, tmp):
            report(name, fn)

        dest = os.path.join(tmp, "dest")
        prefix = "/opt/zux-test"
        installed = os.path.join(dest, prefix.lstrip("/"))

        def install():
            make("install", f"BUILD={build}", f"DESTDIR={dest}", f"PREFIX={prefix}")
            for f in INSTALLED:
                check(os.path.isfile(os.path.join(installed, f)), f"{f} is not installed")
            check(os.access(os.path.join(installed, "bin/zux"), os.X_OK), "bin/zux cannot be run")
            man = subprocess.run(["man", "--warnings", "-l", "-P", "cat",
                                  os.path.join(installed, "share/man/man1/zux.1")],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                 env=dict(os.environ, MANWIDTH="80"))
            check(man.returncode == 0 and "ZUX_CDFILE" in man.stdout and not man.stderr,
                  f"the manual page: {man.stderr}")
        # The shell cases use what it installs.
        report("make install with DESTDIR and PREFIX", install, always=True)

        shells = [k for k in Shell.KINDS if shutil.which(k)]
        print(f"shells: {' '.join(shells)}", flush=True)

        def in_shell(kind, case, width=80, height=25):
            def run():
                sh = Shell(kind, tempfile.mkdtemp(dir=tmp), installed, width, height)
                try:
                    case(sh)
                finally:
                    sh.close()
            return run

        runs = [(kind, case, 80, 25) for kind in shells for case in SHELL_CASES]
        runs += [(kind, chooser_80x20, 80, 20) for kind in shells]
        runs += [(kind, chooser_132x50, 132, 50) for kind in shells]
        runs += [("bash", terminal_keys, 80, 25)]
        for kind, case, width, height in runs:
            report(f"{kind}: {case.__name__.replace('_', ' ')}", in_shell(kind, case, width, height))

        def install_without_googletest():
            """The configuration finds no GoogleTest (as on a machine without
            libgtest-dev): the program, its functions, completions and manual
            page are built and installed all the same, and no unit test."""
            build2 = os.path.join(tmp, "build-no-gtest")
            dest2 = os.path.join(tmp, "dest-no-gtest")
            make("install", f"BUILD={build2}", f"DESTDIR={dest2}", f"PREFIX={prefix}",
                 "CMAKE_FLAGS=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON")
            for f in INSTALLED:
                check(os.path.isfile(os.path.join(dest2, prefix.lstrip("/"), f)), f"{f} is not installed")
            built = os.listdir(os.path.join(build2, "host"))
            check(not [n for n in built if n.startswith("test_")], f"unit tests were made: {built}")
        report("make install without GoogleTest", install_without_googletest)

        def uninstall():
            make("uninstall", f"BUILD={build}", f"DESTDIR={dest}", f"PREFIX={prefix}")
            left = [f for f in INSTALLED if os.path.exists(os.path.join(installed, f))]
            check(left == [], f"still installed: {left}")
        report("make uninstall", uninstall)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    return summary(verdicts)


if __name__ == "__main__":
    sys.exit(main())
