#!/usr/bin/env bash
# Whole-process comparison of drawing a shape file at 1920 x 1080 into a PNG: tervio-tool
# render against mapnik (mapnik_render.py) and QGIS (qgis_render.py), each run RUNS times
# under /usr/bin/time -v. Prints per renderer and file the medians of wall time, processor
# time (user + system) and peak memory of the whole process, and for mapnik and QGIS also
# the medians of their own render step (wall and processor time), which they time inside.
# Tervio's load and paint are measured apart by the bench_paint benchmark (bench/README.md).
#
# Usage: bench/render_compare.sh TERVIO_TOOL [RUNS] [select|zoom]   (RUNS defaults to 5)
# With "select", the 100,000-polygon file and the US counties are drawn through a
# three-line selection with a colour ramp (per layer part of the big file; `render
# --select`), against QGIS drawing the same features (a where-clause) with a graduated
# renderer from yellow to red over the same field; mapnik is left out.
# With "zoom", tervio-tool draws each file at full map and zoomed to a window of 0.01 % of
# its map's area around the map's centre (`render --extent`), side by side; mapnik and QGIS
# are left out.
# Files: the 100,000-polygon file and the 4-million-vertex polyline file in $TERVIO_BIG_DIR
# (default /tmp/tervio-big; written here when missing) and tests/data/us_counties.shp.
# Needs: python3-pyshp, and for the comparison python3-mapnik, python3-qgis, qgis-providers
# (a renderer whose module is missing is skipped).
set -euo pipefail
TOOL="$(realpath "$1")"
RUNS="${2:-5}"
MODE="${3:-plain}"
HERE="$(cd "$(dirname "$0")" && pwd)"
BIG="${TERVIO_BIG_DIR:-/tmp/tervio-big}"
OUT="$(mktemp -d)"
trap 'rm -rf "$OUT"' EXIT
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
W=1920 H=1080

mkdir -p "$BIG"
[[ -e "$BIG/big_parcels.shp" ]] || /usr/bin/python3 "$HERE/../../shared/data/make_big.py" "$BIG"
[[ -e "$BIG/big_lines.shp" ]] || /usr/bin/python3 "$HERE/make_lines.py" "$BIG"
FILES=("$BIG/big_parcels.shp" "$HERE/../tests/data/us_counties.shp" "$BIG/big_lines.shp")

median() { sort -n | awk '{v[NR]=$1} END {if (NR) printf "%.3f", (NR % 2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

# run LABEL FILE COMMAND...: RUNS runs; collects the time -v figures and the step line.
run() {
  local label="$1" file="$2"; shift 2
  local log="$OUT/$label.log" steps="$OUT/$label.steps"
  : >"$log"; : >"$steps"
  for ((i = 0; i < RUNS; i++)); do
    if ! /usr/bin/time -v -o "$OUT/time" "$@" >/dev/null 2>"$OUT/err"; then
      echo "$label $(basename "$file"): failed"; sed 's/^/  /' "$OUT/err" | tail -3; return
    fi
    awk -F': ' '/Elapsed \(wall clock\)/ {n=split($2,t,":"); s=0; for (k=1;k<=n;k++) s=s*60+t[k]; w=s}
                /User time/ {u=$2} /System time/ {y=$2} /Maximum resident/ {m=$2}
                END {print w, u+y, m}' "$OUT/time" >>"$log"
    grep -E '^setup ' "$OUT/err" >>"$steps" || true
  done
  local wall cpu rss
  wall=$(awk '{print $1}' "$log" | median)
  cpu=$(awk '{print $2}' "$log" | median)
  rss=$(awk '{print $3}' "$log" | median)
  printf '%-8s %-16s process: wall %7.3f s  cpu %7.3f s  peak %7.0f MB' "$label" \
    "$(basename "$file")" "$wall" "$cpu" "$(echo "$rss / 1024" | bc -l)"
  if [[ -s "$steps" ]]; then
    local r rc
    r=$(grep -o 'render [0-9.]*' "$steps" | awk '{print $2}' | median)
    rc=$(grep -o 'render_cpu [0-9.]*' "$steps" | awk '{print $2}' | median)
    printf '   render step: wall %6.3f s  cpu %6.3f s' "$r" "$rc"
  fi
  printf '\n'
}

have() { /usr/bin/python3 -c "import $1" 2>/dev/null; }

if [[ "$MODE" == select ]]; then
  PARCELS="$BIG/big_parcels.shp" COUNTIES="$HERE/../tests/data/us_counties.shp"
  # Three lines for every layer part the tool opens the big file as.
  parts=$("$TOOL" info "$PARCELS" | grep -c '^  layer ')
  SEL=()
  for ((l = 0; l < parts; l++)); do
    SEL+=(--select "$l#0#BUILT#D#in#01.01.1950..31.12.1990#&&#0#2#AREA#255:255:0#255:0:0#0#"
          --select "$l#0#AREA#F#>#40#||#-1#-1# # # #0#" --select "$l#0#ZONE#C#=#A#--#-1#-1# # # #0#")
  done
  run tervio "$PARCELS" "$TOOL" render --seed 1 --size ${W}x${H} "${SEL[@]}" -o "$OUT/tervio.png" "$PARCELS"
  if have qgis.core; then
    run qgis "$PARCELS" /usr/bin/python3 "$HERE/qgis_render.py" "$PARCELS" $W $H "$OUT/qgis.png" AREA \
      "(BUILT >= '1950/01/01' AND BUILT <= '1990/12/31' AND AREA > 40) OR ZONE = 'A'"
  fi
  run tervio "$COUNTIES" "$TOOL" render --seed 1 --size ${W}x${H} \
    --select "0#0#id#C#in#01000..56999#&&#0#0#id#255:255:0#255:0:0#0#" \
    --select "0#0#name#C#<>#Nowhere#||#-1#-1# # # #0#" --select "0#0#id#C#>#60000#--#-1#-1# # # #0#" \
    -o "$OUT/tervio.png" "$COUNTIES"
  if have qgis.core; then
    run qgis "$COUNTIES" /usr/bin/python3 "$HERE/qgis_render.py" "$COUNTIES" $W $H "$OUT/qgis.png" \
      'to_int("id")' "(id >= '01000' AND id <= '56999' AND name <> 'Nowhere') OR id > '60000'"
  fi
  exit 0
fi

if [[ "$MODE" == zoom ]]; then
  # The million polygons of bench/make_growth.py, when made.
  [[ -e "$BIG/growth_1m.shp" ]] && FILES+=("$BIG/growth_1m.shp")
  for f in "${FILES[@]}"; do
    # The window: 1 % of the map's width and height (all parts of a split file together),
    # centred on the map.
    window=$("$TOOL" info "$f" | awk '/^  bounds / {
        if (!n++ || $2 < x0) x0 = $2; if (n == 1 || $3 < y0) y0 = $3
        if (n == 1 || $4 > x1) x1 = $4; if (n == 1 || $5 > y1) y1 = $5 }
      END { cx = (x0 + x1) / 2; cy = (y0 + y1) / 2; hx = (x1 - x0) / 200; hy = (y1 - y0) / 200
            printf "%.17g,%.17g,%.17g,%.17g", cx - hx, cy - hy, cx + hx, cy + hy }')
    run full "$f" "$TOOL" render --seed 1 --size ${W}x${H} -o "$OUT/tervio.png" "$f"
    run zoomed "$f" "$TOOL" render --seed 1 --size ${W}x${H} --extent "$window" -o "$OUT/tervio.png" "$f"
  done
  exit 0
fi

for f in "${FILES[@]}"; do
  run tervio "$f" "$TOOL" render --seed 1 --size ${W}x${H} -o "$OUT/tervio.png" "$f"
  if have mapnik; then
    run mapnik "$f" /usr/bin/python3 "$HERE/mapnik_render.py" "$f" $W $H "$OUT/mapnik.png"
  fi
  if have qgis.core; then
    run qgis "$f" /usr/bin/python3 "$HERE/qgis_render.py" "$f" $W $H "$OUT/qgis.png"
  fi
done
