#!/usr/bin/env bash
# on_own_display.sh <command...>: runs the command on an X display of its own
# (Xvfb, 1280 × 1024 × 24, or the screen that NORVANE_DISPLAY_SCREEN names,
# e.g. 2048x2048x24). Xvfb chooses a free display number itself
# (-displayfd), so window tests started side by side never race for one as
# `xvfb-run -a` can. The server ends with the command.
set -uo pipefail
dir="$(mktemp -d "${TMPDIR:-/tmp}/norvane-display.XXXXXX")"
Xvfb -displayfd 3 -screen 0 "${NORVANE_DISPLAY_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
server=$!
finish() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -rf "$dir"
}
trap finish EXIT
# Xvfb writes the display number once it accepts clients.
for _ in $(seq 1 400); do
  if [ -s "$dir/display" ] && [ "$(tail -c 1 "$dir/display" | od -An -c | tr -d ' ')" = '\n' ]; then break; fi
  if ! kill -0 "$server" 2>/dev/null; then
    echo "on_own_display: Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done
display="$(head -n 1 "$dir/display")"
if [ -z "$display" ]; then
  echo "on_own_display: Xvfb named no display" >&2
  exit 1
fi
DISPLAY=":$display" "$@"
