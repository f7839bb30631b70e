// The solid polygon fill into a pixel buffer: which pixels a square, overlapping rings under
// both rules and a buffer placed away from the origin get, and that shapes reaching past
// every side never write outside the buffer. (That it matches Qt's fill pixel for pixel is
// tested with Qt beside the canvas.)
#include "core/render/polygon_fill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tervio {
namespace {

constexpr uint32_t kBack = 0x11111111, kInk = 0xFF204080;

// A buffer of w x h pixels inside a guard band of `guard` pixels on every side.
struct Buffer {
  int32_t W, H, Guard;
  std::vector<uint32_t> Memory;
  Buffer(int32_t w, int32_t h, int32_t guard = 8)
      : W(w),
        H(h),
        Guard(guard),
        Memory(static_cast<size_t>((w + 2 * guard) * (h + 2 * guard)), kBack) {}
  std::ptrdiff_t Stride() const { return W + 2 * Guard; }
  PixelTarget Target(int32_t offX = 0, int32_t offY = 0) {
    return {Memory.data() + Guard * Stride() + Guard, Stride(), W, H, offX, offY};
  }
  uint32_t At(int32_t x, int32_t y) const {  // buffer coordinates; the guard is negative / >= W
    return Memory[static_cast<size_t>((y + Guard) * Stride() + x + Guard)];
  }
  // The buffer as rows of '#' (filled) and '.', the guard left out.
  std::string Rows() const {
    std::string s;
    for (int32_t y = 0; y < H; ++y) {
      for (int32_t x = 0; x < W; ++x) s += At(x, y) == kInk ? '#' : '.';
      s += '\n';
    }
    return s;
  }
};

void Fill(Buffer& b, const std::vector<ScreenPoint>& points, const std::vector<int32_t>& rings,
          FillRule rule, int32_t offX = 0, int32_t offY = 0) {
  PolygonFill fill;
  fill.Begin(b.Target(offX, offY));
  size_t first = 0;
  for (int32_t n : rings) {
    fill.AddRing(std::span(points).subspan(first, static_cast<size_t>(n)));
    first += static_cast<size_t>(n);
  }
  fill.Fill(rule, kInk);
}

TEST(PolygonFill, PixelsWhoseCentresLieInside) {
  // A square from (1, 1) to (5, 4) and a triangle: centres inside, none on the far edges.
  Buffer b(8, 6);
  Fill(b, {{1, 1}, {5, 1}, {5, 4}, {1, 4}}, {4}, FillRule::Alternate);
  EXPECT_EQ(b.Rows(),
            "........\n"
            ".####...\n"
            ".####...\n"
            ".####...\n"
            "........\n"
            "........\n");
  Buffer t(8, 6);
  Fill(t, {{0, 0}, {6, 6}, {0, 6}}, {3}, FillRule::Alternate);
  EXPECT_EQ(t.Rows(),
            "#.......\n"
            "##......\n"
            "###.....\n"
            "####....\n"
            "#####...\n"
            "######..\n");
}

TEST(PolygonFill, OverlapsByTheRule) {
  // Two squares wound the same way: the overlap is a hole by the alternate rule, filled by
  // the winding rule. The buffer's top-left pixel stands at (10, 20).
  const std::vector<ScreenPoint> squares = {{10, 20}, {14, 20}, {14, 23}, {10, 23},
                                            {12, 21}, {16, 21}, {16, 24}, {12, 24}};
  Buffer alternate(6, 4), winding(6, 4);
  Fill(alternate, squares, {4, 4}, FillRule::Alternate, 10, 20);
  Fill(winding, squares, {4, 4}, FillRule::Winding, 10, 20);
  EXPECT_EQ(alternate.Rows(),
            "####..\n"
            "##..##\n"
            "##..##\n"
            "..####\n");
  EXPECT_EQ(winding.Rows(),
            "####..\n"
            "######\n"
            "######\n"
            "..####\n");
}

TEST(PolygonFill, NeverWritesOutsideTheBuffer) {
  const int32_t r = PolygonFill::kReach;
  const std::vector<std::vector<ScreenPoint>> shapes = {
      {{-r, -r}, {r, -r}, {r, r}, {-r, r}},        // covers everything
      {{-r, 2}, {r, 3}, {r, 5}, {-r, 4}},          // long thin band across
      {{3, -r}, {4, -r}, {5, r}, {2, r}},          // tall thin band
      {{-50, -50}, {-1, -50}, {-1, 60}},           // wholly left
      {{30, 10}, {90, 3}, {50, 80}},               // wholly right
      {{-40, 3}, {60, -30}, {70, 40}, {-20, 90}},  // past every side
  };
  for (const auto& shape : shapes) {
    Buffer b(24, 16);
    ASSERT_TRUE(PolygonFill::InReach(b.Target(), shape));
    Fill(b, shape, {static_cast<int32_t>(shape.size())}, FillRule::Winding);
    for (int32_t y = -b.Guard; y < b.H + b.Guard; ++y) {
      for (int32_t x = -b.Guard; x < b.W + b.Guard; ++x) {
        if (x < 0 || y < 0 || x >= b.W || y >= b.H) ASSERT_EQ(b.At(x, y), kBack) << x << "," << y;
      }
    }
  }
  Buffer b(24, 16);
  EXPECT_EQ(b.Rows().find('#'), std::string::npos);
  Fill(b, shapes[0], {4}, FillRule::Alternate);
  EXPECT_EQ(b.Rows().find('.'), std::string::npos);
  // Farther points are left to the caller.
  const std::vector<ScreenPoint> far = {{0, 0}, {r + 1, 0}, {0, 5}};
  EXPECT_FALSE(PolygonFill::InReach(b.Target(), far));
  EXPECT_TRUE(PolygonFill::InReach(b.Target(10, 0), far));
}

}  // namespace
}  // namespace tervio
