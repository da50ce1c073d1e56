#!/usr/bin/env bash
# Compiles every Windows host file that needs no Qt (and the module's Win32
# files without Qt) with the MinGW cross compiler, links them into one DLL
# (so that every Win32 import resolves), compiles the executable's resources
# (version, manifest, icon), and links the programs that the Wine tests run
# from the same files: host_probe.exe (the host's start-up with the
# resources of norvane.exe) and credential_probe.exe (the Credential Manager
# store).
# Usage: mingw_compile.sh <mingw g++> <source root> <output folder> <version>
set -euo pipefail
cxx="$1"; root="$2"; out="$3"; version="$4"
windres="${cxx%g++}windres"
if ! command -v "$cxx" >/dev/null; then
  echo "MinGW compiler $cxx not found (scripts/setup installs g++-mingw-w64-x86-64)" >&2
  exit 1
fi
rm -rf "$out"; mkdir -p "$out"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(env CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 ccache)
fi

sources=("$root/host/host_decisions.cpp" "$root/host/engine_project.cpp" "$root/host/host_startup.cpp")
# The module's Win32 files that need no Qt: the Credential Manager side of the secure store.
store_sources=("$root/core/services/storage/credential_chunks.cpp" "$root/core/services/storage/win32_credentials.cpp")
sources+=("${store_sources[@]}")
for f in "$root"/host/win32/*.cpp; do
  if grep -q '^#include <Q' "$f"; then
    echo "skipped (needs Qt): ${f#$root/}"
  else
    sources+=("$f")
  fi
done
probes=("$root/tests/host/wine/host_probe.cpp" "$root/tests/core/services/storage/wine/credential_probe.cpp")

object() { echo "$out/$(basename "${1%.cpp}").o"; }

# Four at a time; the first failure fails the whole.
pids=()
for f in "${sources[@]}" "${probes[@]}"; do
  echo "compiling ${f#$root/}"
  "${launcher[@]}" "$cxx" -std=c++23 -Wall -Wextra -Werror -Wno-missing-field-initializers \
    -DUNICODE -D_UNICODE -DNOMINMAX -I"$root" -c "$f" -o "$(object "$f")" &
  pids+=($!)
  if [ ${#pids[@]} -ge 4 ]; then
    wait "${pids[0]}"
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid"; done

libs=(-static -static-libgcc -static-libstdc++
  -lole32 -loleaut32 -lshell32 -ldwmapi -lshcore -luuid -ladvapi32 -luser32 -limm32)
objects=()
for f in "${sources[@]}"; do objects+=("$(object "$f")"); done

echo "linking the Windows host files"
"$cxx" -shared -o "$out/host_win32.dll" "${objects[@]}" "${libs[@]}"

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

# The programs of the Wine tests. The host's is a GUI program with the
# manifest, version and icon of norvane.exe, as the product is.
echo "linking host_probe.exe"
"$cxx" -mwindows -o "$out/host_probe.exe" "$(object "${probes[0]}")" "${objects[@]}" "$out/norvane_res.o" "${libs[@]}"
echo "linking credential_probe.exe"
store_objects=()
for f in "${store_sources[@]}"; do store_objects+=("$(object "$f")"); done
"$cxx" -o "$out/credential_probe.exe" "$(object "${probes[1]}")" "${store_objects[@]}" "${libs[@]}"
echo "done"
