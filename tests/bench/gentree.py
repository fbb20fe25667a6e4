"""Writes a tree data file of realistic directory paths, in the order a disk
scan writes them: each directory before its subdirectories, depths 1 to 8,
names of 1 to 12 characters (an 8.3 name, or a longer one), upper case."""
import random

COMMON = ["SRC", "LIB", "BIN", "DOC", "INCLUDE", "TEST", "TMP", "DATA", "OBJ",
          "UTIL", "DOS", "WINDOWS", "SYSTEM", "GAMES", "MUSIC", "BACKUP", "OLD",
          "SAVE", "CONFIG", "FONTS", "DRIVERS", "HELP", "EXAMPLES", "SAMPLES"]
FANOUT = [10, 5, 3, 2, 2, 1, 1, 1]
CHARS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"


def name(rng):
    if rng.random() < 0.3:
        return rng.choice(COMMON)
    n = rng.randint(1, 12)
    s = "".join(rng.choice(CHARS) for _ in range(n))
    if n > 8 and rng.random() < 0.5:          # an 8.3 name with an extension
        s = s[:8] + "." + s[8:11]
    return s


def generate(path, lines, seed=1, newline="\n"):
    rng = random.Random(seed)
    out = []

    def walk(prefix, depth):
        # Fewer children deeper down: most directories lie 3 to 6 levels deep.
        for _ in range(rng.randint(0, FANOUT[depth - 1])):
            if len(out) >= lines:
                return
            p = prefix + "/" + name(rng)
            out.append(p)
            if depth < 8:
                walk(p, depth + 1)

    while len(out) < lines:
        walk("", 1)
    with open(path, "w", newline=newline) as f:
        f.write("\n".join(out[:lines]) + "\n")


if __name__ == "__main__":
    import sys
    generate(sys.argv[1], int(sys.argv[2]))
