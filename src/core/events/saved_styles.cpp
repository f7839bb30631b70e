/*
 * Keeps a fixed table of the styles objects had before being changed, so that one or all of them
 * can be written back. Save looks for an existing or free slot in the range up to one past the
 * used mark and copies the style in through Take, which raises used_ only when it fills the slot
 * at the mark. Restore writes a slot back only while the layer at the slot's index is still the
 * same layer object, identified by its address in the map. ResetObject and ResetAll both free
 * slots through Restore.
 */
#include "core/events/saved_styles.h"

#include "core/map/layer_list.h"

namespace tervio {

namespace {
// Returns null when the layer index or object index is out of range, or when the layer has no
// geometry.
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
  // The layer's address identifies it: the same index with another address means the layers have
  // moved.
  const void* id = &map.Layer(layer);
  int32_t free = -1;
  // Going up to used_ inclusive lets the slot just past the used ones serve as the free slot when
  // none below it is free. kSlots caps the scan.
  for (int32_t s = 0; s <= used_ && s < kSlots; ++s) {
    const SavedStyle& slot = slots_[static_cast<size_t>(s)];
    if (slot.InUse && slot.Layer == layer && slot.Object == object) {
      if (slot.LayerId == id) return false;  // saved already
      // Saved from a layer that has gone from this place: its style is not this object's.
      free = s;
      break;
    }
    if (!slot.InUse && free < 0) free = s;
  }
  if (free < 0) return false;
  Take(free, layer, object, id, *r);
  // With kFullAt 10000, the save that fills slot 9999 raises used_ to 10000 and triggers the full
  // reset.
  if (used_ < kFullAt) return false;
  ResetAll(map);
  // The object that filled the table is about to change: its style, just restored, starts
  // the new table, so it can still be reset.
  Take(0, layer, object, id, *r);
  return true;
}

void SavedStyles::Take(int32_t s, int32_t layer, int32_t object, const void* layerId,
                       const TObjectRec& r) {
  SavedStyle& slot = slots_[static_cast<size_t>(s)];
  slot.InUse = 1;
  slot.Layer = layer;
  slot.Object = object;
  slot.LayerId = layerId;
  slot.StyleIndex = r.StyleIndex;
  slot.SymbolSize = r.SymbolSize;
  slot.Thick = r.Thick;
  slot.LineColor = r.LineColor;
  slot.FillColor = r.FillColor;
  // Reusing a freed slot below the mark does not raise used_, so used_ counts slots used since the
  // last reset, not the slots now in use.
  if (s == used_) ++used_;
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
  // The slot is freed even when its object is gone or its layer has changed.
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
  // Zeroing used_ makes every slot reusable and also stops ResetObject from seeing the old
  // entries.
  used_ = 0;
}

}  // namespace tervio
