// The map as a file or on the clipboard: rendered at the map window's size by the same
// paint cycle as the window.
#pragma once

#include <string>

namespace tervio {

class TViewMap;

struct MapClipboardData {
  std::string Emf, Png, Svg;
};

// The map as enhanced metafile, PNG and SVG bytes.
MapClipboardData RenderMapForClipboard(TViewMap& window);

// Writes the map to `path` by its extension: .emf, .wmf, .svg, .png or .pdf (any letter
// case). False with a message on an unknown extension or a failed write.
bool ExportMapFile(TViewMap& window, const std::string& path, std::string* error);

}  // namespace tervio
