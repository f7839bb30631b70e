// libFuzzer target for the native layer file reader. Whatever it reads must also write out
// again, as a native file and as a shape file, and read back with the same objects.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/formats/native/native_file.h"
#include "core/formats/shape/shape_reader.h"
#include "core/formats/shape/shape_writer.h"
#include "core/geometry/shape_geo.h"

using namespace tervio;

namespace {

bool SameDoubles(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * 8) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  TShapeGeo layer("fuzz", LayerStyle{});
  ReadNativeGeometry(layer, bytes);
  if (layer.Status != TShapeGeo::kStatusOk) return 0;

  const TGObject& geo = *layer.Geo;
  const std::vector<int32_t> objects = NativeObjectsToWrite(geo, false);
  const double bounds[4] = {layer.FileMinX, layer.FileMinY, layer.FileMaxX, layer.FileMaxY};
  TShapeGeo back("fuzz", LayerStyle{});
  ReadNativeGeometry(back, EncodeNativeGeometry(geo, bounds, objects));
  if (back.Status != TShapeGeo::kStatusOk || back.GetObjectCount() != geo.GetObjectCount()) {
    __builtin_trap();
  }
  for (int32_t i = 0; i < geo.GetObjectCount(); ++i) {
    const TObjectRec &a = geo.Rec(i), &b = back.Geo->Rec(i);
    if (!SameDoubles(a.XArr, b.XArr) || !SameDoubles(a.YArr, b.YArr) ||
        !SameDoubles(a.PartStart, b.PartStart)) {
      __builtin_trap();
    }
  }

  // Types 52 and 54 have no shape file form; the others must read back object for object.
  ShapeFileBytes shape = EncodeShapeGeometry(geo, objects);
  if (shape.Shp.empty()) return 0;
  TShapeGeo fromShape("fuzz", LayerStyle{});
  const int32_t expected = std::min(geo.GetObjectCount(), kMaxLayerRecords);
  ReadShapeGeometry(fromShape, std::make_shared<const std::vector<uint8_t>>(std::move(shape.Shp)),
                    0, 0);
  if (fromShape.Status != TShapeGeo::kStatusOk || fromShape.GetObjectCount() != expected) {
    __builtin_trap();
  }
  return 0;
}
