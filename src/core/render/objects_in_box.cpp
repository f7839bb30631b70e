/*
 * Builds BoxGrid's index: the union of all boxes, a cells-per-map-unit scale on each axis, and for
 * each cell the indexes of the boxes that cover it.
 */
#include "core/render/objects_in_box.h"

#include <cmath>

namespace tervio {

BoxGrid::BoxGrid(std::span<const Bounds> boxes) : boxes_(boxes), cells_(kCells * kCells) {
  for (const Bounds& b : boxes) all_.Widen(b);
  if (all_.IsEmpty()) return;
  perCellX_ = kCells / (all_.MaxX - all_.MinX);
  perCellY_ = kCells / (all_.MaxY - all_.MinY);
  // A zero extent makes the scale infinite; 1 then maps every coordinate to cell 0.
  if (!std::isfinite(perCellX_)) perCellX_ = 1;
  if (!std::isfinite(perCellY_)) perCellY_ = 1;
  for (size_t k = 0; k < boxes.size(); ++k) {
    const Bounds& b = boxes[k];
    if (b.IsEmpty()) continue;
    for (int32_t r = Row(b.MinY); r <= Row(b.MaxY); ++r)
      for (int32_t c = Column(b.MinX); c <= Column(b.MaxX); ++c)
        cells_[static_cast<size_t>(r * kCells + c)].push_back(static_cast<int32_t>(k));
  }
}

}  // namespace tervio
