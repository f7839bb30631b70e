// Hit testing of points, lines and polygons under the mouse, label anchors set by a click,
// and the redraw of the object last hit.
#include <gtest/gtest.h>

#include <map>

#include "core/geometry/shape_geo.h"
#include "core/map/layer_open.h"
#include "draw_fixtures.h"
#include "support/recording_canvas.h"

using namespace tervio;
using namespace tervio::testing;

namespace {

constexpr Color kRed = 0x0000FF, kBlue = 0xFF0000;

TEST(RegionContains, PixelCentresUnderTheFillRule) {
  const std::vector<ScreenPoint> pts = {{0, 0}, {10, 0}, {10, 10}, {0, 10},
                                        {0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const std::vector<int32_t> one = {4}, twice = {4, 4};
  const Region square{std::span(pts).first(4), one, FillRule::Alternate};
  struct Case {
    int32_t x, y;
    bool inside;
  } cases[] = {{0, 0, true},   {9, 9, true},   {5, 5, true},  {10, 5, false},
               {5, 10, false}, {-1, 5, false}, {5, -1, false}};
  for (const Case& c : cases) EXPECT_EQ(square.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
  // The same ring twice: even-odd cancels, non-zero winding keeps it.
  EXPECT_FALSE((Region{pts, twice, FillRule::Alternate}.Contains(5, 5)));
  EXPECT_TRUE((Region{pts, twice, FillRule::Winding}.Contains(5, 5)));
  // Ring sizes beyond the points are ignored rather than read.
  const std::vector<int32_t> tooMany = {4, 100};
  EXPECT_TRUE((Region{std::span(pts).first(4), tooMany, FillRule::Alternate}.Contains(5, 5)));
}

TEST(HitPoint, SymbolOfSizeTenIsHitWithinFivePixels) {
  TGObject geo(kGeoPoint, Style(kRed, kBlue, 34, 10));
  AddPoint(geo, 50, 50);  // pixel (50, 50)
  geo.FinishLayer();
  struct Case {
    int32_t dx, dy;
    bool hit;
  } cases[] = {{0, 0, true},  {5, 0, true},  {0, -5, true}, {3, 4, true},
               {6, 0, false}, {4, 4, false}, {4, 5, false}, {0, 6, false}};
  for (const Case& c : cases) {
    RecordingCanvas canvas;
    EXPECT_EQ(TestHits().HitTest(geo, 0, canvas, PlainParams(), 50 + c.dx, 50 + c.dy, 0), c.hit)
        << c.dx << "," << c.dy;
    EXPECT_TRUE(canvas.Calls().empty());  // mode 0 draws nothing
  }
}

TEST(HitPoint, RemembersTheSymbolAndModeOneHighlightsIt) {
  TGObject geo(kGeoPoint, Style(kRed, kBlue, 56, 12, 1));
  AddPoint(geo, 0, 0);
  AddPoint(geo, 30, 40);
  geo.FinishLayer();
  RecordingCanvas canvas(100, 100);
  canvas.SetPenColor(0x00FF00);
  canvas.Rectangle(20, 50, 40, 70);
  const std::vector<Color> before = canvas.Pixels();
  canvas.ClearCalls();

  EXPECT_TRUE(TestHits().HitTest(geo, 1, canvas, PlainParams(), 32, 62, 1));
  EXPECT_EQ(TestHits().LastIndex, 1);
  EXPECT_EQ(TestHits().HitX, 30);
  EXPECT_EQ(TestHits().HitY, 60);
  EXPECT_EQ(TestHits().HitStyle, 56);
  EXPECT_EQ(TestHits().HitSize, 12);
  ASSERT_FALSE(canvas.Calls().empty());
  EXPECT_EQ(canvas.Calls()[0].PenState.Mode, PenMode::Xor);
  EXPECT_EQ(canvas.Calls()[0].PenState.Width, 2);
  EXPECT_NE(canvas.Pixels(), before);
  TestHits().RedrawHit(canvas, true);  // the second inversion restores
  EXPECT_EQ(canvas.Pixels(), before);
  // The hit leaves the object's colours on the canvas for a plain redraw.
  EXPECT_EQ(canvas.GetPen().Colour, kRed);
  EXPECT_EQ(canvas.GetBrush().Colour, kBlue);
  EXPECT_EQ(canvas.GetPen().Mode, PenMode::Copy);
}

TEST(HitLine, WithinThreePixelsOfASegmentButNotBeyondItsEnds) {
  TGObject geo(kGeoPolyline, Style(kRed, kNoColor, 0));
  AddParts(geo, {{{10, 50}, {90, 50}}});  // horizontal: bounds of zero height
  AddParts(geo, {{{10, 10}, {40, 40}}});  // diagonal
  geo.FinishLayer();
  struct Case {
    int32_t index, mx, my;
    bool hit;
  } cases[] = {
      {0, 50, 50, true},  {0, 50, 48, true}, {0, 50, 52, true},  // 2 px beside the middle
      {0, 50, 47, false},                                        // 3 px is too far
      {0, 92, 50, false}, {0, 8, 50, false},                     // on the extension
      {0, 91, 51, false},                                        // near the end, outside
      {0, 11, 50, true},                                         // inside, next to the end
      {1, 25, 75, true},  {1, 27, 73, true},                     // on the diagonal, 2.8 px off
      {1, 41, 62, true},                                         // beside the end, outside bounds
      {1, 43, 57, false},
  };
  for (const Case& c : cases) {
    RecordingCanvas canvas;
    EXPECT_EQ(TestHits().HitTest(geo, c.index, canvas, PlainParams(), c.mx, c.my, 0), c.hit)
        << c.index << ": " << c.mx << "," << c.my;
  }
}

TEST(HitLine, AnyPartCountsAndRedrawInvertsTheWholeLine) {
  TGObject geo(kGeoPolyline, Style(kRed, kNoColor, 0, 0, 1));
  AddParts(geo, {{{10, 90}, {40, 90}}, {{10, 20}, {80, 20}, {80, 60}}});
  geo.FinishLayer();
  RecordingCanvas canvas(100, 100);
  TestPainter().DrawObject(geo, 0, canvas, PlainParams(), false);
  const std::vector<Color> before = canvas.Pixels();
  canvas.ClearCalls();
  EXPECT_TRUE(
      TestHits().HitTest(geo, 0, canvas, PlainParams(), 81, 60, 0));  // beside the second part
  EXPECT_EQ(TestHits().LastIndex, 0);
  TestHits().RedrawHit(canvas, true);
  ASSERT_EQ(canvas.Calls().size(), 2u);
  EXPECT_EQ(canvas.Calls()[1].ToString(),
            "Polyline pen=FFFFFF/2/solid/xor (10,80) (80,80) (80,40)");
  EXPECT_NE(canvas.Pixels(), before);
  TestHits().RedrawHit(canvas, true);
  EXPECT_EQ(canvas.Pixels(), before);
  canvas.ClearCalls();
  TestHits().RedrawHit(canvas, false);
  EXPECT_EQ(canvas.Lines()[0], "Polyline pen=0000FF/2/solid/copy (10,10) (40,10)");
}

TEST(HitPolygon, InsideTheRingsButNotInTheHole) {
  TGObject geo(kGeoPolygon, Style(kRed, kBlue, 0));
  AddParts(geo, {Square(10, 10, 60, 60), Square(20, 20, 30, 30)});
  geo.FinishLayer();
  struct Case {
    int32_t mx, my;
    bool hit;
  } cases[] = {{15, 85, true},  {50, 50, true}, {25, 75, false},  // hole
               {5, 50, false},  {10, 50, true}, {60, 50, false},  // left edge in, right out
               {21, 75, false}, {19, 75, true}};
  for (const Case& c : cases) {
    RecordingCanvas canvas;
    EXPECT_EQ(TestHits().HitTest(geo, 0, canvas, PlainParams(), c.mx, c.my, 0), c.hit)
        << c.mx << "," << c.my;
  }
}

TEST(HitPolygon, ModeOneMovesTheLabelToTheClickAndModeTwoClearsIt) {
  TGObject geo(kGeoPolygon, Style(kRed, kBlue, 1));
  AddParts(geo, {Square(10, 10, 60, 60)});
  geo.FinishLayer();
  geo.Store.SetLabel(0, "Field");
  DrawParams dp = PlainParams();
  dp.Scale = 2;
  dp.ViewH = 200;  // pixel = 2 * map, y flipped
  RecordingCanvas canvas;
  EXPECT_FALSE(TestHits().HitTest(geo, 0, canvas, dp, 10, 10, 1));  // outside: anchor unchanged
  EXPECT_EQ(geo.Rec(0).LabelX, 35);
  EXPECT_TRUE(TestHits().HitTest(geo, 0, canvas, dp, 41, 150, 1));
  EXPECT_DOUBLE_EQ(geo.Rec(0).LabelX, 20.5);
  EXPECT_DOUBLE_EQ(geo.Rec(0).LabelY, 25);
  Font font;
  font.Size = 10;
  dp.RefScale = 2;
  TestPainter().DrawLabel(geo, 0, canvas, dp, font);
  ASSERT_EQ(canvas.Calls().size(), 1u);
  EXPECT_EQ(canvas.Calls()[0].Left, 41);
  EXPECT_EQ(canvas.Calls()[0].Top, 150 - 13);
  EXPECT_TRUE(TestHits().HitTest(geo, 0, canvas, dp, 41, 150, 2));
  EXPECT_EQ(geo.Rec(0).LabelX, 0);
  EXPECT_EQ(geo.Rec(0).LabelY, 0);
}

TEST(HitPolygon, RedrawInvertsAllRingsAndRestores) {
  TGObject geo(kGeoPolygon, Style(kRed, kBlue, 0));
  AddParts(geo, {Square(10, 10, 40, 40), Square(20, 20, 30, 30), Square(60, 60, 90, 90)});
  geo.FinishLayer();
  RecordingCanvas canvas(100, 100);
  TestPainter().DrawObject(geo, 0, canvas, PlainParams(), false);
  const std::vector<Color> before = canvas.Pixels();
  ASSERT_TRUE(
      TestHits().HitTest(geo, 0, canvas, PlainParams(), 70, 20, 0));  // in the second island
  canvas.ClearCalls();
  TestHits().RedrawHit(canvas, true);
  ASSERT_EQ(canvas.Calls().size(), 1u);
  EXPECT_EQ(canvas.Calls()[0].Op, CanvasOp::InvertRegion);
  EXPECT_EQ(canvas.Calls()[0].RingSizes, (std::vector<int32_t>{5, 5, 5}));
  EXPECT_EQ(canvas.Pixel(25, 75), 0xFFFFFF);  // the hole is not inverted
  EXPECT_NE(canvas.Pixel(70, 20), kBlue);
  TestHits().RedrawHit(canvas, true);
  EXPECT_EQ(canvas.Pixels(), before);
  canvas.ClearCalls();
  TestHits().RedrawHit(canvas, false);
  EXPECT_EQ(canvas.Calls()[0].Op, CanvasOp::Polygon);
  EXPECT_EQ(canvas.Calls()[0].Points.size(), 15u);
}

TEST(HitAny, ObjectsBeyondTheDrawingLimitOrWithoutGeometryAreNeverHit) {
  TGObject lines(kGeoPolyline, Style(kRed, kNoColor, 0));
  AddParts(lines, {{{0, 50}, {4000, 50}}});
  lines.AddEmptyObject();
  lines.FinishLayer();
  TGObject points(kGeoPoint, Style(kRed, kBlue, 32, 10));
  points.AddEmptyObject();
  points.FinishLayer();
  RecordingCanvas canvas;
  EXPECT_FALSE(TestHits().HitTest(lines, 0, canvas, PlainParams(), 100, 50, 0));
  EXPECT_FALSE(TestHits().HitTest(lines, 1, canvas, PlainParams(), 0, 0, 0));
  EXPECT_FALSE(TestHits().HitTest(points, 0, canvas, PlainParams(), 0, 100, 0));
  EXPECT_FALSE(TestHits().HitTest(points, 5, canvas, PlainParams(), 0, 100, 0));
}

// The tester keeps the outline of its last hit: a later miss, or the layer changing or
// going, does not change what a flash redraws.
TEST(HitAny, RedrawShowsTheLastHitWhateverCameAfter) {
  auto geo = std::make_unique<TGObject>(kGeoPolygon, Style(kRed, kBlue, 0));
  AddParts(*geo, {Square(10, 10, 30, 30)});
  AddParts(*geo, {{{50, 10}, {70, 10}, {50, 30}, {50, 10}}});  // a triangle
  geo->FinishLayer();
  HitTester tester;
  RecordingCanvas canvas;
  ASSERT_TRUE(tester.HitTest(*geo, 0, canvas, PlainParams(), 20, 80, 0));
  EXPECT_FALSE(tester.HitTest(*geo, 1, canvas, PlainParams(), 68, 72, 0));  // in its box, outside
  geo.reset();
  canvas.ClearCalls();
  tester.RedrawHit(canvas, true);
  ASSERT_EQ(canvas.Calls().size(), 1u);
  EXPECT_EQ(canvas.Calls()[0].Points.front().x, 10);
}

TEST(SegmentNear, NeedsTwoPointsAndIgnoresZeroLengthSegments) {
  const std::vector<ScreenPoint> pts = {{5, 5}, {5, 5}, {5, 5}, {20, 5}};
  const std::span<const ScreenPoint> all(pts);
  EXPECT_FALSE(SegmentNear(all.first(1), 5, 5));
  EXPECT_FALSE(SegmentNear(all.first(3), 5, 5));
  EXPECT_TRUE(SegmentNear(all, 10, 6));
  EXPECT_TRUE(SegmentNear(all.subspan(2, 2), 10, 6));
}

// What is hit is what is drawn: on a real county layer the topmost county hit at a pixel is
// the county whose fill covers that pixel.
TEST(HitRealLayer, CountiesOfNorthCarolinaAreHitWhereTheyAreDrawn) {
  auto layerFile =
      LoadLayerFile(std::string(TERVIO_TEST_DATA) + "/nc.shp", "", "", Style(kNoColor, 0, 0));
  TShapeGeo& layer = *layerFile;
  ASSERT_EQ(layer.Fault, LayerFault::None);
  TGObject& geo = *layer.Geo;
  const DrawParams dp = FitParams(geo.LayerBounds(), 400, 160);
  RecordingCanvas canvas(400, 160, kNoColor);
  for (int32_t i = 0; i < geo.GetObjectCount(); ++i) {
    geo.SetColors(i, kNoColor, i);  // fill colour = object index
    TestPainter().DrawObject(geo, i, canvas, dp, false);
  }
  int32_t checked = 0, hits = 0;
  for (int32_t y = 0; y < 160; y += 5) {
    for (int32_t x = 0; x < 400; x += 5) {
      int32_t found = -1;
      for (int32_t i = geo.GetObjectCount() - 1; i >= 0 && found < 0; --i) {
        if (TestHits().HitTest(geo, i, canvas, dp, x, y, 0)) found = i;
      }
      EXPECT_EQ(found, canvas.Pixel(x, y)) << x << "," << y;
      ++checked;
      hits += found >= 0;
    }
  }
  EXPECT_GT(hits, checked / 4);
}

// The map window's search for the object under a click takes lines and polygons from the
// layer's spatial index: it must find what trying every visible object from the last down
// finds, on a zoomed view of real polygons and of the same outlines as lines.
TEST(HitRealLayer, SearchOfALayerFindsWhatTryingEveryObjectFinds) {
  auto layerFile = LoadLayerFile(std::string(TERVIO_TEST_DATA) + "/us_counties.shp", "", "",
                                 Style(kNoColor, 0, 0));
  TGObject& geo = *layerFile->Geo;
  for (int32_t i = 0; i < geo.GetObjectCount(); i += 7) geo.SetVisible(i, false);
  const DrawParams dp = FitParams(Bounds{-100, 37, -96, 40}, 400, 300);
  RecordingCanvas canvas;
  HitTester search;
  for (const int32_t geoType : {kGeoPolygon, kGeoPolyline}) {
    geo.SetGeoType(geoType);
    int32_t hits = 0;
    for (int32_t y = -10; y < 310; y += 5) {
      for (int32_t x = -10; x < 410; x += 5) {
        int32_t expected = -1;
        for (int32_t i = geo.GetObjectCount() - 1; i >= 0 && expected < 0; --i)
          if (geo.IsVisible(i) && TestHits().HitTest(geo, i, canvas, dp, x, y, 0)) expected = i;
        bool missed = false;
        ASSERT_EQ(search.HitLayer(geo, canvas, dp, x, y, 0, missed), expected)
            << geoType << " at " << x << "," << y;
        hits += expected >= 0;
      }
    }
    EXPECT_GT(hits, 100) << geoType;
  }
}

}  // namespace
