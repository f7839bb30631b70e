// The coordinates and parts of one object as plain lists, for comparing in tests.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry/geo_object.h"

namespace tervio::testing {

inline std::vector<double> Xs(const TGObject& geo, int32_t i) {
  std::vector<double> out;
  for (const Vertex& v : geo.Vertices(i)) out.push_back(v.X);
  return out;
}
inline std::vector<double> Ys(const TGObject& geo, int32_t i) {
  std::vector<double> out;
  for (const Vertex& v : geo.Vertices(i)) out.push_back(v.Y);
  return out;
}
inline std::vector<int32_t> PartStarts(const TGObject& geo, int32_t i) {
  std::vector<int32_t> out;
  for (const PartSpan& p : geo.Parts(i)) out.push_back(p.Start);
  return out;
}
inline std::vector<int32_t> PartLengths(const TGObject& geo, int32_t i) {
  std::vector<int32_t> out;
  for (const PartSpan& p : geo.Parts(i)) out.push_back(p.Length);
  return out;
}
// Leaves object i without geometry, as a null shape of a shape file does.
inline void DropGeometry(TGObject& geo, int32_t i) {
  geo.Rec(i).VertexCount = 0;
  geo.Rec(i).PartCount = 0;
}

}  // namespace tervio::testing
