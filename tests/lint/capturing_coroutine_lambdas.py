#!/usr/bin/env python3
"""Fails on a lambda that captures and is itself a coroutine.

A coroutine lambda keeps its captures in the lambda object, not in the
coroutine frame: once the lambda object is gone (a temporary, a copied
std::function, a slot disconnected) the next resumption reads freed memory.
Capture nothing and pass what the body needs as parameters, or let a
capturing lambda that is not a coroutine call a member coroutine.

A coroutine cannot deduce its return type, so every coroutine lambda names
it: `[...](...) -> QCoro::Task<...> { ... co_await ... }`.
"""
import pathlib
import re
import sys

ROOTS = ("core", "features", "app", "host", "tools")
INTRO = re.compile(
    r"\[(?P<captures>[^\[\]]*)\]\s*"          # capture list
    r"(?:\((?:[^()]|\([^()]*\))*\)\s*)?"       # parameters
    r"(?:(?:mutable|noexcept|constexpr)\s*)*"
    r"->\s*QCoro::")
COROUTINE_KEYWORD = re.compile(r"\bco_(?:await|return|yield)\b")


def blank_comments_and_strings(text):
    """The text with comments and string/character literals blanked, same length."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i):
            m = re.match(r'R"([^(]*)\(', text[i:])
            end = text.find(")" + m.group(1) + '"', i) if m else -1
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else text[i:j])
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def body_after(text, start):
    """The text between the braces of the body that begins after `start`."""
    open_at = text.find("{", start)
    if open_at < 0:
        return ""
    depth = 0
    for k in range(open_at, len(text)):
        if text[k] == "{":
            depth += 1
        elif text[k] == "}":
            depth -= 1
            if depth == 0:
                return text[open_at + 1:k]
    return text[open_at + 1:]


def findings(root):
    for top in ROOTS:
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            text = blank_comments_and_strings(path.read_text(encoding="utf-8", errors="replace"))
            for match in INTRO.finditer(text):
                if not match.group("captures").strip():
                    continue
                if COROUTINE_KEYWORD.search(body_after(text, match.end())):
                    line = text.count("\n", 0, match.start()) + 1
                    yield f"{path.relative_to(root)}:{line}: [{match.group('captures').strip()}]"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    found = list(findings(root))
    if found:
        print("coroutine lambdas that capture (pass the values as parameters, or call a member coroutine):")
        print("\n".join(found))
        return 1
    print("no coroutine lambda captures")
    return 0


if __name__ == "__main__":
    sys.exit(main())
