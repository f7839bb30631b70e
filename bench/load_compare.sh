#!/usr/bin/env bash
# Whole-process comparison of loading a shape file with its table: tervio-tool info against
# GDAL reading every feature and field (gdal_read_all.py, and ogrinfo -al printing them).
# Usage: bench/load_compare.sh TERVIO_TOOL FILE.shp [RUNS]
# Needs: gdal-bin and python3-gdal (apt-get install gdal-bin python3-gdal).
set -euo pipefail
TOOL="$1"; FILE="$2"; RUNS="${3:-5}"
HERE="$(cd "$(dirname "$0")" && pwd)"
run() {
  local label="$1"; shift
  for ((i = 0; i < RUNS; i++)); do
    /usr/bin/time -f "%e %M" "$@" >/dev/null 2>>"/tmp/load_compare.$label"
  done
  sort -n "/tmp/load_compare.$label" | awk -v l="$label" '{t[NR]=$1; m=$2} END {print l": median wall " t[int((NR+1)/2)] " s, peak " m " KB"}'
  rm -f "/tmp/load_compare.$label"
}
run tervio "$TOOL" info "$FILE"
run gdal_python /usr/bin/python3 "$HERE/gdal_read_all.py" "$FILE"
run ogrinfo ogrinfo -al -q "$FILE"
