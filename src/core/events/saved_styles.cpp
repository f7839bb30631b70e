#include "core/events/saved_styles.h"

#include "core/map/layer_list.h"

namespace tervio {

namespace {
TObjectRec* ObjectOf(LayerList& map, int32_t layer, int32_t object) {
  if (!map.ValidLayer(layer)) return nullptr;
  TGObject* geo = map.Layer(layer).Geo.get();
  if (!geo || !geo->ValidIndex(object)) return nullptr;
  return &geo->Rec(object);
}
}  // namespace

bool SavedStyles::Save(LayerList& map, int32_t layer, int32_t object) {
  const TObjectRec* r = ObjectOf(map, layer, object);
  if (!r) return false;
  int32_t free = -1;
  for (int32_t s = 0; s <= used_ && s < kSlots; ++s) {
    const SavedStyle& slot = slots_[static_cast<size_t>(s)];
    if (slot.InUse && slot.Layer == layer && slot.Object == object) return false;
    if (!slot.InUse && free < 0) free = s;
  }
  if (free < 0) return false;
  SavedStyle& slot = slots_[static_cast<size_t>(free)];
  slot.InUse = 1;
  slot.Layer = layer;
  slot.Object = object;
  slot.LayerId = &map.Layer(layer);
  slot.StyleIndex = r->StyleIndex;
  slot.SymbolSize = r->SymbolSize;
  slot.Thick = r->Thick;
  slot.LineColor = r->LineColor;
  slot.FillColor = r->FillColor;
  if (free == used_) ++used_;
  if (used_ >= kFullAt) {
    ResetAll(map);
    return true;
  }
  return false;
}

void SavedStyles::Restore(LayerList& map, SavedStyle& slot) {
  TObjectRec* r = ObjectOf(map, slot.Layer, slot.Object);
  if (r && &map.Layer(slot.Layer) == slot.LayerId) {
    r->StyleIndex = slot.StyleIndex;
    r->SymbolSize = slot.SymbolSize;
    r->Thick = slot.Thick;
    r->LineColor = slot.LineColor;
    r->FillColor = slot.FillColor;
  }
  slot.InUse = 0;
}

bool SavedStyles::ResetObject(LayerList& map, int32_t layer, int32_t object) {
  for (int32_t s = 0; s < used_; ++s) {
    SavedStyle& slot = slots_[static_cast<size_t>(s)];
    if (slot.InUse && slot.Layer == layer && slot.Object == object) {
      Restore(map, slot);
      return true;
    }
  }
  return false;
}

void SavedStyles::ResetAll(LayerList& map) {
  for (int32_t s = 0; s < used_; ++s)
    if (slots_[static_cast<size_t>(s)].InUse) Restore(map, slots_[static_cast<size_t>(s)]);
  used_ = 0;
}

void SavedStyles::Clear() {
  for (SavedStyle& slot : slots_) slot = {};
  used_ = 0;
}

}  // namespace tervio
