"""The small disk that the demo, the manuals' examples and `make run` start
from: a few directories on C: (two named SRC, two games) and a project on D:."""

FILES = {
    "C:/AUTOEXEC.BAT": b"@echo off\r\n",
    "C:/WORK/SRC/MAIN.CPP": b"",
    "C:/WORK/DOCS/README.TXT": b"",
    "C:/GAMES/DOOM/DOOM.EXE": b"",
    "C:/SRC/OLD/NOTES.TXT": b"",
    "D:/PROJ/SRC/LIB/UTIL.CPP": b"",
}
DIRS = ["C:/GAMES/GOLF", "C:/TMP"]
