# print-table: a table printed to PDF, read back as text.
check "print-table needs -o" 2 "$TOOL" print-table "$DATA/nc.dbf"
check "print-table pdf only" 2 "$TOOL" print-table "$DATA/nc.dbf" -o /tmp/x.png
check "print-table missing file" 1 "$TOOL" print-table /nonexistent/t.dbf -o /tmp/x.pdf
if ! grep -q 'cannot open "/nonexistent/t.dbf"' /tmp/tervio_tool_err.$$; then
  echo "FAIL print-table missing file message"; fail=$((fail+1)); else pass=$((pass+1)); fi
PRINTDIR="$(mktemp -d)"
check "print-table bad sort field" 1 "$TOOL" print-table "$DATA/nc.dbf" --sort NOPE -o "$PRINTDIR/x.pdf"
if ! grep -q 'no field "NOPE"' /tmp/tervio_tool_err.$$ || [[ -e "$PRINTDIR/x.pdf" ]]; then
  echo "FAIL print-table bad sort field"; fail=$((fail+1)); else pass=$((pass+1)); fi
if command -v pdftotext >/dev/null; then
  # A layer's table over many pages: title, column titles and the page number on each.
  check "print-table layer" 0 "$TOOL" print-table "$DATA/us_counties.shp" -o "$PRINTDIR/uc.pdf"
  pages=$(pdfinfo "$PRINTDIR/uc.pdf" | awk '/^Pages:/ {print $2}')
  pdftotext -layout "$PRINTDIR/uc.pdf" "$PRINTDIR/uc.txt"
  titles=$(grep -c 'GeoDatabase: us_counties.shp' "$PRINTDIR/uc.txt")
  heads=$(grep -c '^RcNo' "$PRINTDIR/uc.txt")
  numbers=$(grep -cE '^ +[0-9]+$' "$PRINTDIR/uc.txt")
  last=$(grep -E '^ +[0-9]+$' "$PRINTDIR/uc.txt" | tail -1 | tr -d ' ')
  if [[ "$pages" -gt 1 && "$titles" == "$pages" && "$heads" == "$pages" && "$numbers" == "$pages" &&
        "$last" == "$pages" ]] && grep -qE '^ *3231 +[0-9]{5} ' "$PRINTDIR/uc.txt"; then
    pass=$((pass+1)); else
    echo "FAIL print-table pages: $pages pages, $titles titles, $heads heads, $numbers numbers, last $last"
    fail=$((fail+1)); fi
  # Numbers end at their column's right edge; the title is the one given; the sort applies.
  check "print-table sorted" 0 "$TOOL" print-table "$DATA/nc.dbf" --sort AREA --title "NC counties" -o "$PRINTDIR/nc.pdf"
  pdftotext -layout -f 1 -l 1 "$PRINTDIR/nc.pdf" "$PRINTDIR/nc.txt"
  ends=$(grep -E '^ +[0-9]+ +0\.[0-9]+ ' "$PRINTDIR/nc.txt" | awk '{ match($0, /0\.[0-9]+ /); print RSTART + RLENGTH }' | sort -u | wc -l)
  first=$(grep -E '^ +1 ' "$PRINTDIR/nc.txt" | awk '{print $2}')
  if grep -q 'NC counties' "$PRINTDIR/nc.txt" && [[ "$ends" == 1 && "$first" == "0.042000000000000" ]]; then
    pass=$((pass+1)); else echo "FAIL print-table right-aligned numbers ($ends ends, first $first)"; fail=$((fail+1)); fi
  # Every column of nc and cz_obce is printed, those beyond the page on the following pages,
  # every value apart from its neighbours (read back independently by pyshp).
  if /usr/bin/python3 -c 'import shapefile' 2>/dev/null; then
    for t in nc:latin1 cz_obce:cp1250 cz_obce_utf8:utf-8; do
      name="${t%%:*}"
      check "print-table all columns $name" 0 "$TOOL" print-table "$DATA/$name.dbf" -o "$PRINTDIR/$name-all.pdf"
      pdftotext -layout "$PRINTDIR/$name-all.pdf" "$PRINTDIR/$name-all.txt"
      if /usr/bin/python3 "$HERE/../oracle/check_printed_table.py" "$PRINTDIR/$name-all.txt" \
          "$DATA/$name.dbf" "${t##*:}" >"$PRINTDIR/check.txt"; then pass=$((pass+1)); else
        echo "FAIL print-table all columns $name"; cat "$PRINTDIR/check.txt"; fail=$((fail+1)); fi
    done
  fi
fi
# A full disk (a small tmpfs, where mounting is allowed): the printout says why and leaves
# no piece behind.
mkdir "$PRINTDIR/full"
if mount -t tmpfs -o size=16k tmpfs "$PRINTDIR/full" 2>/dev/null; then
  dd if=/dev/zero of="$PRINTDIR/full/fill" bs=1k count=64 2>/dev/null
  check "print-table on a full disk" 1 "$TOOL" print-table "$DATA/nc.dbf" -o "$PRINTDIR/full/t.pdf"
  if [[ "$(cat /tmp/tervio_tool_err.$$)" == *"cannot write $PRINTDIR/full/t.pdf: No space left on device" &&
        "$(ls -A "$PRINTDIR/full")" == fill ]]; then pass=$((pass+1)); else
    echo "FAIL print-table full disk: $(cat /tmp/tervio_tool_err.$$)"; fail=$((fail+1)); fi
  umount "$PRINTDIR/full"
fi
rm -rf "$PRINTDIR"
