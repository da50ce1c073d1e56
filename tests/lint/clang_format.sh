#!/usr/bin/env bash
# clang_format.sh <source dir> [clang-format program]: checks that every C++
# file of the repository (git ls-files *.cpp *.h) is formatted as
# .clang-format says (clang-format 14, installed by scripts/setup; folders
# with a style of their own carry a .clang-format that inherits the top one).
# Prints each file that would change and how many places; fails when any
# would. Reformat with:
#   git ls-files '*.cpp' '*.h' | xargs clang-format-14 -i
set -uo pipefail
root="${1:?source dir}"
program="${2:-clang-format-14}"
cd "$root" || exit 2
if ! command -v "$program" >/dev/null; then
  echo "clang_format: $program is missing (scripts/setup installs it)" >&2
  exit 2
fi
# One clang-format per batch of files, four batches side by side; each
# place that would change is one "file:line:col: warning:" line.
report=$(git ls-files '*.cpp' '*.h' | xargs -P 4 -n 40 "$program" --style=file --dry-run 2>&1 | grep "warning:")
if [ -n "$report" ]; then
  printf '%s\n' "$report" | cut -d: -f1 | sort | uniq -c | awk '{print $2 ": " $1 " places"}'
  files=$(printf '%s\n' "$report" | cut -d: -f1 | sort -u | wc -l)
  places=$(printf '%s\n' "$report" | wc -l)
  echo "clang_format: $files files not formatted ($places places)" >&2
  exit 1
fi
