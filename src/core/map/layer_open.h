// Opening layers from their files: the reader is chosen by the file's extension (.shp or
// .tvo), the attribute table of the same name is attached, and a shape file of more than
// 32,759 records continues in further layers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/geometry/shape_geo.h"

namespace tervio {

// Loads one layer from geoFile with the attribute table tableFile. With `previous` set to a
// layer whose load left a split pending, the layer is the continuation of that shape file.
// The result's Fault says which file did not load, if one did not; Warning says why.
std::unique_ptr<TShapeGeo> LoadLayerFile(const std::string& geoFile, const std::string& tableFile,
                                         const std::string& labelField, const LayerStyle& style,
                                         const TShapeGeo* previous = nullptr);

// Opens a layer file with every continuation layer it yields (a shape file of more than
// 32759 records gives several). The table is the file's .dbf beside it.
std::vector<std::unique_ptr<TShapeGeo>> OpenLayerParts(const std::string& geoFile,
                                                       const std::string& labelField,
                                                       const LayerStyle& style);

}  // namespace tervio
