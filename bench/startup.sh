#!/usr/bin/env bash
# Start-up of the viewer to its first painted map: `tervio FILE` with TERVIO_STARTUP_TIMING=1
# reports the time from the start of main to the first map on the screen and quits. Runs
# RUNS times and prints the medians of that time and of the whole process's wall time.
# Uses a private Xvfb display when Xvfb is installed, else Qt's offscreen platform.
# Usage: bench/startup.sh TERVIO FILE.shp [RUNS]      (RUNS defaults to 9)
set -euo pipefail
VIEWER="$(realpath "$1")"; FILE="$(realpath "$2")"; RUNS="${3:-9}"
home=$(mktemp -d)
cleanup() { rm -rf "$home"; [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
if command -v Xvfb >/dev/null; then
  disp=:$((500 + RANDOM % 400))
  Xvfb "$disp" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  export DISPLAY=$disp QT_QPA_PLATFORM=xcb
else
  export QT_QPA_PLATFORM=offscreen
fi
for ((i = 0; i < RUNS; i++)); do
  TERVIO_HOME="$home" TERVIO_STARTUP_TIMING=1 /usr/bin/time -f "wall %e" "$VIEWER" "$FILE" \
    2>&1 | grep -E "^startup:|^wall" | tr '\n' ' '
  echo
done >"$home/times"
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
painted=$(grep -o 'painted [0-9]*' "$home/times" | awk '{ print $2 }' | median)
wall=$(grep -o 'wall [0-9.]*' "$home/times" | awk '{ print $2 }' | median)
echo "first map painted: median $painted ms after start; whole process: median $wall s ($RUNS runs)"
