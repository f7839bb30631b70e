// The layer model: building objects, bounds, bulk style, objects from text and finding
// objects by place.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "core/formats/shape/shape_reader.h"
#include "core/geometry/geo_object.h"
#include "core/geometry/shape_geo.h"
#include "support/geometry_lists.h"

using namespace tervio;

namespace {

TGObject PolygonLayer() {
  TGObject g(kGeoPolygon, LayerStyle{0x800000, 0xFF, 0, 1, 10});
  g.BeginPoints(12);
  g.BeginParts(3);
  for (int s : {0, 5, 9}) g.AddPartStart(s);
  for (int k = 0; k < 12; ++k) g.AddPoint(k, 2 * k);
  g.FinishObject();
  return g;
}

}  // namespace

TEST(GeoObject, PartLengthsFollowTheStarts) {
  TGObject g = PolygonLayer();
  const TObjectRec& r = g.Rec(0);
  EXPECT_EQ(r.PartCount, 3);
  EXPECT_EQ(r.PointCount, 12);
  EXPECT_EQ(tervio::testing::PartLengths(g, 0), (std::vector<int32_t>{5, 4, 3}));
  EXPECT_DOUBLE_EQ(r.LabelX, 5.5);
  EXPECT_DOUBLE_EQ(r.LabelY, 11);
  EXPECT_DOUBLE_EQ(g.GetX(0, 1, 0), 5);
  EXPECT_DOUBLE_EQ(g.GetY(0, 2, 2), 22);
  EXPECT_EQ(g.Store.Labels.size(), 1u);
}

TEST(GeoObject, ExtraVerticesAndPartsAreIgnored) {
  TGObject g(kGeoPolyline, LayerStyle{});
  g.BeginPoints(2);
  g.BeginParts(1);
  g.AddPartStart(0);
  g.AddPartStart(1);  // beyond the announced count
  g.AddPoint(0, 0);
  g.AddPoint(1, 1);
  g.AddPoint(99, 99);  // beyond the announced count
  g.FinishObject();
  EXPECT_EQ(g.Parts(0).size(), 1u);
  EXPECT_DOUBLE_EQ(g.Rec(0).MaxX, 1);
}

TEST(GeoObject, PointKeepsItsVertexWithZeroCounts) {
  TGObject g(kGeoPoint, DefaultTextLayerStyle(kGeoPoint));
  g.BeginPoints(1);
  g.BeginParts(0);
  g.AddPoint(3.5, -2);
  g.SetBounds(3.5, -2, 3.5, -2);
  g.FinishObject();
  EXPECT_EQ(g.Rec(0).PointCount, 0);
  EXPECT_EQ(g.Rec(0).PartCount, 0);
  EXPECT_EQ(g.Rec(0).SymbolSize, 10);
  EXPECT_EQ(g.Rec(0).StyleIndex, 33);
  EXPECT_DOUBLE_EQ(g.GetX(0, 0, 0), 3.5);
  EXPECT_DOUBLE_EQ(g.Rec(0).LabelY, -2);
}

TEST(GeoObject, EmptyLayerHasEmptyBounds) {
  TGObject g(kGeoPolygon, LayerStyle{});
  const Bounds b = g.LayerBounds();
  EXPECT_EQ(b.MinX, kEmptyMin);
  EXPECT_EQ(b.MaxY, kEmptyMax);
  EXPECT_TRUE(b.IsEmpty());
  // An object without geometry leaves the layer bounds empty too.
  g.AddEmptyObject();
  EXPECT_EQ(g.GetObjectCount(), 1);
  EXPECT_TRUE(g.LayerBounds().IsEmpty());
  EXPECT_TRUE(g.Rec(0).IsEmptyGeometry());
}

TEST(GeoObject, SetStyleAllVisibleModes) {
  TGObject g = PolygonLayer();
  g.SetVisible(0, false);
  g.SetStyleAll({1, 2, 1, 5, 7}, 2);
  EXPECT_FALSE(g.IsVisible(0));
  EXPECT_EQ(g.GetLineColor(0), 1);
  EXPECT_EQ(g.Rec(0).SymbolSize, 0);  // only points take a symbol size
  g.SetStyleAll({1, 2, 1, 5, 7}, 1);
  EXPECT_TRUE(g.IsVisible(0));
  EXPECT_EQ(g.CountVisible(), 1);
  g.HideAll();
  EXPECT_EQ(g.VisibleCount, 0);
  g.ApplyDefaultStyle();
  EXPECT_TRUE(g.IsVisible(0));
  EXPECT_EQ(g.GetFillColor(0), 0xFF);
}

TEST(GeoObject, ObjectFromText) {
  TGObject p(kGeoPoint, DefaultTextLayerStyle(kGeoPoint));
  p.BeginPoints(1);
  p.AddPoint(0, 0);
  p.FinishObject();
  EXPECT_TRUE(p.SetObjectFromText(0, "1,5|2,5"));
  EXPECT_DOUBLE_EQ(p.GetX(0, 0, 0), 1.5);
  EXPECT_DOUBLE_EQ(p.Rec(0).MaxY, 2.5);
  EXPECT_FALSE(p.SetObjectFromText(0, "abc|2|"));
  EXPECT_DOUBLE_EQ(p.GetX(0, 0, 0), 1.5);

  TGObject l = PolygonLayer();
  EXPECT_FALSE(l.SetObjectFromText(0, "1|2|"));  // a single pair is not a line
  EXPECT_EQ(l.Rec(0).PointCount, 12);
  EXPECT_TRUE(l.SetObjectFromText(0, "0|0|10|0|10,5|4|"));
  EXPECT_EQ(l.Rec(0).PointCount, 3);
  EXPECT_EQ(l.Rec(0).PartCount, 1);
  EXPECT_DOUBLE_EQ(l.Rec(0).MaxX, 10.5);
  EXPECT_DOUBLE_EQ(l.Rec(0).LabelY, 2);
  EXPECT_EQ(l.Store.Labels.size(), 1u);  // rebuilding keeps one label per object
}

TEST(ShapeGeo, AddObjectFromTextCreatesLayerWithGeneratedTable) {
  TShapeGeo layer("text", LayerStyle{});
  EXPECT_FALSE(layer.AddObjectFromText("1|", kGeoPolyline));
  EXPECT_EQ(layer.Geo, nullptr);
  ASSERT_TRUE(layer.AddObjectFromText("0|0|3|4|", kGeoPolyline));
  ASSERT_TRUE(layer.AddObjectFromText("1|1|2|2|5|5|", kGeoPolyline));
  EXPECT_EQ(layer.GetObjectCount(), 2);
  EXPECT_EQ(layer.GetLineColor(0), 0x00800000);
  ASSERT_TRUE(layer.HasDbf);
  EXPECT_EQ(layer.Dbf->GetRecordCount(), 2);
  EXPECT_TRUE(layer.Loaded && layer.Shown);
  EXPECT_DOUBLE_EQ(layer.FileMaxX, 5);
}

TEST(ShapeGeo, RescaleMapsBoundsOntoNewExtent) {
  TShapeGeo layer("text", LayerStyle{});
  ASSERT_TRUE(layer.AddObjectFromText("0|0|10|20|", kGeoPolygon));
  const double zero[6] = {};
  layer.Rescale(100, 200, 110, 240, zero);
  EXPECT_DOUBLE_EQ(layer.Geo->GetX(0, 0, 1), 110);
  EXPECT_DOUBLE_EQ(layer.Geo->GetY(0, 0, 1), 240);
  EXPECT_DOUBLE_EQ(layer.RecMinX, 100);
  EXPECT_DOUBLE_EQ(layer.Geo->Rec(0).LabelY, 220);
}

TEST(ShapeGeo, ToggleGeometrySwitchesPolygonAndLine) {
  TShapeGeo layer("text", LayerStyle{});
  ASSERT_TRUE(layer.AddObjectFromText("0|0|10|20|", kGeoPolygon));
  layer.ToggleGeometry();
  EXPECT_EQ(layer.GeoType, kGeoPolyline);
  EXPECT_EQ(layer.Geo->Rec(0).ObjType, kGeoPolyline);
  EXPECT_EQ(layer.Geo->Store.GeoType, kGeoPolyline);
  layer.ToggleGeometry();
  EXPECT_EQ(layer.GeoType, kGeoPolygon);
}

// All coordinates of a layer share one buffer; an object rebuilt again and again (an event
// file moving it every few seconds) shrinks in place, grows at the end, and the room it left
// is reclaimed, so the buffer stays bounded and the other objects keep their coordinates.
TEST(GeoObject, RebuiltObjectsKeepTheSharedBufferBounded) {
  TGObject g(kGeoPolyline, LayerStyle{});
  for (int i = 0; i < 10; ++i) {
    g.BeginPoints(2);
    g.BeginParts(1);
    g.AddPartStart(0);
    g.AddPoint(i, 0);
    g.AddPoint(i, 1);
    g.FinishObject();
  }
  const int64_t first = g.Rec(3).FirstVertex;
  ASSERT_TRUE(g.SetObjectFromText(3, "5|5|6|6|"));
  EXPECT_EQ(g.Rec(3).FirstVertex, first);  // same size: in place
  ASSERT_TRUE(g.SetObjectFromText(3, "1|1|2|2|3|3|"));
  EXPECT_EQ(g.Rec(3).FirstVertex, 20);  // larger: at the end
  for (int k = 0; k < 200000; ++k) {
    ASSERT_TRUE(g.SetObjectFromText(3, k % 2 ? "1|1|2|2|" : "1|1|2|2|3|3|4|4|"));
  }
  EXPECT_LT(g.Store.Vertices.size(), 100000u);  // 400,000 without reclaiming
  EXPECT_EQ(tervio::testing::Xs(g, 3), (std::vector<double>{1, 2}));
  for (int i : {0, 2, 4, 9}) {
    EXPECT_EQ(tervio::testing::Xs(g, i), (std::vector<double>{double(i), double(i)}));
    EXPECT_EQ(tervio::testing::Ys(g, i), (std::vector<double>{0, 1}));
  }
}

// A reader's objects are taken over whole, each with the layer's default style.
TEST(GeoObject, ReaderGeometryTakesTheDefaultStyle) {
  LayerGeometry lg;
  lg.GeoType = kGeoPoint;
  lg.Vertices.push_back({3, 4});
  TObjectRec& r = lg.Records.emplace_back();
  r.VertexCount = 1;
  r.MinX = r.MaxX = 3;
  r.MinY = r.MaxY = 4;
  lg.Records.emplace_back();  // a null shape
  const TGObject g(LayerStyle{0x11, 0x22, 1, 40, 7}, std::move(lg));
  ASSERT_EQ(g.GetObjectCount(), 2);
  EXPECT_EQ(g.Store.Labels.size(), 2u);
  EXPECT_EQ(g.GetLineColor(0), 0x11);
  EXPECT_EQ(g.GetFillColor(1), 0x22);
  EXPECT_EQ(g.Rec(0).SymbolSize, 7);
  EXPECT_TRUE(g.IsVisible(1));
  EXPECT_DOUBLE_EQ(g.GetY(0, 0, 0), 4);
  EXPECT_TRUE(g.Rec(1).IsEmptyGeometry());
}

TEST(ShapeGeo, BadObjectTextAddsNothing) {
  TShapeGeo layer("text", LayerStyle{});
  ASSERT_TRUE(layer.AddObjectFromText("0|0|1|1|", kGeoPolyline));
  const size_t vertices = layer.Geo->Store.Vertices.size();
  EXPECT_FALSE(layer.AddObjectFromText("7|", kGeoPolyline));
  EXPECT_EQ(layer.GetObjectCount(), 1);
  EXPECT_EQ(layer.Geo->Store.Vertices.size(), vertices);
  EXPECT_EQ(layer.Geo->Store.Labels.size(), 1u);
  ASSERT_TRUE(layer.AddObjectFromText("2|2|3|3|4|4|", kGeoPolyline));
  EXPECT_EQ(tervio::testing::Xs(*layer.Geo, 1), (std::vector<double>{2, 3, 4}));
}

namespace {
// Doubles coordinates; a point with a negative X cannot be mapped.
struct Doubling : CoordinateMapper {
  void Forward(std::span<Vertex> points) const override {
    for (Vertex& v : points) v = v.X < 0 ? Vertex{HUGE_VAL, HUGE_VAL} : Vertex{v.X * 2, v.Y * 2};
  }
  void Inverse(std::span<Vertex> points) const override {
    for (Vertex& v : points) v = {v.X / 2, v.Y / 2};
  }
};
}  // namespace

TEST(GeoObject, ShownCoordinatesFollowEveryChange) {
  TGObject g = PolygonLayer();
  EXPECT_EQ(g.ShownVertices(0).data(), g.Vertices(0).data());  // no mapper: the stored ones
  g.SetMapper(std::make_shared<Doubling>());
  EXPECT_DOUBLE_EQ(g.ShownVertices(0)[11].Y, 44);
  EXPECT_DOUBLE_EQ(g.ShownBounds(0).MaxX, 22);
  double lx = 0, ly = 0;
  g.ShownLabel(0, lx, ly);
  EXPECT_DOUBLE_EQ(lx, 11);
  // An object added, one rebuilt larger (it moves to the end of the buffer), a vertex set.
  ASSERT_TRUE(g.SetObjectFromText(0, "1|1|3|3|5|1|-1|0|"));
  g.BeginPoints(2);
  g.BeginParts(1);
  g.AddPartStart(0);
  g.AddPoint(100, 100);
  g.AddPoint(101, 102);
  g.FinishObject();
  g.SetY(1, 0, 1, 200);
  EXPECT_DOUBLE_EQ(g.ShownVertices(0)[2].X, 10);
  // The point that cannot be mapped stays out of the bounds.
  EXPECT_DOUBLE_EQ(g.ShownBounds(0).MinX, 2);
  EXPECT_DOUBLE_EQ(g.ShownBounds(1).MaxY, 400);
  EXPECT_DOUBLE_EQ(g.ShownLayerBounds().MaxX, 202);
  EXPECT_DOUBLE_EQ(g.Vertices(1)[1].Y, 200);  // the stored ones stay
  // Points from the map go back into the layer's system.
  g.SetLabelPointShown(1, 50, 60);
  EXPECT_DOUBLE_EQ(g.Rec(1).LabelX, 25);
  // Many rebuilds compact the buffers: the shown copy follows the new layout.
  for (int k = 0; k < 80000; ++k)
    ASSERT_TRUE(g.SetObjectFromText(1, k % 2 ? "1|2|3|4|5|6|7|8|" : "1|2|3|4|5|6|"));
  ASSERT_TRUE(g.SetObjectFromText(1, "1|2|3|4|5|6|"));
  EXPECT_LT(g.Store.Vertices.size(), 100000u);
  EXPECT_DOUBLE_EQ(g.ShownVertices(1)[2].Y, 12);
  EXPECT_DOUBLE_EQ(g.ShownVertices(0)[1].X, 6);
  g.SetMapper(nullptr);
  EXPECT_DOUBLE_EQ(g.ShownBounds(1).MaxY, 6);
}

namespace {

// Every object whose shown bounds meet the box, by looking at each one.
std::vector<int32_t> ObjectsMeeting(const TGObject& g, const Bounds& box) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < g.GetObjectCount(); ++i) {
    const Bounds b = g.ShownBounds(i);
    if (!b.IsEmpty() && b.MinX <= box.MaxX && b.MaxX >= box.MinX && b.MinY <= box.MaxY &&
        b.MaxY >= box.MinY)
      out.push_back(i);
  }
  return out;
}

// Random boxes over the layer's shown extent and a little beyond, from a dot to the whole,
// and the exact bounds of objects (found though floats cannot hold them), each asked of the
// index and compared with a scan of every object.
void ExpectIndexMatchesScan(const TGObject& g, uint32_t seed, const char* step) {
  SCOPED_TRACE(step);
  const Bounds e = g.ShownLayerBounds();
  const double w = e.MaxX - e.MinX, h = e.MaxY - e.MinY;
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(-0.05, 1.05), size(0, 1);
  std::vector<int32_t> found;
  for (int k = 0; k < 300; ++k) {
    const double x = e.MinX + unit(random) * w, y = e.MinY + unit(random) * h;
    const double s = std::pow(size(random), 4);  // mostly small boxes
    const Bounds box = k % 10 == 0 ? Bounds{x, y, x, y} : Bounds{x, y, x + s * w, y + s * h};
    g.ObjectsInBox(box, found);
    ASSERT_EQ(found, ObjectsMeeting(g, box)) << "box " << k;
  }
  for (int32_t i = 0; i < g.GetObjectCount(); i += 97) {
    const Bounds b = g.ShownBounds(i);
    if (b.IsEmpty()) continue;
    g.ObjectsInBox(b, found);
    ASSERT_EQ(found, ObjectsMeeting(g, b)) << "object " << i;
    // A box that only touches the object's right edge.
    const Bounds edge{b.MaxX, b.MinY, b.MaxX + w, b.MaxY};
    g.ObjectsInBox(edge, found);
    ASSERT_EQ(found, ObjectsMeeting(g, edge)) << "edge of object " << i;
  }
}

// Shifts an object as the event monitor moves one.
void Shift(TGObject& g, int32_t i, double dx, double dy) {
  for (Vertex& v : g.Vertices(i)) v = {v.X + dx, v.Y + dy};
  g.RecomputeBounds(i);
  g.RefreshShown(i);
}

// Maps x -> 2x + 10, y -> y / 2; points west of -170 cannot be mapped.
struct SkewWithGap : CoordinateMapper {
  void Forward(std::span<Vertex> points) const override {
    for (Vertex& v : points)
      v = v.X < -170 ? Vertex{std::numeric_limits<double>::infinity(), v.Y}
                     : Vertex{2 * v.X + 10, v.Y / 2};
  }
  void Inverse(std::span<Vertex> points) const override {
    for (Vertex& v : points) v = {(v.X - 10) / 2, v.Y * 2};
  }
};

}  // namespace

TEST(GeoObjectIndex, FindsWhatAScanFindsThroughEveryChange) {
  ShapeReadResult read = ReadShapeFile(std::string(TERVIO_TEST_DATA) + "/us_counties.shp");
  ASSERT_TRUE(read.Failure.Ok());
  TGObject g(LayerStyle{}, std::move(read.Geometry));
  ASSERT_EQ(g.GetObjectCount(), 3231);  // one of them a null shape
  ExpectIndexMatchesScan(g, 1, "as loaded");

  // A few objects moved (checked beside the index), then many (the index is rebuilt).
  for (int32_t i = 0; i < 40; ++i) Shift(g, i * 80, 3, -2);
  ExpectIndexMatchesScan(g, 2, "a few moved");
  for (int32_t i = 0; i < 3231; i += 3) Shift(g, i, -1.5, 0.5);
  ExpectIndexMatchesScan(g, 3, "many moved");

  // Objects added as digitizing adds them, one rebuilt from text, then the added ones undone.
  for (int k = 0; k < 30; ++k) {
    g.BeginPoints(4);
    g.BeginParts(1);
    g.AddPartStart(0);
    for (const Vertex& v : {Vertex{0, 0}, Vertex{1, 0}, Vertex{1, 1}, Vertex{0, 0}})
      g.AddPoint(-120 + k + v.X * 0.5, 35 + v.Y * 0.5);
    g.FinishObject();
  }
  ASSERT_TRUE(g.SetObjectFromText(100, "-60|20|-59|21|-60|21|"));
  ExpectIndexMatchesScan(g, 4, "added and rebuilt");
  g.TruncateObjects(3231);
  ExpectIndexMatchesScan(g, 5, "added undone");

  // The layer in another coordinate system: found by the bounds the map shows, which leave
  // the points that cannot be mapped out; and back in the map's own.
  g.SetMapper(std::make_shared<SkewWithGap>());
  ExpectIndexMatchesScan(g, 6, "mapped");
  Shift(g, 7, 40, 0);
  ExpectIndexMatchesScan(g, 7, "mapped and moved");
  g.SetMapper(nullptr);
  ExpectIndexMatchesScan(g, 8, "unmapped");
}

// Layer storage sized to what objects use: labels made only when the first is set, and
// huge-page blocks for buffers of a few megabytes (each part of a file split into layers).
TEST(GeoObjectStorage, LabelsAreMadeAtTheFirstAndBuffersOfAFewMegabytesTakeHugePages) {
  ShapeReadResult read = ReadShapeFile(std::string(TERVIO_TEST_DATA) + "/us_counties.shp");
  ASSERT_TRUE(read.Failure.Ok());
  TGObject g(LayerStyle{}, std::move(read.Geometry));
  EXPECT_FALSE(g.Store.Labels.HasTexts());
  EXPECT_EQ(g.Store.Labels.size(), 3231u);
  g.Store.SetLabel(5, "");  // an empty text makes none
  EXPECT_FALSE(g.Store.Labels.HasTexts());
  g.Store.SetLabel(5, "Autauga");
  EXPECT_TRUE(g.Store.Labels.HasTexts());
  ASSERT_TRUE(g.SetObjectFromText(5, "0|0|1|1|2|0|"));  // a rebuilt object keeps its label
  g.AddEmptyObject();
  double x = 0, y = 0;
  std::string text;
  g.GetLabelInfo(5, x, y, text);
  EXPECT_EQ(text, "Autauga");
  EXPECT_EQ(g.Store.GetLabel(3231), "");
  g.TruncateObjects(3000);
  EXPECT_EQ(g.Store.Labels.size(), 3000u);
  g.ClearLabels();
  EXPECT_FALSE(g.Store.Labels.HasTexts());
  EXPECT_EQ(g.Store.GetLabel(5), "");

  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  const VertexBuffer vertices(229313);  // one part of growth_1m: 32,759 polygons of 7 vertices
  RecordBuffer records(32759);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(vertices.data()) % kHugePage, 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(records.data()) % kHugePage, 0u);
  EXPECT_EQ(records[100].Visible, 1);  // records still start as default ones
}
