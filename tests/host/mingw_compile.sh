#!/usr/bin/env bash
# Compiles every Windows host file that needs no Qt (and the module's Win32
# files without Qt) with the MinGW cross
# compiler, links them into one DLL (so that every Win32 import resolves) and
# compiles the executable's resources (version, manifest, icon).
# Usage: mingw_compile.sh <mingw g++> <source root> <output folder> <version>
set -euo pipefail
cxx="$1"; root="$2"; out="$3"; version="$4"
windres="${cxx%g++}windres"
if ! command -v "$cxx" >/dev/null; then
  echo "MinGW compiler $cxx not found (scripts/setup installs g++-mingw-w64-x86-64)" >&2
  exit 1
fi
rm -rf "$out"; mkdir -p "$out"

sources=("$root/host/host_decisions.cpp" "$root/host/engine_project.cpp")
# The module's Win32 files that need no Qt: the Credential Manager side of the secure store.
sources+=("$root/core/services/storage/credential_chunks.cpp" "$root/core/services/storage/win32_credentials.cpp")
for f in "$root"/host/win32/*.cpp; do
  if grep -q '^#include <Q' "$f"; then
    echo "skipped (needs Qt): ${f#$root/}"
  else
    sources+=("$f")
  fi
done

objects=()
for f in "${sources[@]}"; do
  o="$out/$(basename "${f%.cpp}").o"
  echo "compiling ${f#$root/}"
  "$cxx" -std=c++23 -Wall -Wextra -Werror -Wno-missing-field-initializers \
    -DUNICODE -D_UNICODE -DNOMINMAX -I"$root" -c "$f" -o "$o"
  objects+=("$o")
done

echo "linking the Windows host files"
"$cxx" -shared -o "$out/host_win32.dll" "${objects[@]}" -static-libgcc -static-libstdc++ \
  -lole32 -loleaut32 -lshell32 -ldwmapi -lshcore -luuid -ladvapi32 -luser32

# The resources: the same substitutions as host/CMakeLists.txt makes.
if [[ "$version" =~ ^([0-9]+)\.([0-9]+)\.([0-9]+)\+([0-9]+)$ ]]; then
  numbers="${BASH_REMATCH[1]},${BASH_REMATCH[2]},${BASH_REMATCH[3]},${BASH_REMATCH[4]}"
else
  echo "version \"$version\" is not major.minor.patch+build" >&2
  exit 1
fi
sed -e "s|@NORVANE_VERSION_NUMBERS@|$numbers|" -e "s|@NORVANE_VERSION@|$version|" \
    -e "s|@NORVANE_HOST_ICON@|$root/host/win32/norvane.ico|" \
    -e "s|@NORVANE_HOST_MANIFEST@|$root/host/win32/norvane.manifest|" \
    "$root/host/win32/norvane.rc.in" > "$out/norvane.rc"
echo "compiling the resources"
"$windres" -i "$out/norvane.rc" -o "$out/norvane_res.o"
echo "done"
