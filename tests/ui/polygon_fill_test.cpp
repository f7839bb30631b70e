// Solid polygon fills that the QPainter canvas writes straight into a 32-bit image set exactly
// the pixels Qt's raster engine sets for the same polygon (no pen, solid brush, one ring as
// drawPolygon, more as a path): tricky shapes, shapes partly or wholly off the image, far
// coordinates, many random ones, and the same fills through the combining modes and under thin
// outlines.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <string>
#include <vector>

#include "qtgui/qpainter_canvas.h"

namespace tervio {
namespace {

constexpr Color kFill = 0x3060C0;
constexpr Color kLine = 0x008000;

struct Shape {
  std::string Name;
  std::vector<ScreenPoint> Points;
  std::vector<int32_t> Rings;  // empty: one ring of all points
};

std::vector<int32_t> RingsOf(const Shape& s) {
  return s.Rings.empty() ? std::vector<int32_t>{static_cast<int32_t>(s.Points.size())} : s.Rings;
}

QImage White(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

// Qt's own fill, as the canvas drew every fill before: no pen, the brush, one ring as a
// polygon and several as a path.
QImage QtFill(int w, int h, const Shape& s, FillRule rule) {
  QImage img = White(w, h);
  QPainter p(&img);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xC0, 0x60, 0x30));
  const Qt::FillRule qtRule = rule == FillRule::Winding ? Qt::WindingFill : Qt::OddEvenFill;
  // The rings as the canvas takes them: sizes up to 0 skipped, the last cut to the points.
  std::vector<std::vector<QPoint>> rings;
  size_t first = 0;
  for (int32_t size : RingsOf(s)) {
    if (first >= s.Points.size()) break;
    if (size <= 0) continue;
    const size_t n = std::min(static_cast<size_t>(size), s.Points.size() - first);
    rings.emplace_back();
    for (size_t k = first; k < first + n; ++k)
      rings.back().emplace_back(s.Points[k].x, s.Points[k].y);
    first += n;
  }
  if (rings.size() == 1) {
    p.drawPolygon(rings[0].data(), static_cast<int>(rings[0].size()), qtRule);
  } else {
    QPainterPath path;
    path.setFillRule(qtRule);
    for (const std::vector<QPoint>& ring : rings) {
      path.moveTo(ring[0]);
      for (size_t k = 1; k < ring.size(); ++k) path.lineTo(ring[k]);
      path.closeSubpath();
    }
    p.drawPath(path);
  }
  return img;
}

// The canvas's fill with `pen` (a thin solid outline or none) in `mode`.
QImage CanvasFill(int w, int h, const Shape& s, FillRule rule, Pen pen = {0, 1, PenStyle::Null}) {
  QImage img = White(w, h);
  QPainterCanvas c(img);
  c.SetPen(pen);
  c.SetBrush({kFill, BrushStyle::Solid});
  c.Polygon(s.Points, RingsOf(s), rule);
  return img;
}

// Pixels where the two images differ, with the first few named.
int Differences(const QImage& a, const QImage& b, std::string& where) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      if (++n <= 5) where += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
    }
  }
  return n;
}

void ExpectSameAsQt(int w, int h, const Shape& s) {
  for (FillRule rule : {FillRule::Alternate, FillRule::Winding}) {
    std::string where;
    EXPECT_EQ(Differences(QtFill(w, h, s, rule), CanvasFill(w, h, s, rule), where), 0)
        << s.Name << " rule " << static_cast<int>(rule) << ":" << where;
  }
}

std::vector<Shape> TrickyShapes() {
  constexpr int32_t kFar = 1000000;
  return {
      {"triangle", {{3, 2}, {50, 10}, {20, 45}}, {}},
      {"rectangle", {{5, 5}, {40, 5}, {40, 30}, {5, 30}}, {}},
      {"rectangle backwards", {{40, 30}, {40, 5}, {5, 5}, {5, 30}}, {}},
      {"concave comb",
       {{2, 2}, {60, 2}, {60, 40}, {50, 10}, {40, 40}, {30, 10}, {20, 40}, {10, 10}, {2, 40}},
       {}},
      {"star (self-intersecting)", {{32, 1}, {45, 46}, {6, 17}, {58, 17}, {19, 46}}, {}},
      {"bow tie", {{5, 5}, {55, 40}, {55, 5}, {5, 40}}, {}},
      {"touching at a vertex", {{5, 5}, {30, 20}, {55, 5}, {55, 40}, {30, 20}, {5, 40}}, {}},
      {"closed ring (first point repeated)", {{4, 4}, {44, 9}, {30, 41}, {4, 4}}, {}},
      {"square with a hole",
       {{5, 5}, {55, 5}, {55, 45}, {5, 45}, {15, 15}, {45, 15}, {45, 35}, {15, 35}},
       {4, 4}},
      {"hole wound the other way",
       {{5, 5}, {55, 5}, {55, 45}, {5, 45}, {15, 15}, {15, 35}, {45, 35}, {45, 15}},
       {4, 4}},
      {"overlapping parts",
       {{2, 2}, {40, 2}, {40, 30}, {2, 30}, {20, 15}, {62, 15}, {62, 47}, {20, 47}},
       {4, 4}},
      {"parts apart with a gap of rows",
       {{2, 2}, {20, 2}, {10, 12}, {30, 30}, {60, 30}, {45, 46}},
       {3, 3}},
      {"hole touching the outline",
       {{5, 5}, {55, 5}, {55, 45}, {5, 45}, {5, 5}, {30, 25}, {55, 5}},
       {4, 3}},
      {"ring sizes past the points", {{5, 5}, {55, 5}, {30, 40}, {10, 30}}, {3, 5}},
      {"empty and negative ring sizes", {{5, 5}, {55, 5}, {30, 40}}, {0, -2, 3}},
      {"partly off every side", {{-20, 20}, {30, -15}, {90, 25}, {30, 70}}, {}},
      {"off the left and right at once", {{-30, 10}, {100, 12}, {100, 30}, {-30, 40}}, {}},
      {"wholly off", {{70, 5}, {90, 5}, {80, 30}}, {}},
      {"wholly above", {{5, -30}, {50, -40}, {30, -1}}, {}},
      {"steep edges off the sides", {{-300, 0}, {400, 1}, {380, 47}, {-290, 46}}, {}},
      {"near-horizontal long edges", {{-16000, 3}, {16000, 4}, {16000, 44}, {-16000, 40}}, {}},
      {"one point", {{10, 10}}, {}},
      {"two points", {{10, 10}, {40, 30}}, {}},
      {"collinear", {{5, 5}, {20, 20}, {35, 35}}, {}},
      {"no height", {{5, 20}, {60, 20}, {30, 20}}, {}},
      {"no width", {{20, 5}, {20, 40}, {20, 20}}, {}},
      {"repeated points", {{5, 5}, {5, 5}, {50, 8}, {50, 8}, {50, 8}, {20, 40}, {20, 40}}, {}},
      {"one-pixel slivers", {{10, 10}, {11, 10}, {11, 40}, {12, 40}, {12, 41}, {10, 41}}, {}},
      {"far coordinates (Qt draws these)", {{-kFar, -kFar}, {kFar, -kFar + 7}, {30, 40}}, {}},
      {"far and near mixed", {{5, 5}, {60, 8}, {40, kFar}, {20, 40}}, {4}},
      {"beyond the reach of the fill", {{-20000, 10}, {20000, 20}, {30, 45}}, {}},
  };
}

TEST(CanvasPolygonFill, TrickyShapesFillExactlyAsQt) {
  for (const Shape& s : TrickyShapes()) ExpectSameAsQt(64, 48, s);
  // A saw of 30 teeth: 60 crossings on a row.
  Shape saw{"saw", {{66, 46}, {-2, 46}}, {}};
  for (int i = 0; i < 30; ++i) saw.Points.push_back({i * 2 + (i % 3), i % 2 ? 1 : 4 + i % 5});
  saw.Points.push_back({66, 2});
  ExpectSameAsQt(64, 48, saw);
}

// A tiny generator of reproducible random numbers.
struct Random {
  uint32_t Seed;
  int Next(int lo, int hi) {
    Seed = Seed * 1103515245u + 12345u;
    return lo + static_cast<int>((Seed >> 8) % static_cast<uint32_t>(hi - lo + 1));
  }
};

TEST(CanvasPolygonFill, RandomShapesFillExactlyAsQt) {
  Random r{20260613};
  for (int n = 0; n < 600; ++n) {
    // Small shapes about the image, larger ones across it, and a few reaching far out.
    const int spread = n % 10 == 0 ? 12000 : n % 3 == 0 ? 200 : 40;
    Shape s{"random " + std::to_string(n), {}, {}};
    const int rings = r.Next(1, 3);
    for (int k = 0; k < rings; ++k) {
      const int size = r.Next(3, 9);
      for (int i = 0; i < size; ++i)
        s.Points.push_back({r.Next(-spread, 64 + spread), r.Next(-spread, 48 + spread)});
      s.Rings.push_back(size);
    }
    ExpectSameAsQt(64, 48, s);
    if (HasFailure()) return;
  }
}

// The combining modes draw the fill on a layer placed over the polygon: on white, exclusive-or
// and inversion change exactly the pixels the plain fill sets, outline or not.
TEST(CanvasPolygonFill, CombiningModesCoverThePlainFillsPixels) {
  const auto changed = [](const QImage& img) {
    QImage mask = White(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y) {
      for (int x = 0; x < img.width(); ++x) {
        if (img.pixel(x, y) != qRgb(255, 255, 255)) mask.setPixel(x, y, qRgb(0, 0, 0));
      }
    }
    return mask;
  };
  for (const Shape& s : TrickyShapes()) {
    for (int thin = 0; thin < 2; ++thin) {
      const PenStyle style = thin ? PenStyle::Solid : PenStyle::Null;
      const QImage plain = changed(CanvasFill(64, 48, s, FillRule::Alternate, {kLine, 1, style}));
      for (PenMode mode : {PenMode::Xor, PenMode::Not}) {
        std::string where;
        const QImage combined =
            changed(CanvasFill(64, 48, s, FillRule::Alternate, {kLine, 1, style, mode}));
        EXPECT_EQ(Differences(plain, combined, where), 0)
            << s.Name << " mode " << static_cast<int>(mode) << " outline " << thin << ":" << where;
      }
    }
  }
}

// A thin outline goes over the fill as it went over Qt's fill.
TEST(CanvasPolygonFill, ThinOutlineOverTheFillAsOverQtsFill) {
  for (const Shape& s : TrickyShapes()) {
    QImage expected = QtFill(64, 48, s, FillRule::Alternate);
    {
      QPainterCanvas c(expected);
      c.SetPen({kLine, 1, PenStyle::Solid});
      c.SetBrush({kFill, BrushStyle::Null});
      c.Polygon(s.Points, RingsOf(s), FillRule::Alternate);
    }
    std::string where;
    EXPECT_EQ(
        Differences(expected,
                    CanvasFill(64, 48, s, FillRule::Alternate, {kLine, 1, PenStyle::Solid}), where),
        0)
        << s.Name << ":" << where;
  }
}

}  // namespace
}  // namespace tervio

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
