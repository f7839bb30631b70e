// Saving the map as a metafile without a window: the map painted at the map window's size
// (800 x 600 when it has none) onto the enhanced metafile writer for ".emf" and the
// old-style writer for any other name, written through a temporary file.
#pragma once

#include <string>

namespace tervio {

class Clock;
class LayerList;

bool SaveMapMetafile(LayerList& map, Clock& clock, const std::string& path, std::string& error);

}  // namespace tervio
