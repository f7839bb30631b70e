// The native layer file (.tvo): one layer's geometry in a compact binary form, with the
// attribute table written beside it as a dBase file.
//
// Layout (little-endian): a 44-byte header (version 44 or 45, geometry type, layer bounds as
// four doubles, object count), then the objects in layer order. A point is a vertex count
// field (0), X, Y and, in version 45, a link count (0). A polyline or polygon is its part
// count, vertex count, the first vertex index of every part, the vertices as X, Y pairs and,
// in version 45, its neighbour list (count and indices). Files are always written as
// version 45.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/geometry/geo_object.h"
#include "core/geometry/layer_fault.h"

namespace tervio {

class TShapeGeo;

constexpr int32_t kNativeVersionOld = 44;
constexpr int32_t kNativeVersion = 45;
constexpr size_t kNativeHeaderSize = 44;
// Polygon layers up to this many objects get neighbour lists when saved.
constexpr int32_t kMaxNeighbourObjects = 1000;

struct [[nodiscard]] NativeReadResult {
  Error Failure;  // why the file cannot be read (a damaged native file is not read at all)
  LayerGeometry Geometry;
};

// Reads the geometry of a native layer file from its bytes. The table is not touched: the
// caller attaches it.
NativeReadResult ReadNativeFile(std::span<const uint8_t> bytes);

// What a save did, for the caller's messages.
struct NativeWriteReport {
  int32_t Written = 0;       // objects in the file
  int32_t SkippedEmpty = 0;  // objects without geometry, left out together with their records
  std::string Warning;       // something the user should know about a successful save
  LayerFault Fault = LayerFault::None;  // the file that could not be written, if one
};

// Writes `layer` as a native layer file (and its table beside it when tableName is not
// empty and the layer has a table). Fails, writing nothing, when there is nothing to write
// or the geometry file cannot be written (Fault Geometry), or when the table cannot be
// written (Fault Table: the geometry file is then not written either, so the two stay in
// step). The first form leaves the fault in the layer's Fault.
Error WriteNativeFile(TShapeGeo& layer, bool visibleOnly, const std::string& fileName,
                      const std::string& tableName, bool useFieldSelection);
Error WriteNativeFile(const TShapeGeo& layer, bool visibleOnly, const std::string& fileName,
                      const std::string& tableName, bool useFieldSelection,
                      NativeWriteReport& report);

// The objects a save writes, in index order: every object with geometry, or only the
// visible ones. Objects without geometry cannot be stored and are counted in skippedEmpty.
std::vector<int32_t> NativeObjectsToWrite(const TGObject& geo, bool visibleOnly,
                                          int32_t* skippedEmpty = nullptr);

// The bytes of a version 45 file holding `objects` of `geo` (indices into the layer, in the
// order given). Neighbour lists refer to positions in `objects`.
std::vector<uint8_t> EncodeNativeGeometry(const TGObject& geo, const double headerBounds[4],
                                          const std::vector<int32_t>& objects);

}  // namespace tervio
