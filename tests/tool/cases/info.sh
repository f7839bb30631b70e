# info and dump-dbf: exit codes, JSON shape, messages.
check "info needs a file" 2 "$TOOL" info
check "info unknown option" 2 "$TOOL" info --bogus "$DATA/nc.shp"
check "info nc json" 0 "$TOOL" info --json "$DATA/nc.shp"
if ! grep -q '"geoType":55,"shapeType":5,"objects":100,"parts":108,"vertices":2529' /tmp/tervio_tool_out.$$; then
  echo "FAIL info nc json content"; cat /tmp/tervio_tool_out.$$; fail=$((fail+1)); else pass=$((pass+1)); fi
check "info several files" 0 "$TOOL" info "$DATA/nc.shp" "$DATA/baltim.shp" "$DATA/cz_obce.dbf"
# Lines with Z values open as lines; the file's own type is reported too.
check "info z file" 0 "$TOOL" info --json "$DATA/storms_xyz.shp"
if ! grep -q '"geoType":53,"shapeType":13,"objects":71,"parts":71,"vertices":2135' /tmp/tervio_tool_out.$$; then
  echo "FAIL z file json"; cat /tmp/tervio_tool_out.$$; fail=$((fail+1)); else pass=$((pass+1)); fi
# A file that is not a shape file is refused with its reason; the next file is still read.
BADDIR="$(mktemp -d)"
printf 'not a shape file\n' > "$BADDIR/text.shp"
check "info refuses a text file" 1 "$TOOL" info --json "$BADDIR/text.shp" "$DATA/nc.shp"
if ! grep -q 'text.shp.*shorter than a shape file header' /tmp/tervio_tool_err.$$; then
  echo "FAIL refused file named with its reason"; cat /tmp/tervio_tool_err.$$; fail=$((fail+1)); else pass=$((pass+1)); fi
if ! grep -q '"path":"[^"]*text.shp","error":"file shorter than a shape file header"}' /tmp/tervio_tool_out.$$ ||
   ! grep -q '"objects":100' /tmp/tervio_tool_out.$$; then
  echo "FAIL refused file json"; cat /tmp/tervio_tool_out.$$; fail=$((fail+1)); else pass=$((pass+1)); fi
rm -rf "$BADDIR"
check "info dbf json" 0 "$TOOL" info --json "$DATA/cz_obce.dbf"
if grep -q '"layers"' /tmp/tervio_tool_out.$$ || ! grep -q '"records":16' /tmp/tervio_tool_out.$$; then
  echo "FAIL dbf json"; cat /tmp/tervio_tool_out.$$; fail=$((fail+1)); else pass=$((pass+1)); fi
# A table header that claims more records than the file holds (2^31 and more too): the
# records there are read and the claim is reported, for a table alone and for a layer's table.
LIE="$(mktemp -d)"
cp "$DATA/cz_obce.shp" "$DATA/cz_obce.shx" "$DATA/cz_obce.dbf" "$LIE/"
printf '\x00\x00\x00\x80' | dd of="$LIE/cz_obce.dbf" bs=1 seek=4 conv=notrunc 2>/dev/null
check "info of a table claiming 2^31 records" 0 "$TOOL" info --json "$LIE/cz_obce.dbf"
if grep -q '"records":16' /tmp/tervio_tool_out.$$ &&
   grep -q 'warning: the table header announces 2147483648 records, the file holds 16$' /tmp/tervio_tool_err.$$; then
  pass=$((pass+1)); else echo "FAIL lying table count"; cat /tmp/tervio_tool_out.$$ /tmp/tervio_tool_err.$$; fail=$((fail+1)); fi
check "info of a layer whose table claims 2^31 records" 0 "$TOOL" info "$LIE/cz_obce.shp"
if grep -q 'warning: the table header announces 2147483648 records, the file holds 16$' /tmp/tervio_tool_err.$$; then
  pass=$((pass+1)); else echo "FAIL lying layer table count"; cat /tmp/tervio_tool_err.$$; fail=$((fail+1)); fi
check "dump-dbf of a table claiming 2^31 records" 0 "$TOOL" dump-dbf "$LIE/cz_obce.dbf"
if [[ $(wc -l < /tmp/tervio_tool_out.$$) == 17 ]] && grep -q 'announces 2147483648' /tmp/tervio_tool_err.$$; then
  pass=$((pass+1)); else echo "FAIL dump-dbf of a lying table"; cat /tmp/tervio_tool_err.$$; fail=$((fail+1)); fi
# A .cpg naming a code page the tables have no row for: the layer says so, and dump-dbf of a
# UTF-8 table prints its letters.
printf 'KOI8-R' >"$LIE/cz_obce.cpg"
check "info of a layer with an unknown .cpg" 0 "$TOOL" info "$LIE/cz_obce.shp"
if grep -q "warning: unknown code page \"KOI8-R\" in \"$LIE/cz_obce.cpg\": the texts are read as without it" \
     /tmp/tervio_tool_err.$$; then pass=$((pass+1)); else
  echo "FAIL unknown .cpg not reported"; cat /tmp/tervio_tool_err.$$; fail=$((fail+1)); fi
check "dump-dbf of a UTF-8 table" 0 "$TOOL" dump-dbf "$DATA/cz_obce_utf8.dbf"
if grep -q 'Žďár nad Sázavou' /tmp/tervio_tool_out.$$; then pass=$((pass+1)); else
  echo "FAIL dump-dbf of a UTF-8 table"; cat /tmp/tervio_tool_out.$$; fail=$((fail+1)); fi
rm -rf "$LIE"
# A file that cannot be read gives its error alone: no layer block, no guessed file type.
errors_only() {  # errors_only NAME PATTERN: stderr holds PATTERN, stdout nothing
  if grep -q -- "$2" /tmp/tervio_tool_err.$$ && [[ ! -s /tmp/tervio_tool_out.$$ ]] &&
     ! grep -q "file type" /tmp/tervio_tool_err.$$; then pass=$((pass+1)); else
    echo "FAIL $1"; cat /tmp/tervio_tool_out.$$ /tmp/tervio_tool_err.$$; fail=$((fail+1)); fi
}
check "info missing file" 1 "$TOOL" info /nonexistent/none.shp
errors_only "missing file" '^tervio-tool: cannot open "/nonexistent/none.shp": No such file or directory$'
check "info directory" 1 "$TOOL" info "$DATA"
errors_only "directory" ': is a directory$'
check "info missing table" 1 "$TOOL" info /nonexistent/none.dbf
errors_only "missing table" '^tervio-tool: cannot open "/nonexistent/none.dbf": No such file or directory$'
check "info json of unreadable files" 1 "$TOOL" info --json /nonexistent/none.shp "$DATA" /nonexistent/t.dbf
if grep -q '^{"files":\[{"path":"/nonexistent/none.shp","error":"cannot open \\"/nonexistent/none.shp\\": No such file or directory"},{"path":"[^"]*","error":"is a directory"},{"path":"/nonexistent/t.dbf","error":"cannot open [^}]*"}\]}$' /tmp/tervio_tool_out.$$; then
  pass=$((pass+1)); else echo "FAIL json of unreadable files"; cat /tmp/tervio_tool_out.$$; fail=$((fail+1)); fi
check "dump-dbf missing file" 1 "$TOOL" dump-dbf /nonexistent/nope.dbf
errors_only "dump-dbf names the file once with the reason" \
  '^tervio-tool: cannot open "/nonexistent/nope.dbf": No such file or directory$'
check "dump-dbf sorted" 0 "$TOOL" dump-dbf --sort NAZEV "$DATA/cz_obce.dbf"
if [[ "$(sed -n 2p /tmp/tervio_tool_out.$$ | cut -f1 | sed "s/ *$//")" != "Brno" ]]; then
  echo "FAIL dump-dbf sort order"; head -3 /tmp/tervio_tool_out.$$; fail=$((fail+1)); else pass=$((pass+1)); fi
check "dump-dbf unknown sort field" 1 "$TOOL" dump-dbf --sort NOPE "$DATA/cz_obce.dbf"
check "dump-dbf of a shape file" 0 "$TOOL" dump-dbf "$DATA/nc.shp"
if [[ $(wc -l < /tmp/tervio_tool_out.$$) != 101 ]]; then
  echo "FAIL dump-dbf line count"; fail=$((fail+1)); else pass=$((pass+1)); fi
# A join of the towns' table with itself on the name: every record gets its own values again.
check "dump-dbf join" 0 "$TOOL" dump-dbf --join "$DATA/cz_obce.dbf" NAZEV NAZEV "$DATA/cz_obce.shp"
if [[ $(head -1 /tmp/tervio_tool_out.$$ | awk -F'\t' '{print NF}') != 10 ]] ||
   ! awk -F'\t' 'NR > 1 && ($1 != $6 || $3 != $8) {bad = 1} END {exit bad}' /tmp/tervio_tool_out.$$ ||
   [[ $(wc -l < /tmp/tervio_tool_out.$$) != 17 ]]; then
  echo "FAIL dump-dbf join content"; head -3 /tmp/tervio_tool_out.$$; fail=$((fail+1)); else pass=$((pass+1)); fi
# A failed join says why: a missing or unreadable table, a missing key field on either
# side, or keys of different types (NAZEV is text, OBYV a number).
JD="$(mktemp -d)"
head -c 20 "$DATA/cz_obce.dbf" > "$JD/cut.dbf"
while IFS='|' read -r name table key key2 reason; do
  check "dump-dbf join: $name" 1 "$TOOL" dump-dbf --join "$table" "$key" "$key2" "$DATA/cz_obce.shp"
  if grep -q "join on $key = $key2 failed: $reason" /tmp/tervio_tool_err.$$; then pass=$((pass+1)); else
    echo "FAIL join reason: $name"; cat /tmp/tervio_tool_err.$$; fail=$((fail+1)); fi
done <<EOF2
missing table|/nonexistent/t.dbf|NAZEV|NAZEV|the table "/nonexistent/t.dbf" does not exist
unreadable table|$JD/cut.dbf|NAZEV|NAZEV|not a dBase table "$JD/cut.dbf": file shorter than a dBase header
table is a folder|$JD|NAZEV|NAZEV|"$JD" is not a file
key field missing|$DATA/cz_obce.dbf|NOPE|NAZEV|no field "NOPE" in the table "[^"]*cz_obce.dbf"
other key field missing|$DATA/nc.dbf|NAZEV|NOPE|no field "NOPE" in the table "$DATA/nc.dbf"
key types differ|$DATA/cz_obce.dbf|NAZEV|OBYV|the key types differ: "NAZEV" is C, "OBYV" is N
EOF2
rm -rf "$JD"
check "dump-dbf join needs three values" 2 "$TOOL" dump-dbf --join "$DATA/cz_obce.dbf" NAZEV
