// Reading ESRI shape files (.shp). The main file is read from memory; the index (.shx) is
// not needed. Files with Z or M values (shape types 11, 13, 15, 21, 23, 25) are read as
// their two-dimensional types: X and Y are taken, Z and M are never read as coordinates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/base/error.h"
#include "core/base/geo_types.h"
#include "core/geometry/geo_object.h"

namespace tervio {

// The two-dimensional shape type of a file or record type (13 -> 3, 25 -> 5, 18 -> 8);
// 0 for types that have none.
int32_t FlatShapeType(int32_t shapeType);

struct [[nodiscard]] ShapeReadResult {
  // Why the file cannot be read at all (not a shape file, a type the viewer cannot show).
  Error Failure;
  int32_t FileShapeType = 0;  // the type in the file's header (13 for lines with Z, ...)
  Bounds FileBounds;          // the bounds in the file's header
  LayerGeometry Geometry;
  // Damage found part-way (a record cut off, counts larger than the record, bad part
  // indices): the objects before it are kept and this says where and what.
  std::string Warning;
  // More records follow than one layer takes: the next layer starts at NextPosition.
  bool SplitPending = false;
  size_t NextPosition = 0;
};

// Reads one layer from the bytes of a whole shape file: from the first record, or, for a
// continuation layer, from `startPos` with the geometry type `continuationGeoType` of the
// first layer (51, 53 or 55).
ShapeReadResult ReadShapeFile(std::span<const uint8_t> bytes, size_t startPos = 0,
                              int32_t continuationGeoType = 0);

// How much of the file the windowed reader takes at a time: the counting walk reads record
// heads only, the filling walk a larger stretch of records. Smaller windows give the same
// result with more reads (the fuzz target shrinks them to reach every way a record can lie
// across a window's edge).
struct ShapeReadWindows {
  size_t Counting = size_t{4} << 10;
  size_t Filling = size_t{1} << 20;
};

// The same from a file, read front to back through a small window: the file never sits in
// memory whole beside the vertices taken from it.
ShapeReadResult ReadShapeFile(const std::string& path, size_t startPos = 0,
                              int32_t continuationGeoType = 0,
                              const ShapeReadWindows& windows = {});

}  // namespace tervio
