# convert: usage errors, .shp <-> .tvo, companion files, refused inputs and split layers.
CV="$(mktemp -d)"
expect_out() {  # expect_out NAME PATTERN: the last command's stdout holds PATTERN
  if grep -q -- "$2" /tmp/tervio_tool_out.$$; then pass=$((pass+1)); else
    echo "FAIL $1"; cat /tmp/tervio_tool_out.$$; fail=$((fail+1)); fi
}
expect_file() {  # expect_file NAME PATH [absent]
  if { [[ -e "$2" ]] && [[ -z "${3:-}" ]]; } || { [[ ! -e "$2" ]] && [[ -n "${3:-}" ]]; }; then
    pass=$((pass+1)); else echo "FAIL $1: $2"; fail=$((fail+1)); fi
}
check "convert needs two files" 2 "$TOOL" convert "$DATA/nc.shp"
check "convert unknown option" 2 "$TOOL" convert --all "$DATA/nc.shp" "$CV/nc.tvo"
check "convert to an unknown type" 2 "$TOOL" convert "$DATA/nc.shp" "$CV/nc.txt"
check "convert shp to tvo" 0 "$TOOL" convert "$DATA/nc.shp" "$CV/nc.tvo"
expect_file "tvo table beside it" "$CV/nc.dbf"
check "info of the written tvo" 0 "$TOOL" info --json "$CV/nc.tvo"
expect_out "tvo keeps the objects" '"geoType":55,"objects":100,"parts":108,"vertices":2529'
expect_out "tvo keeps the table" '"records":100'
check "convert tvo to shp" 0 "$TOOL" convert --visible-only "$CV/nc.tvo" "$CV/nc2.shp"
expect_file "shape index" "$CV/nc2.shx"
check "info of the written shp" 0 "$TOOL" info --json "$CV/nc2.shp"
expect_out "shp keeps the objects" '"geoType":55,"shapeType":5,"objects":100,"parts":108,"vertices":2529'
check "convert keeps the code page file" 0 "$TOOL" convert "$DATA/cz_obce.shp" "$CV/cz.shp"
expect_file "code page copied" "$CV/cz.cpg"
check "null shapes cannot go into tvo" 0 "$TOOL" convert "$DATA/us_counties.shp" "$CV/usc.tvo"
if grep -q "without geometry" /tmp/tervio_tool_err.$$; then pass=$((pass+1)); else
  echo "FAIL null shape warning"; fail=$((fail+1)); fi
expect_out "counties without the null shape" "3230 objects"
# Lines with Z values are written as plain lines, and the tool says so.
check "z file converted" 0 "$TOOL" convert "$DATA/storms_xyz.shp" "$CV/storms.shp"
if grep -q "shape type 13.*written as shape type 3" /tmp/tervio_tool_err.$$; then pass=$((pass+1)); else
  echo "FAIL z file note"; cat /tmp/tervio_tool_err.$$; fail=$((fail+1)); fi
check "info of the flattened file" 0 "$TOOL" info --json "$CV/storms.shp"
expect_out "flattened file" '"geoType":53,"shapeType":3,"objects":71,"parts":71,"vertices":2135'
printf 'not a shape file\n' > "$CV/text.shp"
check "text file refused" 1 "$TOOL" convert "$CV/text.shp" "$CV/out.shp"
expect_file "nothing written for a refused file" "$CV/out.shp" absent
check "missing input" 1 "$TOOL" convert "$CV/none.shp" "$CV/none.tvo"
# ASCII layer files: nc out as .d01 (one record per part), .e01 and .d02, and back in.
check "convert shp to d01" 0 "$TOOL" convert "$DATA/nc.shp" "$CV/NC.d01"
if head -c 47 "$CV/NC.d01" | grep -q $'; ImportFormat Tervio: syntax ( Separator = |)\r'; then
  pass=$((pass+1)); else echo "FAIL d01 header"; fail=$((fail+1)); fi
expect_out "d01 objects" "100 objects"
check "d01 back to tvo" 0 "$TOOL" convert "$CV/NC.d01" "$CV/ncd.tvo"
check "info of the imported d01" 0 "$TOOL" info --json "$CV/ncd.tvo"
expect_out "every part an object" '"geoType":55,"objects":108,"parts":108,"vertices":2529'
# The layer exported and imported again draws the same picture as the shape file: the same
# vertices, "%.20g" losing nothing, each part an object of its own.
for src in "$DATA/nc.shp" "$CV/ncd.tvo"; do
  check "render $(basename "$src") for the round trip" 0 "$TOOL" render --size 640x480 \
    --style "0:black:255,255,0:0:0:10" -o "$CV/$(basename "$src").png" "$src"
done
if cmp -s "$CV/nc.shp.png" "$CV/ncd.tvo.png"; then pass=$((pass+1)); else
  echo "FAIL the imported d01 draws otherwise"; fail=$((fail+1)); fi
check "convert shp to e01" 0 "$TOOL" convert "$DATA/nc.shp" "$CV/nc.e01"
check "e01 back to shp" 0 "$TOOL" convert "$CV/nc.e01" "$CV/nce.shp"
check "info of the imported e01" 0 "$TOOL" info --json "$CV/nce.shp"
# Parts run together into one ring per object, which the executor closes.
expect_out "e01 keeps the objects" '"geoType":55,"shapeType":5,"objects":100,"parts":100,'
check "convert shp to d02" 0 "$TOOL" convert "$DATA/nc.shp" "$CV/nc.d02"
check "d02 to d01" 0 "$TOOL" convert "$CV/nc.d02" "$CV/pts.d01"
if grep -q "^Type  = point" "$CV/pts.d01"; then pass=$((pass+1)); else
  echo "FAIL d02 gives points"; fail=$((fail+1)); fi
printf 'Layer = a\r\nType = poly\r\n0|0|1|2|\r\n0|1|3|x|\r\n' > "$CV/bad.d01"
check "malformed d01 refused" 1 "$TOOL" convert "$CV/bad.d01" "$CV/bad.shp"
if grep -q "Line 4" /tmp/tervio_tool_err.$$; then pass=$((pass+1)); else
  echo "FAIL malformed line named"; cat /tmp/tervio_tool_err.$$; fail=$((fail+1)); fi
expect_file "nothing written for a malformed file" "$CV/bad.shp" absent
check "ascii output with --visible-only" 2 "$TOOL" convert --visible-only "$DATA/nc.shp" "$CV/v.e01"
# A shape file of 32,765 points becomes two layers: OUT and OUT_2.
/usr/bin/python3 - "$CV/many.shp" <<'PY'
import struct, sys
n = 32765
recs = b"".join(struct.pack(">2i", k + 1, 10) + struct.pack("<i2d", 1, k, -k) for k in range(n))
head = struct.pack(">7i", 9994, 0, 0, 0, 0, 0, (100 + len(recs)) // 2)
head += struct.pack("<2i4d4d", 1000, 1, 0, -(n - 1), n - 1, 0, 0, 0, 0, 0)
open(sys.argv[1], "wb").write(head + recs)
PY
# Converting a file onto one of its own files is refused before anything is written: onto
# itself, onto its table (a .tvo beside it writes its .dbf), through another spelling of
# the path, and a split file whose second part would land on the input.
SV="$CV/self"
mkdir "$SV"
cp "$DATA/nc.shp" "$DATA/nc.shx" "$DATA/nc.dbf" "$SV/"
cp "$CV/many.shp" "$SV/many.shp"
cp "$CV/many.shp" "$SV/many_2.shp"
md5sum "$SV"/nc.* "$SV"/many* > "$SV/before.md5"
for pair in "nc.shp nc.shp" "nc.shp nc.tvo" "nc.shp ./sub/../nc.shp" "many.shp many.shp" \
             "many_2.shp many.shp"; do
  set -- $pair
  mkdir -p "$SV/sub"
  check "convert $1 onto $2 refused" 2 "$TOOL" convert "$SV/$1" "$SV/$2"
  if grep -q "overwrite its own input" /tmp/tervio_tool_err.$$; then pass=$((pass+1)); else
    echo "FAIL convert $1 onto $2 message"; cat /tmp/tervio_tool_err.$$; fail=$((fail+1)); fi
done
expect_file "nothing written beside the input" "$SV/nc.tvo" absent
(cd "$SV" && ln -s nc.shp link.shp && ln -s many.shp link_2.shp)
check "convert onto a link to the input refused" 2 "$TOOL" convert "$SV/nc.shp" "$SV/link.shp"
check "split file whose second part is a link to it refused" 2 "$TOOL" convert "$SV/many.shp" \
  "$SV/link.shp"
if md5sum --quiet -c "$SV/before.md5"; then pass=$((pass+1)); else
  echo "FAIL refused conversions changed the input"; fail=$((fail+1)); fi
rm -rf "$SV"
check "split file converted" 0 "$TOOL" convert "$CV/many.shp" "$CV/many.tvo"
check "first part" 0 "$TOOL" info --json "$CV/many.tvo"
expect_out "first part objects" '"objects":32759,'
check "second part" 0 "$TOOL" info --json "$CV/many_2.tvo"
expect_out "second part objects" '"objects":6,'
expect_file "second part table" "$CV/many_2.dbf"
if ls "$CV" | grep -q '\.tmp$'; then echo "FAIL temporary files left"; fail=$((fail+1)); else pass=$((pass+1)); fi
rm -rf "$CV"
# Saving over an existing shape set: a user's file named like a temporary file is left alone,
# a table readable by its owner only stays so, and on a disk that fills at any point of the
# save (a small tmpfs, where mounting is allowed) the old set stays whole and the message
# says why.
OV="$(mktemp -d)"
printf 'mine\n' > "$OV/out.shp.tmp"
check "convert onto a new set" 0 "$TOOL" convert "$DATA/cz_obce.shp" "$OV/out.shp"
chmod 600 "$OV/out.dbf"
check "convert over the set" 0 "$TOOL" convert "$DATA/nc.shp" "$OV/out.shp"
if [[ "$(stat -c %a "$OV/out.dbf")" == 600 ]]; then pass=$((pass+1)); else
  echo "FAIL the table's mode changed to $(stat -c %a "$OV/out.dbf")"; fail=$((fail+1)); fi
if [[ "$(cat "$OV/out.shp.tmp")" == mine ]]; then pass=$((pass+1)); else
  echo "FAIL a file named out.shp.tmp was overwritten"; fail=$((fail+1)); fi
if mount -t tmpfs -o size=160k tmpfs "$OV" 2>/dev/null; then
  mixed=0 failed=0
  for room in $(seq 0 4 100); do  # KiB left free for the new set of about 90 KiB
    rm -f "$OV"/*
    "$TOOL" convert "$DATA/cz_obce.shp" "$OV/out.shp" >/dev/null 2>&1
    (cd "$OV" && md5sum out.shp out.shx out.dbf > "$OV/../before_$$.md5")
    exec 3<"$OV/out.shp" 4<"$OV/out.dbf"  # a reader holds the old files open
    dd if=/dev/zero of="$OV/fill" bs=1k count=1000 2>/dev/null
    truncate -s "-$((room * 1024))" "$OV/fill" 2>/dev/null || rm -f "$OV/fill"
    if "$TOOL" convert "$DATA/nc.shp" "$OV/out.shp" >/tmp/tervio_tool_out.$$ 2>/tmp/tervio_tool_err.$$; then
      "$TOOL" info --json "$OV/out.shp" | grep -q '"objects":100,.*"records":100' || mixed=$((mixed+1))
    else
      failed=$((failed+1))
      (cd "$OV" && md5sum --quiet -c "$OV/../before_$$.md5") >/dev/null 2>&1 || mixed=$((mixed+1))
      grep -q "No space left on device" /tmp/tervio_tool_err.$$ || {
        echo "FAIL full disk message: $(cat /tmp/tervio_tool_err.$$)"; fail=$((fail+1)); }
      [[ "$(ls "$OV")" == "$(printf 'fill\nout.cpg\nout.dbf\nout.shp\nout.shx')" ]] || {
        echo "FAIL files left on a full disk: $(ls "$OV" | tr '\n' ' ')"; fail=$((fail+1)); }
    fi
    exec 3<&- 4<&-
  done
  umount "$OV"
  rm -f "$OV/../before_$$.md5"
  if [[ $mixed == 0 && $failed -gt 0 ]]; then pass=$((pass+1)); else
    echo "FAIL full disk: $mixed mixed sets in $failed failed saves"; fail=$((fail+1)); fi
fi
rm -rf "$OV"
