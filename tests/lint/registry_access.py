#!/usr/bin/env python3
"""Fails on a screen's code that reaches into the service registry itself.

A state holder gets its services in its constructor from its registration,
and a page reaches its holder through its injector. In features/ only the
injector base (which takes a new holder from the registry) and the factories
of the QML singletons (which hand a registered service to QML) may call
`ServiceRegistry::instance()`; registrations receive the registry as an
argument.

    registry_access.py <source dir>
"""
import pathlib
import re
import sys

ALLOWED = {
    # Takes each screen's new state holder from the registry.
    "features/shared/presentation/injector.h",
    # The QML singletons: `Router`'s factory and `Navigation`, which pushes
    # routes on the registered router.
    "features/shared/presentation/core_qml_types.cpp",
    "features/shared/presentation/navigation_helpers.cpp",
}
CALL = re.compile(r"\bServiceRegistry::instance\s*\(")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)


def main():
    source = pathlib.Path(sys.argv[1])
    problems = []
    for f in sorted((source / "features").rglob("*")):
        if f.suffix not in (".h", ".cpp") or not f.is_file():
            continue
        relative = f.relative_to(source).as_posix()
        if relative in ALLOWED:
            continue
        text = COMMENT.sub(lambda m: "\n" * m.group(0).count("\n"), f.read_text(encoding="utf-8"))
        for number, line in enumerate(text.split("\n"), start=1):
            if CALL.search(line):
                problems.append(f"{relative}:{number}: ServiceRegistry::instance() outside the injector base and the QML singleton factories")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} call(s): hand the service to the holder through its registration")
        return 1
    print("no screen code reaches into the registry")
    return 0


if __name__ == "__main__":
    sys.exit(main())
