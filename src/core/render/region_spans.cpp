#include "core/render/region_spans.h"

#include <algorithm>
#include <limits>

namespace tervio {

namespace {

// Floor of num / den for den > 0.
__int128 FloorDiv(__int128 num, __int128 den) {
  __int128 q = num / den;
  if ((num % den != 0) && (num < 0)) --q;
  return q;
}

int32_t ToPixel(__int128 v) {
  constexpr int64_t lo = std::numeric_limits<int32_t>::min();
  constexpr int64_t hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v < lo ? lo : v > hi ? hi : v);
}

}  // namespace

RegionSpans::RegionSpans(const Region& region) : rule_(region.Rule) {
  // The same rings as Region::Contains: sizes <= 0 skipped, a ring past the points ends.
  int64_t minY = std::numeric_limits<int64_t>::max(), maxY = std::numeric_limits<int64_t>::min();
  size_t first = 0;
  for (int32_t ringSize : region.RingSizes) {
    if (ringSize <= 0) continue;
    const size_t n = static_cast<size_t>(ringSize);
    if (first + n > region.Points.size()) break;
    for (size_t k = 0; k < n; ++k) {
      const ScreenPoint& a = region.Points[first + k];
      const ScreenPoint& b = region.Points[first + (k + 1 == n ? 0 : k + 1)];
      minY = std::min<int64_t>(minY, a.y);
      maxY = std::max<int64_t>(maxY, a.y);
      if (a.y == b.y) continue;  // horizontal edges never cross a row's centre line
      edges_.push_back({2 * int64_t{a.x}, 2 * int64_t{a.y}, 2 * int64_t{b.x}, 2 * int64_t{b.y}});
    }
    first += n;
  }
  if (!edges_.empty()) {
    top_ = static_cast<int32_t>(minY);
    bottom_ = static_cast<int32_t>(maxY);  // the centre of row maxY lies below every vertex
  }
}

void RegionSpans::Row(int32_t y, std::vector<PixelSpan>& spans) {
  spans.clear();
  crossings_.clear();
  const int64_t py = 2 * int64_t{y} + 1;
  for (const Edge& e : edges_) {
    if ((e.ay > py) == (e.by > py)) continue;
    // The edge crosses the centre line at xc = ax + (py - ay)(bx - ax) / (by - ay); a pixel
    // counts the crossing while its centre 2x + 1 < xc, so the first pixel past it is the
    // smallest x with 2x + 1 >= xc: ceil((xc - 1) / 2).
    __int128 den = e.by - e.ay;
    __int128 num =
        static_cast<__int128>(e.ax) * den + static_cast<__int128>(py - e.ay) * (e.bx - e.ax);
    if (den < 0) den = -den, num = -num;
    const __int128 past = -FloorDiv(-(num - den), 2 * den);
    crossings_.push_back(
        {static_cast<int64_t>(std::clamp<__int128>(past, std::numeric_limits<int64_t>::min() / 4,
                                                   std::numeric_limits<int64_t>::max() / 4)),
         e.by > e.ay ? 1 : -1});
  }
  std::sort(crossings_.begin(), crossings_.end());
  // Left of every crossing a pixel counts them all (an even number, winding 0 for closed
  // rings); each crossing passed changes the count by one and the winding by its direction.
  int32_t passed = 0, winding = 0;
  for (size_t i = 0; i + 1 < crossings_.size(); ++i) {
    ++passed;
    winding -= crossings_[i].second;
    const bool inside = rule_ == FillRule::Alternate ? (passed & 1) != 0 : winding != 0;
    const int64_t l = crossings_[i].first, r = crossings_[i + 1].first;
    if (!inside || r <= l) continue;
    if (!spans.empty() && spans.back().Right == ToPixel(l)) {
      spans.back().Right = ToPixel(r);
    } else {
      spans.push_back({ToPixel(l), ToPixel(r)});
    }
  }
}

}  // namespace tervio
