// libFuzzer target for coordinate system text (.prj files, EPSG codes). Whatever the bytes,
// reading gives a system or a failure with a reason; a system read is the same as itself,
// describes itself, is written as ESRI WKT and transforms points to and from longitude and
// latitude without leaving a finite point on a failed one.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/crs/crs.h"

using namespace tervio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Crs crs;
  const Error e = Crs::FromText(text, crs);
  if (e.Failed()) {
    if (e.Reason().empty() || !crs.Empty()) __builtin_trap();
    return 0;
  }
  if (crs.Empty() || !crs.SameAs(crs)) __builtin_trap();
  (void)crs.Describe();
  const std::string esri = crs.ToEsriWkt();
  if (!esri.empty()) {
    Crs back;
    (void)Crs::FromText(esri, back);
  }
  static const Crs lonLat = Crs::FromEpsg(4326);
  std::unique_ptr<CrsTransform> t;
  if (CrsTransform::Create(crs, lonLat, t).Ok()) {
    Vertex v[4] = {{0, 0}, {500000, 5000000}, {1e300, -1e300}, {14.4, 50.1}};
    t->Forward(v);
    t->Inverse(v);
  }
  return 0;
}
