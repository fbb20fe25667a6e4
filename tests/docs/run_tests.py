#!/usr/bin/env python3
"""Keeps the manuals of docs/ true to the programs.

    python3 tests/docs/run_tests.py --build build [-k TEXT]

- every manual is DOS text: plain ASCII, CR LF line ends, at most 79
  columns, no blanks at the end of a line;
- every option that "zux -h" names has an entry in ZUX.TXT's option list
  (a line indented by two spaces that begins with the option);
- every message of gorvex and of its boot sector, taken from their sources,
  is in GORVEX.TXT, each message with its exit code on one line of the table;
- every "Zux: " message that ZUX.TXT quotes is one that zux writes;
- the disk that ZUX.TXT says its examples were made on is the sample disk;
- the examples run in DOSBox and give what the manuals show.

An example is a session: a block of lines indented by four spaces whose
first line is a DOS prompt with what was typed after it ("C:\\WORK> zux
src"). The lines up to the next prompt are what the command wrote, standard
output and error together; the next prompt shows the directory the command
left current. Text after one of the programs' questions ("Please choose one
(<Enter> to abort): 2") is what the user typed. "zux" runs ZUX.EXE, "gorvex"
GORVEX.COM, "set NAME=VALUE" sets a variable for the commands after it. Each
session starts on the sample disk (tests/dos/sample.py) after "zux -s", with
no other data file. zux must end with status 0, gorvex with the exit code of
the message it wrote (0 for none). One line per check, then
"N passed, N failed"."""
import concurrent.futures
import glob
import os
import re
import subprocess
import sys
from functools import lru_cache

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
DOCS = os.path.join(TOP, "docs")
sys.path.insert(0, os.path.join(TOP, "tests", "dos"))
import dosrun  # noqa: E402
import sample  # noqa: E402
sys.path.insert(0, os.path.join(TOP, "tests"))
from verdict import arguments, summary, verdict  # noqa: E402

MAX_COLUMNS = 79
PROGRAMS = {"zux": "ZUX.EXE", "gorvex": "GORVEX.COM"}
# The questions after which the programs read a line that the user types.
QUESTIONS = ("Please choose one (<Enter> to abort): ", "Zux: Enter alias for current directory: ",
             "Are you sure? y/n :")
PROMPT = re.compile(r"    ([A-Z]:\\[^> ]*)>(?: (.*))?$")


def read_manual(name):
    """The text of a manual, with LF line ends."""
    with open(os.path.join(DOCS, name), "rb") as f:
        return f.read().decode("ascii", errors="replace").replace("\r\n", "\n")


def manual_lines(name):
    return read_manual(name).split("\n")


# ------------------------------------------------------------------ format

def check_format(path):
    data = open(path, "rb").read()
    bad = sorted({b for b in data if not (0x20 <= b < 0x7F or b in (0x0D, 0x0A))})
    assert not bad, f"bytes that are not plain printable ASCII: {[hex(b) for b in bad]}"
    assert data.endswith(b"\r\n"), "the last line does not end in CR LF"
    assert data.count(b"\n") == data.count(b"\r\n") == data.count(b"\r"), \
        "a line end that is not CR LF"
    for n, line in enumerate(data[:-2].split(b"\r\n"), 1):
        assert len(line) <= MAX_COLUMNS, f"line {n} has {len(line)} columns"
        assert not line.endswith(b" "), f"line {n} ends in a blank"


# ----------------------------------------------------------------- options

# zux_warn(fmt, ...) writes "Zux: " before its format, and so does
# data_refused(file, fmt) through it.
WARN_PREFIX = "Zux: "


def c_strings(path):
    """The string literals of a C++ source, adjacent ones joined, unescaped;
    the format of a zux_warn or data_refused call with the prefix that the
    call writes."""
    text = open(path, encoding="latin-1").read()
    text = re.sub(r"//[^\n]*", "", text)
    found = []
    for run in re.finditer(r'(\bzux_warn\(\s*|\bdata_refused\([^,()]*,\s*)?'
                           r'("(?:[^"\\\n]|\\.)*"(?:\s*"(?:[^"\\\n]|\\.)*")*)', text):
        parts = re.findall(r'"((?:[^"\\\n]|\\.)*)"', run.group(2))
        literal = "".join(parts).encode("latin-1").decode("unicode_escape")
        found.append(WARN_PREFIX + literal if run.group(1) else literal)
    return found


def help_options(text):
    """The options that the help text names: from the usage lines ("[-e[e]]",
    "[-[m|M|r|rmtree] <dir>]", "[-[#]]") and from the two columns under them
    ("-h  show this Help", "(+u add)")."""
    usage, _, table = text.partition("\n  dir ")
    found = set()
    for group in re.findall(r"\[((?:[^\[\]]|\[[^\[\]]*\])*)\]", usage):
        word = group.split(" ")[0]
        if not word or word[0] not in "-+=":
            continue
        alternatives = re.fullmatch(r"([-+])\[([^\]]*)\]", word)
        optional = re.fullmatch(r"([-+][A-Za-z]+)\[([A-Za-z]+)\]", word)
        if alternatives:
            sign = alternatives.group(1)
            for alt in alternatives.group(2).split("|"):
                found |= {sign, sign + "#"} if alt == "#" else {sign + alt}
        elif optional:
            found |= {optional.group(1), optional.group(1) + optional.group(2)}
        else:
            found.add(word)
    found |= set(re.findall(r"(?:^|\s)([-+=][A-Za-z]*)(?=\s\s)", table, re.M))
    found |= set(re.findall(r"\(([-+][A-Za-z]+) ", table))
    return found


def section(lines, title):
    """The lines of the section headed "N. title"."""
    start = next(n for n, line in enumerate(lines) if re.fullmatch(rf"\d+\. {title}", line))
    end = next((n for n in range(start + 1, len(lines)) if re.match(r"\d+\. ", lines[n])), len(lines))
    return lines[start:end]


def manual_options(lines):
    """The options that begin an entry of the option list: "  -c, -C" or
    "  -S <path>"."""
    found = set()
    for line in section(lines, "Options"):
        m = re.fullmatch(r"  ([-+=]\S*(?: \S+)?(?:, [-+=]\S*(?: \S+)?)*)", line)
        if m:
            found |= {piece.split(" ")[0] for piece in m.group(1).split(", ")}
    return found


def check_options(build):
    zux = os.path.join(build, "host", "zux")
    text = subprocess.run([zux, "-h"], capture_output=True, text=True, timeout=30).stdout
    named = help_options(text)
    assert len(named) > 30, f"too few options read from zux -h: {sorted(named)}"
    missing = named - manual_options(manual_lines("ZUX.TXT"))
    assert not missing, f"options of zux -h without an entry in ZUX.TXT: {sorted(missing)}"


# ---------------------------------------------------------------- messages

def gorvex_messages():
    """(exit code or None, text) of every message that gorvex or its boot
    sector writes."""
    found = []
    for path in glob.glob(os.path.join(TOP, "gorvex", "*.cpp")):
        for s in c_strings(path):
            if s.endswith("$"):
                m = re.fullmatch(r"([\x01-\x09])(.*)\r\n\$", s, re.S)
                found.append((ord(m.group(1)), m.group(2)) if m else (None, s[:-1].strip()))
    for path in glob.glob(os.path.join(TOP, "gorvex", "boot", "*.asm")):
        text = open(path, encoding="latin-1").read()
        found += [(None, s) for s in re.findall(r'db\s+"([^"]+)",\s*13,\s*10', text)]
    return found


def check_gorvex_messages():
    text = read_manual("GORVEX.TXT")
    messages = gorvex_messages()
    assert len([m for m in messages if m[0]]) >= 6, f"too few messages found: {messages}"
    missing = []
    for code, message in messages:
        if code is None:
            if message not in text:
                missing.append(message)
        elif not re.search(rf"^ +{code} +{re.escape(message)}$", text, re.M):
            missing.append(f"{code}  {message}")
    assert re.search(r"^ +0 +\S", text, re.M), "no line of the table for exit code 0"
    assert not missing, "not in GORVEX.TXT (as a line of the table, with its code): " + \
        "; ".join(missing)


def message_pattern(fmt):
    return re.compile(re.sub(r"%(?:\\\.\\\*)?[sdc]", ".+", re.escape(fmt)))


def zux_messages():
    found = set()
    for path in glob.glob(os.path.join(TOP, "zux", "**", "*.cpp"), recursive=True):
        for s in c_strings(path):
            found |= {line for line in s.split("\n") if line.startswith("Zux: ")}
    return [message_pattern(m.rstrip()) for m in found]


def session_line_numbers(lines):
    return {n for block in blocks(lines) if PROMPT.match(lines[block[0]]) for n in block}


def check_zux_messages():
    lines = manual_lines("ZUX.TXT")
    patterns = zux_messages()
    in_sessions = session_line_numbers(lines)
    unknown = [f"{n + 1}: {line.strip()}" for n, line in enumerate(lines)
               if line.strip().startswith("Zux: ") and n not in in_sessions
               and not any(p.fullmatch(line.strip()) for p in patterns)]
    assert not unknown, "messages that zux does not write:\n" + "\n".join(unknown)


def check_sample_disk():
    text = read_manual("ZUX.TXT")
    lead = "The examples in this manual were made on a disk with these directories"
    assert lead in text, f"ZUX.TXT does not say: {lead}"
    block = text[text.index(lead):].split("\n\n")[1]
    described = set(re.findall(r"[A-Z]:\\\S+", block))
    dirs = {os.path.dirname(f) for f in sample.FILES} | set(sample.DIRS)
    leaves = {d.replace("/", "\\") for d in dirs if not any(o.startswith(d + "/") for o in dirs)}
    assert described == leaves, f"ZUX.TXT names {sorted(described)}, the sample disk has {sorted(leaves)}"


# ---------------------------------------------------------------- sessions

def blocks(lines):
    """Index lists of the runs of lines indented by four spaces (blank lines
    inside a run belong to it)."""
    run = []
    for n, line in enumerate(lines + [""]):
        if line.startswith("    ") or (line == "" and run):
            run.append(n)
            continue
        while run and lines[run[-1]] == "":
            run.pop()
        if run:
            yield run
        run = []


class Step:
    def __init__(self, line, cwd, command):
        self.line, self.cwd, self.command = line, cwd, command
        self.output = []
        self.cwd_after = None

    def inputs(self):
        """What the user typed after each question, in order."""
        typed = []
        for text in self.output:
            for q in QUESTIONS:
                if q.rstrip() in text:
                    typed.append(text[text.index(q.rstrip()) + len(q.rstrip()):].strip())
        return typed


def sessions(name):
    """(first line, steps, error) of each session of a manual."""
    lines = manual_lines(name)
    for block in blocks(lines):
        first = PROMPT.match(lines[block[0]])
        if not first:
            if any(PROMPT.match(lines[n]) for n in block):
                yield block[0] + 1, [], "a prompt inside a block that does not begin with one"
            continue
        steps, step = [], None
        for n in block:
            m = PROMPT.match(lines[n])
            if m:
                if step:
                    step.cwd_after = m.group(1)
                step = Step(n + 1, m.group(1), m.group(2)) if m.group(2) else None
                if step:
                    steps.append(step)
            elif step:
                step.output.append(lines[n][4:].rstrip())
            else:
                yield block[0] + 1, [], f"line {n + 1}: output after a prompt without a command"
                break
        else:
            for s in steps:
                while s.output and s.output[-1] == "":
                    s.output.pop()
            yield block[0] + 1, steps, None


def shown(stdout, typed):
    """Standard output as the screen shows it: after each question, the
    answer typed and its Enter."""
    text, out = stdout.decode("cp437"), ""
    for answer in typed:
        hits = [(text.find(q), q) for q in QUESTIONS if q in text]
        if not hits:
            break
        at, q = min(hits)
        out += text[:at + len(q)] + answer + "\r\n"
        text = text[at + len(q):]
    return out + text


def lines_of(text):
    """The lines of program output; a bare line feed starts a line too."""
    out = [line.replace("\r", "").rstrip() for line in text.split("\n")]
    while out and out[-1] == "":
        out.pop()
    return tuple(out)


def interleaves(want, a, b):
    """Whether `want` is `a` and `b` merged, each keeping its order."""
    @lru_cache(maxsize=None)
    def fits(i, j):
        k = i + j
        if k == len(want):
            return i == len(a) and j == len(b)
        return (i < len(a) and a[i] == want[k] and fits(i + 1, j)) or \
               (j < len(b) and b[j] == want[k] and fits(i, j + 1))
    return fits(0, 0)


def gorvex_codes():
    return {text: code for code, text in gorvex_messages() if code}


def expected_status(program, out_lines):
    if program != "GORVEX.COM":
        return 0
    for text, code in gorvex_codes().items():
        if any(text in line for line in out_lines):
            return code
    return 0


def plan(steps):
    """The DOS run of each step (program, args, stdin, environment), None
    for a "set", which only changes the environment of the runs after it."""
    env, runs = {}, []
    for s in steps:
        word, _, rest = s.command.partition(" ")
        if word.lower() == "set":
            name, _, value = rest.partition("=")
            assert name and not s.output, f"line {s.line}: set NAME=VALUE writes nothing"
            env[name.upper()] = value
            runs.append(None)
            continue
        assert word.lower() in PROGRAMS, f"line {s.line}: {word} cannot be run in an example"
        stdin = b"".join(t.encode("ascii") + b"\r\n" for t in s.inputs())
        runs.append((PROGRAMS[word.lower()], rest, stdin, dict(env)))
    return runs


def listing(title, lines):
    return f"\n  {title}:" + "".join(f"\n    {line}" for line in lines) if lines else \
        f"\n  {title}: nothing"


def check_step(s, program, r):
    assert r.error is None, f"line {s.line}: {s.command} could not be run: {r.error}"
    out = lines_of(shown(r.stdout, s.inputs()))
    err = lines_of(r.stderr.decode("cp437"))
    assert interleaves(tuple(s.output), out, err), \
        (f"line {s.line}: {s.command}" + listing("the manual shows", s.output) +
         listing("standard output", out) + listing("standard error", err))
    want = expected_status(program, s.output)
    assert r.status == want, f"line {s.line}: {s.command}: exit status {r.status}, not {want}"


def run_example(steps, base, build):
    runs = plan(steps)
    results = iter(dosrun.run_session([run for run in runs if run], files=base.files,
                                      dirs=sorted(base.dirs), cwd=steps[0].cwd, build=build))
    cwd = steps[0].cwd
    for s, run in zip(steps, runs):
        assert cwd == s.cwd, f"line {s.line}: the prompt shows {s.cwd}, but {cwd} is current"
        if run:
            r = next(results, None)
            assert r is not None, f"line {s.line}: {s.command} was not reached"
            check_step(s, run[0], r)
            cwd = r.cwd
        if s.cwd_after:
            assert cwd == s.cwd_after, \
                f"line {s.line}: {s.command} left {cwd} current, the manual shows {s.cwd_after}"


def scanned_sample(build):
    r, = dosrun.run([dosrun.Case("sample disk", "ZUX.EXE", args="-s", files=sample.FILES,
                                 dirs=sample.DIRS)], build=build)
    return r


# -------------------------------------------------------------------- main

def main():
    args = arguments()
    build = args.build
    checks = [(f"format of {os.path.basename(p)}", lambda p=p: check_format(p))
              for p in sorted(glob.glob(os.path.join(DOCS, "*.TXT")))]
    checks += [("ZUX.TXT describes every option of zux -h", lambda: check_options(build)),
               ("GORVEX.TXT lists every message of gorvex with its exit code", check_gorvex_messages),
               ("ZUX.TXT quotes only messages that zux writes", check_zux_messages),
               ("ZUX.TXT describes the sample disk of its examples", check_sample_disk)]
    found = [(f"example {name}:{line}", steps, error)
             for name in ("ZUX.TXT", "GORVEX.TXT") for line, steps, error in sessions(name)]
    found = [f for f in found if args.k in f[0]]
    checks = [c for c in checks if args.k in c[0]]

    verdicts = [verdict(name, fn) for name, fn in checks]
    if found:
        base = scanned_sample(build)

        def one(item):
            name, steps, error = item
            assert error is None, error
            assert base.error is None and base.status == 0, f"zux -s on the sample disk: {base}"
            run_example(steps, base, build)

        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            futures = [(item[0], pool.submit(one, item)) for item in found]
            for name, future in futures:
                verdicts.append(verdict(name, future.result))
    return summary(verdicts)


if __name__ == "__main__":
    sys.exit(main())
