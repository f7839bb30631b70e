#include "core/render/objects_in_box.h"

#include <algorithm>
#include <cmath>

namespace tervio {

BoxGrid::BoxGrid(std::span<const Bounds> boxes) : boxes_(boxes), cells_(kCells * kCells) {
  for (const Bounds& b : boxes) all_.Widen(b);
  if (all_.IsEmpty()) return;
  cellW_ = (all_.MaxX - all_.MinX) / kCells;
  cellH_ = (all_.MaxY - all_.MinY) / kCells;
  if (!(cellW_ > 0) || !std::isfinite(cellW_)) cellW_ = 1;
  if (!(cellH_ > 0) || !std::isfinite(cellH_)) cellH_ = 1;
  for (size_t k = 0; k < boxes.size(); ++k) {
    const Bounds& b = boxes[k];
    if (b.IsEmpty()) continue;
    for (int32_t r = Row(b.MinY); r <= Row(b.MaxY); ++r)
      for (int32_t c = Column(b.MinX); c <= Column(b.MaxX); ++c)
        cells_[static_cast<size_t>(r * kCells + c)].push_back(static_cast<int32_t>(k));
  }
}

int32_t BoxGrid::Column(double x) const {
  const double c = std::floor((x - all_.MinX) / cellW_);
  return static_cast<int32_t>(std::clamp(c, 0.0, double{kCells - 1}));
}

int32_t BoxGrid::Row(double y) const {
  const double r = std::floor((y - all_.MinY) / cellH_);
  return static_cast<int32_t>(std::clamp(r, 0.0, double{kCells - 1}));
}

}  // namespace tervio
