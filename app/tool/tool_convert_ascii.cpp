// tervio-tool convert for the ASCII layer files: the import runs through the event command
// executor exactly as the viewer's "Import layer from ASCII" does.
#include <cstdio>

#include "core/events/ascii_import.h"
#include "core/events/event_host.h"
#include "core/formats/ascii/ascii_export.h"
#include "core/geometry/shape_geo.h"
#include "core/map/layer_list.h"
#include "tool.h"

namespace tervio::tool {

std::vector<std::unique_ptr<TShapeGeo>> ReadAsciiLayer(const std::string& path,
                                                       std::string& error) {
  std::vector<std::unique_ptr<TShapeGeo>> parts;
  LayerList map;
  EventHost host;
  const AsciiImportResult r = ImportAscii(map, host, path);
  if (!r.Ok) {
    error = r.Message;
    return parts;
  }
  parts.push_back(std::move(map.Layers[static_cast<size_t>(r.Layer)]));
  map.Layers.clear();
  map.LabelFonts.clear();
  return parts;
}

bool WriteAsciiLayer(const TShapeGeo& layer, const std::string& out) {
  if (const Error e = ExportAscii(layer, out); e.Failed()) {
    FileError(out, e.Reason());
    return false;
  }
  std::printf("%s: %d objects\n", out.c_str(), layer.GetObjectCount());
  return true;
}

}  // namespace tervio::tool
