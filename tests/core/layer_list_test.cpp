#include "core/map/layer_list.h"
#include "core/map/map_view_state.h"
#include "support/shape_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

namespace tervio {
namespace {

namespace fs = std::filesystem;

std::string Data(const std::string& name) {
  return std::string(TERVIO_TEST_DATA) + "/" + name;
}

LayerOpenRequest Request(const std::string& name, const std::string& display = "") {
  LayerOpenRequest r;
  r.DisplayName = display.empty() ? name : display;
  r.FilePath = Data(name + ".shp");
  r.TablePath = Data(name + ".dbf");
  return r;
}

// A scratch folder removed after the test.
struct TempDir {
  fs::path Path;
  TempDir() {
    Path =
        fs::temp_directory_path() /
        ("tervio_layer_list_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(Path, ec);
  }
};

struct Fixture : ::testing::Test {
  LayerList map;
  MapViewState view;  // what a window showing the map would show
  std::vector<MapNotice> notices;
  void SetUp() override {
    map.SetWindowSize(500, 400);
    map.Random.Seed(7);
    map.Subscribe([this](const MapNotice& n) {
      view.FollowNotice(map, n);
      notices.push_back(n);
    });
  }
  std::vector<MapNoticeKind> Kinds() const {
    std::vector<MapNoticeKind> k;
    for (const MapNotice& n : notices) k.push_back(n.Kind);
    return k;
  }
};

using LayerListTest = Fixture;

TEST_F(LayerListTest, NewMapLoadsFitsAndNotifies) {
  map.NewLayerFont.Name = "Courier";
  std::vector<LayerOpenRequest> reqs = {Request("columbus"), Request("baltim")};
  ASSERT_TRUE(map.NewMap(reqs, 1).Ok());
  ASSERT_EQ(map.LayerCount(), 2);
  EXPECT_EQ(map.Busy, 0);
  EXPECT_EQ(map.Layer(0).LayerName, "columbus");
  EXPECT_EQ(map.Layer(1).LayerName, "baltim");
  ASSERT_EQ(map.LabelFonts.size(), 2u);
  EXPECT_EQ(map.LabelFonts[1].Name, "Courier");
  // The map extent is the union of both layers and the map is fitted to the window.
  Bounds u = map.Layer(0).LayerBounds();
  u.Widen(map.Layer(1).LayerBounds());
  EXPECT_EQ(map.View.MapMinX, u.MinX);
  EXPECT_EQ(map.View.MapMaxY, u.MaxY);
  EXPECT_TRUE(map.View.HasScale());
  EXPECT_EQ(map.View.ViewW, 500);
  using K = MapNoticeKind;
  std::vector<K> expected = {K::LayersCleared,  K::LayerAdded,      K::LayerAdded,
                             K::LabelModeReset, K::InfoLabelHidden, K::RepaintRequested,
                             K::LayersLoaded};
  EXPECT_EQ(Kinds(), expected);
  EXPECT_EQ(notices[2].Index, 1);

  // fit = 0 leaves the map busy and unfitted for the caller (the project loader) to finish.
  ASSERT_TRUE(map.NewMap(reqs, 0).Ok());
  EXPECT_EQ(map.Busy, 1);
  EXPECT_FALSE(map.View.HasScale());
}

TEST_F(LayerListTest, DisplayNameGivesLegendTitlesAndName) {
  ASSERT_TRUE(map.NewMap(std::vector{Request("cz_obce", "Towns~Big^255:0:0~Small")}, 1).Ok());
  EXPECT_EQ(map.Layer(0).LayerName, "Towns");
  EXPECT_EQ(map.Layer(0).Lines, (std::vector<std::string>{"Towns", "Big", "Small"}));
  ASSERT_TRUE(map.AddLayer(Request("cz_obce", std::string(300, 'n'))).Ok());
  EXPECT_EQ(map.Layer(1).LayerName.size(), 254u);
}

TEST_F(LayerListTest, FailedLoadLeavesTheMapAsItWas) {
  TempDir tmp;
  fs::copy_file(Data("cz_obce.shp"), tmp.Path / "bad_table.shp");
  std::ofstream(tmp.Path / "bad_table.dbf") << "this is no dBase table";
  std::ofstream(tmp.Path / "empty.shp");
  std::ofstream(tmp.Path / "text.shp") << std::string(200, 'x');
  auto request = [&](const std::string& stem) {
    LayerOpenRequest r;
    r.DisplayName = stem;
    r.FilePath = (tmp.Path / (stem + ".shp")).string();
    r.TablePath = (tmp.Path / (stem + ".dbf")).string();
    return r;
  };
  struct Case {
    LayerOpenRequest req;
    std::string file, reason;
  } cases[] = {
      {request("bad_table"), request("bad_table").TablePath, "invalid attribute table"},
      {request("empty"), request("empty").FilePath, "file shorter than a shape file header"},
      {request("text"), request("text").FilePath, "not a shape file (wrong file code)"},
      {Request("no_such_layer"), Data("no_such_layer.shp"), "cannot open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(map.NewMap(std::vector{Request("columbus")}, 1).Ok());
    const TShapeGeo* columbus = &map.Layer(0);
    const double scale = map.View.Scale;
    const int32_t offX = map.View.OffX;
    const std::string emptyText = view.EmptyText;

    // Added to a loaded map: nothing is added and the map stays drawn and usable.
    notices.clear();
    const Error added = map.AddLayer(c.req);
    EXPECT_TRUE(added.Failed());
    EXPECT_EQ(Kinds(), std::vector{MapNoticeKind::LoadFailed});
    EXPECT_EQ(added.File(), c.file);
    EXPECT_NE(added.Reason().find(c.reason), std::string::npos) << added.Reason();
    ASSERT_EQ(map.LayerCount(), 1);
    EXPECT_EQ(&map.Layer(0), columbus);
    EXPECT_EQ(map.LabelFonts.size(), 1u);
    EXPECT_EQ(map.Busy, 0);
    EXPECT_EQ(view.EmptyText, emptyText);
    EXPECT_EQ(map.View.Scale, scale);
    EXPECT_EQ(map.View.OffX, offX);

    // A new map (replacing all layers, or after a good first layer) that fails leaves the
    // old one, without a single notice that it went.
    notices.clear();
    for (const Error& e : {map.NewMap(std::vector{Request("baltim"), c.req}, 1, true),
                           map.OpenLayerFile(c.req.FilePath, true)}) {
      EXPECT_EQ(e.File(), c.file);
      EXPECT_EQ(e.Reason(), added.Reason());
    }
    for (MapNoticeKind k : Kinds()) EXPECT_EQ(k, MapNoticeKind::LoadFailed);
    ASSERT_EQ(map.LayerCount(), 1);
    EXPECT_EQ(&map.Layer(0), columbus);
    EXPECT_EQ(map.Busy, 0);
    map.ZoomBy(2.0);
    EXPECT_EQ(map.View.Scale, 2 * scale);

    // On an empty map the error shows in its place, with the reason.
    map.CloseAll();
    EXPECT_TRUE(map.NewMap(std::vector{c.req}, 1).Failed());
    EXPECT_EQ(map.Busy, 1);
    EXPECT_EQ(view.EmptyText, "Error:" + c.file + " (" + added.Reason() + ")");
  }
}

TEST_F(LayerListTest, DeleteMovesLaterLayersDownWithTheirFonts) {
  ASSERT_TRUE(
      map.NewMap(std::vector{Request("columbus"), Request("baltim"), Request("cz_obce")}, 1).Ok());
  for (int i = 0; i < 3; ++i) map.LabelFonts[static_cast<size_t>(i)].Size = 10 + i;
  map.SetCurrentLayer(2);
  const ViewTransform before = map.View;
  map.DeleteLayer(0);
  ASSERT_EQ(map.LayerCount(), 2);
  EXPECT_EQ(map.Layer(0).LayerName, "baltim");
  EXPECT_EQ(map.Layer(1).LayerName, "cz_obce");
  EXPECT_EQ(map.LabelFonts[0].Size, 11);
  EXPECT_EQ(map.LabelFonts[1].Size, 12);
  EXPECT_EQ(map.CurrentLayer, 0);
  // The extent still covers the removed layer.
  EXPECT_EQ(map.View.MapMinX, before.MapMinX);
  EXPECT_EQ(map.View.MapMaxX, before.MapMaxX);
  // Out of range does nothing; the last layer closes the map.
  map.DeleteLayer(5);
  EXPECT_EQ(map.LayerCount(), 2);
  map.DeleteLayer(1);
  map.DeleteLayer(0);
  EXPECT_EQ(map.LayerCount(), 0);
  EXPECT_EQ(map.Busy, 1);
  EXPECT_EQ(Kinds().back(), MapNoticeKind::MapClosed);
}

TEST_F(LayerListTest, RasterOutlineLayerIsProtected) {
  ASSERT_TRUE(
      map.NewMap(std::vector{Request("columbus"), Request("baltim"), Request("cz_obce")}, 1).Ok());
  map.Layer(1).FileName = "/data/Ortho_JPG.tvo";
  map.LabelFonts[1].Size = 99;
  // Moving it with the legend does nothing; the image loader forces the move.
  map.SwapLayers(false, 1, 0);
  EXPECT_EQ(map.Layer(0).LayerName, "columbus");
  map.SwapLayers(true, 1, 0);
  EXPECT_EQ(map.Layer(0).LayerName, "baltim");
  EXPECT_EQ(map.LabelFonts[0].Size, 99);
  // Ordinary layers swap and repaint.
  notices.clear();
  map.SwapLayers(false, 1, 2);
  EXPECT_EQ(map.Layer(1).LayerName, "cz_obce");
  EXPECT_EQ(Kinds().back(), MapNoticeKind::RepaintRequested);
  // With an active selection the selection is re-applied instead of the legend rebuilt.
  int reapplied = 0;
  map.SelectionActive = [] { return true; };
  map.ReapplySelection = [&] { ++reapplied; };
  map.SwapLayers(false, 1, 2);
  EXPECT_EQ(reapplied, 1);
  // Removing the outline layer switches the underlay off.
  map.ImageLoaded = map.ImageShown = 1;
  map.DeleteLayer(0);
  EXPECT_EQ(map.ImageLoaded, 0);
  EXPECT_EQ(map.ImageShown, 0);
  EXPECT_EQ(reapplied, 2);
}

TEST(LayerListStyle, RandomDefaultStyleNeverWhiteAndPointColoursDiffer) {
  LayerList map;
  map.SetWindowSize(500, 400);
  map.DefaultStyleWanted = 1;
  ASSERT_TRUE(map.NewMap(std::vector{Request("cz_obce"), Request("us_states_lines")}, 1).Ok());
  EXPECT_EQ(map.DefaultStyleWanted, 0);
  TShapeGeo& points = map.Layer(0);
  TShapeGeo& lines = map.Layer(1);
  EXPECT_EQ(points.LabelField, points.Dbf->GetFieldName(0));
  StyleRandom random(1);
  std::set<Color> seen;
  for (int k = 0; k < 400; ++k) {
    ApplyRandomStyle(points, random);
    ApplyRandomStyle(lines, random);
    const TObjectRec& p = points.Geo->Rec(0);
    const TObjectRec& l = lines.Geo->Rec(0);
    EXPECT_NE(p.LineColor, 0xFFFFFF);
    EXPECT_NE(p.FillColor, 0xFFFFFF);
    EXPECT_NE(l.LineColor, 0xFFFFFF);
    EXPECT_NE(p.LineColor, p.FillColor);
    EXPECT_NE(p.LineColor, kNoColor);
    EXPECT_EQ(p.StyleIndex, 34);
    EXPECT_EQ(p.SymbolSize, 10);
    EXPECT_EQ(l.LineColor, l.FillColor);
    EXPECT_EQ(l.StyleIndex, 41);
    EXPECT_EQ(points.Geo->Sty.LineColor, p.LineColor);
    EXPECT_EQ(lines.Geo->Sty.StyleIndex, 41);
    seen.insert(p.FillColor);
  }
  // The fifteen palette colours other than white and "no colour" (yellow twice) all occur.
  EXPECT_EQ(seen.size(), 16u);
  EXPECT_EQ(seen.count(kNoColor), 1u);

  // The same seed gives the same styles.
  StyleRandom a(42), b(42);
  ApplyRandomStyle(points, a);
  Color first = points.Geo->Rec(0).FillColor;
  ApplyRandomStyle(points, b);
  EXPECT_EQ(points.Geo->Rec(0).FillColor, first);
}

TEST_F(LayerListTest, LargeShapeFileOpensAsConsecutiveLayers) {
  TempDir tmp;
  const int32_t n = 2 * kMaxLayerRecords + 10;
  WritePointShapes(tmp.Path / "big.shp", n);
  LayerOpenRequest big;
  big.DisplayName = "big";
  big.FilePath = (tmp.Path / "big.shp").string();
  ASSERT_TRUE(map.NewMap(std::vector{Request("cz_obce")}, 1).Ok());
  ASSERT_TRUE(map.AddLayer(big).Ok());
  ASSERT_EQ(map.LayerCount(), 4);
  EXPECT_EQ(map.Layer(1).LayerName, "big");
  EXPECT_EQ(map.Layer(2).LayerName, "big (2)");
  EXPECT_EQ(map.Layer(3).LayerName, "big (3)");
  EXPECT_EQ(map.Layer(1).GetObjectCount(), kMaxLayerRecords);
  EXPECT_EQ(map.Layer(2).GetObjectCount(), kMaxLayerRecords);
  EXPECT_EQ(map.Layer(3).GetObjectCount(), 10);
  EXPECT_DOUBLE_EQ(map.Layer(3).Geo->GetX(9, 0, 0), n - 1);
  EXPECT_EQ(map.LabelFonts.size(), 4u);
  EXPECT_EQ(map.View.MapMaxY, 2.0 * (n - 1));
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(map.Layer(i).SplitPending());

  // Given one request per part (as a project stores them), each request continues the file.
  LayerOpenRequest part2 = big;
  part2.DisplayName = "second";
  ASSERT_TRUE(map.NewMap(std::vector{big, part2}, 1).Ok());
  ASSERT_EQ(map.LayerCount(), 3);
  EXPECT_EQ(map.Layer(1).LayerName, "second");
  EXPECT_EQ(map.Layer(1).GetObjectCount(), kMaxLayerRecords);
  EXPECT_EQ(map.Layer(2).LayerName, "second (3)");
}

// A layer far out (a coordinate of 1e308) leaves an extent nothing can be seen in; Full Map
// fits the layers there are, so the map recovers once it is removed, and never takes such
// an extent again.
TEST_F(LayerListTest, FullMapRecoversFromAnExtentThatCannotBeShown) {
  ASSERT_TRUE(map.NewMap(std::vector{Request("columbus")}, 1).Ok());
  const double scale = map.View.Scale;
  auto far = std::make_unique<TShapeGeo>("far", LayerStyle{});
  ASSERT_TRUE(far->AddObjectFromText("1e308|1e308|", kGeoPoint));
  map.AppendLayer(std::move(far));
  map.FullMap(0);
  EXPECT_LT(map.View.Scale, 1e-290);  // columbus is less than a pixel now
  map.FullMapOfLayers();              // the far layer is still there: it does not count
  EXPECT_DOUBLE_EQ(map.View.Scale, scale);
  map.DeleteLayer(1);
  map.FullMap(0);
  map.FullMapOfLayers();
  EXPECT_DOUBLE_EQ(map.View.Scale, scale);
  EXPECT_LT(map.View.MapMaxX, 1e3);
}

TEST_F(LayerListTest, CloseAllResetsTheMap) {
  ASSERT_TRUE(map.NewMap(std::vector{Request("columbus")}, 1).Ok());
  map.ShowLabels = view.LabelEdit = 1;
  view.EmptyText = "Error:x";
  view.Caption = "Map       Layer:0/1";
  view.InfoText = "Layer:0/20145";  // the last info click, read out in the title
  bool layersSeen = false;
  map.Subscribe([&](const MapNotice& n) {
    if (n.Kind == MapNoticeKind::MapClosed) layersSeen = map.LayerCount() == 1;
  });
  map.CloseAll();
  EXPECT_TRUE(layersSeen);
  EXPECT_EQ(map.LayerCount(), 0);
  EXPECT_TRUE(map.LabelFonts.empty());
  EXPECT_EQ(map.Busy, 1);
  EXPECT_EQ(map.ShowLabels, 0);
  // A view state following the map resets with it.
  EXPECT_EQ(view.LabelEdit, 0);
  EXPECT_EQ(view.EmptyText, "...empty...");
  EXPECT_EQ(view.Caption, view.MapCaption);
  EXPECT_EQ(view.InfoText, "");
  // Nothing happens while busy.
  notices.clear();
  map.FullMap(0);
  map.FullMap(1);
  EXPECT_TRUE(notices.empty());
}

TEST_F(LayerListTest, ZoomToObjects) {
  // Baltimore's coordinates are far larger than Columbus's: at full map a Columbus polygon is
  // smaller than a pixel, and zooming to it must still work.
  ASSERT_TRUE(map.NewMap(std::vector{Request("columbus"), Request("baltim")}, 1).Ok());
  const double full = map.View.Scale;
  // A polygon fills about 1/2.7 of the window on its limiting axis, a line about 1/2.9.
  map.ZoomToObject(0, 3);
  Bounds b = map.Layer(0).GetBounds(3);
  PixelRect box = map.View.ScreenBox(b.MinX, b.MinY, b.MaxX, b.MaxY);
  double frac = std::max((box.Right - box.Left) / 500.0, (box.Bottom - box.Top) / 400.0);
  EXPECT_NEAR(frac, 1 / 2.7, 0.01);
  EXPECT_NEAR(map.View.ToScreenX((b.MinX + b.MaxX) / 2), 250, 1);
  EXPECT_NEAR(map.View.ToScreenY((b.MinY + b.MaxY) / 2), 200, 1);
  map.Layer(0).ToggleGeometry();
  map.ZoomToObject(0, 3);
  box = map.View.ScreenBox(b.MinX, b.MinY, b.MaxX, b.MaxY);
  frac = std::max((box.Right - box.Left) / 500.0, (box.Bottom - box.Top) / 400.0);
  EXPECT_NEAR(frac, 1 / 2.9, 0.01);
  // A point is shown at four times the full-map scale.
  map.ZoomToObject(1, 0);
  EXPECT_NEAR(map.View.Scale, 4 * full, full * 1e-9);
  // Centring keeps the scale.
  map.CenterOnObject(0, 10);
  EXPECT_NEAR(map.View.Scale, 4 * full, full * 1e-9);
  // Bad indexes change nothing.
  ViewTransform before = map.View;
  map.ZoomToObject(0, 10000);
  map.CenterOnObject(7, 0);
  EXPECT_EQ(map.View.Scale, before.Scale);
  EXPECT_EQ(map.View.OffX, before.OffX);
}

// The map document holds no window state: what only a window shows is a MapViewState.
template <class T>
concept HoldsWindowState = requires(T& t) {
  t.Caption;
}
|| requires(T& t) {
  t.MapCaption;
}
|| requires(T& t) {
  t.InfoText;
}
|| requires(T& t) {
  t.EmptyText;
}
|| requires(T& t) {
  t.LabelEdit;
}
|| requires(T& t) {
  t.DialogFont;
};
static_assert(!HoldsWindowState<LayerList>);
static_assert(HoldsWindowState<MapViewState>);

// A selection line of layer `layer` (the thirteen fields of an applied selection).
SelectionLine Line(int32_t layer, const std::string& field) {
  return SelectionLine::FromText(std::to_string(layer) + "#0#" + field +
                                 "#N#>#0#--#-1#-1# # # #0#");
}

ProjectMapLabel Label(int32_t layer, const std::string& text) {
  return {.Text = text, .Layer = layer, .Object = 0, .X = 1.0, .Y = 2.0};
}

std::vector<int32_t> LayersOf(const std::vector<SelectionLine>& lines) {
  std::vector<int32_t> layers;
  for (const SelectionLine& line : lines) layers.push_back(line.Layer());
  return layers;
}

// Adding, removing, moving and closing layers keep the active and the stored selections
// naming the layers they named, with no window, no view state and no observer at all.
TEST(MapDocument, RulesRunWithoutAnyWindow) {
  LayerList map;
  ASSERT_TRUE(map.NewMap(std::vector{Request("columbus"), Request("baltim")}, 1).Ok());
  ASSERT_TRUE(map.AddLayer(Request("cz_obce")).Ok());
  ASSERT_TRUE(map.AddLayer(Request("us_states_lines")).Ok());
  ASSERT_EQ(map.LayerCount(), 4);
  EXPECT_EQ(map.Busy, 0);
  map.ActiveSelection = {Line(0, "AREA"), Line(1, "PRICE"), Line(2, "POCET"), Line(3, "STATE")};
  StoredSelection stored;
  stored.Name = "kept";
  stored.Lines = {Line(1, "PRICE"), Line(3, "STATE")};
  stored.Labels = {Label(1, "one"), Label(2, "two"), Label(3, "three")};
  map.StoredSelections = {stored};

  // Layer 1 goes: its lines and labels go, the later layers' move down one place.
  map.DeleteLayer(1);
  ASSERT_EQ(map.LayerCount(), 3);
  EXPECT_EQ(map.Layer(1).LayerName, "cz_obce");
  EXPECT_EQ(LayersOf(map.ActiveSelection), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(map.ActiveSelection[1].Field(SelectionLine::kFieldName), "POCET");
  const StoredSelection& s = map.StoredSelections.at(0);
  EXPECT_EQ(s.Lines, (std::vector<SelectionLine>{Line(2, "STATE")}));
  ASSERT_EQ(s.Labels.size(), 2u);
  EXPECT_EQ(s.Labels[0].Layer, 1);
  EXPECT_EQ(s.Labels[0].Text, "two");
  EXPECT_EQ(s.Labels[1].Layer, 2);

  // Layers 0 and 2 exchange places: both selections follow.
  map.SwapLayers(false, 0, 2);
  EXPECT_EQ(map.Layer(0).LayerName, "us_states_lines");
  EXPECT_EQ(LayersOf(map.ActiveSelection), (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(s.Lines.front(), Line(0, "STATE"));
  EXPECT_EQ(s.Labels[1].Layer, 0);

  // Closing the map ends the active selection; the stored ones stay with the project.
  map.CloseAll();
  EXPECT_EQ(map.LayerCount(), 0);
  EXPECT_EQ(map.Busy, 1);
  EXPECT_TRUE(map.ActiveSelection.empty());
  EXPECT_EQ(map.StoredSelections.size(), 1u);

  // Deleting the last layer closes the map and drops what named it.
  ASSERT_TRUE(map.NewMap(std::vector{Request("columbus")}, 1).Ok());
  map.StoredSelections = {stored};
  map.StoredSelections[0].Lines = {Line(0, "AREA")};
  map.StoredSelections[0].Labels = {Label(0, "zero")};
  map.DeleteLayer(0);
  EXPECT_EQ(map.LayerCount(), 0);
  EXPECT_TRUE(map.StoredSelections[0].Lines.empty());
  EXPECT_TRUE(map.StoredSelections[0].Labels.empty());
}

}  // namespace
}  // namespace tervio
