# render of projects: the demo project draws as the viewer opens it; the same project moved
# to another directory, or saved as an events project, draws the same picture; broken
# projects fail with a message.
PJ="$(mktemp -d)"
"$TOOL" make-demo "$PJ" >/dev/null
P="$PJ/Data/Project/lipova.hgf"
check "render a project" 0 "$TOOL" render --size 640x480 -o "$PJ/a.png" "$P"
# Moved: every path points into a directory that does not exist here.
mkdir -p "$PJ/moved"
sed "s|$PJ/Data/|C:\\\\gis\\\\elsewhere\\\\|g" "$P" >"$PJ/moved/lipova.hgf"
if grep -q "$PJ" "$PJ/moved/lipova.hgf"; then echo "FAIL moved project still names $PJ"; fail=$((fail+1)); fi
check "render a moved project" 0 env TERVIO_HOME="$PJ" "$TOOL" render --size 640x480 -o "$PJ/b.png" "$PJ/moved/lipova.hgf"
if cmp -s "$PJ/a.png" "$PJ/b.png"; then pass=$((pass+1)); else echo "FAIL moved project draws otherwise"; fail=$((fail+1)); fi
if grep -q 'note: "C:\\gis\\elsewhere\\Vector/ulice.shp" is not there; .*/Data/Vector/ulice.shp is used' /tmp/tervio_tool_err.$$; then
  pass=$((pass+1)); else echo "FAIL the file used for a moved one is not named"; cat /tmp/tervio_tool_err.$$; fail=$((fail+1)); fi
# An events project: the same lines and an events line before the applet line.
awk '/\^\*~A#/ { printf "~^E1#1#0#100#0#0#1#1#316#112# #event.mon#\r\n" } { print }' "$P" >"$PJ/lipova.hge"
check "render an events project" 0 "$TOOL" render --size 640x480 -o "$PJ/c.png" "$PJ/lipova.hge"
if cmp -s "$PJ/a.png" "$PJ/c.png"; then pass=$((pass+1)); else echo "FAIL events project draws otherwise"; fail=$((fail+1)); fi
# Broken projects.
sed "s|ulice.shp|gone.shp|" "$P" >"$PJ/gone.hgf"
check "project with a missing layer" 1 "$TOOL" render -o "$PJ/d.png" "$PJ/gone.hgf"
if grep -q "gone.shp" /tmp/tervio_tool_err.$$; then pass=$((pass+1)); else echo "FAIL missing layer not named"; fail=$((fail+1)); fi
printf 'x\r\n' >"$PJ/junk.hgf"
check "not a project" 1 "$TOOL" render -o "$PJ/e.png" "$PJ/junk.hgf"
check "project with layers" 2 "$TOOL" render -o "$PJ/f.png" "$P" "$PJ/Data/Vector/ulice.shp"
rm -rf "$PJ"
