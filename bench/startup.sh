#!/usr/bin/env bash
# Start-up of the viewer to its first painted map: `tervio FILE` with TERVIO_STARTUP_TIMING=1
# reports the time from the start of main to the first map on the screen and quits (without
# writing its settings). Runs RUNS times and prints the medians of that time and of the whole
# process's wall time, processor time (user + system) and peak memory (/usr/bin/time).
# With -b OLD_TERVIO an older build runs side by side: in turn within each round, after one
# warm-up round, so both see the same machine.
# Uses a private Xvfb display when Xvfb is installed, else Qt's offscreen platform.
# Usage: bench/startup.sh [-n RUNS] [-b OLD_TERVIO] TERVIO FILE.shp... (RUNS defaults to 9)
#        bench/startup.sh TERVIO FILE.shp RUNS                         (the older form)
set -euo pipefail
RUNS=9
OLD=""
while getopts "n:b:" opt; do
  case $opt in
    n) RUNS=$OPTARG ;;
    b) OLD=$(realpath "$OPTARG") ;;
    *) sed -n '2,10p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
(($# >= 2)) || { sed -n '2,10p' "$0" >&2; exit 2; }
VIEWER="$(realpath "$1")"
shift
files=("$@")
if (($# == 2)) && [[ $2 =~ ^[0-9]+$ ]]; then RUNS=$2; files=("$1"); fi
viewers=("$VIEWER")
labels=("tervio")
if [[ -n $OLD ]]; then viewers+=("$OLD"); labels+=("tervio, older build"); fi

home=$(mktemp -d)
cleanup() {
  rm -rf "$home"
  if [[ -n ${xvfb:-} ]]; then kill "$xvfb" 2>/dev/null || true; fi
}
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
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "load before: $(uptime)"
echo
echo "| file | viewer | first map painted, ms | whole process: wall s | cpu s | peak MB |"
echo "|---|---|---|---|---|---|"
for file in "${files[@]}"; do
  file="$(realpath "$file")"
  rm -f "$home"/t.*
  for ((round = 0; round <= RUNS; round++)); do # round 0 is the warm-up, not counted
    for v in "${!viewers[@]}"; do
      out="$home/t.$v"
      ((round == 0)) && out="$home/warmup"
      TERVIO_HOME="$home" TERVIO_STARTUP_TIMING=1 \
        /usr/bin/time -f "process %e %U %S %M" "${viewers[$v]}" "$file" 2>&1 >/dev/null |
        grep -E "^startup:|^process" | tr '\n' ' ' >>"$out"
      echo >>"$out"
    done
  done
  for v in "${!viewers[@]}"; do
    t="$home/t.$v"
    if [[ $(grep -c 'painted' "$t") -ne $RUNS ]]; then
      echo "${labels[$v]}: not every run painted a map on $file:" >&2
      cat "$t" >&2
      exit 1
    fi
    painted=$(grep -o 'painted [0-9]*' "$t" | awk '{ print $2 }' | median)
    wall=$(grep -o 'process [0-9. ]*' "$t" | awk '{ print $2 }' | median)
    cpu=$(grep -o 'process [0-9. ]*' "$t" | awk '{ print $3 + $4 }' | median)
    peak=$(grep -o 'process [0-9. ]*' "$t" | awk '{ print $5 }' | median)
    printf '| %s | %s | %s | %s | %.2f | %.0f |\n' "$(basename "$file")" "${labels[$v]}" \
      "$painted" "$wall" "$cpu" "$(echo "$peak * 1024 / 1000000" | bc -l)"
  done
done
echo
echo "medians of $RUNS runs; load after: $(uptime)"
