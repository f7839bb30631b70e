#include "core/render/polygon_fill.h"

#include <algorithm>

namespace tervio {

namespace {

constexpr int64_t kOne = 1 << 16;  // 1.0 in 16.16 fixed point

}  // namespace

bool PolygonFill::InReach(const PixelTarget& target, std::span<const ScreenPoint> points) {
  const int64_t left = int64_t{target.OffX} - kReach, right = int64_t{target.OffX} + kReach;
  const int64_t top = int64_t{target.OffY} - kReach, bottom = int64_t{target.OffY} + kReach;
  return std::all_of(points.begin(), points.end(), [&](const ScreenPoint& p) {
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
  });
}

void PolygonFill::Begin(const PixelTarget& target) {
  target_ = target;
  edges_.clear();
}

void PolygonFill::AddRing(std::span<const ScreenPoint> ring) {
  const size_t n = ring.size();
  for (size_t k = 0; k < n; ++k) {
    const ScreenPoint& p = ring[k];
    const ScreenPoint& q = ring[k + 1 == n ? 0 : k + 1];
    // In buffer coordinates, upper end first; the winding says which way the edge ran.
    int64_t ax = p.x - int64_t{target_.OffX}, ay = p.y - int64_t{target_.OffY};
    int64_t bx = q.x - int64_t{target_.OffX}, by = q.y - int64_t{target_.OffY};
    int32_t winding = 1;
    if (ay > by) std::swap(ax, bx), std::swap(ay, by), winding = -1;
    // Rows whose centre y + 1/2 lies in [ay, by): ay .. by - 1, within the buffer.
    const int64_t top = std::max<int64_t>(ay, 0);
    const int64_t bottom = std::min<int64_t>(by - 1, target_.Height - 1);
    if (top > bottom) continue;
    const int64_t x0 = ax * kOne + kOne / 2;
    int64_t slope = 0, x = x0;
    if (bx != ax) {
      // The slope as a double, cut towards zero to 16.16; the first crossing from it with
      // the product's fraction floored.
      const double d = static_cast<double>(bx - ax) / static_cast<double>(by - ay);
      slope = static_cast<int64_t>(d * static_cast<double>(kOne));
      const int64_t rows = (top - ay) * kOne + kOne / 2;
      const __int128 product = static_cast<__int128>(slope) * rows;
      x = x0 + static_cast<int64_t>(product >> 16);
    }
    edges_.push_back({x, slope, static_cast<int32_t>(top), static_cast<int32_t>(bottom), winding});
  }
}

void PolygonFill::Fill(FillRule rule, uint32_t pixel) {
  if (edges_.empty()) return;
  std::sort(edges_.begin(), edges_.end(),
            [](const Edge& a, const Edge& b) { return a.Top < b.Top; });
  const int32_t mask = rule == FillRule::Winding ? ~0 : 1;
  const int64_t maxX = int64_t{target_.Width} * kOne;
  active_.clear();
  size_t next = 0;
  for (int32_t y = edges_[0].Top; next < edges_.size() || !active_.empty(); ++y) {
    while (next < edges_.size() && edges_[next].Top == y) active_.push_back(next++);
    if (active_.empty()) {
      y = edges_[next].Top - 1;  // a gap between rings: on to the next edge's row
      continue;
    }
    // The row's crossings as pixel columns, left to right.
    // The few crossings of a small shape are put in order as they come; a shape with many
    // per row is sorted.
    row_.clear();
    const bool few = active_.size() <= 16;
    for (int32_t i : active_) {
      const Edge& e = edges_[static_cast<size_t>(i)];
      const Crossing c{static_cast<int32_t>(std::clamp<int64_t>(e.X, 0, maxX) >> 16), e.Winding};
      size_t at = row_.size();
      row_.push_back(c);
      if (!few) continue;
      for (; at > 0 && row_[at - 1].X > c.X; --at) row_[at] = row_[at - 1];
      row_[at] = c;
    }
    if (!few) {
      std::sort(row_.begin(), row_.end(),
                [](const Crossing& a, const Crossing& b) { return a.X < b.X; });
    }
    uint32_t* line = target_.Bits + static_cast<std::ptrdiff_t>(y) * target_.Stride;
    int32_t winding = 0, from = 0;
    for (const Crossing& c : row_) {
      if ((winding & mask) != 0 && c.X > from) std::fill(line + from, line + c.X, pixel);
      from = c.X;
      winding += c.Winding;
    }
    // Edges that end on this row leave; the others step to the next row.
    std::erase_if(active_, [&](int32_t i) {
      Edge& e = edges_[static_cast<size_t>(i)];
      e.X += e.Slope;
      return e.Bottom == y;
    });
  }
}

}  // namespace tervio
