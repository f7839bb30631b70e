// A spatial index over the boxes of a layer's objects, so a zoomed view, a click or a single
// object's repaint looks only at the objects near it instead of every object of the layer.
//
// The tree is packed: the boxes are ordered along a Hilbert curve through their centres
// (a linear-time radix sort) and grouped sixteen to a node, level by level up to one root.
// Boxes are kept as floats rounded outwards, so a node's box always holds its objects' exact
// ones; every candidate is then checked against its exact box, so a query returns exactly the
// objects whose box meets the query box.
//
// Objects whose box changes after the tree was built (moved by events, rebuilt, added by
// digitizing) are kept in a small list that every query checks directly; when that list grows
// past a share of the layer the tree is rebuilt at the next query.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/base/geo_types.h"

namespace tervio {

class SpatialIndex {
 public:
  // The current exact box of an object (empty bounds: no geometry, never found).
  using BoxOf = std::function<Bounds(int32_t)>;

  // The objects [0, count) whose box meets `box` (closed boxes: touching counts), in
  // ascending order, into `out` (cleared first). Builds or rebuilds the tree when needed.
  void Query(const Bounds& box, int32_t count, const BoxOf& boxOf, std::vector<int32_t>& out);
  // Object i's box changed, or it was added.
  void Changed(int32_t i);
  // Every box may have changed, or objects were removed: rebuild at the next query.
  void Invalidate();

  bool Built() const { return built_; }
  // Objects checked directly at every query until the next rebuild.
  size_t PendingCount() const { return changed_.size(); }

 private:
  struct Box {
    float MinX, MinY, MaxX, MaxY;
  };
  void Build(int32_t count, const BoxOf& boxOf);

  bool built_ = false;
  int32_t builtCount_ = 0;          // objects the tree was built over
  std::vector<Box> nodes_;          // leaves in curve order, then each level up to the root
  std::vector<int32_t> ids_;        // the object of each leaf
  std::vector<size_t> levelStart_;  // where each level begins in nodes_ (plus the end)
  std::vector<int32_t> changed_;    // objects below builtCount_ changed since the build
  std::vector<size_t> stack_;       // work space of a query
};

// Sorts object indices below `count` ascending and drops repeats; large lists go through a
// bit set (linear), small ones through a comparison sort.
void SortObjectIndices(std::vector<int32_t>& indices, int32_t count);

}  // namespace tervio
