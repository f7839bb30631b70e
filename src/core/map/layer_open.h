// Opening layers from their files: the reader is chosen by the file's extension (.shp or
// .tvo, and any other to the formats GDAL reads), the attribute table of the same name is
// attached, and a shape file of more than 32,759 records continues in further layers.
//
// A layer of a dataset that holds several (a GeoPackage) is named by the dataset's path, "|"
// and the layer's name: "roads.gpkg|bridges". The project file keeps that text as the
// layer's file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/geometry/shape_geo.h"

namespace tervio {

// The dataset file and the layer named by a layer path: a path that names a file is that file
// (its layer empty: the first); otherwise the text after the last "|" is the layer.
struct LayerSource {
  std::string File;
  std::string Layer;
};
LayerSource SplitLayerSource(const std::string& path);
// "file|layer", or the file alone when the layer is empty.
std::string JoinLayerSource(const std::string& file, const std::string& layer);
// The path a layer was read from, with its dataset layer when it has one.
std::string LayerSourceOf(const TShapeGeo& layer);
// True for a file read through GDAL: any extension but .shp and .tvo.
bool IsDatasetFile(const std::string& path);
// The extensions of the vector formats the file dialogs offer besides .shp and .tvo
// (".gpkg", ".geojson", ...); GDAL opens others too.
const std::vector<std::string>& DatasetExtensions();

// Loads one layer from geoFile with the attribute table tableFile. With `previous` set to a
// layer whose load left a split pending, the layer is the continuation of that shape file.
// The result's Fault says which file did not load, if one did not; Warning says why.
std::unique_ptr<TShapeGeo> LoadLayerFile(const std::string& geoFile, const std::string& tableFile,
                                         const std::string& labelField, const LayerStyle& style,
                                         const TShapeGeo* previous = nullptr);

// Opens a layer file with every continuation layer it yields (a shape file of more than
// 32759 records gives several). The table is the file's .dbf beside it; a layer read through
// GDAL brings its own (a dataset's first layer, unless the path names one).
std::vector<std::unique_ptr<TShapeGeo>> OpenLayerParts(const std::string& geoFile,
                                                       const std::string& labelField,
                                                       const LayerStyle& style);

}  // namespace tervio
