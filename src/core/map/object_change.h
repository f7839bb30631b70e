// One object changed in place by an event (restyled, hidden, shown, reset or moved) while the
// view and the layers stayed as they were: how it was drawn before and how it is drawn now,
// so the map window can repaint only the pixels it covered and covers.
#pragma once

#include <cstdint>

#include "core/base/geo_types.h"
#include "core/geometry/shape_geo.h"

namespace tervio {

// What decides the pixels of one object: where it lies, whether it is drawn and its style.
struct ObjectLook {
  Bounds Box;          // shown bounds, in the map's coordinates
  bool Drawn = false;  // its layer is shown, the object visible and with geometry
  int32_t Margin = 0;  // pixels its drawing may reach beyond Box (pen, symbol)
  Color FillColor = 0, LineColor = 0;
  uint8_t Thick = 0;
  int32_t StyleIndex = 0, SymbolSize = 0;
  bool operator==(const ObjectLook& o) const {
    return Box.MinX == o.Box.MinX && Box.MinY == o.Box.MinY && Box.MaxX == o.Box.MaxX &&
           Box.MaxY == o.Box.MaxY && Drawn == o.Drawn && Margin == o.Margin &&
           FillColor == o.FillColor && LineColor == o.LineColor && Thick == o.Thick &&
           StyleIndex == o.StyleIndex && SymbolSize == o.SymbolSize;
  }
};

// The look of object `object` of the layer (which must hold it).
ObjectLook LookOf(const TShapeGeo& layer, int32_t object);

// Looks alike when neither is drawn, or both are drawn the same.
inline bool SameOnMap(const ObjectLook& a, const ObjectLook& b) {
  return (!a.Drawn && !b.Drawn) || a == b;
}

struct ObjectChange {
  int32_t Layer = -1, Object = -1;
  const TShapeGeo* LayerOf = nullptr;  // the layer at index Layer when it changed
  ObjectLook Before, After;
};

}  // namespace tervio
