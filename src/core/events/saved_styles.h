// The styles objects had before an event first changed them, so that one object or all of
// them can be restored. A fixed table of 10,001 slots; when 10,000 are used all styles are
// restored and the table starts again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/base/geo_types.h"

namespace tervio {

class LayerList;
struct TObjectRec;

struct SavedStyle {
  uint8_t InUse = 0;
  int32_t Layer = 0, Object = 0;
  // The layer the style was saved from: a slot whose layer index now names another layer
  // (layers were removed or reordered) is dropped instead of restyling a stranger.
  const void* LayerId = nullptr;
  int32_t StyleIndex = 0, SymbolSize = 0;
  uint8_t Thick = 0;
  Color LineColor = 0, FillColor = kNoColor;
};

class SavedStyles {
 public:
  static constexpr int32_t kSlots = 10001;
  static constexpr int32_t kFullAt = 10000;

  SavedStyles() : slots_(kSlots) {}

  // Saves the present style of object `object` of layer `layer` unless it is saved already.
  // Returns true when the table became full and every style was restored (the caller
  // re-applies the map's selection); the new table then starts with this object's style.
  bool Save(LayerList& map, int32_t layer, int32_t object);
  // Writes the saved style of the object back and frees its slot; false when none is saved.
  bool ResetObject(LayerList& map, int32_t layer, int32_t object);
  // Writes every saved style back and empties the table. A slot whose layer or object no
  // longer exists is dropped.
  void ResetAll(LayerList& map);

  int32_t UsedCount() const { return used_; }
  const SavedStyle& Slot(int32_t s) const { return slots_[static_cast<size_t>(s)]; }

 private:
  void Restore(LayerList& map, SavedStyle& slot);
  void Take(int32_t s, int32_t layer, int32_t object, const void* layerId, const TObjectRec& r);
  std::vector<SavedStyle> slots_;
  int32_t used_ = 0;
};

}  // namespace tervio
