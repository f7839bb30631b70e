// Region row spans agree pixel for pixel with Region::Contains, including centres that lie
// exactly on sloped edges, self-intersecting and overlapping rings, both fill rules,
// degenerate rings and coordinates far outside the picture.
#include <gtest/gtest.h>

#include <vector>

#include "core/render/region_spans.h"

namespace tervio {
namespace {

// Pixels of the window that the spans and the point test disagree on.
int Mismatches(const Region& region, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  RegionSpans spans(region);
  std::vector<PixelSpan> row;
  int bad = 0;
  for (int32_t y = top; y < bottom; ++y) {
    spans.Row(y, row);
    for (int32_t x = left; x < right; ++x) {
      bool inSpan = false;
      for (const PixelSpan& s : row) inSpan = inSpan || (x >= s.Left && x < s.Right);
      if (inSpan != region.Contains(x, y)) ++bad;
      if (inSpan && (y < spans.Top() || y >= spans.Bottom())) ++bad;
    }
  }
  return bad;
}

TEST(RegionSpans, AgreeWithThePointTest) {
  struct Case {
    const char* Name;
    std::vector<ScreenPoint> Points;
    std::vector<int32_t> Rings;
  } cases[] = {
      {"star with edges through pixel centres",
       {{50, 2},
        {62, 38},
        {98, 38},
        {68, 60},
        {80, 96},
        {50, 74},
        {20, 96},
        {32, 60},
        {2, 38},
        {38, 38}},
       {10}},
      {"pentagram (self-intersecting) and an overlapping triangle",
       {{50, 90}, {95, 20}, {5, 50}, {95, 50}, {5, 20}, {10, 10}, {45, 12}, {40, 45}},
       {5, 3}},
      {"square with a hole in the same direction",
       {{10, 10}, {90, 10}, {90, 90}, {10, 90}, {30, 30}, {70, 30}, {70, 70}, {30, 70}},
       {4, 4}},
      {"degenerate rings and sizes past the points",
       {{5, 5}, {60, 5}, {60, 5}, {60, 60}, {7, 7}, {20, 20}, {30, 40}},
       {0, 4, -2, 2, 9}},
      {"far coordinates", {{-100000000, -5}, {100000000, 40}, {3, 100000000}}, {3}},
  };
  for (const Case& c : cases) {
    for (FillRule rule : {FillRule::Alternate, FillRule::Winding}) {
      const Region r{c.Points, c.Rings, rule};
      EXPECT_EQ(Mismatches(r, -3, -3, 103, 103), 0)
          << c.Name << ", rule " << static_cast<int>(rule);
    }
  }
}

TEST(RegionSpans, EmptyRegionHasNoRows) {
  const Region r{{}, {}, FillRule::Alternate};
  RegionSpans spans(r);
  EXPECT_GE(spans.Top(), spans.Bottom());
}

}  // namespace
}  // namespace tervio
