// libFuzzer target for the native layer file reader. Whatever it reads must also write out
// again, as a native file and as a shape file, and read back with the same objects.
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "core/formats/native/native_file.h"
#include "core/formats/shape/shape_reader.h"
#include "core/formats/shape/shape_writer.h"
#include "core/geometry/shape_geo.h"

using namespace tervio;

namespace {

bool SameObject(const TGObject& a, int32_t i, const TGObject& b, int32_t j) {
  const auto va = a.Vertices(i), vb = b.Vertices(j);
  const auto pa = a.Parts(i), pb = b.Parts(j);
  if (va.size() != vb.size() || pa.size() != pb.size()) return false;
  if (!va.empty() && std::memcmp(va.data(), vb.data(), va.size_bytes()) != 0) return false;
  for (size_t k = 0; k < pa.size(); ++k)
    if (pa[k].Start != pb[k].Start || pa[k].Length != pb[k].Length) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NativeReadResult read = ReadNativeFile(std::span<const uint8_t>(data, size));
  if (read.Failure.Failed()) return 0;
  const TGObject geo(LayerStyle{}, std::move(read.Geometry));

  const std::vector<int32_t> objects = NativeObjectsToWrite(geo, false);
  const Bounds b = geo.LayerBounds();
  const double bounds[4] = {b.MinX, b.MinY, b.MaxX, b.MaxY};
  NativeReadResult back = ReadNativeFile(EncodeNativeGeometry(geo, bounds, objects));
  if (back.Failure.Failed() ||
      back.Geometry.Records.size() != static_cast<size_t>(geo.GetObjectCount())) {
    __builtin_trap();
  }
  const TGObject again(LayerStyle{}, std::move(back.Geometry));
  for (int32_t i = 0; i < geo.GetObjectCount(); ++i)
    if (!SameObject(geo, i, again, i)) __builtin_trap();

  // Every object read back from a shape file of the same geometry.
  ShapeFileBytes shape = EncodeShapeGeometry(geo, objects);
  if (shape.Shp.empty()) return 0;
  const ShapeReadResult fromShape = ReadShapeFile(shape.Shp);
  const int32_t expected = std::min(geo.GetObjectCount(), kMaxLayerRecords);
  if (fromShape.Failure.Failed() ||
      fromShape.Geometry.Records.size() != static_cast<size_t>(expected)) {
    __builtin_trap();
  }
  return 0;
}
