#!/usr/bin/env bash
# The Wine prefix that the Wine tests of one CTest run share (about 17 s to
# make, 700 MB), in the build folder: "make" lays it out anew (the CTest
# fixture wine_prefix), "remove" ends its processes and deletes it (the
# fixture's clean-up). Wine gets a home folder of its own beside the prefix,
# so nothing is written to the user's.
# Usage: wine_prefix.sh make|remove <wine64> <wineserver> <folder>
set -euo pipefail
action="$1"; wine="$2"; server="$3"; folder="$4"
export WINEPREFIX="$folder/prefix" HOME="$folder/home" WINEDEBUG=-all
# No menu entries, and no offer to install Mono or Gecko.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
unset DISPLAY WAYLAND_DISPLAY

stop_server() {
  if [ -d "$WINEPREFIX" ]; then
    "$server" -k 2>/dev/null || true
    "$server" -w 2>/dev/null || true
  fi
}

case "$action" in
  make)
    if [ ! -x "$wine" ] || [ ! -x "$server" ]; then
      echo "wine64 not found (scripts/setup installs wine64)" >&2
      exit 1
    fi
    stop_server
    rm -rf "$folder"
    mkdir -p "$HOME"
    "$wine" wineboot --init
    "$server" -w
    test -f "$WINEPREFIX/system.reg"
    # 96 DPI, whatever Wine's default.
    "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null
    # Windows on a desktop of Wine's own (2048 x 2048, as the tests' Xvfb
    # screen): Wine then places, shows and activates them itself, at once,
    # where with the X server alone it waits for a window manager that
    # Xvfb does not have (two seconds for each window).
    "$wine" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f >/dev/null
    "$wine" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 2048x2048 /f >/dev/null
    "$server" -w
    echo "Wine prefix ready in $WINEPREFIX"
    ;;
  remove)
    stop_server
    rm -rf "$folder"
    ;;
  *)
    echo "usage: wine_prefix.sh make|remove <wine64> <wineserver> <folder>" >&2
    exit 2
    ;;
esac
