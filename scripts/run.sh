#!/usr/bin/env bash
# Builds Tervio and starts the viewer on the bundled demo data.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target tervio-tool
# Until the viewer window exists, describe the sample data.
./build/tervio-tool info tests/data/nc.shp tests/data/baltim.shp tests/data/us_states_lines.shp
