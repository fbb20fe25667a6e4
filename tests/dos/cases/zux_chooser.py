"""The full-screen chooser on the real DOS screen: CHOOSER.EXE shows a list,
takes its keys from a redirected key file (an extended key is the byte 0 and
its scan code), and reports the entry chosen, whether video memory after the
call equals video memory before it, and where the cursor went."""
from dosrun import Case

PAGE_UP = b"\x00\x49"
PAGE_DOWN = b"\x00\x51"

# name, entries, keys, the entry chosen (0: none), the cursor afterwards.
# 30 entries: the first page shows entries 9 to 30, Page Up entries 1 to 8.
# With 5 entries the list is printed from the cursor at (5, 10): rows 10 to 14,
# and standard output, redirected, does not move the cursor.
CASES = [
    ("Page Up, then a letter", 30, PAGE_UP + b"c", 3, (5, 10)),
    ("a letter on the first page", 30, b"c", 11, (5, 10)),
    ("Page Up, Page Down, a letter", 30, PAGE_UP + PAGE_DOWN + b"c", 11, (5, 10)),
    ("w and x page too", 30, b"wxwb", 2, (5, 10)),
    ("a typed number counts from the page", 30, b"1\r", 9, (5, 10)),
    ("Esc", 30, b"\x1b", 0, (5, 10)),
    ("the key file ends", 30, PAGE_UP, 0, (5, 10)),
    ("short mode", 5, b"ze", 5, (1, 15)),
]


def check(r, entry, cursor, rows=25, row=10):
    assert r.error is None, r.error
    assert r.status == 0, f"exit status {r.status}"
    lines = r.stdout.decode("latin-1").split("\r\n")
    chosen = f"result: {entry} c:/dir{entry:02d}" if entry else "result: -1 none"
    want = [f"screen size: 80 {rows}", "paint: ok", chosen, "screen: same",
            f"cursor: 5 {row} -> {cursor[0]} {cursor[1]}"]
    missing = [w for w in want if w not in lines]
    assert not missing, f"missing lines {missing}\nstdout:\n{r.stdout.decode('latin-1')}"


# On a 50-row screen the pager keeps to rows 1 to 25; the whole screen is
# saved and put back, and the cursor returns to row 40.
TALL = [
    ("a 50-row screen is put back whole", 30, PAGE_UP + b"c", 3, (5, 40)),
    ("a 50-row screen, short mode", 5, b"b", 2, (1, 45)),
]


def entry_row(label, entry):
    return f"{label}  c:/dir{entry:02d}"


def page_rows(first, last, page, pages, typed=""):
    """The paged screen: entries first to last ending on row 22, the header,
    the status and the prompt with what was typed."""
    rows = [""] * 25
    for k, e in enumerate(range(first, last + 1)):
        rows[22 - (last - first) + k - 1] = entry_row(chr(ord("a") + k), e)
    rows[23] = "Perfect match for 30 directories.".ljust(45) + f"w=up x=down  Page {page}/{pages}"
    rows[24] = "Please choose one (<Enter> to abort): " + typed
    return {y: text.rstrip() for y, text in enumerate(rows, 1)}


# What the chooser leaves on the screen when it cannot save it: name, entries,
# keys, the cursor row before, the entry chosen, and rows: y -> the whole row,
# or y -> (column, text) for text that begins at that column (the rest of the
# row still holds what was there before).
SHOWN = [
    ("the first page", 30, b"\x1b", 10, 0, page_rows(9, 30, 2, 2)),
    ("Page Up: a short page ending on row 22", 30, PAGE_UP + b"1", 10, 1, page_rows(1, 8, 1, 2, "1")),
    # From row 23 the five entries scroll the screen three times.
    ("short mode scrolls at the bottom", 5, b"e", 23, 5,
     {20: (5, entry_row("a", 1)), 21: (1, entry_row("b", 2)), 22: (1, entry_row("c", 3)),
      23: (1, entry_row("d", 4)), 24: (1, entry_row("e", 5)), 25: ""}),
]


def check_shown(r, entry, rows):
    assert r.error is None, r.error
    out = r.stdout.decode("latin-1")
    chosen = f"result: {entry} c:/dir{entry:02d}" if entry else "result: -1 none"
    assert chosen in out.split("\r\n"), f"no line {chosen!r}\nstdout:\n{out}"
    for y, want in rows.items():
        head = f"row {y:02d}: "
        at = out.find("\r\n" + head)
        assert at >= 0, f"row {y} not reported\nstdout:\n{out}"
        text = out[at + 2 + len(head):].split("\r\n")[0]
        if isinstance(want, tuple):
            col, prefix = want
            assert text[col - 1:].startswith(prefix), f"row {y}: {text!r}, wanted {prefix!r} at column {col}"
        else:
            assert text == want, f"row {y}: {text!r}, wanted {want!r}"


def cases(build):
    return [Case(f"zux chooser: {name}", "CHOOSER.EXE", args=str(size), stdin=keys,
                 check=lambda r, e=entry, c=cursor: check(r, e, c))
            for name, size, keys, entry, cursor in CASES] + \
           [Case(f"zux chooser: {name}", "CHOOSER.EXE", args=f"{size} tall 40", stdin=keys,
                 check=lambda r, e=entry, c=cursor: check(r, e, c, 50, 40))
            for name, size, keys, entry, cursor in TALL] + \
           [Case(f"zux chooser shows: {name}", "CHOOSER.EXE", args=f"{size} show {row}", stdin=keys,
                 check=lambda r, e=entry, w=rows: check_shown(r, e, w))
            for name, size, keys, row, entry, rows in SHOWN]
