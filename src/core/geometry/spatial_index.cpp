/*
 * Keeps a packed tree of object boxes for box queries. Build rounds each non-empty box outward to
 * floats, orders the boxes by the Hilbert key of their centre, and stores them as leaves. It then
 * appends one parent per sixteen children until the root comes last. Query rebuilds when there is
 * no tree or the count left its range, walks the tree from the root, and confirms leaves against
 * exact boxes. It then adds changed and newer objects and sorts the result.
 */
#include "core/geometry/spatial_index.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace tervio {

namespace {

// Fan-out used by both Build's grouping and Query's child arithmetic.
constexpr size_t kNodeSize = 16;

// Floats that never lie inside the doubles they stand for: a box made of them holds the
// exact one.
float Down(double v) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (!(v < kMax)) return kMax;
  if (v <= -kMax) return -std::numeric_limits<float>::infinity();
  float f = static_cast<float>(v);
  // The cast rounds to nearest: 0.1 becomes 0.100000001..., which is above v, so f steps down to
  // 0.099999994.
  if (static_cast<double>(f) > v) f = std::nextafter(f, -std::numeric_limits<float>::infinity());
  return f;
}

float Up(double v) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (!(v > -kMax)) return -kMax;
  if (v >= kMax) return std::numeric_limits<float>::infinity();
  float f = static_cast<float>(v);
  if (static_cast<double>(f) < v) f = std::nextafter(f, std::numeric_limits<float>::infinity());
  return f;
}

// Position of (x, y) on a Hilbert curve through a 65536 x 65536 grid.
uint32_t HilbertKey(uint32_t x, uint32_t y) {
  constexpr uint32_t n = 1u << 16;
  uint32_t d = 0;
  // Quadrants (0,0), (0,1), (1,1), (1,0) add 0, 1, 2, 3 times s*s, so keys use every bit: at most
  // 3*(4^16-1)/3 = 2^32-1.
  for (uint32_t s = n / 2; s > 0; s /= 2) {
    const uint32_t rx = (x & s) ? 1 : 0, ry = (y & s) ? 1 : 0;
    d += s * s * ((3 * rx) ^ ry);
    if (ry == 0) {
      if (rx == 1) {
        x = n - 1 - x;
        y = n - 1 - y;
      }
      std::swap(x, y);
    }
  }
  return d;
}

// Grid cell of a centre coordinate between lo and hi (a coordinate that is not finite, or a
// flat extent, goes to cell 0).
uint32_t Cell(double v, double lo, double hi) {
  // Fails when all centres are equal or none was finite, which leaves the extent at +inf to -inf.
  if (!(hi > lo) || !std::isfinite(v)) return 0;
  const double t = (v - lo) / (hi - lo) * 65535.0;
  return static_cast<uint32_t>(std::clamp(t, 0.0, 65535.0));
}

}  // namespace

void SortObjectIndices(std::vector<int32_t>& indices, int32_t count) {
  // The bit set costs count/64 words, so it pays once the list exceeds count/16 entries (62 for
  // count 1000); every index must lie in [0, count).
  if (count > 0 && indices.size() > static_cast<size_t>(count) / 16) {
    std::vector<uint64_t> bits((static_cast<size_t>(count) + 63) / 64, 0);
    for (int32_t i : indices) bits[static_cast<size_t>(i) >> 6] |= uint64_t{1} << (i & 63);
    indices.clear();
    for (size_t w = 0; w < bits.size(); ++w) {
      // word &= word - 1 drops the lowest set bit, so each index comes out once, in ascending
      // order.
      for (uint64_t word = bits[w]; word != 0; word &= word - 1)
        indices.push_back(
            static_cast<int32_t>(w * 64 + static_cast<size_t>(std::countr_zero(word))));
    }
    return;
  }
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
}

void SpatialIndex::Changed(int32_t i) {
  // Without a tree the next build reads every box anyway, and indices from builtCount_ on are
  // checked at every query.
  if (!built_ || i >= builtCount_) return;
  changed_.push_back(i);
  // Checking many objects one by one at every query costs more than building anew.
  if (changed_.size() > std::max<size_t>(256, static_cast<size_t>(builtCount_) / 32)) Invalidate();
}

void SpatialIndex::Invalidate() {
  built_ = false;
  changed_.clear();
}

void SpatialIndex::Build(int32_t count, const BoxOf& boxOf) {
  built_ = true;
  builtCount_ = count;
  changed_.clear();
  nodes_.clear();
  ids_.clear();
  levelStart_.assign(1, 0);

  // The objects with a box, their float boxes and the extent of their centres.
  std::vector<Box> boxes;
  std::vector<int32_t> ids;
  boxes.reserve(static_cast<size_t>(count));
  ids.reserve(static_cast<size_t>(count));
  // Inverted so the first finite centre sets both ends.
  double loX = std::numeric_limits<double>::infinity(), loY = loX, hiX = -loX, hiY = -loX;
  for (int32_t i = 0; i < count; ++i) {
    const Bounds b = boxOf(i);
    if (b.IsEmpty()) continue;
    boxes.push_back({Down(b.MinX), Down(b.MinY), Up(b.MaxX), Up(b.MaxY)});
    ids.push_back(i);
    const double cx = (b.MinX + b.MaxX) * 0.5, cy = (b.MinY + b.MaxY) * 0.5;
    if (std::isfinite(cx)) loX = std::min(loX, cx), hiX = std::max(hiX, cx);
    if (std::isfinite(cy)) loY = std::min(loY, cy), hiY = std::max(hiY, cy);
  }
  const size_t n = boxes.size();

  // Curve keys, sorted by two counting passes of 16 bits each (stable, linear).
  std::vector<uint32_t> keys(n);
  for (size_t k = 0; k < n; ++k) {
    const Box& b = boxes[k];
    const double cx = (static_cast<double>(b.MinX) + b.MaxX) * 0.5;
    const double cy = (static_cast<double>(b.MinY) + b.MaxY) * 0.5;
    keys[k] = HilbertKey(Cell(cx, loX, hiX), Cell(cy, loY, hiY));
  }
  std::vector<uint32_t> order(n), next(n);
  for (size_t k = 0; k < n; ++k) order[k] = static_cast<uint32_t>(k);
  // counts[d + 1] counts digit d, so after the prefix sums counts[d] is digit d's first slot.
  std::vector<size_t> counts(65537);
  // Low half first; each pass is stable, so the high pass keeps the low-half order and the result
  // follows the full key.
  for (const int shift : {0, 16}) {
    std::fill(counts.begin(), counts.end(), 0);
    for (size_t k = 0; k < n; ++k) ++counts[((keys[k] >> shift) & 0xFFFF) + 1];
    for (size_t c = 1; c < counts.size(); ++c) counts[c] += counts[c - 1];
    for (const uint32_t k : order) next[counts[(keys[k] >> shift) & 0xFFFF]++] = k;
    order.swap(next);
  }

  // 1000 leaves need 1000 + 63 + 4 + 1 = 1068 nodes.
  size_t total = n, levelSize = n;
  while (levelSize > 1) {
    levelSize = (levelSize + kNodeSize - 1) / kNodeSize;
    total += levelSize;
  }
  nodes_.reserve(total);
  ids_.reserve(n);
  for (const uint32_t k : order) {
    nodes_.push_back(boxes[k]);
    ids_.push_back(ids[k]);
  }
  levelStart_.push_back(n);
  // Each level up holds one box per sixteen of the level below.
  for (size_t begin = 0, end = n; end - begin > 1;) {
    for (size_t c = begin; c < end; c += kNodeSize) {
      Box u = nodes_[c];
      for (size_t k = c + 1; k < std::min(c + kNodeSize, end); ++k) {
        const Box& b = nodes_[k];
        u = {std::min(u.MinX, b.MinX), std::min(u.MinY, b.MinY), std::max(u.MaxX, b.MaxX),
             std::max(u.MaxY, b.MaxY)};
      }
      nodes_.push_back(u);
    }
    begin = end;
    end = nodes_.size();
    levelStart_.push_back(end);
  }
}

void SpatialIndex::Query(const Bounds& box, int32_t count, const BoxOf& boxOf,
                         std::vector<int32_t>& out) {
  out.clear();
  count = std::max(count, 0);
  const size_t limit = std::max<size_t>(256, static_cast<size_t>(builtCount_) / 32);
  // A lower count means objects were removed.
  if (built_ && (count < builtCount_ || static_cast<size_t>(count - builtCount_) > limit))
    built_ = false;
  if (!built_) Build(count, boxOf);
  if (box.IsEmpty()) return;

  const auto meets = [&box](const Bounds& b) {
    return !b.IsEmpty() && b.MinX <= box.MaxX && b.MaxX >= box.MinX && b.MinY <= box.MaxY &&
           b.MaxY >= box.MinY;
  };
  // Rounded outward, q meets every node holding an object that meets the exact box, so pruning
  // with floats misses nothing.
  const Box q{Down(box.MinX), Down(box.MinY), Up(box.MaxX), Up(box.MaxY)};
  const auto meetsNode = [&q](const Box& b) {
    return b.MinX <= q.MaxX && b.MaxX >= q.MinX && b.MinY <= q.MaxY && b.MaxY >= q.MinY;
  };

  const size_t levels = levelStart_.size() - 1;
  if (levels > 0 && !nodes_.empty()) {
    // The stack holds pairs: a node and its level (0: the leaves).
    stack_.clear();
    stack_.push_back(nodes_.size() - 1);
    stack_.push_back(levels - 1);
    while (!stack_.empty()) {
      const size_t level = stack_.back();
      stack_.pop_back();
      const size_t node = stack_.back();
      stack_.pop_back();
      if (!meetsNode(nodes_[node])) continue;
      if (level == 0) {
        const int32_t id = ids_[node];
        // Leaf boxes may be stale or wider than the exact ones, so each hit is confirmed against
        // the object's current box.
        if (meets(boxOf(id))) out.push_back(id);
        continue;
      }
      // With 1000 leaves, node 1001 (the second of level 1) covers leaves 16 to 31.
      const size_t first = levelStart_[level - 1] + (node - levelStart_[level]) * kNodeSize;
      const size_t last = std::min(first + kNodeSize, levelStart_[level]);
      // Pushed in reverse so children pop in curve order.
      for (size_t c = last; c-- > first;) {
        stack_.push_back(c);
        stack_.push_back(level - 1);
      }
    }
  }
  // Objects changed or added since the build are checked as they are now.
  for (const int32_t i : changed_)
    if (i < count && meets(boxOf(i))) out.push_back(i);
  for (int32_t i = builtCount_; i < count; ++i)
    if (meets(boxOf(i))) out.push_back(i);
  // A changed object can also come from its old leaf; the sort drops that repeat and turns curve
  // order into index order.
  SortObjectIndices(out, count);
}

}  // namespace tervio
