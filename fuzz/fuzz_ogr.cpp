// libFuzzer target for the vector formats read through GDAL. The first byte picks the format
// the rest stands for (by the file name's extension); every layer GDAL finds is read. The
// objects must stay in step with the records and lie in the buffers they name.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/formats/ogr/vector_dataset.h"

using namespace tervio;

namespace {

const char* const kExtensions[] = {".geojson", ".gpkg", ".kml", ".fgb", ".gml", ".csv", ".mif"};

void Check(const VectorReadResult& layer) {
  const LayerGeometry& g = layer.Geometry;
  if (layer.Failure.Failed()) return;
  if (layer.Table && layer.Table->GetRecordCount() != static_cast<int32_t>(g.Records.size()))
    __builtin_trap();
  for (const TObjectRec& r : g.Records) {
    if (r.VertexCount < 0 || r.FirstVertex < 0 ||
        static_cast<size_t>(r.FirstVertex) + static_cast<size_t>(r.VertexCount) > g.Vertices.size())
      __builtin_trap();
    if (r.IsEmptyGeometry()) continue;
    if (g.GeoType == kGeoPoint) {
      if (r.VertexCount != 1 || r.PartCount != 0) __builtin_trap();
      continue;
    }
    if (static_cast<size_t>(r.FirstPart) + static_cast<size_t>(r.PartCount) > g.Parts.size())
      __builtin_trap();
    int32_t next = 0;
    for (int32_t p = 0; p < r.PartCount; ++p) {
      const PartSpan& s = g.Parts[static_cast<size_t>(r.FirstPart + p)];
      if (s.Start != next || s.Length <= 0) __builtin_trap();
      next += s.Length;
    }
    if (next != r.VertexCount) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string extension = kExtensions[data[0] % std::size(kExtensions)];
  std::vector<VectorReadResult> layers;
  (void)ReadVectorBytes(std::span<const uint8_t>(data + 1, size - 1), extension, &layers);
  for (const VectorReadResult& layer : layers) Check(layer);
  return 0;
}
