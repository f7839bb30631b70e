#!/usr/bin/env bash
# Whole-process load of shape files: `tervio-tool info FILE` against the two compiled
# independent readers of ../shared/anchors (GDAL/OGR and shapelib, each reading every shape
# and every attribute, printing only totals; build them with bench/build_anchors.sh), and
# optionally against a second tervio-tool (an older build) as its own column.
#
# The readers run side by side, in turn within each round (tervio, older, GDAL, shapelib),
# after one warm-up round that brings the files into the page cache, so a machine that
# gets busier or quieter during the run moves every column alike. Each run is timed by
# /usr/bin/time -f "%e %U %S %M"; the table gives the medians of wall time, processor time
# (user + system) and peak resident memory, the ratios to GDAL, and peak memory over the
# size of .shp + .dbf. The machine's load (uptime) is printed before and after.
#
# Usage: bench/load_compare.sh [-n RUNS] [-b OLD_TERVIO_TOOL] [-a ANCHOR_DIR] TERVIO_TOOL FILE.shp...
#   RUNS defaults to 9; ANCHOR_DIR to $TERVIO_BIG_DIR/anchors (TERVIO_BIG_DIR: /tmp/tervio-big).
#   A reader that is missing is left out.
set -euo pipefail
RUNS=9
OLD=""
ANCHORS="${TERVIO_BIG_DIR:-/tmp/tervio-big}/anchors"
while getopts "n:b:a:" opt; do
  case $opt in
    n) RUNS=$OPTARG ;;
    b) OLD=$OPTARG ;;
    a) ANCHORS=$OPTARG ;;
    *) sed -n '2,17p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
(($# >= 2)) || { sed -n '2,17p' "$0" >&2; exit 2; }
TOOL="$(realpath "$1")"
shift

labels=("tervio-tool info")
cmds=("$TOOL info")
if [[ -n $OLD ]]; then labels+=("tervio-tool info, older build"); cmds+=("$(realpath "$OLD") info"); fi
for anchor in gdal_read shapelib_read; do
  if [[ -x $ANCHORS/$anchor ]]; then
    labels+=("$anchor (${anchor%_read})")
    cmds+=("$ANCHORS/$anchor")
  else
    echo "note: $ANCHORS/$anchor missing (bench/build_anchors.sh builds it); left out" >&2
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Median of the numbers on stdin (the lower middle one for an even count).
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "load before: $(uptime)"
for file in "$@"; do
  file="$(realpath "$file")"
  base="${file%.*}"
  [[ -f $base.shp && -f $base.dbf && -f $base.shx ]] || { echo "missing $base.shp/.shx/.dbf" >&2; exit 1; }
  bytes=$(($(stat -c %s "$base.shp") + $(stat -c %s "$base.dbf")))
  records=$((($(stat -c %s "$base.shx") - 100) / 8))
  rm -f "$work"/t.*
  for ((round = 0; round <= RUNS; round++)); do # round 0 is the warm-up, not counted
    for c in "${!cmds[@]}"; do
      out="$work/t.$c"
      ((round == 0)) && out="$work/warmup"
      # shellcheck disable=SC2086
      if ! /usr/bin/time -a -o "$out" -f "%e %U %S %M" ${cmds[$c]} "$file" >/dev/null 2>"$work/err"; then
        echo "${labels[$c]} failed on $file:" >&2
        cat "$work/err" >&2
        exit 1
      fi
    done
  done
  echo
  printf '%s: %d records, .shp + .dbf %.1f MB; medians of %d runs\n' \
    "$(basename "$file")" "$records" "$(echo "$bytes / 1000000" | bc -l)" "$RUNS"
  echo
  echo "| reader | wall s (min-max) | cpu s | peak MB | wall / GDAL | cpu / GDAL | peak / (.shp+.dbf) | peak bytes / record |"
  echo "|---|---|---|---|---|---|---|---|"
  gdal_wall="" gdal_cpu=""
  for c in "${!cmds[@]}"; do
    if [[ ${labels[$c]} == gdal_read* ]]; then
      gdal_wall=$(awk '{ print $1 }' "$work/t.$c" | median)
      gdal_cpu=$(awk '{ print $2 + $3 }' "$work/t.$c" | median)
    fi
  done
  for c in "${!cmds[@]}"; do
    t="$work/t.$c"
    wall=$(awk '{ print $1 }' "$t" | median)
    lo=$(awk '{ print $1 }' "$t" | sort -g | head -1)
    hi=$(awk '{ print $1 }' "$t" | sort -g | tail -1)
    cpu=$(awk '{ print $2 + $3 }' "$t" | median)
    peak_kb=$(awk '{ print $4 }' "$t" | median)
    awk -v l="${labels[$c]}" -v w="$wall" -v lo="$lo" -v hi="$hi" -v c="$cpu" -v k="$peak_kb" \
      -v gw="$gdal_wall" -v gc="$gdal_cpu" -v b="$bytes" -v r="$records" 'BEGIN {
        rw = gw == "" ? "-" : sprintf("%.2f", w / gw)
        rc = gc == "" ? "-" : sprintf("%.2f", c / gc)
        printf "| %s | %.2f (%.2f-%.2f) | %.2f | %.0f | %s | %s | %.2f | %.0f |\n",
          l, w, lo, hi, c, k * 1024 / 1e6, rw, rc, k * 1024 / b, k * 1024 / r }'
  done
  # The aims for tervio-tool: at most half of GDAL's wall time, peak at most 2.5 x the files.
  wall=$(awk '{ print $1 }' "$work/t.0" | median)
  peak_kb=$(awk '{ print $4 }' "$work/t.0" | median)
  awk -v w="$wall" -v gw="$gdal_wall" -v k="$peak_kb" -v b="$bytes" 'BEGIN {
    if (gw != "") printf "aim wall <= 0.5 x GDAL: %.2f, %s; ", w / gw, w / gw <= 0.5 ? "met" : "NOT met"
    printf "aim peak <= 2.5 x (.shp+.dbf): %.2f, %s\n", k * 1024 / b, k * 1024 / b <= 2.5 ? "met" : "NOT met" }'
done
echo
echo "load after: $(uptime)"
