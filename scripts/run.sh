#!/usr/bin/env bash
# Builds Tervio, writes the demo town (Lipová Lhota) and starts the viewer on its events
# project, whose event series the monitor plays at once (a fire engine driving through the
# town). Without a display ($DISPLAY empty) the demo map is drawn into a PNG instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target tervio tervio-tool

demo="$PWD/build/demo"
./build/tervio-tool make-demo "$demo" >/dev/null
project="$demo/Data/Project/lipova.hgf"
events_project="$demo/Data/Project/lipova-udalosti.hge"
echo "Demo town written to $demo"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  out="$PWD/build/demo-map.png"
  ./build/tervio-tool render --size 1200x900 -o "$out" "$project"
  echo "No display: the demo map was drawn to $out"
  exit 0
fi

# The viewer keeps its settings (Tervio.ini) beside the demo data.
echo "Starting the viewer on the demo's events project: parcels coloured by area, streets,"
echo "hydrants, and a fire engine driving along the main road (the event monitor, 1 s a step)."
TERVIO_HOME="$demo" exec ./build/tervio "$events_project"
