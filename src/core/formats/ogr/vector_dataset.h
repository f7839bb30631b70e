// Vector datasets of the formats other than shape files and native layer files (GeoPackage,
// GeoJSON, FlatGeobuf, KML, GML, MapInfo, CSV and whatever else the installed GDAL reads as
// vectors), read and written through GDAL. This room is the only place that includes GDAL;
// the rest of the program sees the plain values below.
//
// A layer read here becomes the same values the shape reader gives: points, lines or
// polygons (multi-geometries as multi-part objects, curves linearised, Z and M dropped) and
// its attributes as a dBase table in memory (field names cut to 10 bytes and made unique as
// GDAL's shape writer does, text in UTF-8).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/geometry/geo_object.h"
#include "core/geometry/shape_geo.h"
#include "core/table/hde_file.h"

namespace tervio {

// One vector layer of a dataset as the list of layers shows it.
struct VectorLayerInfo {
  std::string Name;
  std::string GeometryName;   // "Polygon", "Multi Line String", ... as GDAL names it
  int64_t FeatureCount = -1;  // -1 when the format cannot tell without reading every feature
};

struct [[nodiscard]] VectorListResult {
  Error Failure;  // the file cannot be opened as a vector dataset: GDAL's reason
  std::vector<VectorLayerInfo> Layers;
};

// The vector layers of the dataset at `path` (a file on disk; never a network or virtual
// path).
VectorListResult ListVectorLayers(const std::string& path);

struct [[nodiscard]] VectorReadResult {
  // Why the layer cannot be read (not a dataset GDAL opens, no such layer, a feature GDAL
  // fails to read), with GDAL's reason.
  Error Failure;
  std::string LayerName;  // the layer read
  LayerGeometry Geometry;
  // The attributes, one record per object; null when the layer has no fields.
  std::unique_ptr<THDEfile> Table;
  // What was read differently from the source (features of another geometry type kept as
  // objects without geometry, texts cut to the 254 bytes of a table field, fields left out).
  std::string Warning;
  // The layer's spatial reference as WKT; empty when it has none.
  std::string CrsText;
};

// Reads layer `layerName` (the first layer when empty) of the dataset at `path`. The table
// is named `tableName`.
VectorReadResult ReadVectorLayer(const std::string& path, const std::string& layerName,
                                 const std::string& tableName);

// Reads every layer of a dataset held in memory (for the fuzz target and the tests); the
// bytes stand for a file whose name ends in `extension` (".geojson", ".gpkg", ...). Returns
// the failure of the first layer that does not read, or of the open.
Error ReadVectorBytes(std::span<const uint8_t> bytes, const std::string& extension,
                      std::vector<VectorReadResult>* results = nullptr);

// The formats a layer can be written to, by the extension of the target.
enum class VectorFormat : uint8_t { None, GeoPackage, GeoJson, FlatGeobuf };
// The format of a target name (".gpkg", ".geojson", ".fgb" in any letter case); None for
// any other.
VectorFormat VectorFormatOf(const std::string& path);

// Writes the layer (its geometry, its table's fields and values, its CRS when it has one) to
// `path` in `format` as a layer named `layerName`: into a temporary file beside the target,
// renamed over it only when the whole write succeeded.
Error WriteVectorLayer(const TShapeGeo& layer, const std::string& path, VectorFormat format,
                       const std::string& layerName);

}  // namespace tervio
