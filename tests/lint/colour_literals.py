#!/usr/bin/env python3
"""Fails on a colour written into a QML file outside the theme.

Colours live in the theme (core/themes, qml/Theme.qml); a page or a widget
names a theme slot. Rejected in QML: a quoted hex colour ("#RGB", "#RRGGBB",
"#AARRGGBB"), a named colour given to a colour property other than the absolutes "white", "black" and "transparent"
("grey", "navy", ...), and a colour built from numbers
(Qt.rgba(0, 0, 0, 0.38)). Deriving from a slot
(Qt.alpha(Theme.of(x).textColor, 0.65), Qt.lighter(...)) is fine.

    colour_literals.py <source dir> [file ...]

With files, only those are checked (the lint's own test plants a literal).
"""
import pathlib
import re
import sys

ROOTS = ("features", "qml", "app", "tools")
# The files that define the palette.
THEME_FILES = {"qml/Theme.qml"}

HEX = re.compile(r"""["']#(?:[0-9A-Fa-f]{3}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})["']""")
NAMED = re.compile(r"""\b(?:property\s+color\s+)?\w*[cC]olou?r\w*\s*:\s*["']([A-Za-z]+)["']""")
NUMBERS = re.compile(r"""\bQt\.(?:rgba|rgb|hsla|hsva|hsl|hsv)\(\s*[-\d.]+\s*,\s*[-\d.]+\s*,\s*[-\d.]+""")
ABSOLUTES = {"white", "black", "transparent"}
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)


def without_comments(text):
    # Keeps line numbers: a comment becomes as many newlines as it spans.
    return COMMENT.sub(lambda m: "\n" * m.group(0).count("\n"), text)


def findings(path, text):
    found = []
    for number, line in enumerate(without_comments(text).split("\n"), start=1):
        for match in HEX.finditer(line):
            found.append(f"{path}:{number}: colour literal {match.group(0)}")
        for match in NAMED.finditer(line):
            if match.group(1) not in ABSOLUTES:
                found.append(f"{path}:{number}: named colour \"{match.group(1)}\"")
        for match in NUMBERS.finditer(line):
            found.append(f"{path}:{number}: colour from numbers {match.group(0)}...)")
    return found


def main():
    source = pathlib.Path(sys.argv[1])
    if len(sys.argv) > 2:
        files = [pathlib.Path(f) for f in sys.argv[2:]]
    else:
        files = sorted(f for root in ROOTS if (source / root).is_dir() for f in (source / root).rglob("*.qml"))
    problems = []
    for f in files:
        relative = f.relative_to(source).as_posix() if f.is_relative_to(source) else f.as_posix()
        if relative in THEME_FILES:
            continue
        problems += findings(relative, f.read_text(encoding="utf-8"))
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} colour(s) outside the theme: name a theme slot instead (docs/app.md, \"Theme tokens\")")
        return 1
    print(f"{len(files)} QML files, no colour outside the theme")
    return 0


if __name__ == "__main__":
    sys.exit(main())
