#include "core/map/map_painter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/base/text.h"
#include "core/style/layer_style.h"
#include "support/recording_canvas.h"

namespace tervio {
namespace {

// A layer built from object texts: polygons are closed squares.
std::unique_ptr<TShapeGeo> TextLayer(const std::string& name, int32_t geoType,
                                     const std::vector<std::string>& objects) {
  auto layer = std::make_unique<TShapeGeo>(name, LayerStyle{});
  for (const std::string& text : objects) EXPECT_TRUE(layer->AddObjectFromText(text, geoType));
  layer->Loaded = layer->Shown = 1;
  return layer;
}

std::string Square(int x, int y, int size) {
  auto v = [](int a) { return std::to_string(a) + "|"; };
  return v(x) + v(y) + v(x + size) + v(y) + v(x + size) + v(y + size) + v(x) + v(y + size) + v(x) +
         v(y);
}

// Map units 0..100 on both axes in a 200 x 200 window: scale 1.6, offsets 20.
struct MapPainterTest : ::testing::Test {
  LayerList map;
  ManualClock clock;
  MapViewState view;
  MapPainter painter{map, view, clock};
  std::vector<MapNotice> notices;

  void SetUp() override {
    map.SetWindowSize(200, 200);
    map.Subscribe([this](const MapNotice& n) { notices.push_back(n); });
  }
  // Two polygon layers with one labelled square each, fitted.
  void TwoLayers() {
    map.View.ResetMapExtent();
    map.AppendLayer(TextLayer("A", kGeoPolygon, {Square(0, 0, 50)}));
    map.AppendLayer(TextLayer("B", kGeoPolygon, {Square(50, 50, 50), Square(10, 60, 20)}));
    map.Layer(0).Geo->Store.SetLabel(0, "first");
    map.Layer(1).Geo->Store.SetLabel(0, "second");
    map.Busy = 0;
    map.FullMap(0);
  }
  // The recorded operations of one paint, by kind and label text.
  static std::vector<std::string> Ops(const RecordingCanvas& c) {
    std::vector<std::string> ops;
    for (const RecordedCall& call : c.Calls()) {
      std::string s = call.ToString();
      ops.push_back(call.Op == CanvasOp::TextOut ? "Text " + call.Text : s.substr(0, s.find(' ')));
    }
    return ops;
  }
};

TEST_F(MapPainterTest, EmptyMapShowsTextAboveThePicture) {
  std::vector<std::string> order;
  painter.DrawUnderlay = [&](Canvas&, const ViewTransform&) { order.push_back("picture"); };
  RecordingCanvas canvas(200, 200);
  painter.PaintMap(canvas);
  ASSERT_EQ(canvas.Calls().size(), 2u);
  EXPECT_EQ(canvas.Calls()[0].ToString().substr(0, 8), "FillRect");
  EXPECT_EQ(canvas.Calls()[0].BrushState.Colour, 0xFFFFFF);
  const RecordedCall& text = canvas.Calls()[1];
  EXPECT_EQ(text.Op, CanvasOp::TextOut);
  EXPECT_EQ(text.Left, 10);
  EXPECT_EQ(text.Top, 20);
  EXPECT_EQ(text.Text, "...empty...");
  EXPECT_TRUE(order.empty());  // no picture loaded

  // Busy with a picture: the picture first, then the text over it.
  map.ImageLoaded = map.ImageShown = 1;
  painter.DrawUnderlay = [&](Canvas& c, const ViewTransform&) { c.FillRect(0, 0, 5, 5); };
  canvas.ClearCalls();
  painter.PaintMap(canvas);
  EXPECT_EQ(Ops(canvas), (std::vector<std::string>{"FillRect", "FillRect", "Text ...empty..."}));
  EXPECT_EQ(painter.PaintCount(), 2);
}

TEST_F(MapPainterTest, LabelsLieAboveAllObjectsAndHiddenLayersAreSkipped) {
  TwoLayers();
  map.ShowLabels = 1;
  RecordingCanvas canvas;
  painter.PaintMap(canvas);
  EXPECT_EQ(Ops(canvas), (std::vector<std::string>{"FillRect", "Polygon", "Polygon", "Polygon",
                                                   "Text first", "Text second"}));
  // The transform painted with is the window's: the first square's corner (0, 0).
  EXPECT_EQ(canvas.Calls()[1].Points[0].x, map.View.ToScreenX(0));
  EXPECT_EQ(canvas.Calls()[1].Points[0].y, map.View.ToScreenY(0));

  // A hidden layer draws neither objects nor labels; a hidden object is skipped.
  map.Layer(0).Shown = 0;
  map.Layer(1).SetVisible(1, false);
  canvas.ClearCalls();
  painter.PaintMap(canvas);
  EXPECT_EQ(Ops(canvas), (std::vector<std::string>{"FillRect", "Polygon", "Text second"}));

  // Labels off: objects only.
  map.ShowLabels = 0;
  canvas.ClearCalls();
  painter.PaintMap(canvas);
  EXPECT_EQ(Ops(canvas), (std::vector<std::string>{"FillRect", "Polygon"}));
}

// Labels from a UTF-8 table's field (GDAL's UTF-8 copy of the Czech towns) reach the canvas
// with their letters, which the canvas reads as UTF-8.
TEST_F(MapPainterTest, LabelsOfAUtf8TableKeepTheirLetters) {
  ASSERT_TRUE(map.OpenLayerFile(std::string(TERVIO_TEST_DATA) + "/cz_obce_utf8.shp").Ok());
  DrawAutoLabels(map, 0, "NAZEV");
  RecordingCanvas canvas(200, 200);
  painter.PaintMap(canvas);
  std::vector<std::string> texts;
  for (const RecordedCall& call : canvas.Calls())
    if (call.Op == CanvasOp::TextOut) texts.emplace_back(Trim(call.Text));
  EXPECT_EQ(texts.size(), 16u);
  for (const char* town : {"Plzeň", "Ústí nad Labem", "Žďár nad Sázavou", "Třebíč"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), town), texts.end()) << town;
}

// A zoomed view takes its objects from the layers' spatial index: it must draw exactly what
// drawing every object in turn draws, labels included, also after objects moved and were
// added since the index was built.
TEST_F(MapPainterTest, ZoomedPaintDrawsWhatEveryObjectDraws) {
  ASSERT_TRUE(map.OpenLayerFile(std::string(TERVIO_TEST_DATA) + "/us_counties.shp").Ok());
  map.Busy = 0;
  map.ShowLabels = 1;
  TGObject& geo = *map.Layer(0).Geo;
  for (int32_t i = 0; i < geo.GetObjectCount(); ++i) geo.Store.SetLabel(i, std::to_string(i));
  map.FullMap(0);
  const auto everyObject = [&] {
    RecordingCanvas c;
    c.SetBrushColor(0xFFFFFF);
    c.SetBrushStyle(BrushStyle::Solid);
    c.SetPenMode(PenMode::Copy);
    c.FillRect(0, 0, 200, 200);
    ObjectPainter objects;
    const DrawParams dp = map.View.ToDrawParams();
    for (int32_t j = 0; j < geo.GetObjectCount(); ++j)
      if (geo.IsVisible(j)) objects.DrawObject(geo, j, c, dp, false);
    for (int32_t j = 0; j < geo.GetObjectCount(); ++j)
      if (geo.IsVisible(j)) objects.DrawLabel(geo, j, c, dp, map.LabelFonts[0]);
    return c.Lines();
  };
  const auto polygons = [](const std::vector<std::string>& lines) {
    return std::count_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.starts_with("Polygon"); });
  };
  struct View {
    double MinX, MinY, MaxX, MaxY;
  };
  // Kansas, a corner of Texas, a sliver of the Florida coast, off the map to the south.
  for (const View& v : std::vector<View>{{-100, 37, -96, 40},
                                         {-101.2, 31, -100.9, 31.3},
                                         {-82, 26, -81.9, 27},
                                         {-90, 10, -80, 12}}) {
    ASSERT_TRUE(map.View.ZoomToWorld(v.MinX, v.MinY, v.MaxX, v.MaxY));
    for (int round = 0; round < 2; ++round) {
      RecordingCanvas canvas;
      painter.PaintMap(canvas);
      const std::vector<std::string> drawn = canvas.Lines();
      EXPECT_EQ(drawn, everyObject()) << v.MinX << "," << v.MinY << " round " << round;
      EXPECT_LT(polygons(drawn), 400);
      // Objects moved west and a hidden one: the second round sees them changed.
      for (int32_t i = 0; i < geo.GetObjectCount(); i += 50) {
        for (Vertex& p : geo.Vertices(i)) p.X -= 0.7;
        geo.RecomputeBounds(i);
      }
      geo.SetVisible(1000, false);
    }
  }
}

TEST_F(MapPainterTest, ResizedWindowIsRefittedAtPaint) {
  TwoLayers();
  const double scale = map.View.Scale;
  map.SetWindowSize(400, 200);
  RecordingCanvas canvas;
  painter.RenderMetafile(canvas);
  EXPECT_EQ(map.View.ViewW, 400);
  EXPECT_DOUBLE_EQ(map.View.Scale, scale);
  EXPECT_EQ(canvas.Calls()[0].Right, 400);
}

TEST_F(MapPainterTest, BlinkRestoresThePicture) {
  TwoLayers();
  RecordingCanvas canvas(200, 200);
  painter.PaintMap(canvas);
  const std::vector<Color> before = canvas.Pixels();
  const size_t paintCalls = canvas.Calls().size();

  // Delay 0: nothing at all, not even the caption.
  painter.Blink(canvas, 1, 0, 3, 0);
  EXPECT_EQ(view.Caption, "Map");
  // Count 0: the caption only.
  painter.Blink(canvas, 1, 0, 0, 50);
  EXPECT_EQ(view.Caption, "Map       Layer:1/0");
  EXPECT_EQ(canvas.Calls().size(), paintCalls);

  int shown = 0;
  painter.CanvasChanged = [&] { ++shown; };
  std::vector<bool> inverted;
  clock.OnEvents = [&] { inverted.push_back(canvas.Pixels() != before); };
  painter.Blink(canvas, 1, 0, 2, 50);
  EXPECT_EQ(shown, 4);
  EXPECT_EQ(clock.TickMs(), 4 * 50);
  EXPECT_EQ(inverted, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(canvas.Pixels(), before);
  // Bad indexes do nothing.
  painter.Blink(canvas, 5, 0, 1, 50);
  painter.Blink(canvas, 1, 9, 1, 50);
  EXPECT_EQ(shown, 4);
}

TEST_F(MapPainterTest, BlinkSurvivesEventsDuringItsWait) {
  TwoLayers();
  RecordingCanvas canvas(200, 200);
  painter.PaintMap(canvas);
  const std::vector<Color> before = canvas.Pixels();

  // A repaint during the wait already restored the picture: no second inversion.
  clock.OnEvents = [&] { painter.PaintMap(canvas); };
  painter.Blink(canvas, 1, 0, 1, 50);
  EXPECT_EQ(canvas.Pixels(), before);

  // The map is closed during the wait: the blink stops without touching the freed layer.
  const int32_t turns = clock.EventTurns;
  clock.OnEvents = [&] { map.CloseAll(); };
  painter.Blink(canvas, 1, 0, 3, 50);
  EXPECT_EQ(map.LayerCount(), 0);
  EXPECT_EQ(clock.EventTurns, turns + 1);
}

TEST_F(MapPainterTest, ClearAllLabels) {
  TwoLayers();
  map.ShowLabels = view.LabelEdit = 1;
  notices.clear();
  painter.ClearAllLabels(true);
  EXPECT_EQ(map.Layer(0).Geo->Store.GetLabel(0), "");
  EXPECT_EQ(map.Layer(1).Geo->Store.GetLabel(0), "");
  EXPECT_EQ(map.ShowLabels, 0);
  EXPECT_EQ(view.LabelEdit, 0);
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.front().Kind, MapNoticeKind::LabelModeReset);
  EXPECT_EQ(notices.back().Kind, MapNoticeKind::RepaintRequested);
  notices.clear();
  painter.ClearAllLabels(false);
  EXPECT_EQ(notices.size(), 1u);
}

TEST_F(MapPainterTest, DigitizedPointsAreDrawnInRed) {
  TwoLayers();
  DigitizedPoints digitized;
  digitized.List = {{0, 0, 10.5, 20}};
  painter.Digitized = &digitized;
  RecordingCanvas canvas;
  painter.PaintMap(canvas);
  const int32_t x = map.View.ToScreenX(10.5), y = map.View.ToScreenY(20);
  std::vector<const RecordedCall*> circles;
  for (const RecordedCall& c : canvas.Calls())
    if (c.Op == CanvasOp::Ellipse) circles.push_back(&c);
  ASSERT_EQ(circles.size(), 2u);
  for (int r = 4; r <= 5; ++r) {
    const RecordedCall& c = *circles[static_cast<size_t>(r - 4)];
    EXPECT_EQ(c.Left, x - r);
    EXPECT_EQ(c.Top, y - r);
    EXPECT_EQ(c.Right, x + r);
    EXPECT_EQ(c.Bottom, y + r);
    EXPECT_EQ(c.PenState.Colour, 0x0000FF);
    EXPECT_EQ(c.PenState.Width, 1);
    EXPECT_EQ(c.BrushState.Style, BrushStyle::Null);
  }

  // Line mode: each object is a red polyline from its vertex 0.
  digitized.Kind = 1;
  digitized.List = {
      {0, 0, 0, 0}, {0, 1, 50, 0}, {0, 2, 50.5, 50}, {1, 0, 100, 100}, {1, 1, 0, 100}};
  canvas.ClearCalls();
  painter.PaintMap(canvas);
  std::vector<std::string> lines;
  for (const RecordedCall& c : canvas.Calls())
    if (c.Op == CanvasOp::Line) lines.push_back(c.ToString());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(canvas.Calls().back().Points[0].x, map.View.ToScreenX(100));
  EXPECT_EQ(canvas.Calls().back().Points[1].x, map.View.ToScreenX(0));
}

TEST(MapPainterNames, EnhancedMetafileByExtension) {
  struct Case {
    const char* name;
    bool enhanced;
  } cases[] = {{"map.EMF", true},
               {"map.emf", true},
               {"map.wmf", false},
               {"emf", false},
               {"map.emf.txt", false}};
  for (const Case& c : cases) EXPECT_EQ(IsEnhancedMetafileName(c.name), c.enhanced) << c.name;
}

}  // namespace
}  // namespace tervio
