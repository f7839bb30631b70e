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
rm -rf "$WB"
