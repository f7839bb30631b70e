# Coordinate systems: a layer and its copy in UTM zone 17N (made by ogr2ogr) drawn in one
# map coincide; a converted layer keeps its stored coordinates and writes its .prj.
CR="$(mktemp -d)"
crs_expect() {  # crs_expect NAME CONDITION...
  local name="$1"; shift
  if "$@"; then pass=$((pass+1)); else echo "FAIL $name"; fail=$((fail+1)); fi
}
ogr2ogr -t_srs EPSG:32617 "$CR/utm.shp" "$DATA/nc.shp"
NC_BOX=-84.3238525390625,33.881992340087891,-75.456977844238281,36.589649200439453
# The longitude/latitude layer alone, outlines in black; then the same map with that layer in
# white and the UTM copy over it in black.
check "render the lon/lat layer" 0 "$TOOL" render --size 1920x1080 --extent "$NC_BOX" \
  --style "0:black:-1:0:0:10" -o "$CR/ll.png" "$DATA/nc.shp"
check "render the UTM copy in the lon/lat map" 0 "$TOOL" render --size 1920x1080 \
  --extent "$NC_BOX" --style "0:white:white:0:0:10" --style "1:black:-1:0:0:10" \
  -o "$CR/utm.png" "$DATA/nc.shp" "$CR/utm.shp"
# Every dark pixel of one picture has a dark pixel of the other within one pixel.
coincide() {
  /usr/bin/python3 - "$1" "$2" "$HERE" <<'PY'
import sys
sys.path.insert(0, sys.argv[3])
from png_rows import rows
def dark(path):
    return {(x, y) for y, (w, bpp, line) in enumerate(rows(path))
            for x in range(w) if line[x * bpp] < 128}
a, b = dark(sys.argv[1]), dark(sys.argv[2])
near = lambda p, s: any((p[0] + dx, p[1] + dy) in s for dx in (-1, 0, 1) for dy in (-1, 0, 1))
lost = sum(1 for p in a if not near(p, b)) + sum(1 for p in b if not near(p, a))
print(len(a), len(b), lost)
sys.exit(0 if len(a) > 10000 and lost == 0 else 1)
PY
}
crs_expect "the outlines coincide within a pixel" coincide "$CR/ll.png" "$CR/utm.png"
# Drawn in its own system the copy lands elsewhere: the check sees the difference.
check "render the UTM copy alone" 0 "$TOOL" render --size 1920x1080 --extent "$NC_BOX" \
  --style "0:black:-1:0:0:10" -o "$CR/alone.png" "$CR/utm.shp"
apart() { ! coincide "$@" >/dev/null; }
crs_expect "a layer in metres is not drawn in degrees" apart "$CR/ll.png" "$CR/alone.png"

# A project that names the map's system draws both layers in it: the UTM copy alone and the
# longitude/latitude layer over a white copy of it give the same outlines, in metres.
crs_project() {  # crs_project FILE UNDER OVER: UNDER in white, OVER in black on top of it
  printf '1#122#1000#800#2#6#\r\n' >"$1"
  local n=0 shp style
  for shp in "$2" "$3"; do
    n=$((n + 1)); [[ $n == 1 ]] && style=255:255:255 || style=0:0:0
    printf 'Tervio(LMB)#%s#-1:-1:-1#0#0#10#%s#L%s~#1#NAME#%s#Arial#0#0#0:0:0#NAME|NAME|1|##noJoin##\r\n' \
      "$style" "$shp" "$n" "${shp%.shp}.dbf" >>"$1"
  done
  printf 'Tervio(LME)#\r\nnoLab##\r\n0#noName#noSel~#noLab##\r\n' >>"$1"
  printf '^*~A#|5|event.mon|0|5|0|0|6#0|1|########################100||0|||\r\n' >>"$1"
  printf 'Tervio(CRS)#EPSG:32617\r\n' >>"$1"
}
crs_project "$CR/utm_on_top.hgf" "$DATA/nc.shp" "$CR/utm.shp"
crs_project "$CR/ll_on_top.hgf" "$CR/utm.shp" "$DATA/nc.shp"
check "render the project in UTM, UTM on top" 0 "$TOOL" render --size 1920x1080 \
  -o "$CR/p_utm.png" "$CR/utm_on_top.hgf"
check "render the project in UTM, lon/lat on top" 0 "$TOOL" render --size 1920x1080 \
  -o "$CR/p_ll.png" "$CR/ll_on_top.hgf"
crs_expect "in the project's system the outlines coincide" coincide "$CR/p_utm.png" "$CR/p_ll.png"
# Without its system line the same project is drawn in its first layer's (NAD27).
grep -v '^Tervio(CRS)' "$CR/utm_on_top.hgf" >"$CR/no_crs.hgf"
check "render the project without its system line" 0 "$TOOL" render --size 1920x1080 \
  -o "$CR/p_none.png" "$CR/no_crs.hgf"
crs_expect "the project's system line is followed" apart "$CR/p_utm.png" "$CR/p_none.png"

# Converting keeps the metres and writes a .prj that GDAL reads as UTM zone 17N.
check "convert the UTM copy" 0 "$TOOL" convert "$CR/utm.shp" "$CR/saved.tvo"
mkdir "$CR/back"
check "convert back to a shape file" 0 "$TOOL" convert "$CR/saved.tvo" "$CR/back/saved.shp"
crs_expect "native layer has its .prj" test -s "$CR/saved.prj"
ogrinfo -al -so "$CR/back/saved.shp" >"$CR/saved.txt" 2>&1
ogrinfo -al -so "$CR/utm.shp" >"$CR/utm.txt" 2>&1
crs_expect "GDAL reads UTM 17N" grep -q 'UTM zone 17N\|UTM_Zone_17N' "$CR/saved.txt"
crs_expect "the stored extent is the original" \
  test "$(grep '^Extent' "$CR/saved.txt")" = "$(grep '^Extent' "$CR/utm.txt")"

# info names each layer's system, in the JSON too; a .prj that does not read is said so.
check "info of the two systems" 0 "$TOOL" info --json "$DATA/nc.shp" "$CR/utm.shp" "$DATA/baltim.shp"
crs_expect "info names NAD27" grep -q '"crs":{"name":"NAD27","epsg":4267,"geographic":true}' /tmp/tervio_tool_out.$$
crs_expect "info names UTM 17N" \
  grep -q '"crs":{"name":"WGS 84 / UTM zone 17N","epsg":32617,"geographic":false}' /tmp/tervio_tool_out.$$
crs_expect "a layer without .prj has none" grep -q '"crs":null' /tmp/tervio_tool_out.$$
check "info as text" 0 "$TOOL" info "$CR/utm.shp"
crs_expect "text names UTM 17N" grep -q '^  crs: WGS 84 / UTM zone 17N (EPSG:32617)$' /tmp/tervio_tool_out.$$
cp "$DATA/baltim.shp" "$DATA/baltim.shx" "$DATA/baltim.dbf" "$CR/"
printf 'GEOGCS["broken",DATUM[' > "$CR/baltim.prj"
check "info of a broken .prj" 0 "$TOOL" info --json "$CR/baltim.shp"
crs_expect "broken .prj said" grep -q '"crs":{"error":"' /tmp/tervio_tool_out.$$
rm -rf "$CR"
