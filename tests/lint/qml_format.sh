#!/usr/bin/env bash
# qml_format.sh <source dir> [qmlformat program]: checks that every QML file
# of the repository (git ls-files *.qml) is as Qt's qmlformat writes it
# (Qt 6.4: /usr/lib/qt6/bin/qmlformat, package qt6-declarative-dev-tools).
# Prints each file that would change; fails when any would. Reformat with:
#   git ls-files '*.qml' | xargs /usr/lib/qt6/bin/qmlformat -i
# Before the first reformatting: Qt 6.4's qmlformat spreads a one-line object
# over several lines and leaves a trailing "// qmllint disable ..." comment on
# the closing brace, where it no longer covers the line it was written for
# (lint_qml then fails); it also drops comment lines holding only "//".
set -uo pipefail
root="${1:?source dir}"
program="${2:-/usr/lib/qt6/bin/qmlformat}"
cd "$root" || exit 2
if [ ! -x "$program" ] && ! command -v "$program" >/dev/null; then
  echo "qml_format: $program is missing (qt6-declarative-dev-tools, scripts/setup)" >&2
  exit 2
fi
scratch="$(mktemp)"
trap 'rm -f "$scratch"' EXIT
failed=0
lines=0
while IFS= read -r file; do
  if ! "$program" "$file" >"$scratch" 2>/dev/null; then
    echo "$file: qmlformat cannot read it"
    failed=$((failed + 1))
    continue
  fi
  count=$(diff "$file" "$scratch" | grep -c '^<')
  if [ "$count" -gt 0 ]; then
    echo "$file: $count lines"
    failed=$((failed + 1))
    lines=$((lines + count))
  fi
done < <(git ls-files '*.qml')
if [ "$failed" -gt 0 ]; then
  echo "qml_format: $failed files not formatted ($lines lines)" >&2
  exit 1
fi
echo "qml_format: every file is formatted"
