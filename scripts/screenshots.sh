#!/usr/bin/env bash
# Takes the README's screenshots of the viewer under a virtual X display (Xvfb with the
# openbox window manager, so windows have their frames), in English and in Czech.
# Needs: xvfb, openbox, xdotool, imagemagick. Usage: scripts/screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
docs=docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tervio-tool" make-demo "$work/demo" >/dev/null
vector="$work/demo/Data/Vector"
data=$(cd .. && pwd)/shared/data

# shot NAME LANGUAGE(en|cs) ACTIONS FILE [ADDED_FILE...]
# ACTIONS: xdotool commands run on the map at the end ("" for none).
shot() {
  local name=$1 lang=$2 actions=$3 file=$4
  shift 4
  local disp=:$((100 + RANDOM % 400))
  Xvfb "$disp" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  local xvfb=$!
  sleep 1
  DISPLAY=$disp openbox >/dev/null 2>&1 &
  local wm=$!
  sleep 0.5
  # No settings file: the built-in captions of both languages, English first (the viewer
  # writes one when it is stopped, so it is removed before every shot).
  rm -f "$work/demo/Tervio.ini"
  DISPLAY=$disp TERVIO_HOME="$work/demo" TERVIO_STYLE_SEED=${SEED:-2} QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 \
    "$build/tervio" "$file" \
    >"$work/app.log" 2>&1 &
  local app=$!
  sleep 2
  local main
  main=$(DISPLAY=$disp xdotool search --sync --name "TervioLT Main" | head -1)
  for added in "$@"; do
    DISPLAY=$disp xdotool windowactivate --sync "$main" key ctrl+a
    sleep 1
    DISPLAY=$disp xdotool type --delay 5 "$added"
    DISPLAY=$disp xdotool key Return
    sleep 1
  done
  if [[ $lang == cs ]]; then
    DISPLAY=$disp xdotool windowactivate --sync "$main" key F11
    sleep 0.5
  fi
  if [[ -n $actions ]]; then
    # shellcheck disable=SC2086
    DISPLAY=$disp xdotool $actions
    sleep 1
  fi
  DISPLAY=$disp import -window root "$work/full.png"
  convert "$work/full.png" -crop 1030x670+0+0 +repage "$docs/$name.png"
  kill "$app" "$wm" "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  echo "wrote $docs/$name.png"
}

demo=("$vector/parcely.shp" "$vector/ulice.shp" "$vector/hydranty.shp")
# An info click on a parcel: the floating label and the read-out in the title.
shot demo-en en "mousemove 520 300 click 1 sleep 0.5 mousemove 522 301" "${demo[@]}"
shot demo-cs cs "mousemove 700 460 click 1 sleep 0.5 mousemove 701 461" "${demo[@]}"
# Zoom boxes: onto the contiguous states, and over the middle of North Carolina.
shot us-counties-en en "mousemove 338 318 mousedown 1 sleep 0.3 mousemove 400 350 sleep 0.3 mousemove 468 378 sleep 0.3 mouseup 1 sleep 0.3 mousemove 600 380" "$data/us_counties.shp" "$data/us_states_lines.shp"
shot nc-cs cs "mousemove 560 250 mousedown 1 sleep 0.3 mousemove 700 330 sleep 0.3 mousemove 850 420 sleep 0.3 mouseup 1 sleep 0.3 mousemove 600 300" \
  "$data/nc.shp"
