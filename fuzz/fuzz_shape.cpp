// Feeds arbitrary bytes to the shape file reader, following continuation layers, then
// touches every object the way drawing and the info command do.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/formats/shape/shape_reader.h"
#include "core/geometry/geo_object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  size_t pos = 0;
  int32_t geoType = 0;
  for (int part = 0; part < 64; ++part) {
    tervio::ShapeReadResult read = tervio::ReadShapeFile(bytes, pos, geoType);
    if (read.Failure.Failed()) break;
    const int32_t type = read.Geometry.GeoType;
    tervio::TGObject geo(tervio::LayerStyle{}, std::move(read.Geometry));
    double sum = 0;
    for (int32_t i = 0; i < geo.GetObjectCount(); ++i) {
      const auto vertices = geo.Vertices(i);
      for (const tervio::PartSpan& p : geo.Parts(i)) {
        for (int32_t k = 0; k < p.Length; ++k) sum += vertices[static_cast<size_t>(p.Start + k)].X;
      }
      sum += geo.GetX(i, geo.Rec(i).PartCount - 1, 0);
    }
    (void)sum;
    if (!read.SplitPending) break;
    pos = read.NextPosition;
    geoType = type;
  }
  return 0;
}
