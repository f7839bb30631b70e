# web-export / web-import: the demo project's package rebuilds the same picture; a package
# with an entry that climbs out of the folder is refused, naming the entry, writing nothing.
WB="$(mktemp -d)"
check "web-export needs two arguments" 2 "$TOOL" web-export "$WB/none.hgf"
check "web-import unknown option" 2 "$TOOL" web-import --zip a.cfg "$WB"
check "demo for the web package" 0 "$TOOL" make-demo "$WB/demo"
check "web-export of the demo project" 0 "$TOOL" web-export "$WB/demo/Data/Project/lipova.hgf" "$WB/web"
for f in tervapp.cfg tervapp.htm tervapp.log tervapp.zip Data/parcely.tvo Data/ulice.dbf; do
  expect_file "package file $f" "$WB/web/$f"
done
check "render of the project" 0 "$TOOL" render -o "$WB/project.png" "$WB/demo/Data/Project/lipova.hgf"
check "web-import of the package" 0 "$TOOL" web-import -o "$WB/package.png" "$WB/web/tervapp.cfg" "$WB/temp"
if cmp -s "$WB/project.png" "$WB/package.png"; then pass=$((pass+1)); else
  echo "FAIL the package draws another picture than the project"; fail=$((fail+1)); fi
expect_file "unpacked into the folder" "$WB/temp/Data/parcely.tvo"
# A picture under the map: render draws it, and so does the package's import, as the viewer.
cp "$DATA/ortho.jpg" "$WB/demo/Data/Vector/ortho.jpg"
awk -v pic="$WB/demo/Data/Vector/ortho.jpg" 'NR == 1 { sub(/\r$/, ""); printf "%s%s#-9000000#-9000000#9000000#9000000#\r\n", $0, pic; next } { print }' \
  "$WB/demo/Data/Project/lipova.hgf" >"$WB/demo/Data/Project/picture.hgf"
check "render of the project with a picture" 0 "$TOOL" render -o "$WB/picture.png" "$WB/demo/Data/Project/picture.hgf"
if cmp -s "$WB/project.png" "$WB/picture.png"; then
  echo "FAIL render leaves the picture out"; fail=$((fail+1)); else pass=$((pass+1)); fi
check "web-export of the project with a picture" 0 "$TOOL" web-export "$WB/demo/Data/Project/picture.hgf" "$WB/webpic"
check "web-import of the package with a picture" 0 "$TOOL" web-import -o "$WB/package-picture.png" "$WB/webpic/tervapp.cfg" "$WB/temppic"
if cmp -s "$WB/picture.png" "$WB/package-picture.png"; then pass=$((pass+1)); else
  echo "FAIL the package does not draw the project's picture"; fail=$((fail+1)); fi
check "invalid configuration file" 1 "$TOOL" web-import "$WB/web/tervapp.htm" "$WB/temp"
if grep -q "Config file is not valid" /tmp/tervio_tool_err.$$; then pass=$((pass+1)); else
  echo "FAIL invalid configuration message"; fail=$((fail+1)); fi
if command -v python3 >/dev/null; then
  mkdir -p "$WB/evil"
  cp "$WB/web/tervapp.cfg" "$WB/evil/tervapp.cfg"
  python3 -c 'import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], "w")
z.writestr("Data/parcely.tvo", "x")
z.writestr("../escaped.txt", "x")
z.close()' "$WB/evil/tervapp.zip"
  check "hostile package refused" 1 "$TOOL" web-import "$WB/evil/tervapp.cfg" "$WB/temp2"
  if grep -q '"../escaped.txt"' /tmp/tervio_tool_err.$$; then pass=$((pass+1)); else
    echo "FAIL the refusal names the entry"; cat /tmp/tervio_tool_err.$$; fail=$((fail+1)); fi
  expect_file "nothing escaped" "$WB/escaped.txt" absent
  expect_file "nothing unpacked" "$WB/temp2/Data" absent
fi
# The parcels' own table goes into the package, without the owners joined to it (whose
# VLASTNIK and ID would come twice).
if command -v dbfdump >/dev/null; then
  got="$(dbfdump "$WB/web/Data/parcely.dbf" | head -1 | xargs)"
  if [[ "$got" == "PARCELA VLASTNIK DRUH VYMERA ULICE ID" ]]; then pass=$((pass+1)); else
    echo "FAIL joined fields in the package's table: $got"; fail=$((fail+1)); fi
  check "web-export of the shown fields" 0 "$TOOL" web-export --selected-fields \
    "$WB/demo/Data/Project/lipova.hgf" "$WB/shown"
  got="$(dbfdump "$WB/shown/Data/parcely.dbf" | head -1 | xargs)"
  if [[ "$got" == "PARCELA VLASTNIK DRUH VYMERA ULICE" ]]; then pass=$((pass+1)); else
    echo "FAIL shown fields of the package's table: $got"; fail=$((fail+1)); fi
fi
# Every field of the parcels hidden: --selected-fields says why and makes no folder.
LC_ALL=C sed '2s/|1|#/|0|#/g' "$WB/demo/Data/Project/lipova.hgf" > "$WB/demo/Data/Project/hidden.hgf"
check "web-export with every field hidden" 1 "$TOOL" web-export --selected-fields \
  "$WB/demo/Data/Project/hidden.hgf" "$WB/hidden/web"
if grep -q 'every field of the table of layer "Parcely" is hidden' /tmp/tervio_tool_err.$$; then
  pass=$((pass+1)); else echo "FAIL hidden fields message: $(cat /tmp/tervio_tool_err.$$)"; fail=$((fail+1)); fi
expect_file "no folder for a refused export" "$WB/hidden" absent
# Every failure says why: a data path that climbs out, folders that cannot be made (a file
# stands in their path).
check "web-export with a data path that climbs out" 1 "$TOOL" web-export --data ../x \
  "$WB/demo/Data/Project/lipova.hgf" "$WB/climb/web"
if [[ "$(cat /tmp/tervio_tool_err.$$)" == 'tervio-tool: --data: the data path "../x" is not a plain relative path' ]]; then
  pass=$((pass+1)); else echo "FAIL data path message: $(cat /tmp/tervio_tool_err.$$)"; fail=$((fail+1)); fi
expect_file "no folder for a refused data path" "$WB/climb" absent
touch "$WB/afile"
check "web-export into a folder under a file" 1 "$TOOL" web-export "$WB/demo/Data/Project/lipova.hgf" "$WB/afile/web"
if grep -q "^tervio-tool: Can't create directory: .*afile/web.* (Not a directory)$" /tmp/tervio_tool_err.$$; then
  pass=$((pass+1)); else echo "FAIL directory message: $(cat /tmp/tervio_tool_err.$$)"; fail=$((fail+1)); fi
check "web-import into a folder under a file" 1 "$TOOL" web-import "$WB/web/tervapp.cfg" "$WB/afile/temp"
if grep -q "afile/temp: the folder cannot be created: Not a directory$" /tmp/tervio_tool_err.$$; then
  pass=$((pass+1)); else echo "FAIL temp folder message: $(cat /tmp/tervio_tool_err.$$)"; fail=$((fail+1)); fi
# A second package imported into the folder of the first on a disk that fills up (a small
# tmpfs, where mounting is allowed): the first unpack stays whole, the message says why.
if mount -t tmpfs -o size=256k tmpfs "$WB/temp" 2>/dev/null; then
  check "first package into the small folder" 0 "$TOOL" web-import "$WB/web/tervapp.cfg" "$WB/temp"
  (cd "$WB/temp" && find . -type f | sort | xargs md5sum) > "$WB/before.md5"
  dd if=/dev/zero of="$WB/temp/fill" bs=1k count=1000 2>/dev/null
  truncate -s -30k "$WB/temp/fill"
  check "second package on a full disk" 1 "$TOOL" web-import "$WB/shown/tervapp.cfg" "$WB/temp"
  if grep -q "cannot be written: .*No space left on device" /tmp/tervio_tool_err.$$ &&
     ! grep -q "refused" /tmp/tervio_tool_err.$$; then pass=$((pass+1)); else
    echo "FAIL full disk import message: $(cat /tmp/tervio_tool_err.$$)"; fail=$((fail+1)); fi
  rm -f "$WB/temp/fill"
  if (cd "$WB/temp" && find . -type f | sort | xargs md5sum) | cmp -s - "$WB/before.md5"; then
    pass=$((pass+1)); else echo "FAIL the first unpack was damaged"; fail=$((fail+1)); fi
  check "second package with room" 0 "$TOOL" web-import "$WB/shown/tervapp.cfg" "$WB/temp"
  umount "$WB/temp"
fi
rm -rf "$WB"
