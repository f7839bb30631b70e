#include "core/map/object_change.h"

#include <algorithm>
#include <cstdlib>

namespace tervio {

namespace {

// How far a drawn line reaches beyond its vertices: a pixel for a two-pixel pen, and one to
// spare; a point's symbol reaches half its size and its pen, so its size is plenty.
constexpr int32_t kLineMargin = 2;
// Beyond any window: a symbol this large repaints the whole map anyway.
constexpr int64_t kMaxMargin = 1 << 20;

}  // namespace

ObjectLook LookOf(const TShapeGeo& layer, int32_t object) {
  const TObjectRec& r = layer.Geo->Rec(object);
  ObjectLook look;
  look.Box = layer.ShownBounds(object);
  look.Drawn = layer.Shown && layer.IsVisible(object) && !r.IsEmptyGeometry();
  const int64_t symbol = std::min<int64_t>(std::abs(int64_t{r.SymbolSize}), kMaxMargin);
  look.Margin =
      layer.GeoType == kGeoPoint ? static_cast<int32_t>(symbol) + kLineMargin : kLineMargin;
  look.FillColor = r.FillColor;
  look.LineColor = r.LineColor;
  look.Thick = r.Thick;
  look.StyleIndex = r.StyleIndex;
  look.SymbolSize = r.SymbolSize;
  return look;
}

}  // namespace tervio
