// The objects of a layer that lie in boxes of the map: what a repaint of parts of the window
// looks at instead of every object.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/base/geo_types.h"
#include "core/geometry/geo_object.h"

namespace tervio {

inline bool BoxesMeet(const Bounds& a, const Bounds& b) {
  return a.MaxX >= b.MinX && a.MinX <= b.MaxX && a.MaxY >= b.MinY && a.MinY <= b.MaxY;
}

// Boxes sorted into a grid of cells over their common bounds, so the boxes a small box meets
// are found among the few of its cells.
class BoxGrid {
 public:
  explicit BoxGrid(std::span<const Bounds> boxes);
  // Calls visit(k) once for each box k that `b` meets (edges included).
  template <class Visit>
  void ForEachMeeting(const Bounds& b, Visit&& visit) const {
    if (!BoxesMeet(b, all_)) return;
    const int32_t c0 = Column(b.MinX), c1 = Column(b.MaxX);
    const int32_t r0 = Row(b.MinY), r1 = Row(b.MaxY);
    for (int32_t r = r0; r <= r1; ++r) {
      for (int32_t c = c0; c <= c1; ++c) {
        for (int32_t k : cells_[static_cast<size_t>(r * kCells + c)]) {
          const Bounds& box = boxes_[static_cast<size_t>(k)];
          if (!BoxesMeet(b, box)) continue;
          // Met in several cells: taken in the cell of the overlap's lower corner only.
          const double x = b.MinX > box.MinX ? b.MinX : box.MinX;
          const double y = b.MinY > box.MinY ? b.MinY : box.MinY;
          if (Column(x) == c && Row(y) == r) visit(k);
        }
      }
    }
  }

 private:
  static constexpr int32_t kCells = 32;  // per side
  // The cell of a coordinate, those beyond the boxes in the cells at the edge (NaN never
  // comes here: its box meets nothing).
  static int32_t Cell(double v) {
    return v <= 0 ? 0 : v >= kCells - 1 ? kCells - 1 : static_cast<int32_t>(v);
  }
  int32_t Column(double x) const { return Cell((x - all_.MinX) * perCellX_); }
  int32_t Row(double y) const { return Cell((y - all_.MinY) * perCellY_); }

  std::span<const Bounds> boxes_;
  Bounds all_;
  double perCellX_ = 1, perCellY_ = 1;  // cells per map unit
  std::vector<std::vector<int32_t>> cells_;
};

// Calls visit(index, k) for every object and every box k its shown bounds meet (map
// coordinates, edges included), in increasing index order, which is the order a paint draws
// objects in. Objects with empty or NaN bounds are never visited.
template <class Visit>
void ForEachObjectInBoxes(const TGObject& geo, std::span<const Bounds> boxes, Visit&& visit) {
  if (boxes.empty()) return;
  const BoxGrid grid(boxes);
  const int32_t count = geo.GetObjectCount();
  for (int32_t j = 0; j < count; ++j)
    grid.ForEachMeeting(geo.ShownBounds(j), [&](int32_t k) { visit(j, k); });
}

}  // namespace tervio
