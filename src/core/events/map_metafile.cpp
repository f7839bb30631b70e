/*
 * Paints the map onto a metafile canvas chosen by the path's extension and saves it, turning a
 * failed save into a message in `error` and a false result.
 */
#include "core/events/map_metafile.h"

#include <memory>

#include "core/formats/emf/emf_writer.h"
#include "core/formats/wmf/wmf_writer.h"
#include "core/io/paths.h"
#include "core/map/map_painter.h"

namespace tervio {

bool SaveMapMetafile(LayerList& map, Clock& clock, const std::string& path, std::string& error) {
  const int32_t w = map.WindowW > 0 ? map.WindowW : 800;
  const int32_t h = map.WindowH > 0 ? map.WindowH : 600;
  std::unique_ptr<MetafileCanvas> canvas;
  if (LowerExtension(path) == ".emf")
    canvas = std::make_unique<EmfCanvas>(w, h);
  else
    canvas = std::make_unique<WmfCanvas>(w, h);
  MapViewState view;  // a map with layers shows none of it
  MapPainter painter(map, view, clock);
  painter.RenderMetafile(*canvas);
  const Error err = canvas->SaveToFile(path);
  // `error` is written only on failure; on success it keeps whatever the caller put in it.
  if (err.Failed()) error = err.Reason();
  return err.Ok();
}

}  // namespace tervio
