/*
 * Exports a small polygon layer and a real shapefile into the three ASCII forms, which ExportAscii
 * and ImportAscii choose by file extension, and reads them back. The record form (.D01) writes one
 * record per ring, the events form (.e01) writes createLayer and addObject commands, and the point
 * form (.d02) writes label points. Each import adds a layer to the fixture's LayerList through its
 * EventHost, and the result's Layer index names it. Malformed files must fail with a line-numbered
 * message and add no layer. A last test covers the helpers for layer names, forms and progress
 * steps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/events/ascii_import.h"
#include "core/events/event_host.h"
#include "core/formats/ascii/ascii_export.h"
#include "core/geometry/shape_geo.h"
#include "core/io/atomic_file.h"
#include "core/io/file_io.h"
#include "core/map/layer_list.h"
#include "layer_compare.h"
#include "support/geometry_lists.h"

namespace tervio {
namespace {

using testing::ScratchDir;

// A polygon layer: object 0 has two square rings (the second ring 1.5 wide), object 1 one
// triangle; the rings are closed (last point = first point).
std::unique_ptr<TShapeGeo> TwoPartLayer() {
  auto layer = std::make_unique<TShapeGeo>("plots", LayerStyle{});
  layer->GeoType = kGeoPolygon;
  layer->Geo = std::make_unique<TGObject>(kGeoPolygon, LayerStyle{});
  TGObject& g = *layer->Geo;
  // Object 0 holds 10 points, five per ring. The second ring's part start is 5, the index of its
  // first point in the object's point list.
  g.BeginPoints(10);
  g.BeginParts(2);
  g.AddPartStart(0);
  for (auto [x, y] : {std::pair{0.0, 0.0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}) g.AddPoint(x, y);
  g.AddPartStart(5);
  for (auto [x, y] : {std::pair{20.0, 0.0}, {20, 1.5}, {21.5, 1.5}, {21.5, 0}, {20, 0}})
    g.AddPoint(x, y);
  g.FinishObject();
  g.BeginPoints(4);
  g.BeginParts(1);
  g.AddPartStart(0);
  for (auto [x, y] : {std::pair{0.1, 0.2}, {5, 7}, {9, 0.3}, {0.1, 0.2}}) g.AddPoint(x, y);
  g.FinishObject();
  // Closes the layer after its two objects.
  g.FinishLayer();
  return layer;
}

// Returns the path even if the write failed. The failure is only an EXPECT, so the import that
// follows still runs and reports.
std::string Write(const ScratchDir& dir, const std::string& name, const std::string& text) {
  const std::string path = dir.File(name);
  EXPECT_TRUE(WriteFileAtomically(path, text.data(), text.size()).Ok());
  return path;
}

std::string Read(const std::string& path) {
  std::string text;
  EXPECT_TRUE(ReadWholeFile(path, text).Ok());
  return text;
}

// Each test gets a fresh scratch directory, an empty map and its own event host. LayerCount()
// therefore starts at 0 and counts only what the test imports.
struct AsciiTest : ::testing::Test {
  ScratchDir dir{"ascii_test"};
  LayerList map;
  EventHost host;
};

// The upper-case "D01" selects the record form too; AsciiFormOf ignores the case of the extension,
// as "x.D02" shows below.
TEST_F(AsciiTest, ImportFormWritesEveryPartAsARecordWithItsClosingPoint) {
  auto layer = TwoPartLayer();
  const std::string path = dir.File("Plots.D01");
  ASSERT_TRUE(ExportAscii(*layer, path).Ok());
  const std::string text = Read(path);
  EXPECT_EQ(text.substr(0, 48), "; ImportFormat Tervio: syntax ( Separator = |)\r\n");
  // A record line reads "record|point|x|y|". Record 0's first point is 0, 0, and a blank line
  // comes before the layer header.
  EXPECT_NE(text.find("\r\n\r\nLayer = plots\r\nType  = poly\r\n0|0|0|0|\r\n"), std::string::npos);
  // The second ring is record 1, closed by its first point again; then an empty line.
  EXPECT_NE(text.find("1|3|21.5|0|\r\n1|4|20|0|\r\n\r\n2|0|"), std::string::npos);
  // "%.20g" shows the binary value of 0.1 in full.
  EXPECT_NE(text.find("2|0|0.10000000000000000555|0.2000000000000000111|"), std::string::npos);

  // Back in: three records, three objects, each ring as it was, with "Record:" labels.
  const AsciiImportResult r = ImportAscii(map, host, path);
  ASSERT_TRUE(r.Ok) << r.Message;
  const TGObject& g = *map.Layer(r.Layer).Geo;
  // Object 0's two rings become records 0 and 1 and the triangle becomes record 2, so each ring
  // comes back as an object of its own.
  ASSERT_EQ(g.ObjCount, 3);
  EXPECT_EQ(map.Layer(r.Layer).LayerName, "plots");
  // Object 1 is the second ring, and it still ends on its closing point 20, 0.
  EXPECT_EQ(testing::Xs(g, 1), (std::vector<double>{20, 20, 21.5, 21.5, 20}));
  EXPECT_EQ(testing::Ys(g, 2), (std::vector<double>{0.2, 7, 0.3, 0.2}));
  EXPECT_EQ(g.GeoType, kGeoPolygon);
}

TEST_F(AsciiTest, EventsFormRebuildsTheLayerThroughCommands) {
  auto layer = TwoPartLayer();
  const std::string path = dir.File("plots.e01");
  ASSERT_TRUE(ExportAscii(*layer, path).Ok());
  const std::string text = Read(path);
  EXPECT_NE(text.find("[Dynamic]\r\ncreateLayer = plots|poly| |0|0|0|10|"), std::string::npos);
  EXPECT_NE(text.find("\r\naddObject   = plots| |0.10000000000000000555|"), std::string::npos);
  const AsciiImportResult r = ImportAscii(map, host, path);
  ASSERT_TRUE(r.Ok) << r.Message;
  // Unlike the record form, the events form keeps two objects. Object 0 has both rings in one
  // object, all 10 points.
  ASSERT_EQ(map.Layer(r.Layer).Geo->ObjCount, 2);
  EXPECT_EQ(map.Layer(r.Layer).Geo->Rec(0).PointCount, 10);
}

TEST_F(AsciiTest, PointFormWritesLabelPointsAndImportsAPointLayer) {
  auto layer = TwoPartLayer();
  const std::string path = dir.File("plots.d02");
  ASSERT_TRUE(ExportAscii(*layer, path).Ok());
  EXPECT_NE(Read(path).find("Type  = point\r\n0|0|"), std::string::npos);
  const AsciiImportResult r = ImportAscii(map, host, path);
  ASSERT_TRUE(r.Ok) << r.Message;
  const TGObject& g = *map.Layer(r.Layer).Geo;
  ASSERT_EQ(g.ObjCount, 2);
  EXPECT_EQ(g.GeoType, kGeoPoint);
  // The point form writes each object's label point, and the imported point's label is equal to
  // the source object's label, not just close to it.
  EXPECT_EQ(g.Rec(1).LabelX, layer->Geo->Rec(1).LabelX);
}

TEST_F(AsciiTest, CommaDecimalsRecordLabelsAndBounds) {
  // 150 lines: record numbers take five characters in the labels.
  std::string text = "Layer = pts\r\nType = point\r\nbounds = 0|0|100|50\r\n";
  // "1,5" and "4,25" use a comma as the decimal mark and are read as 1.5 and 4.25.
  text += "0|0|1,5|2|\r\n1|0|3|4,25|\r\n";
  for (int i = 0; i < 145; ++i) text += "; filler\r\n";
  const AsciiImportResult r = ImportAscii(map, host, Write(dir, "pts.d01", text));
  ASSERT_TRUE(r.Ok) << r.Message;
  const TShapeGeo& layer = map.Layer(r.Layer);
  ASSERT_EQ(layer.Geo->ObjCount, 2);
  // The label is "Record:" followed by the record number right-aligned in five characters, "
  // 0".
  EXPECT_EQ(layer.Dbf->DisplayValue(0, 0).substr(0, 12), "Record:    0");
  // Rescaled from 1.5..3 x 2..4.25 onto the bounds line's extent.
  const Bounds b = layer.LayerBounds();
  // The points' x range 1.5..3 is stretched onto 0..100 and y 2..4.25 onto 0..50. The lower-case
  // "bounds" key is accepted here, while the cases below use "Bounds".
  EXPECT_DOUBLE_EQ(b.MinX, 0);
  EXPECT_DOUBLE_EQ(b.MaxX, 100);
  EXPECT_DOUBLE_EQ(b.MaxY, 50);
}

TEST_F(AsciiTest, MalformedFilesNameTheLineAndAddNothing) {
  const struct {
    const char *name, *text, *message;
  } cases[] = {
      {"nohead.d01", "0|0|1|2|\r\n", "Line 1: a \"Layer = name\" line"},
      {"notype.d01", "Layer = a\r\n0|0|1|2|\r\n", "Line 2: a \"Type = point\""},
      {"badnum.d01", "Layer = a\r\nType = line\r\n0|0|1|2|\r\n0|1|x1|2|\r\n", "Line 4: \"x1\""},
      {"short.d01",
       "Layer = a\r\nType = poly\r\n0|0|0|0|\r\n0|1|1|1|\r\n1|0|5|5|\r\n1|1|6|6|\r\n1|2|7|5|\r\n",
       "Line 3: a polygon needs at least 3 points"},
      {"cut.d01", "Layer = a\r\nType = line\r\n0|0|1|2|\r\n0|1|3|4|\r\n1|0|5|6|\r\n1|1|7",
       "Line 6: an x value has no y value"},
      {"cut.e01", "[Dynamic]\r\ncreateLayer = a|line| |1|2|3|4|\r\naddObject = a| |1|2|3",
       "Line 3: an x value has no y value"},
      {"badtype.e01", "createLayer = a|circle| |1|2|\r\n", "Line 1: unknown layer type"},
      {"far.e01", "createLayer = a|point| |1|2|\r\naddObject = a| |1e308|2|\r\n",
       "Line 2: \"1e308\" is too far out for a map"},
      {"onlyadd.e01", "addObject = a| |1|2|\r\n", "no createLayer"},
      {"flat.d02", "Layer = a\r\nType = point\r\nBounds = 5|0|5|1\r\n0|0|1|2|\r\n",
       "Line 3: the bounds"},
      {"bounds.d02", "Layer = a\r\nType = point\r\nBounds = 0|0|x|1\r\n0|0|1|2|\r\n",
       "Line 3: the bounds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AsciiImportResult r = ImportAscii(map, host, Write(dir, c.name, c.text));
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Message.find(c.message), std::string::npos) << r.Message;
    // Even when earlier lines were good, as in "cut.d01", a failed import leaves the map without
    // the layer.
    EXPECT_EQ(map.LayerCount(), 0);
  }
}

TEST_F(AsciiTest, ObjectsWithoutGeometryAreLeftOutAndSkippedCommandsDoNothing) {
  // A polygon layer of an empty object, a triangle and another empty object.
  TShapeGeo layer("holes", LayerStyle{});
  layer.GeoType = kGeoPolygon;
  layer.Geo = std::make_unique<TGObject>(kGeoPolygon, LayerStyle{});
  layer.Geo->AddEmptyObject();
  // A closed triangle given as x|y pairs: 1,1 then 4,1 then 4,5, then back to 1,1.
  ASSERT_TRUE(layer.AddObjectFromText("1|1|4|1|4|5|1|1|", kGeoPolygon));
  layer.Geo->AddEmptyObject();
  ASSERT_EQ(layer.Geo->ObjCount, 3);
  for (const char* name : {"holes.e01", "holes.d01", "holes.d02"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.File(name);
    ASSERT_TRUE(ExportAscii(layer, path).Ok());
    const std::string text = Read(path);
    EXPECT_EQ(text.find("|0|0|"), std::string::npos) << text;  // no invented point at 0, 0
    const AsciiImportResult r = ImportAscii(map, host, path);
    ASSERT_TRUE(r.Ok) << r.Message;
    // Both empty objects are left out in all three forms, so only the triangle comes back.
    ASSERT_EQ(map.Layer(r.Layer).Geo->ObjCount, 1);
    // A MinX of at least 1 shows that no 0, 0 point from an empty object entered the bounds.
    EXPECT_GE(map.Layer(r.Layer).LayerBounds().MinX, 1);
  }
  EXPECT_NE(Read(dir.File("holes.e01")).find("[Dynamic]\r\ncreateLayer = holes|poly| |1|1|"),
            std::string::npos);

  // An addObject naming another layer or holding no coordinates does nothing, as in an
  // event file; the others are imported.
  const AsciiImportResult r = ImportAscii(
      map, host,
      Write(dir, "skip.e01",
            "[Dynamic]\r\ncreateLayer = pts|point| |1|2|\r\naddObject   = other| |3|4|\r\n"
            "addObject   = pts| |\r\naddObject   = pts|x||\r\naddObject   = PTS | |5|6|\r\n"));
  ASSERT_TRUE(r.Ok) << r.Message;
  // Two objects come back: the point from the createLayer line at 1, 2, and the "PTS " line. So
  // the layer name matches despite its case and the trailing space.
  ASSERT_EQ(map.Layer(r.Layer).Geo->ObjCount, 2);
  EXPECT_EQ(map.Layer(r.Layer).Geo->Vertices(1)[0].X, 5);
}

TEST_F(AsciiTest, RealLayerComesBackPartByPart) {
  ASSERT_TRUE(map.OpenLayerFile(TERVIO_TEST_DATA "/nc.shp").Ok());
  const TGObject& src = *map.Layer(0).Geo;
  const std::string path = dir.File("nc.d01");
  ASSERT_TRUE(ExportAscii(map.Layer(0), path).Ok());
  const AsciiImportResult r = ImportAscii(map, host, path);
  ASSERT_TRUE(r.Ok) << r.Message;
  const TGObject& back = *map.Layer(r.Layer).Geo;
  // k walks the imported objects. The record form turns each part of a source object into one
  // object, in source order.
  int32_t k = 0;
  for (int32_t i = 0; i < src.ObjCount; ++i) {
    const auto v = src.Vertices(i);
    for (const PartSpan& part : src.Parts(i)) {
      ASSERT_LT(k, back.ObjCount);
      const auto w = back.Vertices(k++);
      ASSERT_EQ(w.size(), static_cast<size_t>(part.Length));
      for (int32_t j = 0; j < part.Length; ++j) {
        EXPECT_EQ(w[static_cast<size_t>(j)].X, v[static_cast<size_t>(part.Start + j)].X);
        EXPECT_EQ(w[static_cast<size_t>(j)].Y, v[static_cast<size_t>(part.Start + j)].Y);
      }
    }
  }
  EXPECT_EQ(k, back.ObjCount);
  // There are more imported objects than source objects, which shows that the part-by-part split
  // was actually taken.
  EXPECT_GT(k, src.ObjCount);  // nc has counties of several parts

  // The events form keeps the object count and every vertex in order.
  const std::string events = dir.File("nc.e01");
  ASSERT_TRUE(ExportAscii(map.Layer(0), events).Ok());
  const AsciiImportResult e = ImportAscii(map, host, events);
  ASSERT_TRUE(e.Ok) << e.Message;
  const TGObject& again = *map.Layer(e.Layer).Geo;
  // The events form gives one object per source object, with no splitting.
  ASSERT_EQ(again.ObjCount, src.ObjCount);
  for (int32_t i = 0; i < src.ObjCount; ++i) EXPECT_EQ(testing::Xs(again, i), testing::Xs(src, i));
}

TEST(AsciiNames, LayerNamesAndProgressSteps) {
  // A known extension is dropped and the name lower-cased. An unknown one stays in the name, as
  // with "roads.txt".
  EXPECT_EQ(AsciiLayerName("/d/Roads.E01"), "roads");
  EXPECT_EQ(AsciiLayerName("/d/roads.txt"), "roads.txt");
  EXPECT_EQ(AsciiProposedName("/d/NC.shp"), "nc");
  EXPECT_EQ(AsciiFormOf("x.D02"), AsciiForm::Point);
  EXPECT_EQ(AsciiFormOf("x.txt"), AsciiForm::None);
  EXPECT_EQ(AsciiProgressStep(1, 21), 5);
  EXPECT_EQ(AsciiProgressStep(2, 9), 25);
  EXPECT_EQ(AsciiProgressStep(1, 8), -1);  // 14.3 rounds to 14
}

}  // namespace
}  // namespace tervio
