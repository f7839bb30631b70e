// Feeds arbitrary bytes to the shape file reader, following continuation layers, then
// touches every object the way drawing and the info command do.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/formats/shape/shape_reader.h"
#include "core/geometry/shape_geo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto stream = std::make_shared<const std::vector<uint8_t>>(data, data + size);
  size_t pos = 0;
  int32_t geoType = 0;
  for (int part = 0; part < 64; ++part) {
    tervio::TShapeGeo layer("fuzz", tervio::LayerStyle{});
    tervio::ReadShapeGeometry(layer, stream, pos, geoType);
    if (layer.Geo) {
      double sum = 0;
      for (int32_t i = 0; i < layer.GetObjectCount(); ++i) {
        const tervio::TObjectRec& r = layer.Geo->Rec(i);
        for (int32_t p = 0; p < r.PartCount; ++p) {
          const auto len = static_cast<int32_t>(r.PartLength[static_cast<size_t>(p)]);
          for (int32_t k = 0; k < len; ++k) sum += layer.Geo->GetX(i, p, k);
        }
      }
      (void)sum;
    }
    if (!layer.SplitPending()) break;
    pos = layer.Split.Position;
    geoType = layer.Split.GeoType;
  }
  return 0;
}
