// Layers in different coordinate systems in one map: the map takes the first layer's system,
// a layer in another one is shown (drawn, hit, zoomed to) in the map's without its stored
// coordinates changing, points from the map are stored back in the layer's system, and
// writers put the layer's .prj beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/digitize/digitize.h"
#include "core/eventfile/event_file.h"
#include "core/events/event_executor.h"
#include "core/events/event_host.h"
#include "core/formats/native/native_file.h"
#include "core/formats/shape/shape_reader.h"
#include "core/formats/shape/shape_writer.h"
#include "core/map/layer_list.h"
#include "core/render/hit_tester.h"
#include "core/render/object_painter.h"
#include "scratch_dir.h"
#include "support/recording_canvas.h"

using namespace tervio;

namespace {

const std::string kData = TERVIO_TEST_DATA;

LayerOpenRequest Request(const std::string& path) {
  LayerOpenRequest r;
  r.DisplayName = std::filesystem::path(path).stem().string();
  r.FilePath = path;
  r.TablePath = std::filesystem::path(path).replace_extension(".dbf").string();
  return r;
}

// nc.shp (NAD27 longitude and latitude) and its copy made by ogr2ogr in UTM zone 17N, fitted
// to a 1920 x 1080 window.
struct TwoSystems : ::testing::Test {
  LayerList map;
  void SetUp() override {
    map.SetWindowSize(1920, 1080);
    const LayerOpenRequest r[2] = {Request(kData + "/nc.shp"), Request(kData + "/nc_utm17.shp")};
    ASSERT_TRUE(map.NewMap(r, 1).Ok());
  }
  TShapeGeo& LonLat() { return map.Layer(0); }
  TShapeGeo& Utm() { return map.Layer(1); }
};

}  // namespace

TEST_F(TwoSystems, TheOutlinesCoincideOnTheScreen) {
  EXPECT_EQ(map.MapCrs().Epsg(), 4267);
  EXPECT_EQ(LonLat().Geo->Mapper(), nullptr);
  ASSERT_NE(Utm().Geo->Mapper(), nullptr);
  // The stored coordinates stay in metres; the extent is the longitude/latitude one.
  EXPECT_GT(Utm().Geo->Vertices(0)[0].X, 100000);
  EXPECT_NEAR(map.View.MapMinX, LonLat().FileMinX, 1e-3);
  EXPECT_NEAR(map.View.MapMaxY, LonLat().FileMaxY, 1e-3);

  const DrawParams dp = map.View.ToDrawParams();
  ScreenBuffer a, b;
  std::vector<int32_t> ringsA, ringsB;
  int32_t worst = 0, points = 0;
  for (int32_t i = 0; i < LonLat().GetObjectCount(); ++i) {
    TransformObject(*LonLat().Geo, i, dp, a, ringsA);
    TransformObject(*Utm().Geo, i, dp, b, ringsB);
    ASSERT_EQ(ringsA, ringsB) << "object " << i;
    for (size_t k = 0; k < a.size(); ++k) {
      worst = std::max({worst, std::abs(a[k].x - b[k].x), std::abs(a[k].y - b[k].y)});
      ++points;
    }
  }
  EXPECT_GT(points, 1000);
  EXPECT_LE(worst, 1);

  // Zoom to an object of the UTM layer shows the same place as the same object of the other.
  map.ZoomToObject(0, 10);
  const ViewTransform first = map.View;
  map.ZoomToObject(1, 10);
  EXPECT_NEAR(map.View.ToDrawParams().OrgX, first.ToDrawParams().OrgX, 1e-3);
  EXPECT_NEAR(map.View.ToDrawParams().OrgY, first.ToDrawParams().OrgY, 1e-3);
  EXPECT_NEAR(map.View.Scale, first.Scale, first.Scale * 1e-6);
}

TEST_F(TwoSystems, HitTestingFindsTheSameCounty) {
  const DrawParams dp = map.View.ToDrawParams();
  RecordingCanvas canvas;
  HitTester lonLatHits, utmHits;
  int32_t checked = 0;
  for (int32_t i = 0; i < LonLat().GetObjectCount(); i += 7) {
    // A pixel inside county i, found through the longitude/latitude layer.
    const Bounds box = LonLat().GetBounds(i);
    const int32_t mx = dp.ScreenX((box.MinX + box.MaxX) / 2);
    const int32_t my = dp.ScreenY((box.MinY + box.MaxY) / 2);
    if (!lonLatHits.HitTest(*LonLat().Geo, i, canvas, dp, mx, my, 0)) continue;
    EXPECT_TRUE(utmHits.HitTest(*Utm().Geo, i, canvas, dp, mx, my, 0)) << "county " << i;
    EXPECT_FALSE(utmHits.HitTest(*Utm().Geo, (i + 50) % 100, canvas, dp, mx, my, 0));
    ++checked;
  }
  EXPECT_GT(checked, 5);
}

TEST_F(TwoSystems, PointsFromTheMapAreStoredInTheLayersSystem) {
  // A digitized triangle on the map around a county of both layers.
  const Bounds box = LonLat().GetBounds(3);
  const std::vector<DigitizedPoint> points = {
      {1, 0, box.MinX, box.MinY}, {1, 1, box.MaxX, box.MinY}, {1, 2, box.MaxX, box.MaxY}};
  ASSERT_EQ(AppendPointsToLayer(Utm(), points).Added, 1);
  const int32_t k = Utm().GetObjectCount() - 1;
  const std::span<const Vertex> stored = Utm().Geo->Vertices(k);
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_GT(stored[0].X, 100000);  // metres
  const std::span<const Vertex> shown = Utm().Geo->ShownVertices(k);
  EXPECT_NEAR(shown[0].X, box.MinX, 1e-7);
  EXPECT_NEAR(shown[2].Y, box.MaxY, 1e-7);
  const Bounds shownBox = Utm().ShownBounds(k);
  EXPECT_NEAR(shownBox.MaxX, box.MaxX, 1e-7);
}

TEST_F(TwoSystems, EventsMoveObjectsAsShownAndStoreThemInTheLayersSystem) {
  EventHost host;
  EventExecutor exec{map, host};
  const Bounds before = Utm().ShownBounds(3);
  const double storedX = Utm().Geo->Vertices(3)[0].X;
  const double storedMinX = Utm().GetBounds(3).MinX;
  exec.Run(ParseEventFile("[Static]\neventCount=1\neLayer1=1\neObject1=3\neMoveX1=p0,5\n"),
           "event.mon");
  const Bounds after = Utm().ShownBounds(3);
  EXPECT_NEAR(after.MinX - before.MinX, 0.5, 1e-6);  // half a degree east on the map
  EXPECT_NEAR(after.MinY, before.MinY, 1e-6);
  EXPECT_GT(Utm().Geo->Vertices(3)[0].X - storedX, 40000);  // some 45 km in the file
  EXPECT_GT(Utm().GetBounds(3).MinX - storedMinX, 40000);   // the stored bounds follow
}

TEST_F(TwoSystems, PickingTheMapsSystemShowsEveryLayerInIt) {
  map.SetMapCrs(Crs::FromEpsg(32617));
  EXPECT_EQ(Utm().Geo->Mapper(), nullptr);
  ASSERT_NE(LonLat().Geo->Mapper(), nullptr);
  EXPECT_NEAR(map.View.MapMinX, Utm().FileMinX, 1.0);
  EXPECT_NEAR(map.View.MapMaxY, Utm().FileMaxY, 1.0);
  // Adding a layer keeps the picked system.
  ASSERT_TRUE(map.AddLayer(Request(kData + "/nc.shp")).Ok());
  EXPECT_EQ(map.MapCrs().Epsg(), 32617);
  EXPECT_NE(map.Layer(2).Geo->Mapper(), nullptr);
}

TEST_F(TwoSystems, ALayerWithoutASystemIsTakenToBeInTheMaps) {
  tervio::testing::ScratchDir dir("crs_map");
  for (const char* ext : {".shp", ".shx", ".dbf"})
    std::filesystem::copy_file(kData + "/nc" + ext, dir.File(std::string("bare") + ext));
  ASSERT_TRUE(map.AddLayer(Request(dir.File("bare.shp"))).Ok());
  EXPECT_TRUE(map.Layer(2).CrsUnknown);
  EXPECT_EQ(map.Layer(2).Geo->Mapper(), nullptr);
  EXPECT_FALSE(LonLat().CrsUnknown);
  // Alone, a layer without a system marks nothing.
  LayerList alone;
  const LayerOpenRequest r = Request(dir.File("bare.shp"));
  ASSERT_TRUE(alone.NewMap({&r, 1}, 1).Ok());
  EXPECT_FALSE(alone.Layer(0).CrsUnknown);
  EXPECT_TRUE(alone.MapCrs().Empty());
  // A layer with a system added later gives the map its system and marks the first.
  ASSERT_TRUE(alone.AddLayer(Request(kData + "/nc_utm17.shp")).Ok());
  EXPECT_EQ(alone.MapCrs().Epsg(), 32617);
  EXPECT_TRUE(alone.Layer(0).CrsUnknown);
  EXPECT_FALSE(alone.Layer(1).CrsUnknown);
}

TEST_F(TwoSystems, WritersKeepTheStoredCoordinatesAndWriteThePrj) {
  tervio::testing::ScratchDir dir("crs_write");
  ShapeWriteReport report;
  ASSERT_TRUE(WriteShapeFile(Utm(), dir.File("out.shp"), false, report).Ok());
  const ShapeReadResult back = ReadShapeFile(dir.File("out.shp"));
  ASSERT_TRUE(back.Failure.Ok());
  ASSERT_EQ(back.Geometry.Vertices.size(), Utm().Geo->Store.Vertices.size());
  EXPECT_EQ(back.Geometry.Vertices[5].X, Utm().Geo->Store.Vertices[5].X);
  Crs written;
  ASSERT_TRUE(ReadPrjFile(dir.File("out.prj"), written).Ok());
  EXPECT_EQ(written.Epsg(), 32617);

  ASSERT_TRUE(WriteNativeFile(LonLat(), false, dir.File("ll.tvo"), dir.File("ll.dbf"), false).Ok());
  std::ifstream prj(dir.File("ll.prj"));
  std::string text((std::istreambuf_iterator<char>(prj)), {});
  EXPECT_EQ(text, LonLat().CrsText);  // ESRI WKT is written as it came

  // The native layer opens with its .prj: in the map it needs no transform.
  ASSERT_TRUE(map.AddLayer(Request(dir.File("ll.tvo"))).Ok());
  EXPECT_EQ(map.Layer(2).Geo->Mapper(), nullptr);
  EXPECT_FALSE(map.Layer(2).CrsUnknown);
}

// Points outside the map's system are neither drawn nor let into the extent.
TEST(MapCrs, PointsThatCannotBeShownStayOutOfTheExtent) {
  tervio::testing::ScratchDir dir("crs_pole");
  auto layer = std::make_unique<TShapeGeo>("poles", LayerStyle{});
  layer->Geo = std::make_unique<TGObject>(kGeoPoint, LayerStyle{});
  layer->GeoType = kGeoPoint;
  for (const Vertex v : {Vertex{14, 50}, Vertex{-170, -52}}) {
    layer->Geo->BeginPoints(1);
    layer->Geo->AddPoint(v.X, v.Y);
    layer->Geo->FinishObject();
  }
  layer->FinishGeometry();
  layer->CrsText = "EPSG:4326";
  layer->FileName = dir.File("poles.shp");
  LayerList map;
  map.SetWindowSize(800, 600);
  // Europe's equal-area projection cannot show the point opposite its centre.
  map.SetMapCrs(Crs::FromEpsg(3035));
  map.Busy = 0;
  map.AppendLayer(std::move(layer));
  map.FullMapOfLayers();
  EXPECT_NEAR(map.View.MapMinY, 2995324.594, 0.01);
  EXPECT_NEAR(map.View.MapMaxX, 4607652.377, 0.01);
  EXPECT_TRUE(map.Layer(0).ShownBounds(1).IsEmpty());
  RecordingCanvas canvas(800, 600);
  ObjectPainter painter;
  const DrawParams dp = map.View.ToDrawParams();
  painter.DrawObject(*map.Layer(0).Geo, 1, canvas, dp, false);
  EXPECT_TRUE(canvas.Calls().empty());
  painter.DrawObject(*map.Layer(0).Geo, 0, canvas, dp, false);
  EXPECT_FALSE(canvas.Calls().empty());
}
