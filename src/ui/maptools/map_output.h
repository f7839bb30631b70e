// The map on the clipboard, painted by the map window's paint cycle at the map's size, as the
// byte strings the clipboard interface takes. Files are written with ExportMap.
#pragma once

#include <cstdint>
#include <string>

#include "qtgui/map_export.h"

namespace tervio {

struct MapClipboardData {
  std::string Emf, Png, Svg;
};

// The map as enhanced metafile, PNG and SVG bytes.
MapClipboardData RenderClipboardMap(int32_t width, int32_t height, const MapPaintFn& paint);

}  // namespace tervio
