// The map's coordinate system and the shown coordinates of layers in other systems.
#include "core/map/layer_list.h"

namespace tervio {

void LayerList::UpdateShownCoordinates(TShapeGeo& layer) {
  Crs own;
  if (!layer.CrsText.empty() && Crs::FromText(layer.CrsText, own).Failed()) own = Crs();
  if (mapCrs_.Empty() && !own.Empty()) {
    mapCrs_ = own;
    // The layers already there named none: they are taken to be in this one.
    for (auto& other : Layers) other->CrsUnknown = 1;
  }
  layer.CrsUnknown = own.Empty() && !mapCrs_.Empty() ? 1 : 0;
  if (!layer.Geo) return;
  std::unique_ptr<CrsTransform> transform;
  // No transform between two systems (one a layer's own guess) is taken as none needed.
  if (!own.Empty() && !own.SameAs(mapCrs_) &&
      CrsTransform::Create(own, mapCrs_, transform).Failed())
    transform.reset();
  layer.Geo->SetMapper(std::shared_ptr<const CoordinateMapper>(std::move(transform)));
}

void LayerList::SetMapCrs(const Crs& crs) {
  // Without a pick the first layer that names a system gives it again.
  mapCrs_ = crs;
  for (auto& layer : Layers) UpdateShownCoordinates(*layer);
  RebuildExtent();
  FullMap(0);
  Notify(MapNoticeKind::LegendChanged);
}

}  // namespace tervio
