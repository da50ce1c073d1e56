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
failed=0
places=0
while IFS= read -r file; do
  count=$("$program" --style=file --dry-run "$file" 2>&1 | grep -c "warning:")
  if [ "$count" -gt 0 ]; then
    echo "$file: $count places"
    failed=$((failed + 1))
    places=$((places + count))
  fi
done < <(git ls-files '*.cpp' '*.h')
if [ "$failed" -gt 0 ]; then
  echo "clang_format: $failed files not formatted ($places places)" >&2
  exit 1
fi
echo "clang_format: every file is formatted"
