#include "core/events/event_executor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/events/map_metafile.h"
#include "core/events/monitor_cycle.h"
#include "core/map/layer_list.h"
#include "core/platform/clock.h"
#include "core/query/selection.h"
#include "query_fixture.h"
#include "scratch_dir.h"

namespace tervio {
namespace {

namespace fs = std::filesystem;

// Records what the executor asks of the program around it.
struct RecordingHost : EventHost {
  std::vector<std::string> Lines, Calls;
  std::vector<std::string> Saved;
  void AddListLine(const std::string& line) override { Lines.push_back(line); }
  void DrawObject(int32_t l, int32_t o) override { Log("draw", l, o); }
  void Blink(int32_t l, int32_t o) override { Log("blink", l, o); }
  void Beep() override { Calls.push_back("beep"); }
  bool SaveMetafile(const std::string& path, std::string&) override {
    Saved.push_back(path);
    return true;
  }
  void LoadProject(const std::string& path) override { Calls.push_back("load " + path); }
  void StopTimer() override { Calls.push_back("stop"); }
  void StartTimer() override { Calls.push_back("start"); }
  void StopMonitor() override { Calls.push_back("monitor off"); }
  void SetIntervalSeconds(int32_t s) override { Calls.push_back("interval " + std::to_string(s)); }
  bool RasterUnderlayActive() override { return true; }
  bool LoadRasterImage(const std::string& path, std::string& error) override {
    Calls.push_back("picture " + path);
    error = "not a JPEG file";
    return PictureLoads;
  }
  bool PictureLoads = true;
  Font LabelFont() override { return Font{"Sans", 9, true, false, false, false, 0x00FF00}; }
  DateTime Now() override {
    DateTime t;
    t.Year = 2002, t.Month = 3, t.Day = 15, t.Hour = 14, t.Minute = 30;
    return t;
  }
  void Log(const char* what, int32_t l, int32_t o) {
    Calls.push_back(std::string(what) + " " + std::to_string(l) + "," + std::to_string(o));
  }
};

// A map of layers made by event commands: 0 "pts" (points at 1000,50 and 2000,60), 1 "area"
// (a 10 x 10 square), and 2 "shp", a layer that did not come from text.
struct EventsFixture : ::testing::Test {
  LayerList map;
  RecordingHost host;
  EventExecutor exec{map, host};

  void SetUp() override {
    map.SetWindowSize(400, 300);
    Run("[Dynamic]\n"
        "createLayer=pts|point|p0|1000|50|\n"
        "addObject=PTS |p1|2000|60,5|\n"
        "createLayer=area|Poly|a0|0|0|10|0|10|10|0|10|\n");
    auto shp = std::make_unique<TShapeGeo>("shp", LayerStyle{});
    ASSERT_TRUE(shp->AddObjectFromText("5|5|", kGeoPoint));
    map.AppendLayer(std::move(shp));
    host.Lines.clear();
    host.Calls.clear();
  }
  void Run(const std::string& text) { exec.Run(ParseEventFile(text), "event.mon"); }
  TObjectRec& Rec(int32_t l, int32_t o) { return map.Layer(l).Geo->Rec(o); }
  Vertex At(int32_t l, int32_t o) { return map.Layer(l).Geo->Vertices(o)[0]; }
};

TEST_F(EventsFixture, CommandsBuildLayersFromText) {
  ASSERT_EQ(map.LayerCount(), 3);
  EXPECT_EQ(map.Busy, 0);  // the first layer made the empty map drawable
  const TShapeGeo& pts = map.Layer(0);
  EXPECT_EQ(pts.GeoType, kGeoPoint);
  ASSERT_EQ(pts.GetObjectCount(), 2);
  EXPECT_EQ(At(0, 1).Y, 60.5);  // "," read as the decimal separator
  EXPECT_EQ(Rec(0, 1).StyleIndex, 33);
  EXPECT_EQ(Rec(0, 1).FillColor, 0xFF0000);
  EXPECT_EQ(Rec(0, 1).LineColor, 0x0000FF);
  EXPECT_EQ(pts.Dbf->GetRecordCount(), 2);
  EXPECT_EQ(map.LabelFonts[0].Name, "Sans");
  EXPECT_EQ(map.Layer(1).GeoType, kGeoPolygon);  // "Poly" in any case
  EXPECT_EQ(Rec(1, 0).StyleIndex, 1);
  EXPECT_EQ(Rec(1, 0).FillColor, kNoColor);
  EXPECT_LE(map.View.MapMinX, 0);
  EXPECT_GE(map.View.MapMaxX, 2000);

  // Commands that do nothing: an unknown type, an infinite coordinate or one too far out to
  // be drawn, a layer not made from text, empty coordinates, a record that does not exist,
  // a negative show field.
  Run("[Dynamic]\ncreateLayer=x|area|l|1|2|\ncreateLayer=y|point|l|inf|2|\n"
      "createLayer=z|point|l|1e308|2|\naddObject=pts|l|5|-1e300|\naddObject=shp|l|1|2|"
      "\naddObject=pts|l| | \n"
      "modifyObject=pts|7|l|1|2|\nsetLayerFont=pts|-1|red|20|3|\n");
  EXPECT_EQ(map.LayerCount(), 3);
  EXPECT_EQ(map.Layer(2).GetObjectCount(), 1);
  EXPECT_EQ(pts.GetObjectCount(), 2);
  EXPECT_EQ(map.LabelFonts[0].Size, 9);

  Run("[Dynamic]\nmodifyObject=pts|1|l|7|8|#9|9|\nsetLayerFont=pts|1|red|20|3|\n");
  EXPECT_EQ(At(0, 1).X, 7);
  EXPECT_EQ(map.LabelFonts[0].Size, 20);
  EXPECT_TRUE(map.LabelFonts[0].Bold && map.LabelFonts[0].Italic);
  EXPECT_EQ(map.LabelFonts[0].Colour, 0x0000FF);
}

TEST_F(EventsFixture, EventsRestyleAndStopAtAMissingLayer) {
  Run("[Static]\neventCount=3\nsaveMetafile=m.emf\n"
      "eLayer1=0\neObject1=0\neRangeColor1=1\neBeginColor1=0\neEndColor1=1\n"
      "eMinValue1=10\neMaxValue1=20\neValue1=5\neMessage1=low ~x\neObjectSize1=5\n"
      "eLayer2=0\neObject2=1\neFillColor2=lime\neObjectSize2=30\neDblOutLine2=1\n"
      "eOutLineColor2=0:0:128\neObjectType2=4\neHide2=1\neLabelSet2=car\n"
      "eObject3=0\n");
  // Event 1: value below the ramp, so only its message.
  EXPECT_EQ(Rec(0, 0).SymbolSize, 10);
  EXPECT_EQ(Rec(0, 0).FillColor, 0xFF0000);
  ASSERT_EQ(host.Lines.size(), 3u);
  EXPECT_EQ(host.Lines[0], "[2002-03-15 14:30:00]");
  EXPECT_EQ(host.Lines[1], "low  1.00000000000000E+0003");
  EXPECT_EQ(host.Lines[2], "Event file ends at event 3 of 3: event.mon");
  // Event 2 applied in full; size 30 is not taken.
  const TObjectRec& r = Rec(0, 1);
  EXPECT_EQ(r.FillColor, 0x00FF00);
  EXPECT_EQ(r.LineColor, 0x800000);
  EXPECT_EQ(r.SymbolSize, 10);
  EXPECT_EQ(r.Thick, 1);
  EXPECT_EQ(r.StyleIndex, 4);
  EXPECT_FALSE(map.Layer(0).IsVisible(1));
  EXPECT_EQ(map.Layer(0).Geo->Store.GetLabel(1), "car");
  EXPECT_EQ(map.ShowLabels, 1);
  EXPECT_TRUE(host.Saved.empty());  // the missing third layer skipped the save

  Run("[Static]\neventCount=1\neLayer1=1\neObject1=0\neRangeColor1=1\neBeginColor1=0:0:0\n"
      "eEndColor1=200:100:0\neMinValue1=0\neMaxValue1=10\neValue1=10\neObjectSize1=5\n"
      "saveMetafile=out/map[#yyyymmddhhnnss#].emf\n");
  EXPECT_EQ(Rec(1, 0).FillColor, 0x0064C8);  // the end colour at the maximum
  EXPECT_EQ(Rec(1, 0).StyleIndex, 0);        // the clear brush became solid to show the fill
  EXPECT_EQ(Rec(1, 0).SymbolSize, 5);
  EXPECT_EQ(host.Saved, std::vector<std::string>{"out/map20020315143000.emf"});
}

TEST_F(EventsFixture, MovesPointsAndShapes) {
  Run("[Static]\neventCount=3\n"
      "eLayer1=0\neObject1=0\neMoveX1=p10\neMoveY1=m0,5\n"
      "eLayer2=0\neObject2=1\neMoveXY2=10|\n"
      "eLayer3=1\neObject3=0\neMoveX3=10\neMoveY3=P2\n");
  EXPECT_EQ(At(0, 0).X, 1010);
  EXPECT_EQ(At(0, 0).Y, 49.5);
  EXPECT_EQ(At(0, 1).X, 10);
  EXPECT_EQ(At(0, 1).Y, 60.5);
  const Bounds b = map.Layer(1).GetBounds(0);  // absolute x ignored, y shifted
  EXPECT_EQ(b.MinX, 0);
  EXPECT_EQ(b.MinY, 2);
  EXPECT_EQ(b.MaxY, 12);
  // A move beyond what a map can draw is not made.
  Run("[Static]\neventCount=2\neLayer1=0\neObject1=0\neMoveX1=1e308\n"
      "eLayer2=1\neObject2=0\neMoveY2=p1e300\n");
  EXPECT_EQ(At(0, 0).X, 1010);
  EXPECT_EQ(map.Layer(1).GetBounds(0).MinY, 2);

  // moveAll shifts every object of every layer and refits the extent.
  Run("[Static]\neventCount=1\nmoveAll=1\neLayer1=0\neObject1=99\neMoveX1=m100\neFillColor1=red\n");
  EXPECT_EQ(At(2, 0).X, -95);
  EXPECT_EQ(map.Layer(1).GetBounds(0).MinX, -100);
  EXPECT_EQ(map.View.MapMinX, -100);
  EXPECT_EQ(Rec(0, 0).FillColor, 0xFF0000);  // no style change with moveAll
}

// What a file tells the map: each object changed in place (with how it was and is drawn),
// one whole repaint for what changes more, and nothing when nothing drawn changed.
TEST_F(EventsFixture, FilesAnnounceObjectsChangedInPlaceOrAWholeRepaint) {
  std::vector<ObjectChange> changed;
  int wholeRepaints = 0;
  map.Subscribe([&](const MapNotice& n) {
    if (n.Kind == MapNoticeKind::ObjectChanged && n.Change) changed.push_back(*n.Change);
    wholeRepaints += n.Kind == MapNoticeKind::RepaintRequested;
  });
  map.FullMap(0);
  const std::string one = "[Static]\neventCount=1\neLayer1=1\neObject1=0\n";
  struct Case {
    const char* what;
    std::string file;
    size_t objects;
    int whole;
  };
  const Case cases[] = {
      {"a restyle", one + "eFillColor1=red\neDblOutLine1=1\n", 1, 0},
      {"the same style again", one + "eFillColor1=red\neDblOutLine1=1\n", 0, 0},
      {"an empty file", "", 0, 0},
      {"a message only", "[Static]\neMessage=hello\n", 0, 0},
      {"an object that does not exist",
       "[Static]\neventCount=1\neLayer1=1\neObject1=9\n"
       "eFillColor1=red\n",
       0, 0},
      {"a move", one + "eMoveX1=p3\n", 1, 0},
      {"a hide and a reset of an object no event changed",
       "[Static]\neventCount=2\neLayer1=1\neObject1=0\neHide1=1\neLayer2=0\neObject2=0\n"
       "eReset2=1\n",
       1, 0},
      {"a move of a hidden object", one + "eMoveX1=p3\n", 0, 0},
      {"a label", one + "eLabelSet1=here\n", 0, 1},
      {"a move of all objects", one + "moveAll=1\neMoveX1=p3\n", 0, 1},
      {"a command", "[Dynamic]\naddObject=pts|p2|1500|55|\n", 0, 1},
  };
  for (const Case& c : cases) {
    changed.clear();
    wholeRepaints = 0;
    Run(c.file);
    EXPECT_EQ(changed.size(), c.objects) << c.what;
    EXPECT_EQ(wholeRepaints, c.whole) << c.what;
  }
  // The hidden object: drawn before, not after, at the same place.
  Run(one + "eHide1=0\n");
  changed.clear();
  Run(one + "eHide1=1\n");
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].Layer, 1);
  EXPECT_EQ(changed[0].LayerOf, &map.Layer(1));
  EXPECT_TRUE(changed[0].Before.Drawn);
  EXPECT_FALSE(changed[0].After.Drawn);
  EXPECT_EQ(changed[0].Before.Box.MinX, changed[0].After.Box.MinX);
  // A move: the bounds before and after.
  changed.clear();
  Run(one + "eHide1=0\neMoveY1=p4\n");
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].After.Box.MinY, changed[0].Before.Box.MinY + 4);
}

TEST_F(EventsFixture, MoveAllLeavesTheMapDrawn) {
  const std::string moveAll = "[Static]\neventCount=1\nmoveAll=1\neLayer1=0\neObject1=0\n";
  // A map showing its whole extent is fitted to the moved one.
  map.FullMap(0);
  Run(moveAll + "eMoveXY1=p500|m40|\n");
  ASSERT_TRUE(map.View.HasScale());
  ViewTransform fitted = map.View;
  fitted.FitFullMap(400, 300, map.ScreenW, map.ScreenH);
  EXPECT_EQ(map.View.MapMinX, 500);
  EXPECT_EQ(map.View.MapMinY, -40);
  EXPECT_EQ(map.View.Scale, fitted.Scale);
  EXPECT_EQ(map.View.OffX, fitted.OffX);
  EXPECT_EQ(map.View.OffY, fitted.OffY);

  // A map zoomed to a place keeps that place at its pixel and its scale: the objects move
  // across the window.
  map.ZoomBy(3);
  const ViewTransform before = map.View;
  const int32_t shpX = before.ToScreenX(At(2, 0).X);
  Run(moveAll + "eMoveX1=p20\n");
  ASSERT_TRUE(map.View.HasScale());
  EXPECT_EQ(map.View.Scale, before.Scale);
  for (const double x : {0.0, 777.0, 2500.0}) {
    EXPECT_NEAR(map.View.ToScreenX(x), before.ToScreenX(x), 1) << x;
    EXPECT_NEAR(map.View.ToScreenY(x), before.ToScreenY(x), 1) << x;
  }
  EXPECT_NEAR(map.View.ToScreenX(At(2, 0).X), shpX + 20 * before.Scale, 1);
}

TEST_F(EventsFixture, ResetRestoresTheStyleBeforeTheFirstEvent) {
  Run("[Static]\neventCount=2\neLayer1=0\neObject1=0\neFillColor1=red\neObjectSize1=20\n"
      "eLayer2=0\neObject2=0\neFillColor2=lime\neHide2=1\n");
  EXPECT_EQ(exec.Styles.UsedCount(), 1);
  Run("[Static]\neventCount=1\neLayer1=0\neObject1=0\neReset1=1\neFillColor1=aqua\n");
  EXPECT_EQ(Rec(0, 0).FillColor, 0xFF0000);
  EXPECT_EQ(Rec(0, 0).SymbolSize, 10);
  EXPECT_FALSE(map.Layer(0).IsVisible(0));  // visibility is not part of the style

  Run("[Static]\neventCount=1\neLayer1=1\neObject1=0\neFillColor1=red\n");
  map.DeleteLayer(0);  // the saved slot of "area" now names the layer "shp"
  // An event on "shp" saves its own style over the slot left by "area".
  Run("[Static]\neventCount=1\neLayer1=1\neObject1=0\neFillColor1=lime\n");
  EXPECT_EQ(exec.Styles.UsedCount(), 1);
  EXPECT_EQ(Rec(1, 0).FillColor, 0x00FF00);
  Run("[Static]\nresetAll=1\neventCount=1\neLayer1=0\neObject1=0\neFillColor1=lime\n");
  EXPECT_EQ(exec.Styles.UsedCount(), 0);
  EXPECT_EQ(Rec(0, 0).FillColor, 0x0000FF);  // the events of this file did not run
  EXPECT_EQ(Rec(1, 0).FillColor, 0xFF0000);  // "shp" did not take the style of "area"
  EXPECT_EQ(host.Calls, (std::vector<std::string>{"stop", "start"}));
}

// With no window, "resetAll" and the wrap of a repeating series apply the map's active
// selection again: an object an event showed is hidden again, a restored colour is
// coloured by the selection again.
TEST_F(EventsFixture, ResetAllAndARepeatWrapApplyTheSelectionAgain) {
  map.AppendLayer(testing::TableLayer("trees", kGeoPoint, {{"NAME", 'C', 10}},
                                      {{"Oak"}, {"Elm"}, {"Oak"}},
                                      LayerStyle{0, 0x222222, 0, 0, 10}));
  ApplySelection(map, SelectionLinesFromText({"3#0#NAME#C#=#Oak#--#0#-1# #red#blue#0#"}));
  const std::string showElm = "[Static]\neventCount=1\neLayer1=3\neObject1=1\neHide1=0\n";
  Run(showElm);
  ASSERT_EQ(testing::VisibleMask(map.Layer(3)), "111");
  Run("[Static]\nresetAll=1\n");
  EXPECT_EQ(testing::VisibleMask(map.Layer(3)), "101");
  EXPECT_EQ(Rec(3, 0).FillColor, 0xFF0000);  // blue, from the selection

  // A series of two files with repeat: the second tick wraps and applies the selection
  // before it reads its file.
  const testing::ScratchDir scratch;
  const fs::path& dir = scratch.Path();
  std::ofstream(dir / "0event.mon") << showElm;
  std::ofstream(dir / "1event.mon") << "[Static]\n";
  MonitorSettings settings;
  settings.DataEventsDir = dir.string() + "/";
  settings.SingleFile = false;
  settings.Repeat = true;
  settings.FileCount = 1;
  MonitorCycle cycle(map, host);
  cycle.Tick(settings);
  EXPECT_EQ(testing::VisibleMask(map.Layer(3)), "111");
  cycle.Tick(settings);
  EXPECT_EQ(testing::VisibleMask(map.Layer(3)), "101");
}

TEST_F(EventsFixture, FullStyleTableRestoresAll) {
  for (int32_t i = 0; i < SavedStyles::kFullAt; ++i)
    ASSERT_TRUE(exec.AddObject("pts|p|" + std::to_string(i) + "|1|"));
  // An active selection that hides the object at 1: the restore of all styles applies it
  // again, so an event that showed the object does not leave it shown.
  map.AppendLayer(testing::TableLayer("trees", kGeoPoint, {{"NAME", 'C', 10}}, {{"Oak"}, {"Elm"}}));
  ApplySelection(map, SelectionLinesFromText({"3#0#NAME#C#=#Oak#--#-1#-1# # # #0#"}));
  map.Layer(3).SetVisible(1, true);
  EventStatic s;
  EventRecord e;
  e.Layer = 0;
  e.FillColor = 0x00FF00;
  for (e.Object = 0; e.Object < SavedStyles::kFullAt - 1; ++e.Object) exec.ProcessEvent(e, s);
  EXPECT_EQ(exec.Styles.UsedCount(), SavedStyles::kFullAt - 1);
  EXPECT_EQ(Rec(0, 0).FillColor, 0x00FF00);
  exec.ProcessEvent(e, s);
  EXPECT_EQ(Rec(0, 0).FillColor, 0xFF0000);
  EXPECT_EQ(testing::VisibleMask(map.Layer(3)), "10");
  // The object that filled the table changed after the restore; its style opens the new
  // table, so it can still be reset.
  const int32_t last = SavedStyles::kFullAt - 1;
  EXPECT_EQ(exec.Styles.UsedCount(), 1);
  EXPECT_EQ(Rec(0, last).FillColor, 0x00FF00);
  EXPECT_TRUE(exec.ResetObject(0, last));
  EXPECT_EQ(Rec(0, last).FillColor, 0xFF0000);

  // A slot freed by a reset is the next one taken; the used count does not grow.
  for (e.Object = 0; e.Object < 3; ++e.Object) exec.ProcessEvent(e, s);
  EXPECT_EQ(exec.Styles.UsedCount(), 3);
  EXPECT_TRUE(exec.ResetObject(0, 1));
  e.Object = 7;
  exec.ProcessEvent(e, s);
  EXPECT_EQ(exec.Styles.UsedCount(), 3);
  EXPECT_EQ(exec.Styles.Slot(1).Object, 7);
}

TEST_F(EventsFixture, MonitorSettingsAndSuppression) {
  exec.Suppress.Blink = true;
  Run("[Static]\nloop=4\ninterval=7\nrefresh=0\neMessage=hello [#yyyy#]\neventCount=1\n"
      "eLayer1=0\neObject1=0\neBeep1=1\neBlink1=1\neCentre1=1\n");
  EXPECT_EQ(exec.EventFileCounter, 4);
  EXPECT_EQ(host.Lines.front(), "hello [#yyyy#]");  // the list expands patterns itself
  EXPECT_EQ(host.Calls, (std::vector<std::string>{"interval 7", "draw 0,0", "beep"}));

  host.Calls.clear();
  host.Lines.clear();
  Run("[Static]\ninterval=0\neMessage=never\neventCount=1\neLayer1=0\neObject1=0\neBeep1=1\n");
  EXPECT_EQ(host.Calls, std::vector<std::string>{"monitor off"});
  EXPECT_TRUE(host.Lines.empty());

  // An interval longer than the field's four digits is cut to 9999 s, with a line.
  host.Calls.clear();
  host.Lines.clear();
  Run("[Static]\ninterval=3000000\n");
  EXPECT_EQ(host.Calls, std::vector<std::string>{"interval 9999"});
  EXPECT_EQ(host.Lines, std::vector<std::string>{"Interval 3000000 s is too long: 9999 s is used"});

  host.Calls.clear();
  host.Lines.clear();
  Run("[Static]\nload=C:\\nowhere\\missing.hgp\neventCount=1\n");
  EXPECT_EQ(host.Lines, std::vector<std::string>{"Not found:C:\\nowhere\\missing.hgp"});
  EXPECT_EQ(host.Calls, (std::vector<std::string>{"stop", "start"}));
}

TEST_F(EventsFixture, LoadJpgFilePlacesThePictureOrSaysWhy) {
  const testing::ScratchDir scratch;
  const fs::path& dir = scratch.Path();
  const std::string photo = (dir / "photo.jpg").string();
  std::ofstream(photo) << "x";
  exec.SearchDirs = {dir.string() + "/"};
  // Found under its own path, and by its file name in the search directories.
  for (const std::string& name : {photo, std::string("C:\\elsewhere\\photo.jpg")}) {
    host.Calls.clear();
    map.RasterSelected = 0;
    Run("[Static]\nloadJpgFile=" + name + "\n");
    EXPECT_EQ(host.Calls, std::vector<std::string>{"picture " + photo}) << name;
    EXPECT_EQ(map.RasterSelected, 1);
  }
  host.Lines.clear();
  Run("[Static]\nloadJpgFile=gone.jpg\n");
  EXPECT_EQ(host.Lines, std::vector<std::string>{"Not found:gone.jpg"});
  host.Lines.clear();
  host.PictureLoads = false;
  Run("[Static]\nloadJpgFile=" + photo + "\n");
  EXPECT_EQ(host.Lines, std::vector<std::string>{"Not loaded:" + photo + " (not a JPEG file)"});
}

// A file cut anywhere while its writer rewrites it runs without harm.
TEST_F(EventsFixture, TruncatedFilesRunSafely) {
  const std::string full =
      "[Dynamic]\ncreateLayer=cars|line|c|1|2|3|4|\naddObject=cars|d|5|6|7,5|8|\n"
      "[Static]\neventCount=2\neLayer1=3\neObject1=1\neFillColor1=red\neMoveX1=p1\n"
      "eMessage1=~x\neLayer2=0\neObject2=0\neReset2=1\nsaveMetafile=a.wmf\n";
  for (size_t n = 0; n <= full.size(); n += 3) {
    LayerList m;
    RecordingHost h;
    EventExecutor e(m, h);
    e.Run(ParseEventFile(std::string_view(full).substr(0, n)), "cut");
    EXPECT_LE(m.LayerCount(), 1);
    if (m.LayerCount() == 1) EXPECT_LE(m.Layer(0).GetObjectCount(), 2);
  }
}

TEST(EventsFiles, ReadsFromDiskAndSavesMetafiles) {
  const testing::ScratchDir scratch;
  const fs::path& dir = scratch.Path();
  {
    std::ofstream(dir / "1event.mon") << "[Dynamic]\r\ncreateLayer=a|line|x|0|0|100|50|\r\n"
                                         "[Static]\r\neventCount=1\r\neLayer1=0\r\neObject1=0\r\n"
                                         "eOutLineColor1=red\r\nsaveMetafile=map.emf\r\n";
  }
  LayerList map;
  ManualClock clock;
  struct Host : RecordingHost {
    LayerList* Map;
    Clock* Clk;
    bool SaveMetafile(const std::string& path, std::string& error) override {
      return SaveMapMetafile(*Map, *Clk, path, error);
    }
  } host;
  host.Map = &map;
  host.Clk = &clock;
  EventExecutor exec(map, host);
  exec.BaseDir = dir.string();
  exec.RunFile((dir / "1event.mon").string());
  ASSERT_EQ(map.LayerCount(), 1);
  EXPECT_EQ(map.Layer(0).GetLineColor(0), 0x0000FF);
  EXPECT_GT(fs::file_size(dir / "map.emf"), 100u);

  exec.RunFile((dir / "none.mon").string());
  ASSERT_FALSE(host.Lines.empty());
  EXPECT_NE(host.Lines.back().find("Event file unreadable"), std::string::npos);
}

// Layers created by event commands cost little each: a file of many one-point layers takes
// memory in proportion to what it holds, not kilobytes per layer.
TEST(EventsFiles, ManySmallLayersStaySmall) {
  constexpr int kLayers = 5000;
  std::string text = "[Dynamic]\n";
  for (int i = 0; i < kLayers; ++i)
    text += "createLayer=L" + std::to_string(i) + "|point|x|" + std::to_string(i) + "|1|\n";
  const EventFile file = ParseEventFile(text);
  LayerList map;
  RecordingHost host;
  EventExecutor exec(map, host);
  const size_t before = mallinfo2().uordblks;
  exec.RunDynamic(file);
  const size_t after = mallinfo2().uordblks;
  ASSERT_EQ(map.LayerCount(), kLayers);
  EXPECT_LT((after - before) / kLayers, 3000u);  // about 2 KB: the layer, its table and style
}

// A writer that rewrites the event file in place, two versions of the same size in turn, in
// many small writes each: every tick applies one version whole, or nothing and says why.
TEST(EventsFiles, InPlaceRewritesAreNeverAppliedMixed) {
#if defined(__SANITIZE_ADDRESS__)
  // The reader tells a finished file from one being written by how long it stays unchanged;
  // under the sanitizers every step runs many times slower, so a writer may rest longer than
  // that between two pieces. The race is measured in the optimized build.
  GTEST_SKIP() << "timing of an in-place writer is measured without the sanitizers";
#endif
  const fs::path dir = fs::temp_directory_path() / "tervio_events_torn_test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "event.mon").string();
  constexpr int kObjects = 100;
  const auto version = [&](const char* colour) {
    std::string s = "[Static]\neventCount=" + std::to_string(kObjects) + "\n";
    for (int i = 1; i <= kObjects; ++i) {
      const std::string n = std::to_string(i);
      s += "eLayer" + n + "=0\neObject" + n + "=" + std::to_string(i - 1) + "\neFillColor" + n +
           "=" + colour + "\n";
    }
    return s;
  };
  const std::string red = version("9:0:0"), blue = version("0:0:9");
  ASSERT_EQ(red.size(), blue.size());
  std::ofstream(path, std::ios::binary) << red;

  LayerList map;
  RecordingHost host;
  EventExecutor exec(map, host);
  auto layer = std::make_unique<TShapeGeo>("pts", LayerStyle{});
  for (int i = 0; i < kObjects; ++i) ASSERT_TRUE(layer->AddObjectFromText("5|5|", kGeoPoint));
  map.AppendLayer(std::move(layer));

  std::atomic<bool> stop{false};
  std::thread writer([&] {
    const int fd = ::open(path.c_str(), O_WRONLY);
    for (int turn = 0; fd >= 0 && !stop; ++turn) {
      const std::string& text = turn % 2 ? blue : red;
      // Line by line, as a program writing its events as they come: the file is a mix of
      // both versions until the last piece is written.
      for (size_t at = 0; at < text.size(); at += 512) {
        if (::pwrite(fd, text.data() + at, std::min<size_t>(512, text.size() - at),
                     static_cast<off_t>(at)) < 0)
          break;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    if (fd >= 0) ::close(fd);
  });
  int whole = 0, refused = 0, mixed = 0;
  for (int tick = 0; tick < 2000; ++tick) {
    for (int i = 0; i < kObjects; ++i) map.Layer(0).Geo->Rec(i).FillColor = 0x00FF00;
    host.Lines.clear();
    exec.RunFile(path);
    int reds = 0, blues = 0;
    for (int i = 0; i < kObjects; ++i) {
      const Color c = map.Layer(0).GetFillColor(i);
      reds += c == 0x000009;
      blues += c == 0x090000;
    }
    if (reds == kObjects || blues == kObjects) {
      ++whole;
    } else if (reds == 0 && blues == 0 && host.Lines.size() == 1 &&
               host.Lines[0] == "Event file changed while it was read: " + path) {
      ++refused;
    } else {
      ++mixed;
    }
  }
  stop = true;
  writer.join();
  EXPECT_EQ(mixed, 0) << whole << " whole, " << refused << " refused";
  EXPECT_GT(whole, 0);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tervio
