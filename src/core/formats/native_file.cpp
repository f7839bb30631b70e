/*
 * Marks the layer's Status as bad geometry on both reading and writing without touching any bytes;
 * reading also sets a warning, and writing returns false.
 */
#include "core/formats/native_file.h"

#include "core/model/shape_geo.h"

namespace tervio {

void ReadNativeGeometry(TShapeGeo& layer, const std::vector<uint8_t>& /*bytes*/) {
  layer.Status = TShapeGeo::kStatusBadGeometry;
  layer.Warning = "native layer files are not supported yet";
}

bool WriteNativeFile(TShapeGeo& layer, bool, const std::string&, const std::string&, bool) {
  layer.Status = TShapeGeo::kStatusBadGeometry;
  return false;
}

}  // namespace tervio
