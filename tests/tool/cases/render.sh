# render: every picture type, picture size, repeatable styles, labels, usage and file errors.
RD="$(mktemp -d)"
render_expect() {  # render_expect NAME CONDITION...: counts the condition's result
  local name="$1"; shift
  if "$@"; then pass=$((pass+1)); else echo "FAIL $name"; fail=$((fail+1)); fi
}
# The first bytes of a file as hex.
magic() { od -An -tx1 -N"$2" "$1" | tr -d ' \n'; }
# Width and height of a PNG from its header.
png_size() { echo "$((16#$(od -An -tx1 -j16 -N4 "$1" | tr -d ' \n')))x$((16#$(od -An -tx1 -j20 -N4 "$1" | tr -d ' \n')))"; }

for ext in png jpg svg pdf emf wmf; do
  check "render $ext" 0 "$TOOL" render --seed 5 --size 320x240 -o "$RD/nc.$ext" "$DATA/nc.shp"
  render_expect "render $ext written" test -s "$RD/nc.$ext"
done
render_expect "png signature" test "$(magic "$RD/nc.png" 8)" = 89504e470d0a1a0a
render_expect "png size" test "$(png_size "$RD/nc.png")" = 320x240
render_expect "jpeg signature" test "$(magic "$RD/nc.jpg" 3)" = ffd8ff
check "render .jpeg" 0 "$TOOL" render --size 64x48 -o "$RD/nc.JPEG" "$DATA/nc.shp"
render_expect ".jpeg is a JPEG" test "$(magic "$RD/nc.JPEG" 3)" = ffd8ff
render_expect "svg document" grep -q '<svg' "$RD/nc.svg"
render_expect "pdf document" test "$(head -c 5 "$RD/nc.pdf")" = "%PDF-"
render_expect "emf header record" test "$(magic "$RD/nc.emf" 4)" = 01000000
render_expect "wmf placeable header" test "$(magic "$RD/nc.wmf" 4)" = d7cdc69a
check "render capital extension" 0 "$TOOL" render --size 64x48 -o "$RD/nc.PNG" "$DATA/nc.shp"
render_expect "capital extension written" test -s "$RD/nc.PNG"

check "render default size" 0 "$TOOL" render -o "$RD/default.png" "$DATA/baltim.shp"
render_expect "default size 1024x768" test "$(png_size "$RD/default.png")" = 1024x768

# The same seed gives the same colours; labels change the picture.
check "render seeded again" 0 "$TOOL" render --seed 5 --size 320x240 -o "$RD/again.png" "$DATA/nc.shp"
render_expect "seed repeats the picture" cmp -s "$RD/nc.png" "$RD/again.png"
check "render several layers with labels" 0 "$TOOL" render --seed 9 --size 400x300 \
  --labels NAZEV -o "$RD/cz_labels.png" "$DATA/cz_obce.shp" "$DATA/cz_obce.shp"
check "render without labels" 0 "$TOOL" render --seed 9 --size 400x300 \
  -o "$RD/cz_plain.png" "$DATA/cz_obce.shp" "$DATA/cz_obce.shp"
differ() { ! cmp -s "$1" "$2"; }
render_expect "labels are drawn" differ "$RD/cz_labels.png" "$RD/cz_plain.png"
check "render labels from an unknown field" 1 "$TOOL" render --labels NOPE -o "$RD/x.png" \
  "$DATA/cz_obce.shp"

for size in 0x10 10x0 10 x10 10x 10x10x10 -5x10 10001x10 abcxdef " 10x10"; do
  check "render bad size '$size'" 2 "$TOOL" render --size "$size" -o "$RD/bad.png" "$DATA/nc.shp"
done
check "render bad seed" 2 "$TOOL" render --seed -1 -o "$RD/bad.png" "$DATA/nc.shp"
check "render without output" 2 "$TOOL" render "$DATA/nc.shp"
check "render without layers" 2 "$TOOL" render -o "$RD/bad.png"
check "render unknown picture type" 2 "$TOOL" render -o "$RD/bad.gif" "$DATA/nc.shp"
check "render unknown option" 2 "$TOOL" render --dpi 300 -o "$RD/bad.png" "$DATA/nc.shp"
render_expect "nothing written on usage errors" test ! -e "$RD/bad.png"

check "render missing file" 1 "$TOOL" render -o "$RD/missing.png" "$DATA/nc.shp" /nonexistent/none.shp
render_expect "missing file named" grep -q 'none.shp' /tmp/tervio_tool_err.$$
render_expect "nothing written for a missing file" test ! -e "$RD/missing.png"
printf 'not a shape file\n' > "$RD/text.shp"
check "render refused layer" 1 "$TOOL" render -o "$RD/text.png" "$RD/text.shp"
render_expect "refused layer named with its reason" \
  grep -q 'text.shp: file shorter than a shape file header$' /tmp/tervio_tool_err.$$
check "render a folder" 1 "$TOOL" render -o "$RD/dir.png" "$RD"
render_expect "folder refused" grep -q ': is a directory$' /tmp/tervio_tool_err.$$
check "render lines with z values" 0 "$TOOL" render -o "$RD/storms.png" "$DATA/storms_xyz.shp"
for ext in png jpg; do
  check "render $ext into a missing folder" 1 "$TOOL" render -o "$RD/no/such/dir/x.$ext" "$DATA/nc.shp"
  render_expect "missing folder $ext says why" grep -q "x.$ext: No such file or directory$" /tmp/tervio_tool_err.$$
done
# A full disk (a small tmpfs, where mounting is allowed): every picture type says why, Qt's
# encoders print nothing of their own, and no piece of a picture is left behind.
mkdir "$RD/full"
if mount -t tmpfs -o size=16k tmpfs "$RD/full" 2>/dev/null; then
  dd if=/dev/zero of="$RD/full/fill" bs=1k count=64 2>/dev/null
  for ext in png jpg svg pdf emf wmf; do
    check "render $ext on a full disk" 1 "$TOOL" render --size 800x600 -o "$RD/full/x.$ext" "$DATA/nc.shp"
    render_expect "full disk $ext says why" test "$(cat /tmp/tervio_tool_err.$$)" = \
      "tervio-tool: cannot write $RD/full/x.$ext: No space left on device"
    render_expect "full disk $ext leaves nothing" test "$(ls -A "$RD/full")" = fill
  done
  umount "$RD/full"
fi

# Styles and selection lines: applied as the style dialog and "Select" apply them.
RAMP='0#0#NAME#C#<>#zzz#--#0#0#BIR74#255:255:0#255:0:0#0#'
check "render with a style" 0 "$TOOL" render --seed 5 --size 320x240 --style "0:black:255,255,0:0:0:10" \
  -o "$RD/styled.png" "$DATA/nc.shp"
render_expect "the style changes the picture" differ "$RD/nc.png" "$RD/styled.png"
check "render with a ramp selection" 0 "$TOOL" render --seed 5 --size 320x240 \
  --style "0:black:white:0:1:10" --select "$RAMP" -o "$RD/ramp.png" "$DATA/nc.shp"
render_expect "the ramp changes the picture" differ "$RD/styled.png" "$RD/ramp.png"
check "render with a selection that selects nothing" 0 "$TOOL" render --seed 5 --size 320x240 \
  --select '0#0#NAME#C#=#Nowhere#--#-1#-1# # # #0#' -o "$RD/none.png" "$DATA/nc.shp"
check "render with nothing drawn" 0 "$TOOL" render --seed 5 --size 320x240 \
  --style "0:-1:-1:0:1:10" -o "$RD/blank.png" "$DATA/nc.shp"
render_expect "an empty selection hides every county" cmp -s "$RD/none.png" "$RD/blank.png"
check "render two selection lines" 0 "$TOOL" render --size 320x240 \
  --select '0#0#BIR74#N#>#1000#&&#-1#-1# # # #0#' --select '0#0#SID74#N#<#5#--#0#-1# #red#yellow#1#' \
  -o "$RD/two.png" "$DATA/nc.shp"
for line in 'x#0#NAME#C#=#A#--#-1#-1# # # #0#' '0#0#NAME#C#=~#A#--#-1#-1# # # #0#' \
  '0#0#NAME#C#=#A#or#-1#-1# # # #0#' '0#0#NAME#C#in#A#--#-1#-1# # # #0#' '0#0#NAME#C#=#A#--#'; do
  check "render bad selection line '$line'" 2 "$TOOL" render --select "$line" -o "$RD/bad.png" "$DATA/nc.shp"
done
check "render selection of a missing layer" 2 "$TOOL" render --select '3#0#NAME#C#=#A#--#-1#-1# # # #0#' \
  -o "$RD/bad.png" "$DATA/nc.shp"
render_expect "missing layer named" grep -q 'field 1 (layer): 3 is not a layer' /tmp/tervio_tool_err.$$
check "render bad operator named" 2 "$TOOL" render --select '0#0#NAME#C#=~#A#--#-1#-1# # # #0#' \
  -o "$RD/bad.png" "$DATA/nc.shp"
render_expect "wrong field named" grep -q 'field 5 (operator)' /tmp/tervio_tool_err.$$
for style in "0:red:blue:0:0" "0:pink:blue:0:0:10" "0:red:blue:3:0:10" "0:red:blue:0:0:99" "x:red:blue:0:0:10"; do
  check "render bad style '$style'" 2 "$TOOL" render --style "$style" -o "$RD/bad.png" "$DATA/nc.shp"
done
check "render style of a missing layer" 2 "$TOOL" render --style "1:red:blue:0:0:10" -o "$RD/bad.png" "$DATA/nc.shp"
check "render style the geometry lacks" 2 "$TOOL" render --style "0:red:blue:0:9:10" -o "$RD/bad.png" "$DATA/nc.shp"
render_expect "style field named" grep -q 'field 5 (style): 9 is not a style' /tmp/tervio_tool_err.$$
check "render --select without value" 2 "$TOOL" render -o "$RD/bad.png" "$DATA/nc.shp" --select
render_expect "nothing written for bad styles or lines" test ! -e "$RD/bad.png"

# --extent: a window of the map fitted as a zoom box is (one scale, centred, no margin).
# ink PNG: the box "LEFT TOP RIGHT BOTTOM" of the pixels that are not white, or "none".
ink() {
  /usr/bin/python3 - "$1" "$HERE" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from png_rows import rows
box = None
for y, (w, bpp, line) in enumerate(rows(sys.argv[1])):
    for x in range(w):
        if line[x * bpp:x * bpp + 3] != b'\xff\xff\xff':
            box = [x, y, x, y] if box is None else [min(box[0], x), box[1], max(box[2], x), y]
print('none' if box is None else '%d %d %d %d' % tuple(box))
PY
}
NC_BOUNDS=-84.3238525390625,33.881992340087891,-75.456977844238281,36.589649200439453
check "render full map 400x200" 0 "$TOOL" render --seed 5 --size 400x200 -o "$RD/ext_full.png" "$DATA/nc.shp"
check "render the map's own bounds as extent" 0 "$TOOL" render --seed 5 --size 400x200 \
  --extent "$NC_BOUNDS" -o "$RD/ext_bounds.png" "$DATA/nc.shp"
read -r l t r b <<<"$(ink "$RD/ext_full.png")"
render_expect "full map keeps its margin" test "$l" -ge 30 -a "$r" -le 370
read -r l t r b <<<"$(ink "$RD/ext_bounds.png")"
# North Carolina is wider than 2:1, so its width fills the picture and it is centred in height.
render_expect "extent fills the limiting width" test "$l" -le 1 -a "$r" -ge 398
render_expect "extent centred in the other direction" test "$((t + b - 199))" -ge -3 -a "$((t + b - 199))" -le 3
render_expect "extent height follows the one scale" test "$((b - t))" -ge 118 -a "$((b - t))" -le 126
check "render the south-west quarter" 0 "$TOOL" render --seed 5 --size 400x200 \
  --extent "-84.3238525390625,33.881992340087891,-79.89,35.24" -o "$RD/ext_quarter.png" "$DATA/nc.shp"
render_expect "the quarter differs from the full map" differ "$RD/ext_full.png" "$RD/ext_quarter.png"
# Only open sea east of the coast: no county reaches the window, every pixel stays white.
check "render a window beside the map" 0 "$TOOL" render --seed 5 --size 400x200 \
  --extent "-75.3,34,-74.3,34.5" -o "$RD/ext_sea.png" "$DATA/nc.shp"
render_expect "objects outside the extent leave the picture white" test "$(ink "$RD/ext_sea.png")" = none
"$TOOL" convert "$DATA/nc.shp" "$RD/nc.tvo" >/dev/null 2>&1
check "render a .tvo with an extent" 0 "$TOOL" render --size 400x200 --extent " -75.3, 34,-74.3 ,34.5" \
  -o "$RD/ext_tvo.png" "$RD/nc.tvo"
render_expect "a .tvo is windowed too" test "$(ink "$RD/ext_tvo.png")" = none
"$TOOL" make-demo "$RD/demo" >/dev/null
check "render a project" 0 "$TOOL" render --size 400x300 -o "$RD/ext_pfull.png" "$RD/demo/Data/Project/lipova.hgf"
check "render a project's window" 0 "$TOOL" render --size 400x300 --extent -741900,-1045200,-741600,-1044950 \
  -o "$RD/ext_pwin.png" "$RD/demo/Data/Project/lipova.hgf"
render_expect "a project is windowed" differ "$RD/ext_pfull.png" "$RD/ext_pwin.png"
check "render a project beside its map" 0 "$TOOL" render --size 400x300 --extent 0,0,100,100 \
  -o "$RD/ext_pnone.png" "$RD/demo/Data/Project/lipova.hgf"
render_expect "nothing of a project outside its window" test "$(ink "$RD/ext_pnone.png")" = none
for extent in "1,2,3" "1,2,3,4,5" "a,2,3,4" "1,,3,4" "1;2;3;4" "" "3,0,1,1" "0,3,1,1" "0,0,0,1" \
  "inf,0,1,1" "0,nan,1,1" "0,0,1e999,1" "0,0,1,1,"; do
  check "render bad extent '$extent'" 2 "$TOOL" render --extent "$extent" -o "$RD/bad.png" "$DATA/nc.shp"
done
check "render reversed extent" 2 "$TOOL" render --extent 3,0,1,1 -o "$RD/bad.png" "$DATA/nc.shp"
render_expect "a reversed extent says why" grep -q 'bad extent "3,0,1,1": MINX is not below MAXX' /tmp/tervio_tool_err.$$
check "render --extent without value" 2 "$TOOL" render -o "$RD/bad.png" "$DATA/nc.shp" --extent
check "render an extent too small to draw" 1 "$TOOL" render --extent 0,0,1e-300,1e-300 -o "$RD/bad.png" "$DATA/nc.shp"
render_expect "too small an extent says why" grep -q 'cannot be drawn' /tmp/tervio_tool_err.$$
render_expect "nothing written for bad extents" test ! -e "$RD/bad.png"
rm -rf "$RD"
