#!/usr/bin/env bash
# Builds Tervio, writes the demo town (Lipová Lhota) and starts the viewer on its project.
# Without a display ($DISPLAY empty) the demo map is drawn into a PNG instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target tervio tervio-tool

demo="$PWD/build/demo"
./build/tervio-tool make-demo "$demo" >/dev/null
project="$demo/Data/Project/lipova.hgf"
echo "Demo town written to $demo"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  out="$PWD/build/demo-map.png"
  ./build/tervio-tool render --size 1200x900 -o "$out" "$project"
  echo "No display: the demo map was drawn to $out"
  exit 0
fi

# The viewer keeps its settings (Tervio.ini) beside the demo data.
echo "Starting the viewer on the demo project: parcels coloured by area, streets, hydrants."
TERVIO_HOME="$demo" exec ./build/tervio "$project"
