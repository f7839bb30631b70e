// The map as a file or on the clipboard, painted by the map window's paint cycle at the
// map's size. A bridge to the picture writers that keeps them apart from the window code.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tervio {

class Canvas;
using MapPaintFn = std::function<void(Canvas&)>;

struct MapClipboardData {
  std::string Emf, Png, Svg;
};

// The map as enhanced metafile, PNG and SVG bytes.
MapClipboardData RenderClipboardMap(int32_t width, int32_t height, const MapPaintFn& paint);

// Writes the map to `path` by its extension: .emf, .wmf, .svg, .png or .pdf (any letter
// case). False with a message on an unknown extension or a failed write.
bool ExportMapFile(const std::string& path, int32_t width, int32_t height, const MapPaintFn& paint,
                   std::string* error);

}  // namespace tervio
