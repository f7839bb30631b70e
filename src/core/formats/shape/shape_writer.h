// Writing a layer as an ESRI shape file: the main file (.shp), its index (.shx) and the
// attribute table (.dbf), so digitized and edited layers can be taken into other GIS tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/error.h"

namespace tervio {

class TShapeGeo;
class TGObject;

struct ShapeWriteReport {
  int32_t Written = 0;     // records in the file
  int32_t NullShapes = 0;  // of them, objects without geometry written as null shapes
};

// The main file and the index of a shape file, as bytes.
struct ShapeFileBytes {
  std::vector<uint8_t> Shp, Shx;
};

// Encodes `objects` of `geo` (indices into the layer, in file order) as a shape file of the
// layer's geometry type (points, polylines or polygons). Objects without geometry become
// null shapes. Polygon rings are closed, and a polygon of one ring is written clockwise as
// the format wants outer rings. Empty result when the geometry type has no shape type or the
// file would pass the 2 GB the format can address.
ShapeFileBytes EncodeShapeGeometry(const TGObject& geo, const std::vector<int32_t>& objects);

// Writes `layer` as shpPath with the .shx and .dbf beside it (same name), every object or
// only the visible ones. The table is the layer's own, record k for object k; a layer
// without a table gets a generated one (Label, ID, ID_). All three files are written beside
// their targets first and replace them only when all succeeded. A failure (nothing written)
// when there is nothing to write or a file cannot be written.
Error WriteShapeFile(const TShapeGeo& layer, const std::string& shpPath, bool visibleOnly,
                     ShapeWriteReport& report);

}  // namespace tervio
