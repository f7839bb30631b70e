#!/usr/bin/env bash
# Opening and drawing a GeoPackage of 100,000 polygons (the big_parcels shape file of
# ../shared/data/make_big.py, copied with ogr2ogr): `tervio-tool render` of the .gpkg, the
# same of the shape file it came from, QGIS opening and drawing the .gpkg (qgis_render.py,
# when PyQGIS is installed), and GDAL's own readers as references: `ogrinfo -al -so` (opens
# the layer and reads its summary) and `ogr2ogr -f CSV /vsistdout/` (reads every feature
# and every attribute, written to /dev/null). The programs run in turn within each round
# after one warm-up round; each run is timed by /usr/bin/time -f "%e %U %S %M" and the
# table gives the medians of wall time, processor time (user + system) and peak resident
# memory.
#
# Usage: bench/gpkg_open.sh [-n RUNS] TERVIO_TOOL [BIG_DIR]
#   RUNS defaults to 5; BIG_DIR to $TERVIO_BIG_DIR or /tmp/tervio-big (made when missing).
set -euo pipefail
RUNS=5
while getopts "n:" opt; do
  case $opt in
    n) RUNS=$OPTARG ;;
    *) sed -n '2,14p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
(($# >= 1)) || { sed -n '2,14p' "$0" >&2; exit 2; }
TOOL="$(realpath "$1")"
BIG="${2:-${TERVIO_BIG_DIR:-/tmp/tervio-big}}"
HERE="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$BIG"
[[ -f $BIG/big_parcels.shp ]] || /usr/bin/python3 "$HERE/../../shared/data/make_big.py" "$BIG"
[[ -f $BIG/big_parcels.gpkg ]] || ogr2ogr -f GPKG "$BIG/big_parcels.gpkg" "$BIG/big_parcels.shp"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
labels=("tervio-tool render .gpkg" "tervio-tool render .shp" "ogrinfo -al -so .gpkg"
        "ogr2ogr -f CSV .gpkg")
cmds=("$TOOL render --size 1920x1080 -o $work/t.png $BIG/big_parcels.gpkg"
      "$TOOL render --size 1920x1080 -o $work/s.png $BIG/big_parcels.shp"
      "ogrinfo -al -so $BIG/big_parcels.gpkg"
      "ogr2ogr -f CSV /vsistdout/ $BIG/big_parcels.gpkg")
if /usr/bin/python3 -c "import qgis.core" 2>/dev/null; then
  labels+=("QGIS open and draw .gpkg")
  cmds+=("/usr/bin/python3 $HERE/qgis_render.py $BIG/big_parcels.gpkg 1920 1080 $work/q.png")
else
  echo "note: PyQGIS (python3-qgis) is not installed; QGIS left out" >&2
fi

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "load before: $(uptime)"
for ((round = 0; round <= RUNS; round++)); do  # round 0 warms the page cache
  for k in "${!cmds[@]}"; do
    /usr/bin/time -f "%e %U %S %M" -o "$work/time" ${cmds[$k]} >/dev/null 2>&1
    ((round == 0)) || cat "$work/time" >>"$work/runs.$k"
  done
done
printf "%-28s %8s %8s %9s\n" "program" "wall s" "cpu s" "peak MB"
for k in "${!cmds[@]}"; do
  wall=$(awk '{ print $1 }' "$work/runs.$k" | median)
  cpu=$(awk '{ print $2 + $3 }' "$work/runs.$k" | median)
  mem=$(awk '{ print $4 / 1024 }' "$work/runs.$k" | median)
  printf "%-28s %8.2f %8.2f %9.0f\n" "${labels[$k]}" "$wall" "$cpu" "$mem"
done
echo "load after: $(uptime)"
