# events: ticks of the event monitor on a project. A tick that restyles an object draws
# another picture than one that does nothing; a numbered series of two files ends on the
# third tick; interval=0 ends the run; bad arguments are usage errors; load= of an events
# project switches the event settings; saveMetafile writes a metafile.
EV="$(mktemp -d)"
"$TOOL" make-demo "$EV" >/dev/null
P="$EV/Data/Project/lipova.hgf"
mkdir -p "$EV/Data/Events"
printf '[Static]\n' >"$EV/Data/Events/event.mon"
check "events on a quiet file" 0 "$TOOL" events --frames "$EV/quiet" "$P"
printf '[Static]\neventCount=1\neLayer1=0\neObject1=0\neFillColor1=red\neObjectSize1=40\n' >"$EV/Data/Events/event.mon"
check "events restyling an object" 0 "$TOOL" events --ticks 2 --frames "$EV/red" "$P"
if [[ -s "$EV/red/tick-0002.png" ]] && ! cmp -s "$EV/quiet/tick-0001.png" "$EV/red/tick-0001.png"; then
  pass=$((pass+1)); else echo "FAIL events frames missing or unchanged"; fail=$((fail+1)); fi
# A numbered series of two files (0event.mon, 1event.mon) without repeat.
awk '/\^\*~A#/ { printf "~^En#2#0#100#0#0#1#1#316#112# #event.mon#\r\n" } { print }' "$P" >"$EV/Data/Project/series.hge"
cp "$EV/Data/Events/event.mon" "$EV/Data/Events/0event.mon"
printf '[Static]\neMessage=second\n' >"$EV/Data/Events/1event.mon"
check "events on a numbered series" 0 "$TOOL" events --ticks 5 --frames "$EV/series" "$EV/Data/Project/series.hge"
if grep -q '^second$' /tmp/tervio_tool_out.$$ && grep -q 'The Events ended' /tmp/tervio_tool_out.$$ &&
   [[ -e "$EV/series/tick-0002.png" && ! -e "$EV/series/tick-0003.png" ]]; then
  pass=$((pass+1)); else echo "FAIL events series did not end after two files"; fail=$((fail+1)); fi
printf '[Static]\ninterval=0\n' >"$EV/Data/Events/event.mon"
check "events stopped by interval 0" 0 "$TOOL" events --ticks 4 --frames "$EV/stop" "$P"
if [[ -e "$EV/stop/tick-0001.png" && ! -e "$EV/stop/tick-0002.png" ]]; then pass=$((pass+1)); else
  echo "FAIL interval=0 did not stop the run"; fail=$((fail+1)); fi
check "events without a project" 2 "$TOOL" events
check "events with a bad tick count" 2 "$TOOL" events --ticks 0 "$P"
check "events on a missing project" 1 "$TOOL" events "$EV/none.hgf"
# The demo's own series: nine files, the last one looping back to file 1.
"$TOOL" make-demo "$EV" >/dev/null
check "events on the demo series" 0 "$TOOL" events --ticks 11 "$EV/Data/Project/lipova-udalosti.hge"
if [[ $(grep -c ' 1/8$' /tmp/tervio_tool_out.$$) == 2 ]] && grep -q ' 8/8$' /tmp/tervio_tool_out.$$ &&
   ! grep -q 'Not found\|ended' /tmp/tervio_tool_out.$$; then
  pass=$((pass+1)); else echo "FAIL the demo series did not loop"; fail=$((fail+1)); fi
# Event files are Windows-1250: their lines reach a UTF-8 terminal in UTF-8.
printf '[Static]\r\neMessage=Hasi\xe8i u studny\r\n' >"$EV/Data/Events/event.mon"
check "events with a Windows-1250 message" 0 "$TOOL" events "$EV/Data/Project/lipova.hgf"
if grep -q 'Hasiči u studny' /tmp/tervio_tool_out.$$; then pass=$((pass+1)); else
  echo "FAIL event list line not in UTF-8"; od -c /tmp/tervio_tool_out.$$ | head; fail=$((fail+1)); fi
# A table made by event commands (here an .e01 import) carries the Windows-1250 language
# byte and a .cpg, so another reader shows its Czech labels.
printf '[Dynamic]\r\ncreateLayer = studny|point|Studna Hlavn\xed|1|2|\r\n' >"$EV/studny.e01"
check "e01 with a Czech label to shp" 0 "$TOOL" convert "$EV/studny.e01" "$EV/studny.shp"
if [[ "$(cat "$EV/studny.cpg" 2>/dev/null)" == 1250 &&
      "$(od -An -tx1 -j29 -N1 "$EV/studny.dbf" | tr -d ' ')" == c8 ]] &&
   ogrinfo -q -al "$EV/studny.shp" | grep -q 'Label (String) = Studna Hlavní'; then
  pass=$((pass+1)); else echo "FAIL event table without its code page"; fail=$((fail+1)); fi
# A moveAll on a map at its full extent fits the moved map: every object moved alike, so
# the frame is the one before the move (not the empty map).
printf '[Static]\r\neventCount=0\r\n' >"$EV/Data/Events/event.mon"
check "events before a moveAll" 0 "$TOOL" events --frames "$EV/still" "$EV/Data/Project/lipova.hgf"
printf '[Static]\r\neventCount=1\r\nmoveAll=1\r\neLayer1=0\r\neObject1=0\r\neMoveX1=p10\r\n' \
  >"$EV/Data/Events/event.mon"
check "events with a moveAll" 0 "$TOOL" events --frames "$EV/moved" "$EV/Data/Project/lipova.hgf"
if cmp -s "$EV/still/tick-0001.png" "$EV/moved/tick-0001.png"; then pass=$((pass+1)); else
  echo "FAIL moveAll changed the fitted map"; fail=$((fail+1)); fi
# An event's load= of an events project takes that project's event settings: the next tick
# reads the first file of its series (0next.mon), not event.mon again.
awk '/\^\*~A#/ { printf "~^En#1#0#100#0#0#1#1#316#112# #next.mon#\r\n" } { print }' "$P" >"$EV/Data/Project/switch.hge"
printf '[Static]\r\nload=switch.hge\r\n' >"$EV/Data/Events/event.mon"
printf '[Static]\r\neMessage=switched\r\n' >"$EV/Data/Events/0next.mon"
check "events loading an events project" 0 "$TOOL" events --ticks 2 "$P"
if grep -q '^switched$' /tmp/tervio_tool_out.$$; then pass=$((pass+1)); else
  echo "FAIL load= of an .hge kept the old event settings"; cat /tmp/tervio_tool_out.$$; fail=$((fail+1)); fi
# saveMetafile writes the map beside the event file; another reader opens it.
printf '[Static]\r\neventCount=1\r\neLayer1=0\r\neObject1=0\r\neFillColor1=red\r\nsaveMetafile=map.emf\r\n' \
  >"$EV/Data/Events/event.mon"
check "events saving a metafile" 0 "$TOOL" events "$P"
if ! grep -q 'Not saved' /tmp/tervio_tool_out.$$ &&
   emf2svg-conv -i "$EV/Data/Events/map.emf" -o "$EV/map.svg" 2>/dev/null &&
   grep -q '<svg' "$EV/map.svg" && grep -q '<path\|<polygon\|<polyline' "$EV/map.svg"; then
  pass=$((pass+1)); else echo "FAIL saveMetafile wrote no readable map"; cat /tmp/tervio_tool_out.$$; fail=$((fail+1)); fi
rm -rf "$EV"
