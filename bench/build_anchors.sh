#!/usr/bin/env bash
# Compiles the two independent reference readers of ../shared/anchors (GDAL/OGR and
# shapelib, each reading every shape and every attribute of a shape file, printing only
# totals) into OUTDIR, with the build lines written at the top of their sources.
# Usage: bench/build_anchors.sh [OUTDIR]   (default: $TERVIO_BIG_DIR/anchors, TERVIO_BIG_DIR
#        defaulting to /tmp/tervio-big). TERVIO_ANCHORS_DIR overrides where the sources are.
# Needs: apt-get install --no-install-recommends g++ libgdal-dev libshp-dev
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
SRC="${TERVIO_ANCHORS_DIR:-$HERE/../../shared/anchors}"
OUT="${1:-${TERVIO_BIG_DIR:-/tmp/tervio-big}/anchors}"
[[ -f $SRC/gdal_read.cpp && -f $SRC/shapelib_read.c ]] || {
  echo "anchor sources not found in $SRC (set TERVIO_ANCHORS_DIR)" >&2
  exit 1
}
command -v gdal-config >/dev/null || { echo "gdal-config missing: apt-get install libgdal-dev" >&2; exit 1; }
[[ -f /usr/include/shapefil.h ]] || { echo "shapefil.h missing: apt-get install libshp-dev" >&2; exit 1; }
mkdir -p "$OUT"
SRC="$(realpath "$SRC")"
cd "$OUT"
# The build lines of gdal_read.cpp and shapelib_read.c.
# shellcheck disable=SC2046
g++ -O2 -o gdal_read "$SRC/gdal_read.cpp" $(gdal-config --cflags) $(gdal-config --libs)
gcc -O2 -o shapelib_read "$SRC/shapelib_read.c" -lshp
echo "built $(pwd)/gdal_read and $(pwd)/shapelib_read"
