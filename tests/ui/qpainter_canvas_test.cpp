// The QPainter canvas: the combining pen modes and region inversion restore a picture
// exactly when drawn twice, touch every pixel once, fill patterns have the classic
// directions, region inversion covers exactly the pixels the region test reports, and
// devices without raster operations draw plainly. Then the map export in every format and
// the clipboard forms.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QtEndian>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "qtgui/map_export.h"
#include "qtgui/qpainter_canvas.h"

namespace tervio {
namespace {

QImage Picture(int w = 120, int h = 90) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

// A busy background so exclusive-or meets many different colours.
void PaintBackground(QImage& img) {
  QPainterCanvas c(img);
  for (int i = 0; i < 12; ++i) {
    c.SetBrush({static_cast<Color>(0x10305A * (i + 1) & 0xFFFFFF), BrushStyleOfIndex(i)});
    c.SetPen(
        {static_cast<Color>(0x0A5010 * i & 0xFFFFFF), 1 + i % 3, PenStyle::Solid, PenMode::Copy});
    c.Rectangle(i * 9, i * 6, i * 9 + 40, i * 6 + 30);
  }
  Font f;
  f.Size = 9;
  c.SetFont(f);
  c.TextOut(5, 60, "Ostrava");
}

// Every combining operation once, with outlines over fills and wide, dashed and hatched
// styles, which double-combine pixels if fill and outline were combined separately.
void Highlight(Canvas& c, PenMode mode) {
  const ScreenPoint poly[] = {{10, 10}, {70, 15}, {60, 70}, {30, 50}, {5, 60}};
  const ScreenPoint line[] = {{0, 80}, {40, 40}, {80, 85}, {110, 5}, {40, 40}};
  c.SetPen({0x00FFFF, 3, PenStyle::Solid, mode});
  c.SetBrush({0xFF00FF, BrushStyle::DiagCross});
  c.PolygonRing(poly);
  c.SetPen({0xFFFFFF, 1, PenStyle::DashDot, mode});
  c.Polyline(line);
  c.SetPen({0x123456, 2, PenStyle::Solid, mode});
  c.SetBrush({0x654321, BrushStyle::Solid});
  c.Ellipse(50, 30, 100, 80);
  c.Rectangle(80, 10, 115, 40);
  c.SetPen({0xFFFFFF, 1, PenStyle::Solid, mode});
  c.Line(0, 0, 119, 89);
  // Thin solid outlines are drawn into the pixels, over Qt's fill.
  const ScreenPoint kite[] = {{90, 45}, {117, 60}, {100, 88}, {70, 70}};
  c.SetPen({0x00FF00, 1, PenStyle::Solid, mode});
  c.SetBrush({0x0000FF, BrushStyle::Solid});
  c.PolygonRing(kite);
  c.Polyline(line);
  const ScreenPoint hole[] = {{20, 20}, {100, 20}, {100, 80}, {20, 80},
                              {40, 30}, {80, 30},  {80, 60}};
  const int32_t rings[] = {4, 3};
  c.InvertRegion(Region{hole, rings, FillRule::Alternate});
}

TEST(QPainterCanvas, CombiningModesTwiceRestoreThePictureExactly) {
  for (PenMode mode : {PenMode::Xor, PenMode::Not}) {
    QImage img = Picture();
    PaintBackground(img);
    const QImage before = img.copy();
    {
      QPainterCanvas c(img);
      ASSERT_TRUE(c.HasRasterOps());
      Highlight(c, mode);
    }
    EXPECT_NE(img, before);
    {
      QPainterCanvas c(img);
      Highlight(c, mode);
    }
    EXPECT_EQ(img, before) << "mode " << static_cast<int>(mode);
  }
}

TEST(QPainterCanvas, OutlineAndFillCombineEachPixelOnce) {
  // White xor white would restore white where outline and fill overlap twice.
  QImage img = Picture(40, 40);
  {
    QPainterCanvas c(img);
    c.SetPen({0xFFFFFF, 3, PenStyle::Solid, PenMode::Xor});
    c.SetBrush({0xFFFFFF, BrushStyle::Solid});
    c.Rectangle(5, 5, 35, 35);
  }
  for (int y = 8; y < 32; ++y) {
    for (int x = 8; x < 32; ++x) ASSERT_EQ(img.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
  }
  EXPECT_EQ(img.pixel(5, 5), qRgb(0, 0, 0));  // outline
  EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255));

  // A thin outline drawn into the pixels, over the fill: the square 5..34 turns black whole.
  img = Picture(40, 40);
  {
    QPainterCanvas c(img);
    c.SetPen({0xFFFFFF, 1, PenStyle::Solid, PenMode::Xor});
    c.SetBrush({0xFFFFFF, BrushStyle::Solid});
    const ScreenPoint square[] = {{5, 5}, {34, 5}, {34, 34}, {5, 34}};
    c.PolygonRing(square);
  }
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool inside = x >= 5 && x <= 34 && y >= 5 && y <= 34;
      ASSERT_EQ(img.pixel(x, y), inside ? qRgb(0, 0, 0) : qRgb(255, 255, 255)) << x << "," << y;
    }
  }
}

TEST(QPainterCanvas, XorUsesThePenAndBrushColours) {
  QImage img = Picture(30, 30);
  {
    QPainterCanvas c(img);
    c.SetPen({0, 1, PenStyle::Null, PenMode::Xor});
    c.SetBrush({0x0000FF, BrushStyle::Solid});  // red
    c.Rectangle(0, 0, 30, 30);
  }
  EXPECT_EQ(img.pixel(15, 15), qRgb(0, 255, 255));  // white xor red
}

// Fill patterns: eight-pixel hatches in the brush colour on a see-through background.
TEST(QPainterCanvas, FillPatternsHaveTheirDirections) {
  struct Case {
    BrushStyle Style;
    int Dx, Dy;  // a step that stays on the same hatch line (crosses: none checked)
    int Lit;     // coloured pixels per 8 x 8 cell
  } cases[] = {
      {BrushStyle::Horizontal, 1, 0, 8}, {BrushStyle::Vertical, 0, 1, 8},
      {BrushStyle::BDiagonal, 1, -1, 8}, {BrushStyle::FDiagonal, 1, 1, 8},
      {BrushStyle::Cross, 0, 0, 15},     {BrushStyle::DiagCross, 0, 0, 16},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.Style));
    QImage img = Picture(64, 64);
    {
      QPainterCanvas c(img);
      c.SetPen({0, 1, PenStyle::Null, PenMode::Copy});
      c.SetBrush({0x0000FF, k.Style});
      c.Rectangle(0, 0, 64, 64);
    }
    int lit = 0;
    for (int y = 16; y < 24; ++y) {
      for (int x = 16; x < 24; ++x) {
        const QRgb p = img.pixel(x, y);
        ASSERT_TRUE(p == qRgb(255, 0, 0) || p == qRgb(255, 255, 255));
        if (p != qRgb(255, 0, 0)) continue;
        ++lit;
        EXPECT_EQ(img.pixel(x + k.Dx, y + k.Dy), qRgb(255, 0, 0));
      }
    }
    EXPECT_EQ(lit, k.Lit);
  }
}

TEST(QPainterCanvas, RegionInversionCoversExactlyThePixelsInTheRegion) {
  const ScreenPoint star[] = {{50, 2},
                              {62, 38},
                              {98, 38},
                              {68, 60},
                              {80, 96},
                              {50, 74},
                              {20, 96},
                              {32, 60},
                              {2, 38},
                              {38, 38},
                              // a second ring overlapping the first, and a pentagram
                              {10, 10},
                              {45, 12},
                              {40, 45},
                              {50, 90},
                              {95, 20},
                              {5, 50},
                              {95, 50},
                              {5, 20},
                              {50, 90}};
  const int32_t rings[] = {10, 3, 6};
  for (FillRule rule : {FillRule::Alternate, FillRule::Winding}) {
    const Region region{star, rings, rule};
    QImage img = Picture(100, 100);
    {
      QPainterCanvas c(img);
      c.InvertRegion(region);
    }
    int mismatches = 0;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) {
        const bool inverted = img.pixel(x, y) == qRgb(0, 0, 0);
        if (inverted != region.Contains(x, y)) ++mismatches;
      }
    }
    EXPECT_EQ(mismatches, 0) << "rule " << static_cast<int>(rule);
  }
}

// --- Thin lines drawn straight into the image ---

using PixelSet = std::set<std::pair<int, int>>;

// The pixels of an image, first filled white, that are no longer white.
PixelSet Lit(const QImage& img, QRect area = {}) {
  if (area.isNull()) area = img.rect();
  PixelSet lit;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (img.pixel(x, y) != qRgb(255, 255, 255)) lit.insert({x - area.left(), y - area.top()});
    }
  }
  return lit;
}

PixelSet DrawLine(int w, int h, int x1, int y1, int x2, int y2) {
  QImage img = Picture(w, h);
  {
    QPainterCanvas c(img);
    c.SetPen({0, 1, PenStyle::Solid, PenMode::Copy});
    c.Line(x1, y1, x2, y2);
  }
  return Lit(img);
}

TEST(QPainterCanvas, ThinLinesSetExactlyTheirPixels) {
  // On a 12 x 8 image. A line sets its start pixel and stops short of its end; each step
  // along the longer axis sets the pixel the line passes through there; a line is clipped
  // to the pixels it would set on a larger image.
  constexpr int kBig = 2000000000;
  const PixelSet row4 = [] {
    PixelSet s;
    for (int x = 0; x < 12; ++x) s.insert({x, 4});
    return s;
  }();
  struct Case {
    const char* Name;
    int X1, Y1, X2, Y2;
    PixelSet Expected;
  } cases[] = {
      {"horizontal", 1, 2, 6, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
      {"horizontal back", 6, 3, 1, 3, {{6, 3}, {5, 3}, {4, 3}, {3, 3}, {2, 3}}},
      {"vertical", 4, 1, 4, 5, {{4, 1}, {4, 2}, {4, 3}, {4, 4}}},
      {"vertical up", 4, 5, 4, 1, {{4, 5}, {4, 4}, {4, 3}, {4, 2}}},
      {"diagonal", 0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"shallow down",
       1,
       3,
       10,
       7,
       {{1, 3}, {2, 3}, {3, 4}, {4, 4}, {5, 4}, {6, 5}, {7, 5}, {8, 6}, {9, 6}}},
      {"shallow up", 3, 6, 8, 4, {{3, 6}, {4, 5}, {5, 5}, {6, 4}, {7, 4}}},
      {"shallow up back", 8, 4, 3, 6, {{8, 4}, {4, 5}, {5, 5}, {6, 4}, {7, 4}}},
      {"steep", 2, 0, 3, 7, {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}}},
      {"nearly flat back",
       9,
       2,
       1,
       3,
       {{9, 2}, {8, 2}, {7, 2}, {6, 2}, {5, 2}, {4, 2}, {3, 2}, {2, 2}}},
      {"falling back", 5, 4, 1, 1, {{5, 4}, {4, 3}, {3, 2}, {2, 2}}},
      {"no length", 5, 5, 5, 5, {{5, 5}}},
      {"one step", 3, 3, 4, 4, {{3, 3}}},
      {"one step back", 4, 4, 3, 3, {{4, 4}}},
      {"one step out", 11, 2, 12, 2, {{11, 2}}},
      {"one step in", 12, 2, 11, 2, {}},
      {"clipped left", -5, 1, 4, 1, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
      {"clipped right", 8, 2, 20, 2, {{8, 2}, {9, 2}, {10, 2}, {11, 2}}},
      {"clipped top", 5, -10, 5, 3, {{5, 0}, {5, 1}, {5, 2}}},
      {"clipped bottom", 6, 5, 6, 30, {{6, 5}, {6, 6}, {6, 7}}},
      {"outside above", -5, -5, 20, -1, {}},
      {"outside beside a corner", -3, 2, 2, -3, {}},
      {"outside right", 12, 0, 40, 7, {}},
      {"huge horizontal", -kBig, 4, kBig, 4, row4},
      {"huge steep",
       3,
       -1000000000,
       4,
       1000000000,
       {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7}}},
      {"huge diagonal",
       -1000000000,
       -1000000000,
       1000000000,
       1000000000,
       {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(DrawLine(12, 8, k.X1, k.Y1, k.X2, k.Y2), k.Expected) << k.Name;
  }
}

TEST(QPainterCanvas, ClippedThinLinesSetThePixelsOfTheWholeLine) {
  // Lines about a 12 x 8 image set there exactly the pixels they set in the same place of
  // an image large enough to hold them whole.
  uint32_t seed = 12345;
  const auto next = [&](int lo, int hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + static_cast<int>((seed >> 8) % static_cast<uint32_t>(hi - lo + 1));
  };
  constexpr int kOff = 40;
  for (int n = 0; n < 400; ++n) {
    const int x1 = next(-30, 41), y1 = next(-30, 37), x2 = next(-30, 41), y2 = next(-30, 37);
    QImage whole = Picture(120, 120);
    {
      QPainterCanvas c(whole);
      c.SetPen({0, 1, PenStyle::Solid, PenMode::Copy});
      c.Line(x1 + kOff, y1 + kOff, x2 + kOff, y2 + kOff);
    }
    ASSERT_EQ(DrawLine(12, 8, x1, y1, x2, y2), Lit(whole, QRect(kOff, kOff, 12, 8)))
        << x1 << "," << y1 << " - " << x2 << "," << y2;
  }
}

// Limited to rectangles, one after another on one canvas, drawing sets inside each exactly
// the pixels it sets without a limit, and nothing outside: thin outlines and solid fills
// written into the pixels, hatched fills, wide and dashed lines, symbols and text.
TEST(QPainterCanvas, ClipToRectDrawsInsideExactlyAsUnclipped) {
  const auto draw = [](Canvas& c) {
    c.SetBrush({0xFFFFFF, BrushStyle::Solid});
    c.FillRect(0, 0, 120, 90);
    for (int i = 0; i < 12; ++i) {
      c.SetBrush({static_cast<Color>(0x10305A * (i + 1) & 0xFFFFFF), BrushStyleOfIndex(i)});
      c.SetPen({static_cast<Color>(0x0A5010 * i & 0xFFFFFF), 1 + i % 3,
                i % 4 == 3 ? PenStyle::Dash : PenStyle::Solid, PenMode::Copy});
      const ScreenPoint ring[] = {{i * 9, i * 6},
                                  {i * 9 + 47, i * 6 + 3},
                                  {i * 9 + 31, i * 6 + 29},
                                  {i * 9 + 3, i * 6 + 21}};
      c.PolygonRing(ring);
      c.Ellipse(100 - i * 7, i * 5, 125 - i * 7, i * 5 + 19);
      c.Line(i * 11 - 20, 95, i * 3 + 60, -5);
    }
    Font f;
    f.Size = 11;
    c.SetFont(f);
    c.SetBrushStyle(BrushStyle::Null);
    c.TextOut(7, 62, "Ostrava");
  };
  QImage whole = Picture();
  {
    QPainterCanvas c(whole);
    draw(c);
  }
  const QRect areas[] = {{13, 9, 21, 17}, {0, 50, 40, 40}, {95, 0, 30, 30}, {60, 40, 1, 1}};
  constexpr QRgb kUntouched = 0xFF123456;
  QImage clipped(whole.size(), QImage::Format_RGB32);
  clipped.fill(kUntouched);
  {
    QPainterCanvas c(clipped);
    for (const QRect& r : areas) {
      ASSERT_TRUE(c.ClipToRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
      draw(c);
    }
  }
  int wrong = 0;
  for (int y = 0; y < whole.height(); ++y) {
    for (int x = 0; x < whole.width(); ++x) {
      const bool inside = std::any_of(std::begin(areas), std::end(areas),
                                      [&](const QRect& r) { return r.contains(x, y); });
      wrong += clipped.pixel(x, y) != (inside ? whole.pixel(x, y) : kUntouched);
    }
  }
  EXPECT_EQ(wrong, 0);
  // A device whose pixels are not reachable cannot be limited so.
  QImage other(40, 30, QImage::Format_RGB16);
  QPainterCanvas c(other);
  EXPECT_FALSE(c.ClipToRect(0, 0, 10, 10));
}

TEST(QPainterCanvas, ThinPolylineStopsShortOfItsLastPoint) {
  QImage img = Picture(12, 8);
  {
    QPainterCanvas c(img);
    c.SetPen({0, 1, PenStyle::Solid, PenMode::Copy});
    const ScreenPoint pts[] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
    c.Polyline(pts);
  }
  EXPECT_EQ(Lit(img), (PixelSet{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}, {3, 3}, {2, 3}}));
}

// Whether the centre of pixel (x, y) lies strictly inside a convex polygon.
bool CentreInside(const std::vector<ScreenPoint>& pts, int x, int y) {
  int sign = 0;
  for (size_t k = 0; k < pts.size(); ++k) {
    const ScreenPoint& a = pts[k];
    const ScreenPoint& b = pts[(k + 1) % pts.size()];
    // Doubled coordinates keep the centre integral.
    const int64_t cross = int64_t{2} * (b.x - a.x) * (2 * y + 1 - 2 * a.y) -
                          int64_t{2} * (b.y - a.y) * (2 * x + 1 - 2 * a.x);
    const int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
    if (s == 0 || (sign != 0 && s != sign)) return false;
    sign = s;
  }
  return true;
}

// Thin outlines over Qt's fill: every pixel whose centre is inside is painted, the outline
// meets the fill with no unpainted pixel between them, and every vertex is outlined.
TEST(QPainterCanvas, ThinOutlineAndFillLeaveNoGap) {
  const std::vector<std::vector<ScreenPoint>> shapes = {
      {{2, 2}, {37, 9}, {20, 30}},                     // shallow and steep edges
      {{20, 1}, {38, 20}, {20, 38}, {1, 20}},          // diamond
      {{3, 30}, {36, 4}, {37, 7}, {5, 33}},            // thin sliver
      {{10, 10}, {13, 11}, {12, 14}},                  // a few pixels
      {{5, 5}, {30, 6}, {34, 18}, {28, 35}, {7, 30}},  // pentagon
      {{19, 2}, {21, 2}, {38, 37}, {1, 37}},           // wide and flat
  };
  const QRgb fill = qRgb(255, 0, 0), pen = qRgb(0, 128, 0), white = qRgb(255, 255, 255);
  for (size_t n = 0; n < shapes.size(); ++n) {
    SCOPED_TRACE(n);
    const std::vector<ScreenPoint>& pts = shapes[n];
    QImage img = Picture(40, 40);
    {
      QPainterCanvas c(img);
      c.SetPen({0x008000, 1, PenStyle::Solid, PenMode::Copy});
      c.SetBrush({0x0000FF, BrushStyle::Solid});
      c.PolygonRing(pts);
    }
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        if (CentreInside(pts, x, y)) ASSERT_NE(img.pixel(x, y), white) << x << "," << y;
      }
    }
    // Convex shapes: the painted pixels of each row and column are one run.
    for (int line = 0; line < 40; ++line) {
      for (bool rows : {true, false}) {
        int first = -1, last = -1, painted = 0;
        for (int k = 0; k < 40; ++k) {
          if ((rows ? img.pixel(k, line) : img.pixel(line, k)) == white) continue;
          if (first < 0) first = k;
          last = k, ++painted;
        }
        if (painted > 0)
          ASSERT_EQ(painted, last - first + 1) << (rows ? "row " : "column ") << line;
      }
    }
    for (const ScreenPoint& p : pts) EXPECT_EQ(img.pixel(p.x, p.y), pen);
    // The outline encloses the fill: no fill pixel has an unpainted side neighbour.
    for (int y = 1; y < 39; ++y) {
      for (int x = 1; x < 39; ++x) {
        const QRgb p = img.pixel(x, y);
        ASSERT_TRUE(p == white || p == pen || p == fill);
        if (p != fill) continue;
        for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
          ASSERT_NE(img.pixel(x + d.x(), y + d.y()), white) << x << "," << y;
      }
    }
  }
}

TEST(QPainterCanvas, ThinOutlineOfRingsWithAHole) {
  const ScreenPoint pts[] = {{2, 2},   {37, 2},  {37, 37}, {2, 37},
                             {12, 12}, {27, 12}, {27, 27}, {12, 27}};
  const int32_t rings[] = {4, 4};
  QImage img = Picture(40, 40);
  {
    QPainterCanvas c(img);
    c.SetPen({0x008000, 1, PenStyle::Solid, PenMode::Copy});
    c.SetBrush({0x0000FF, BrushStyle::Solid});
    c.Polygon(pts, rings, FillRule::Alternate);
  }
  const QRgb fill = qRgb(255, 0, 0), pen = qRgb(0, 128, 0), white = qRgb(255, 255, 255);
  EXPECT_EQ(img.pixel(5, 5), fill);
  EXPECT_EQ(img.pixel(20, 20), white);  // the hole
  for (int k = 12; k <= 27; ++k) {
    EXPECT_EQ(img.pixel(k, 12), pen);
    EXPECT_EQ(img.pixel(27, k), pen);
  }
  EXPECT_EQ(img.pixel(37, 37), pen);
  EXPECT_EQ(img.pixel(38, 38), white);
}

TEST(QPainterCanvas, DevicesWithoutRasterOpsDrawPlainly) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(100, 100));
  {
    QPainterCanvas c(&svg);
    EXPECT_FALSE(c.HasRasterOps());
    c.SetPen({0x0000FF, 1, PenStyle::Solid, PenMode::Xor});
    c.Line(0, 0, 50, 50);
    c.SetFont(Font{});
    c.TextOut(10, 10, "Plze\xF2");  // Windows-1250 bytes
  }
  const QString text = QString::fromUtf8(bytes);
  EXPECT_TRUE(text.contains("#ff0000")) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromUtf8("Plzeň")));
}

TEST(QPainterCanvas, ImageIsStretchedIntoTheRectangle) {
  RgbImage src{2, 1, {255, 0, 0, 0, 0, 255}};  // red, blue
  QImage img = Picture(40, 20);
  {
    QPainterCanvas c(img);
    c.DrawImage(src, 10, 5, 30, 15);
    c.DrawImage(RgbImage{4, 4, {1, 2, 3}}, 0, 0, 40, 20);  // too few pixels: ignored
  }
  EXPECT_EQ(img.pixel(12, 10), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(28, 10), qRgb(0, 0, 255));
  EXPECT_EQ(img.pixel(9, 10), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(30, 10), qRgb(255, 255, 255));
}

// --- Map export ---

void SmallMap(Canvas& c) {
  c.SetBrush({0xFFFFFF, BrushStyle::Solid});
  c.FillRect(0, 0, 80, 60);
  c.SetPen({0x000000, 1, PenStyle::Solid, PenMode::Copy});
  c.SetBrush({0x0000FF, BrushStyle::Solid});
  c.Rectangle(10, 10, 40, 30);
  Font f;
  f.Colour = 0x008000;
  c.SetFont(f);
  c.SetBrush({0, BrushStyle::Null});
  c.TextOut(5, 40, "\xC5\xBD\xC4\x8F\xC3\xA1r");  // UTF-8 "Žďár"
}

struct TempDir {
  QString Path = QDir::temp().filePath(QStringLiteral("tervio_export_%1").arg(getpid()));
  TempDir() { QDir().mkpath(Path); }
  ~TempDir() { QDir(Path).removeRecursively(); }
  std::string File(const char* name) const { return (Path + "/" + name).toStdString(); }
};

QByteArray ReadAll(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(MapExport, EveryFormatByItsExtension) {
  TempDir dir;
  std::string error;
  for (const char* name : {"m.png", "m.svg", "m.pdf", "m.EMF", "m.wmf"}) {
    EXPECT_TRUE(ExportMap(dir.File(name), 80, 60, SmallMap, &error)) << name << ": " << error;
  }
  QImage png(QString::fromStdString(dir.File("m.png")));
  ASSERT_EQ(png.size(), QSize(80, 60));
  EXPECT_EQ(png.pixel(20, 20), qRgb(255, 0, 0));
  EXPECT_EQ(png.pixel(60, 20), qRgb(255, 255, 255));

  QSvgRenderer svg(ReadAll(dir.File("m.svg")));
  ASSERT_TRUE(svg.isValid());
  EXPECT_EQ(svg.viewBox(), QRect(0, 0, 80, 60));
  EXPECT_TRUE(QString::fromUtf8(ReadAll(dir.File("m.svg"))).contains(QString::fromUtf8("Žďár")));

  EXPECT_TRUE(ReadAll(dir.File("m.pdf")).startsWith("%PDF"));

  const QByteArray emf = ReadAll(dir.File("m.EMF"));
  ASSERT_GT(emf.size(), 108);
  EXPECT_EQ(emf.mid(40, 4), QByteArray(" EMF"));
  // With real font metrics the text record carries its glyph advances.
  const auto u32 = [&](qsizetype at) {
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(emf.constData()) + at);
  };
  qsizetype text = -1;
  for (qsizetype at = 0; at + 8 <= emf.size() && u32(at + 4) >= 8; at += u32(at + 4)) {
    if (u32(at) == 84) text = at;  // the text record
  }
  ASSERT_GT(text, 0);
  EXPECT_NE(u32(text + 72), 0u);
  EXPECT_TRUE(ReadAll(dir.File("m.wmf")).startsWith(QByteArray("\xD7\xCD\xC6\x9A", 4)));
}

TEST(MapExport, UnknownTypeAndUnwritablePlaceFail) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(ExportMap(dir.File("m.bmp"), 80, 60, SmallMap, &error));
  EXPECT_NE(error.find("Unknown picture type"), std::string::npos);
  // A failed write names the file and the system's reason.
  EXPECT_FALSE(ExportMap(dir.File("missing/m.png"), 80, 60, SmallMap, &error));
  EXPECT_NE(error.find(dir.File("missing/m.png") + ": No such file or directory"),
            std::string::npos)
      << error;
  EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.File("m.bmp"))));
}

TEST(MapExport, ClipboardOffersMetafileImageAndSvg) {
  const MapClipboardFormats f = RenderMapForClipboard(80, 60, SmallMap);
  EXPECT_EQ(f.Emf.mid(40, 4), QByteArray(" EMF"));
  EXPECT_EQ(f.Image.size(), QSize(80, 60));
  EXPECT_TRUE(f.Svg.contains("<svg"));
  std::unique_ptr<QMimeData> data(MapMimeData(f));
  EXPECT_TRUE(data->hasFormat("image/x-emf"));
  EXPECT_TRUE(data->hasFormat("image/svg+xml"));
  EXPECT_TRUE(data->hasImage());
}

}  // namespace
}  // namespace tervio

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
