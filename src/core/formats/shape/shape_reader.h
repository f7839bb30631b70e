// Reading ESRI shape files (.shp) into a layer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tervio {

class TShapeGeo;
class FileBytes;

// Reads the geometry of `layer` from the whole shape file in `stream`, starting at the
// first record (or, for a continuation layer, at `startPos` with `geoType` from the first
// part). Sets Status, the objects, the file bounds and, when the file holds more records
// than one layer takes, the layer's split state.
void ReadShapeGeometry(TShapeGeo& layer, std::shared_ptr<const FileBytes> stream, size_t startPos,
                       int32_t continuationGeoType);

}  // namespace tervio
