#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/geo_types.h"
#include "core/digitize/digitize.h"
#include "core/events/ascii_import.h"
#include "core/events/event_host.h"
#include "core/geometry/shape_geo.h"
#include "core/map/layer_list.h"

namespace tervio {
namespace {

// The list as the list window and the text file write it.
std::vector<std::string> Texts(const DigitizedPoints& points) {
  std::vector<std::string> lines;
  for (const DigitizedPoint& p : points.List) lines.push_back(PointLine(p));
  return lines;
}

// The points of typed or pasted list lines.
std::vector<DigitizedPoint> Read(const std::vector<std::string>& lines,
                                 int32_t* dropped = nullptr) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return ReadPointList(text, dropped);
}

struct Fixture {
  DigitizedPoints points;
  Digitizer digi{points};
  explicit Fixture(int32_t kind) { points.Kind = kind; }
};

TEST(Digitize, PolygonCloseRepeatsTheFirstPointWithTheLastVertexNumber) {
  Fixture f(kDigitizePolygon);
  f.digi.AddPoint(10.5, 20);   // press at A
  f.digi.AddPoint(30, 20);     // release at B
  f.digi.AddPoint(30, 40.25);  // click at D
  EXPECT_TRUE(f.digi.CloseObject());
  EXPECT_EQ(Texts(f.points), (std::vector<std::string>{"0|0|10.5|20|", "0|1|30|20|",
                                                       "0|2|30|40.25|", "0|2|10.5|20|\r\n"}));
  EXPECT_EQ(f.digi.ObjectNo, 1);
  EXPECT_EQ(f.digi.VertexNo, 0);
  EXPECT_TRUE(f.digi.WaitsForFirstVertex());
  // A second close with no new vertex adds nothing: no one-point object of stale coordinates.
  EXPECT_FALSE(f.digi.CloseObject());
  EXPECT_EQ(f.points.List.size(), 4u);
  EXPECT_EQ(f.digi.ObjectNo, 1);
  // The next object starts at vertex 0 with the new number.
  f.digi.AddPoint(1, 2);
  EXPECT_EQ(Texts(f.points).back(), "1|0|1|2|");
}

TEST(Digitize, PointsAreObjectsOfTheirOwnAndLinesCloseWithoutRepeating) {
  Fixture points(kDigitizePoint);
  for (double x : {1.0, 2.0, 3.0}) points.digi.AddPoint(x, -x);
  EXPECT_EQ(Texts(points.points),
            (std::vector<std::string>{"0|0|1|-1|", "1|0|2|-2|", "2|0|3|-3|"}));
  EXPECT_FALSE(points.digi.WaitsForFirstVertex());

  Fixture line(kDigitizeLine);
  line.digi.AddPoint(0, 0);
  line.digi.AddPoint(5, 5);
  line.digi.CloseObject();
  EXPECT_EQ(Texts(line.points), (std::vector<std::string>{"0|0|0|0|", "0|1|5|5|"}));
  EXPECT_EQ(line.digi.ObjectNo, 1);
}

TEST(Digitize, NumbersKeepTheirDigitsAndUseADotInEveryLocale) {
  // National grid coordinates keep their decimetres (six significant digits would not).
  EXPECT_EQ(PointLine(3, 7, -1044703.72, -745123.5), "3|7|-1044703.72|-745123.5|");
  // Under a locale with a decimal comma (when the system has one) the list still uses ".".
  const std::string old = std::setlocale(LC_NUMERIC, nullptr);
  for (const char* name : {"cs_CZ.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
    if (!std::setlocale(LC_NUMERIC, name)) continue;
    EXPECT_EQ(PointLine(0, 1, 0.5, 12.25), "0|1|0.5|12.25|") << name;
    Fixture f(kDigitizePolygon);
    f.digi.AddPoint(0.5, 1.5);
    f.digi.AddPoint(2, 1.5);
    f.digi.CloseObject();
    EXPECT_EQ(Texts(f.points).back(), "0|1|0.5|1.5|\r\n") << name;
  }
  std::setlocale(LC_NUMERIC, old.c_str());
}

TEST(Digitize, ClickedCoordinatesAreRoundedToATenthOfAPixel) {
  // 1.25 pixels per metre: centimetres; 0.001 pixels per unit: hundreds stay.
  EXPECT_EQ(PointLine(0, 0, RoundToClick(-742019.350118859, 1.25), RoundToClick(12.3456, 1.25)),
            "0|0|-742019.35|12.35|");
  EXPECT_EQ(RoundToClick(-742019.350118859, 0.001), -742019.0);
  EXPECT_EQ(RoundToClick(0.123456789, 1e6), 0.1234568);
  EXPECT_EQ(RoundToClick(5.5, 0), 5.5);  // no scale: unchanged
}

// The map draws and flashes exactly the lines renumbering keeps: one reading of a list line.
TEST(Digitize, OneReadingOfAListLine) {
  struct Case {
    const char* Line;
    bool Ok;
    DigitizedPoint Point;
  };
  const Case cases[] = {
      {"3|1|2.5|-4|", true, {3, 1, 2.5, -4}},
      {" 3 | 1 |2,5| -4 |\r\n", true, {3, 1, 2.5, -4}},  // a closing line, a typed comma
      {"+3|0|1|1|", true, {3, 0, 1, 1}},
      {"x|0|1|1|", false, {}},  // an object number that does not read
      {"3|x|1|1|", false, {}},
      {"3|0|1|1", false, {}},  // Y without its "|"
      {"3|0|1|", false, {}},
      {"3|0|nan|1|", false, {}},
      {"3|0|1e999|1|", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    DigitizedPoint p{-1, -1, -1, -1};
    EXPECT_EQ(ParseDigitizedPoint(c.Line, p), c.Ok) << c.Line;
    const DigitizedPoint want = c.Ok ? c.Point : DigitizedPoint{-1, -1, -1, -1};
    EXPECT_EQ(p.Object, want.Object) << c.Line;
    EXPECT_EQ(p.Vertex, want.Vertex) << c.Line;
    EXPECT_EQ(p.X, want.X) << c.Line;
    EXPECT_EQ(p.Y, want.Y) << c.Line;
  }
}

// Pasted lines that do not read never enter the list (blank ones are not counted); the rest
// keep their numbers until renumbering compacts them.
TEST(Digitize, PastedLinesThatDoNotReadAreLeftOutAndRenumberCompactsObjects) {
  Fixture f(kDigitizeLine);
  int32_t dropped = -1;
  f.points.List = Read(
      {"5|0|1|1|", "5|3|2|2|", "", "garbage", "9|x|0|0|", "9|0|3|3|", "9|1|4,5|4|", "9|7|5|5|\r\n"},
      &dropped);
  EXPECT_EQ(dropped, 2);
  EXPECT_EQ(Texts(f.points), (std::vector<std::string>{"5|0|1|1|", "5|3|2|2|", "9|0|3|3|",
                                                       "9|1|4.5|4|", "9|7|5|5|"}));
  f.digi.ObjectNo = 10;
  f.digi.VertexNo = 4;
  f.digi.Renumber();
  EXPECT_EQ(Texts(f.points), (std::vector<std::string>{"0|0|1|1|", "0|1|2|2|", "1|0|3|3|",
                                                       "1|1|4.5|4|", "1|2|5|5|"}));
  EXPECT_EQ(f.digi.ObjectNo, 2);
  EXPECT_EQ(f.digi.VertexNo, 0);

  Fixture p(kDigitizePoint);
  p.points.List = Read({"4|0|1|1|", "4|1|2|2|", "8|0|3|3|"});
  p.digi.Renumber();
  EXPECT_EQ(Texts(p.points), (std::vector<std::string>{"0|0|1|1|", "1|0|2|2|", "2|0|3|3|"}));
  EXPECT_EQ(p.digi.ObjectNo, 3);

  Fixture empty(kDigitizePolygon);
  empty.digi.ObjectNo = 4;
  empty.digi.Renumber();
  EXPECT_EQ(empty.digi.ObjectNo, 0);
}

class NoHost : public EventHost {};

TEST(Digitize, ImportTextMakesALayerThroughTheAsciiImport) {
  Fixture f(kDigitizePolygon);
  f.digi.AddPoint(0, 0);
  f.digi.AddPoint(10, 0);
  f.digi.AddPoint(10, 10);
  f.digi.CloseObject();
  f.digi.AddPoint(20, 20);
  f.digi.AddPoint(30, 20);
  f.digi.AddPoint(30, 30);
  f.digi.CloseObject();
  const std::string text = f.digi.ImportText("plots.tvo");
  // The closing point's line ends in CR LF of its own, so the file has an empty line there.
  const std::string lines =
      "0|0|0|0|\r\n0|1|10|0|\r\n0|2|10|10|\r\n0|2|0|0|\r\n\r\n"
      "1|0|20|20|\r\n1|1|30|20|\r\n1|2|30|30|\r\n1|2|20|20|\r\n\r\n";
  EXPECT_EQ(f.digi.SaveText(), lines);
  EXPECT_EQ(text, "Layer=plots.tvo\r\nType=POLY\r\n" + lines);

  LayerList map;
  NoHost host;
  const AsciiImportResult r = ImportAsciiText(map, host, text, AsciiForm::Import);
  ASSERT_TRUE(r.Ok) << r.Message;
  const TShapeGeo& layer = map.Layer(r.Layer);
  EXPECT_EQ(layer.GeoType, kGeoPolygon);
  ASSERT_EQ(layer.GetObjectCount(), 2);
  // Each polygon is closed: four vertices, the last one the first.
  const auto v = layer.Geo->Vertices(1);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].X, 20);
  EXPECT_EQ(v[3].X, 20);
  EXPECT_EQ(v[3].Y, 20);
  EXPECT_EQ(layer.Dbf->GetRecordCount(), 2);

  Fixture points(kDigitizePoint);
  points.digi.AddPoint(1, 2);
  EXPECT_EQ(points.digi.ImportText("a.tvo"), "Layer=a.tvo\r\nType=POINT\r\n0|0|1|2|\r\n");
  EXPECT_EQ(points.digi.SaveText(), "0|0|1|2|\r\n");
}

// A line layer of one object with a generated table, red and thick.
std::unique_ptr<TShapeGeo> RoadLayer() {
  auto layer = std::make_unique<TShapeGeo>("roads", LayerStyle{});
  EXPECT_TRUE(layer->AddObjectFromText("0|0|5|5|", kGeoPolyline));
  layer->Geo->Rec(0).LineColor = 0x0000FF;
  layer->Geo->Rec(0).Thick = 1;
  layer->Geo->Rec(0).StyleIndex = 3;
  return layer;
}

TEST(Digitize, AppendAddsOneObjectAndBlankRecordPerObjectNumber) {
  auto layer = RoadLayer();
  const int32_t records = layer->Dbf->GetRecordCount();
  const std::vector<std::string> lines = {"0|0|10|10|",   "0|1|20|10|",
                                          "0|2|20,5|30|",  // object 0: three points
                                          "1|0|50|50|",    // object 1: one point, not a line
                                          "2|0|60|60|",   "2|1|70|80|\r\n"};  // object 2
  const AppendResult r = AppendPointsToLayer(*layer, Read(lines));
  EXPECT_EQ(r.Added, 2);
  EXPECT_EQ(r.Skipped, 1);
  ASSERT_EQ(layer->GetObjectCount(), 3);
  EXPECT_EQ(layer->Dbf->GetRecordCount(), records + 2);
  const auto v = layer->Geo->Vertices(1);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[2].X, 20.5);
  EXPECT_EQ(layer->Geo->Vertices(2).size(), 2u);
  for (int32_t i = 1; i < 3; ++i) {
    EXPECT_EQ(layer->GetLineColor(i), 0x0000FFu) << i;
    EXPECT_EQ(layer->Geo->Rec(i).Thick, 1) << i;
    EXPECT_EQ(layer->GetStyleIndex(i), 3) << i;
    EXPECT_TRUE(layer->IsVisible(i)) << i;
  }
  EXPECT_EQ(layer->FileMaxX, 70);
  EXPECT_EQ(layer->FileMaxY, 80);
  // Nothing to append: nothing changes.
  EXPECT_EQ(AppendPointsToLayer(*layer, {}).Added, 0);
  EXPECT_EQ(layer->GetObjectCount(), 3);
}

TEST(Digitize, AppendToAPointLayerMakesOnePointPerLine) {
  auto layer = std::make_unique<TShapeGeo>("wells", LayerStyle{});
  ASSERT_TRUE(layer->AddObjectFromText("1|1|", kGeoPoint));
  const AppendResult r = AppendPointsToLayer(*layer, Read({"0|0|2|3|", "1|0|4|5|", "2|0|6|7|"}));
  EXPECT_EQ(r.Added, 3);
  ASSERT_EQ(layer->GetObjectCount(), 4);
  EXPECT_EQ(layer->Geo->Vertices(3)[0].Y, 7);
}

// Objects appended to a layer whose objects have styles of their own (a stored selection's
// colours): the old objects keep theirs, the new ones take the first object's.
TEST(Digitize, AppendKeepsTheStyleOfEveryObjectAlreadyThere) {
  auto layer = RoadLayer();
  ASSERT_TRUE(layer->AddObjectFromText("1|1|6|6|", kGeoPolyline));
  TObjectRec& second = layer->Geo->Rec(1);
  second.LineColor = 0x00FF00;
  second.FillColor = 0x112233;
  second.Thick = 0;
  second.StyleIndex = 5;
  layer->SetVisible(1, false);
  ASSERT_EQ(AppendPointsToLayer(*layer, Read({"0|0|7|7|", "0|1|8|8|"})).Added, 1);
  EXPECT_EQ(layer->GetLineColor(1), 0x00FF00u);
  EXPECT_EQ(layer->Geo->Rec(1).FillColor, 0x112233u);
  EXPECT_EQ(layer->Geo->Rec(1).Thick, 0);
  EXPECT_EQ(layer->GetStyleIndex(1), 5);
  EXPECT_TRUE(layer->IsVisible(1));
  EXPECT_EQ(layer->GetLineColor(2), 0x0000FFu);
  EXPECT_EQ(layer->GetStyleIndex(2), 3);
}

// A shape layer with appended objects is saved beside the shape file under a name whose
// native file and table are both free: never the shape file's own table.
TEST(Digitize, ShapeLayersAreSavedUnderANativeNameOfTheirOwn) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tervio_native_name_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string roads = (dir / "roads.SHP").string();
  for (const char* f : {"roads.SHP", "roads.dbf"}) std::ofstream(dir / f) << "x";
  EXPECT_EQ(NativeLayerName(roads), (dir / "roads_shp.tvo").string());
  std::ofstream(dir / "roads_shp.dbf") << "x";  // a table of that name is taken too
  EXPECT_EQ(NativeLayerName(roads), (dir / "roads_shp_2.tvo").string());
  std::ofstream(dir / "roads_shp_2.tvo") << "x";
  EXPECT_EQ(NativeLayerName(roads), (dir / "roads_shp_3.tvo").string());
  EXPECT_EQ(NativeLayerName("/data/roads.tvo"), "/data/roads.tvo");
  EXPECT_EQ(NativeLayerName("shp"), "shp");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tervio
