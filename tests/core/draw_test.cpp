// Drawing of geo objects: symbols, lines, polygons with holes and patterns, labels, the
// visibility rule, culling and highlight drawing, checked on the recording canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/geometry/shape_geo.h"
#include "core/map/layer_open.h"
#include "draw_fixtures.h"
#include "support/recording_canvas.h"

using namespace tervio;
using namespace tervio::testing;

namespace {

constexpr Color kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF;

// Paints every object of the layer in index order onto one fresh canvas and returns its record,
// one string per call, so an object that is culled or has no colour adds no string.
std::vector<std::string> DrawnLines(TGObject& geo, const DrawParams& dp, bool highlight = false) {
  RecordingCanvas canvas;
  for (int32_t i = 0; i < geo.GetObjectCount(); ++i)
    TestPainter().DrawObject(geo, i, canvas, dp, highlight);
  return canvas.Lines();
}

// One parameter set: a symbol code used as the style index, and the exact call strings that a
// size-10 symbol at (50,50) must produce.
struct SymbolCase {
  int32_t code;
  std::vector<std::string> lines;
};

class SymbolTest : public ::testing::TestWithParam<SymbolCase> {};

// Symbol of size 10 (half size 5) at pixel (50, 50), red outline, blue fill.
TEST_P(SymbolTest, DrawsTheShapesOfItsCode) {
  TGObject geo(kGeoPoint, Style(kRed, kBlue, GetParam().code));
  AddPoint(geo, 50, 50);
  geo.FinishLayer();
  EXPECT_EQ(DrawnLines(geo, PlainParams()), GetParam().lines);
}

// Pen and brush text for a red outline and a blue fill at width 1. BN is the same brush with the
// null style, which the outline-only symbols use.
const std::string P = "pen=0000FF/1/solid/copy", B = "brush=FF0000/solid", BN = "brush=FF0000/null";
// A half size of 5 around (50,50) puts every symbol edge on pixel 45 or 55, so the crosses, square
// and diamond are built from those coordinates.
const std::string kUpright[] = {"Line " + P + " (50,45) (50,55)", "Line " + P + " (45,50) (55,50)"};
const std::string kDiagonal[] = {"Line " + P + " (45,45) (55,55)",
                                 "Line " + P + " (55,45) (45,55)"};
const std::string kSquare = "Polyline " + P + " (45,45) (55,45) (55,55) (45,55) (45,45)";
const std::string kDiamond = "Polyline " + P + " (50,45) (45,50) (50,55) (55,50) (50,45)";

// Code 31 draws nothing. Codes 40 and 41 leave the circle unfilled, and 41 adds an upright cross.
// Codes 53 to 55 lay crosses over the square, the diamond or each other. Code 56 adds a white
// square from 47 to 52 inside the filled rectangle. Code 7 stands for every unlisted code.
INSTANTIATE_TEST_SUITE_P(
    AllCodes, SymbolTest,
    ::testing::Values(
        SymbolCase{31, {}}, SymbolCase{32, {"Rectangle (45,45,55,55) " + P + " " + B}},
        SymbolCase{
            33, {"Polygon " + P + " " + B + " alternate rings=4 (50,45) (45,50) (50,55) (55,50)"}},
        SymbolCase{34, {"Ellipse (45,45,55,55) " + P + " " + B}}, SymbolCase{38, {kSquare}},
        SymbolCase{39, {kDiamond}}, SymbolCase{40, {"Ellipse (45,45,55,55) " + P + " " + BN}},
        SymbolCase{41, {"Ellipse (45,45,55,55) " + P + " " + BN, kUpright[0], kUpright[1]}},
        SymbolCase{49, {kUpright[0], kUpright[1]}}, SymbolCase{50, {kDiagonal[0], kDiagonal[1]}},
        SymbolCase{51, {"Polygon " + P + " " + B + " alternate rings=3 (50,45) (45,55) (55,55)"}},
        SymbolCase{52, {"Polyline " + P + " (50,45) (45,55) (55,55) (50,45)"}},
        SymbolCase{53, {kSquare, kDiagonal[0], kDiagonal[1]}},
        SymbolCase{54, {kDiamond, kUpright[0], kUpright[1]}},
        SymbolCase{55, {kUpright[0], kUpright[1], kDiagonal[0], kDiagonal[1]}},
        SymbolCase{56,
                   {"Rectangle (45,45,55,55) " + P + " " + B,
                    "Polyline pen=FFFFFF/1/solid/copy (47,47) (52,47) (52,52) (47,52) (47,47)"}},
        // Any other code: a bull's-eye, inner radius Round(10 / 3) = 3.
        SymbolCase{
            7, {"Ellipse (47,47,53,53) " + P + " " + B, "Ellipse (45,45,55,55) " + P + " " + BN}}));

// The size is halved and rounded half to even: 5 gives 2.5, which rounds to 2, so Left is 10 - 2 =
// 8. 7 gives 3.5, which rounds to 4, so Left is 6. The thick flag doubles the pen width from 1 to
// 2.
TEST(DrawSymbol, HalfSizeRoundsTiesToEvenAndThickDoublesThePen) {
  RecordingCanvas canvas;
  DrawSymbol(canvas, 10, 10, false, 32, 5);  // h = Round(2.5) = 2
  DrawSymbol(canvas, 10, 10, true, 32, 7);   // h = Round(3.5) = 4
  ASSERT_EQ(canvas.Calls().size(), 2u);
  EXPECT_EQ(canvas.Calls()[0].Left, 8);
  EXPECT_EQ(canvas.Calls()[0].PenState.Width, 1);
  EXPECT_EQ(canvas.Calls()[1].Left, 6);
  EXPECT_EQ(canvas.Calls()[1].PenState.Width, 2);
}

// Ties go to the even neighbour, so -0.5 gives 0 and 123456.5 gives 123456. 1e300 and NaN clamp to
// 1000000000 and -inf to -1000000000; the 1e9 in the table is converted to that same int32 value.
TEST(RoundToPixel, TiesGoToEvenAndWildValuesAreClamped) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<double, int32_t> cases[] = {
      {2.5, 2},           {3.5, 4},     {-2.5, -2},          {-3.5, -4},
      {0.49999, 0},       {1e300, 1e9}, {-inf, -1000000000}, {nan, 1000000000},
      {123456.5, 123456}, {-0.5, 0}};
  for (auto [v, expected] : cases) EXPECT_EQ(RoundToPixel(v), expected) << v;
}

// Brush indexes 0 to 7 each have a style, and 8 is solid again. Indexes 10 to 17 repeat 0 to 7, so
// 12 fills like 2. -1 and 25 fall back to solid. Pen indexes 0 to 4 give solid and the dash
// styles, 5 is null, and 6 and 7 are solid.
TEST(StyleIndexes, MapToBrushAndPenStyles) {
  const BrushStyle brushes[] = {BrushStyle::Solid,      BrushStyle::Null,     BrushStyle::BDiagonal,
                                BrushStyle::FDiagonal,  BrushStyle::Cross,    BrushStyle::DiagCross,
                                BrushStyle::Horizontal, BrushStyle::Vertical, BrushStyle::Solid};
  for (int32_t i = 0; i < 9; ++i) {
    EXPECT_EQ(BrushStyleOfIndex(i), brushes[i]) << i;
    if (i < 8) EXPECT_EQ(BrushStyleOfIndex(i + 10), brushes[i]) << i + 10;
  }
  EXPECT_EQ(BrushStyleOfIndex(-1), BrushStyle::Solid);
  EXPECT_EQ(BrushStyleOfIndex(25), BrushStyle::Solid);
  const PenStyle pens[] = {PenStyle::Solid,      PenStyle::Dash, PenStyle::Dot,   PenStyle::DashDot,
                           PenStyle::DashDotDot, PenStyle::Null, PenStyle::Solid, PenStyle::Solid};
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(PenStyleOfIndex(i), pens[i]) << i;
}

// Pattern 12 gives a bdiagonal brush and thick 1 gives a pen of width 2. Both rings go into one
// alternate-fill polygon call with rings=5,5, so the inner square is a hole. Map y 10 becomes
// screen y 100 - 10 = 90.
TEST(DrawPolygon, PatternTwelveDrawsLikeTwoAndHolesStayOpen) {
  TGObject geo(kGeoPolygon, Style(kRed, kBlue, 12, 0, 1));
  AddParts(geo, {Square(10, 10, 50, 50), Square(20, 20, 30, 30)});
  geo.FinishLayer();
  RecordingCanvas canvas;
  TestPainter().DrawObject(geo, 0, canvas, PlainParams(), false);
  EXPECT_EQ(canvas.Lines(),
            std::vector<std::string>{
                "Polygon pen=0000FF/2/solid/copy brush=FF0000/bdiagonal alternate rings=5,5 "
                "(10,90) (10,50) (50,50) (50,90) (10,90) (20,80) (20,70) (30,70) (30,80) (20,80)"});
}

// A canvas with a size rasterises the calls on a white background. Screen (15,85) is map (15,15),
// inside the outer ring only, and screen (25,75) is map (25,25), inside the hole. Pattern 0 fills
// blue; pattern 1 has a null brush, so that pixel stays white.
TEST(DrawPolygon, SolidFillLeavesTheHoleAndClearFillOnlyOutlines) {
  for (int32_t pattern : {0, 1}) {
    TGObject geo(kGeoPolygon, Style(kRed, kBlue, pattern));
    AddParts(geo, {Square(10, 10, 50, 50), Square(20, 20, 30, 30)});
    geo.FinishLayer();
    RecordingCanvas canvas(100, 100);
    TestPainter().DrawObject(geo, 0, canvas, PlainParams(), false);
    EXPECT_EQ(canvas.Pixel(10, 70), kRed) << pattern;                           // outer outline
    EXPECT_EQ(canvas.Pixel(15, 85), pattern == 0 ? kBlue : kWhite) << pattern;  // fill
    EXPECT_EQ(canvas.Pixel(25, 75), kWhite) << pattern;                         // hole
  }
}

// Style index 1 gives a dash pen. Each part of object 0 becomes its own polyline call. SetColors
// clears both colours of object 1, so it adds no call.
TEST(DrawPolyline, EveryPartWithTheLineStyleAndNoLineWithoutColour) {
  TGObject geo(kGeoPolyline, Style(kRed, kNoColor, 1));
  AddParts(geo, {{{0, 0}, {10, 10}}, {{20, 0}, {30, 0}, {30, 10}}});
  AddParts(geo, {{{0, 50}, {10, 50}}});
  geo.SetColors(1, kNoColor, kNoColor);
  geo.FinishLayer();
  EXPECT_EQ(
      DrawnLines(geo, PlainParams()),
      (std::vector<std::string>{"Polyline pen=0000FF/1/dash/copy (0,100) (10,90)",
                                "Polyline pen=0000FF/1/dash/copy (20,100) (30,100) (30,90)"}));
}

// Bounds that map beyond 3500 pixels anywhere hide the whole object.
TEST(Visibility, ObjectsReachingBeyondTheDrawingLimitAreNotDrawn) {
  // With ViewH 0 the square's far corner maps to y = -10 * scale: 3500 at scale 350 is still
  // drawn, while 3501 at 350.1 is not. FullyOnScreen and the painter must agree on each case.
  struct Case {
    double scale;
    bool drawn;
  } cases[] = {{300, true}, {350, true}, {350.1, false}, {400, false}};
  for (const Case& c : cases) {
    TGObject geo(kGeoPolygon, Style(kRed, kBlue, 0));
    AddParts(geo, {Square(0, 0, 10, 10)});
    geo.FinishLayer();
    DrawParams dp = PlainParams();
    dp.Scale = c.scale;
    dp.ViewH = 0;  // y maps to -y * scale
    dp.ViewW = 1920;
    EXPECT_EQ(FullyOnScreen(geo, 0, dp), c.drawn) << c.scale;
    EXPECT_EQ(DrawnLines(geo, dp).size(), c.drawn ? 1u : 0u) << c.scale;
  }
  // A point just inside and just outside the limit.
  TGObject points(kGeoPoint, Style(kRed, kBlue, 32));
  // The point at x 3500 is on the limit and is drawn; 3501 and a NaN y are not, so one call is
  // left.
  AddPoint(points, 3500, 0);
  AddPoint(points, 3501, 0);
  AddPoint(points, 0, std::numeric_limits<double>::quiet_NaN());
  points.FinishLayer();
  EXPECT_EQ(DrawnLines(points, PlainParams()).size(), 1u);
}

// ViewW 200 and ViewH 100 make the window x 0 to 200 and map y 0 to 100. Only the middle object
// overlaps it, since the third maps to screen y -50 to -60.
TEST(Visibility, ObjectsOutsideAKnownWindowAreSkipped) {
  TGObject geo(kGeoPolyline, Style(kRed, kNoColor, 0));
  AddParts(geo, {{{300, 10}, {310, 20}}});  // right of the window
  AddParts(geo, {{{195, 10}, {250, 20}}});  // reaches into it
  AddParts(geo, {{{10, 150}, {20, 160}}});  // above it
  geo.FinishLayer();
  DrawParams dp = PlainParams();
  dp.ViewW = 200;
  auto lines = DrawnLines(geo, dp);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Polyline pen=0000FF/1/solid/copy (195,90) (250,80)");
  // With ViewW 0 all three objects are painted, as their coordinates stay well within the drawing
  // limit.
  dp.ViewW = 0;  // unknown width: only the drawing limit applies
  EXPECT_EQ(DrawnLines(geo, dp).size(), 3u);
}

// Object 0 has no geometry, so drawing it normally, highlighting it and labelling it record
// nothing; only object 1 is drawn in the first pass.
TEST(DrawObject, EmptyGeometryAndBrokenPartsAreSafe) {
  TGObject geo(kGeoPolygon, Style(kRed, kBlue, 0));
  geo.AddEmptyObject();
  AddParts(geo, {Square(0, 0, 10, 10), Square(20, 20, 30, 30)});
  geo.FinishLayer();
  EXPECT_TRUE(DrawnLines(geo, PlainParams()).size() == 1u);
  RecordingCanvas canvas;
  TestPainter().DrawObject(geo, 0, canvas, PlainParams(), false);
  TestPainter().DrawObject(geo, 0, canvas, PlainParams(), true);
  TestPainter().DrawLabel(geo, 0, canvas, PlainParams(), Font{});
  EXPECT_TRUE(canvas.Calls().empty());

  // Part starts and lengths from a damaged file stay inside the vertex arrays.
  const TObjectRec& r = geo.Rec(1);
  // Writes straight into the layer's shared part array at object 1's first part, as a damaged file
  // would have stored it.
  PartSpan* parts = geo.Store.Parts.data() + r.FirstPart;
  parts[0].Length = std::numeric_limits<int32_t>::max();
  parts[1].Start = 1000000000;
  // Part 0's oversized length is cut to the 10 vertices the object holds, and part 1, which starts
  // past the end, is dropped, leaving a single ring of 10.
  TestPainter().DrawObject(geo, 1, canvas, PlainParams(), false);
  ASSERT_EQ(canvas.Calls().size(), 1u);
  EXPECT_EQ(canvas.Calls()[0].RingSizes, std::vector<int32_t>{10});
  geo.Vertices(1)[3].X = std::numeric_limits<double>::quiet_NaN();
  parts[1].Start = -1;
  // A NaN vertex and a negative part start still produce exactly one more call and no fault.
  TestPainter().DrawObject(geo, 1, canvas, PlainParams(), false);
  EXPECT_EQ(canvas.Calls().size(), 2u);
}

// Highlight drawing inverts; doing it twice gives back the picture, which blinking uses.
TEST(Highlight, DrawingTwiceRestoresThePicture) {
  // Each layer is painted normally on a green background, then each object is highlighted twice:
  // the first pass must change the pixels and the second must restore them exactly. The line layer
  // has no line colour, and code 0 takes the bull's-eye branch.
  std::vector<std::unique_ptr<TGObject>> layers;
  layers.push_back(std::make_unique<TGObject>(kGeoPolygon, Style(kRed, kBlue, 0)));
  AddParts(*layers.back(), {Square(10, 10, 60, 60), Square(20, 20, 30, 30)});
  AddParts(*layers.back(), {Square(40, 40, 90, 90)});
  layers.push_back(std::make_unique<TGObject>(kGeoPolyline, Style(kNoColor, kNoColor, 2, 0, 1)));
  AddParts(*layers.back(), {{{5, 5}, {95, 60}, {40, 95}}, {{0, 50}, {100, 50}}});
  for (int32_t code : {32, 33, 34, 38, 39, 40, 41, 49, 50, 51, 52, 53, 54, 55, 56, 0}) {
    layers.push_back(std::make_unique<TGObject>(kGeoPoint, Style(kRed, kNoColor, code, 15, 1)));
    AddPoint(*layers.back(), 50, 45);
  }
  const DrawParams dp = PlainParams();
  for (auto& geo : layers) {
    geo->FinishLayer();
    RecordingCanvas canvas(100, 100);
    canvas.SetBrushColor(0x00FF00);
    canvas.FillRect(0, 0, 100, 100);
    for (int32_t i = 0; i < geo->GetObjectCount(); ++i)
      TestPainter().DrawObject(*geo, i, canvas, dp, false);
    const std::vector<Color> before = canvas.Pixels();
    const Pen pen = canvas.GetPen();
    for (int32_t i = 0; i < geo->GetObjectCount(); ++i) {
      TestPainter().DrawObject(*geo, i, canvas, dp, true);
      EXPECT_NE(canvas.Pixels(), before) << geo->GeoType << " " << geo->Sty.StyleIndex;
      TestPainter().DrawObject(*geo, i, canvas, dp, true);
      EXPECT_EQ(canvas.Pixels(), before) << geo->GeoType << " " << geo->Sty.StyleIndex;
    }
    // The canvas pen after all the highlight passes must match the pen taken once normal painting
    // was done.
    EXPECT_EQ(canvas.GetPen(), pen);  // the canvas state is left as it was
  }
}

// The label text keeps its surrounding spaces unchanged, and the null brush draws it without a
// background box. The offsets shift x by 5 and add 7 to the height above the anchor.
TEST(DrawLabel, WrittenAboveTheAnchorInTheLayerFont) {
  TGObject geo(kGeoPoint, Style(kRed, kBlue, 32));
  AddPoint(geo, 20, 30);
  geo.FinishLayer();
  geo.Store.SetLabel(0, "  Oak ");
  DrawParams dp = PlainParams();
  dp.OffX = 5;
  dp.OffY = 7;
  Font font;
  font.Name = "Tahoma";
  font.Size = 10;
  font.Bold = true;
  font.Colour = kRed;
  RecordingCanvas canvas;
  TestPainter().DrawLabel(geo, 0, canvas, dp, font);
  // x = 20 + 5; y = 100 - Round(10 * 1.3 + 7) - 30.
  EXPECT_EQ(canvas.Lines(), std::vector<std::string>{"TextOut (25,50) \"  Oak \" "
                                                     "font=Tahoma/10/b/0000FF brush=FFFFFF/null"});
  canvas.ClearCalls();
  font.Size = 0;  // no labels
  TestPainter().DrawLabel(geo, 0, canvas, dp, font);
  font.Size = 10;
  // A label of spaces and a tab counts as empty, so neither this call nor the size-0 call records
  // anything.
  geo.Store.SetLabel(0, " \t ");
  TestPainter().DrawLabel(geo, 0, canvas, dp, font);
  EXPECT_TRUE(canvas.Calls().empty());
}

TEST(DrawLabel, SizeFollowsTheReferenceScale) {
  struct Case {
    int32_t size;
    double scale, refScale;
    int32_t expected;
  } cases[] = {
      {10, 2, 2, 10},    {10, 0.25, 1, 2},                   // 2.5 rounds to even
      {10, 0.001, 1, 1}, {10, 0.35, 1, 4},   {-3, 4, 1, 2},  // negative size: Round(0.5 * ratio)
      {10, 1, 0, 10},    {10, 1e6, 1, 1000},                 // no reference scale; huge zoom capped
  };
  // The font size is the layer size times Scale / RefScale, rounded half to even, at least 1 and
  // at most 1000. For example, 10 * 0.35 = 3.5 gives 4, and 10 * 0.001 = 0.01 is raised to 1.
  for (const Case& c : cases) {
    TGObject geo(kGeoPoint, Style(kRed, kBlue, 32));
    AddPoint(geo, 0, 0);
    geo.FinishLayer();
    geo.Store.SetLabel(0, "A");
    DrawParams dp = PlainParams();
    dp.Scale = c.scale;
    dp.RefScale = c.refScale;
    Font font;
    font.Size = c.size;
    RecordingCanvas canvas;
    TestPainter().DrawLabel(geo, 0, canvas, dp, font);
    ASSERT_EQ(canvas.Calls().size(), 1u) << c.scale;
    EXPECT_EQ(canvas.Calls()[0].FontState.Size, c.expected) << c.size << " at " << c.scale;
  }
}

// A polygon's label sits at its bounds centre: the square from (10,10) to (30,50) centres on
// (20,30). So Left is 20 and Top is 100 - Round(10 * 1.3) - 30. The second polygon passes the
// 3500-pixel limit and gets no label.
TEST(DrawLabel, LinesAndPolygonsUseTheBoundsCentreAndHiddenObjectsGetNone) {
  TGObject geo(kGeoPolygon, Style(kRed, kBlue, 0));
  AddParts(geo, {Square(10, 10, 30, 50)});
  AddParts(geo, {Square(0, 0, 5000, 10)});  // beyond the drawing limit
  geo.FinishLayer();
  geo.Store.SetLabel(0, "P");
  geo.Store.SetLabel(1, "Q");
  Font font;
  font.Size = 10;
  RecordingCanvas canvas;
  TestPainter().DrawLabel(geo, 0, canvas, PlainParams(), font);
  TestPainter().DrawLabel(geo, 1, canvas, PlainParams(), font);
  ASSERT_EQ(canvas.Calls().size(), 1u);
  EXPECT_EQ(canvas.Calls()[0].Left, 20);
  EXPECT_EQ(canvas.Calls()[0].Top, 100 - 13 - 30);
}

// A real county layer: every county is drawn as one polygon with all its rings.
TEST(DrawRealLayer, EveryCountyOfNorthCarolina) {
  auto layerFile =
      LoadLayerFile(std::string(TERVIO_TEST_DATA) + "/nc.shp", "", "", Style(kRed, kBlue, 0));
  TShapeGeo& layer = *layerFile;
  ASSERT_EQ(layer.Fault, LayerFault::None);
  TGObject& geo = *layer.Geo;
  // The scale is min(800 / width, 300 / height), with the origin at the layer's lower-left corner,
  // so the whole layer fits and every screen point must lie within 0..800 by 0..300.
  const DrawParams dp = FitParams(geo.LayerBounds(), 800, 300);
  RecordingCanvas canvas;
  for (int32_t i = 0; i < geo.GetObjectCount(); ++i)
    TestPainter().DrawObject(geo, i, canvas, dp, false);
  // Each county makes exactly one call, whose ring sizes and point count match its part and point
  // counts, so no ring is split off into a separate call.
  ASSERT_EQ(static_cast<int32_t>(canvas.Calls().size()), geo.GetObjectCount());
  int32_t multiPart = 0;
  for (int32_t i = 0; i < geo.GetObjectCount(); ++i) {
    const RecordedCall& call = canvas.Calls()[static_cast<size_t>(i)];
    EXPECT_EQ(static_cast<int32_t>(call.RingSizes.size()), geo.Rec(i).PartCount);
    EXPECT_EQ(static_cast<int32_t>(call.Points.size()), geo.Rec(i).PointCount);
    for (const ScreenPoint& p : call.Points) {
      EXPECT_TRUE(p.x >= 0 && p.x <= 800 && p.y >= 0 && p.y <= 300);
    }
    multiPart += geo.Rec(i).PartCount > 1;
  }
  EXPECT_GT(multiPart, 0);
}

}  // namespace

// Whether an object meets the window is exactly whether drawing it draws anything: for every
// county of a zoomed view as polygons and as lines, and for points with symbols of their own
// sizes just outside the window.
TEST(ObjectInWindow, MeetsTheWindowWhenItIsDrawn) {
  auto layer =
      LoadLayerFile(std::string(TERVIO_TEST_DATA) + "/us_counties.shp", "", "", Style(0, 0xFF, 0));
  TGObject& geo = *layer->Geo;
  const DrawParams dp = FitParams(Bounds{-100, 37, -96, 40}, 400, 300);
  for (const int32_t geoType : {kGeoPolygon, kGeoPolyline}) {
    // The same geometry is checked as polygons and again as lines, since the window test must
    // agree with drawing for both types.
    geo.SetGeoType(geoType);
    int32_t meeting = 0;
    for (int32_t i = 0; i < geo.GetObjectCount(); ++i) {
      RecordingCanvas canvas;
      TestPainter().DrawObject(geo, i, canvas, dp, false);
      const bool drawn = !canvas.Calls().empty();
      ASSERT_EQ(ObjectMeetsWindow(geo, i, dp), drawn) << geoType << " object " << i;
      meeting += drawn;
    }
    // Between 50 and 500 counties meet the zoomed window, so both the culled and the drawn
    // branches are exercised.
    EXPECT_GT(meeting, 50);
    EXPECT_LT(meeting, 500);
  }
  TGObject points(kGeoPoint, Style(0, 0xFF, 34, 10));
  // Points at x -15 and -16 lie left of a 400-pixel window, and 410 and 420 lie right of it. Each
  // one must meet the window exactly when drawing it records a call.
  for (const double x : {-15.0, -16.0, 410.0, 420.0}) AddPoint(points, x, 50);
  points.Rec(1).SymbolSize = 20;  // reaches 24 pixels into the window's side
  const DrawParams plain = FitParams(Bounds{0, 0, 400, 100}, 400, 100);
  for (int32_t i = 0; i < points.GetObjectCount(); ++i) {
    RecordingCanvas canvas;
    TestPainter().DrawObject(points, i, canvas, plain, false);
    EXPECT_EQ(ObjectMeetsWindow(points, i, plain), !canvas.Calls().empty()) << "point " << i;
  }
  EXPECT_FALSE(ObjectMeetsWindow(points, 0, plain));  // 15 pixels out, reaching 14
  EXPECT_TRUE(ObjectMeetsWindow(points, 1, plain));
  EXPECT_TRUE(ObjectMeetsWindow(points, 2, plain));
  EXPECT_FALSE(ObjectMeetsWindow(points, 3, plain));
}
