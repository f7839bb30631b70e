#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/map/layer_list.h"
#include "core/map/map_painter.h"
#include "core/project/underlay.h"
#include "demo/demo_town.h"
#include "qtgui/qpainter_canvas.h"
#include "support/jpeg_fixture.h"
#include "ui/events/event_list.h"
#include "ui/events/monitor.h"
#include "ui/map/view_map.h"
#include "ui/maptools/image_tool.h"
#include "ui/project/project_commands.h"
#include "viewer_fixture.h"

namespace tervio::testing {
namespace {

constexpr Color kRed = 0x0000FF;  // colours are stored blue-green-red

class Monitor : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    Start();
    OpenLayer(TestData("columbus.shp"));
    events = home / "ev";
    fs::create_directories(events);
    app->Settings.EventDir = events.string() + "/";
    app->Settings.EventFileName = "event.mon";
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(events / name, std::ios::binary) << text;
  }
  // An event file painting object `object` of layer 0 in `colour`.
  static std::string Paint(int object, const std::string& colour) {
    return "[Static]\neventCount=1\neLayer1=0\neObject1=" + std::to_string(object) +
           "\neFillColor1=" + colour + "\n";
  }
  Color Fill(int32_t object) { return Layers().Layer(0).Geo->Rec(object).FillColor; }
  TFMon& Mon() { return *app->FindWindow<TFMon>(); }
  std::string LastListLine() {
    const auto& lines = app->FindWindow<TListEv>()->List().Lines();
    return lines.empty() ? std::string() : lines.back();
  }

  fs::path events;
};

TEST_F(Monitor, SingleFileTickRestylesAndResetAllRestores) {
  const Color before = Fill(0);
  Write("event.mon", Paint(0, "red") + "interval=7\n");
  TFMon& m = Mon();
  m.BitBtn1->click();
  EXPECT_TRUE(m.Timer1.isActive());
  EXPECT_FALSE(m.BitBtn1->isEnabled());
  m.Timer1Timer();
  EXPECT_EQ(Fill(0), kRed);
  EXPECT_EQ(m.Timer1.interval(), 7000);
  EXPECT_EQ(m.MaskEdit1->text(), "7");
  EXPECT_EQ(LastListLine().front(), '[');  // the time stamp of the processed file

  // A tick arriving while another runs returns at once.
  Write("event.mon", Paint(0, "lime"));
  m.Cycle.Busy = true;
  m.Timer1Timer();
  EXPECT_EQ(Fill(0), kRed);
  m.Cycle.Busy = false;
  m.Timer1Timer();
  EXPECT_EQ(Fill(0), 0x00FF00u);

  // Initialise restores the style from before the first event.
  m.Initialise();
  EXPECT_EQ(Fill(0), before);
  EXPECT_EQ(m.Cycle.Executor.Styles.UsedCount(), 0);

  // interval=0 stops the monitor; "Run" starts it again.
  Write("event.mon", "[Static]\ninterval=0\n");
  m.Timer1Timer();
  EXPECT_FALSE(m.Timer1.isActive());
  EXPECT_TRUE(m.BitBtn1->isEnabled());
  EXPECT_FALSE(m.BitBtn2->isEnabled());
  m.BitBtn1->click();
  EXPECT_TRUE(m.Timer1.isActive());
  m.BitBtn2->click();
}

// "loadJpgFile" places the picture under the map; a missing one is reported.
TEST_F(Monitor, LoadJpgFilePlacesThePicture) {
  const std::string photo = (events / "photo.jpg").string();
  testing_jpeg::WriteBytes(photo, testing_jpeg::MakeJpeg(80, 60));
  TFMon& m = Mon();
  Write("event.mon", "[Static]\nloadJpgFile=missing.jpg\n");
  m.Timer1Timer();
  EXPECT_EQ(LastListLine(), "Not found:missing.jpg");
  EXPECT_EQ(Layers().ImageLoaded, 0);

  Write("event.mon", "[Static]\nloadJpgFile=" + photo + "\n");
  m.Timer1Timer();
  EXPECT_EQ(Layers().ImageLoaded, 1);
  EXPECT_EQ(Layers().ImageFile, photo);
  EXPECT_TRUE(Map().Image->Underlay.HasPicture());
  EXPECT_GE(FindOutlineLayer(Layers()), 0);
  EXPECT_EQ(Layers().LayerCount(), 2);
  EXPECT_TRUE(dialogs.Log.empty());  // no message box stops the monitor
}

// An interval longer than the four-digit field holds is cut to 9999 s: the timer keeps
// running and the field shows the whole value.
TEST_F(Monitor, LongIntervalIsCutToTheLongest) {
  TFMon& m = Mon();
  m.BitBtn1->click();
  Write("event.mon", "[Static]\ninterval=3000000\n");
  m.Timer1Timer();
  EXPECT_TRUE(m.Timer1.isActive());
  EXPECT_TRUE(m.BitBtn2->isEnabled());
  EXPECT_EQ(m.Timer1.interval(), 9999000);
  EXPECT_EQ(m.MaskEdit1->text(), "9999");
  EXPECT_EQ(LastListLine(), "Interval 3000000 s is too long: 9999 s is used");
  m.BitBtn2->click();
}

// An event layer named in Windows-1250 ("Hasiči") is saved with the project under a valid
// UTF-8 file name.
TEST_F(Monitor, EventLayerGetsAUtf8FileName) {
  Write("event.mon", "[Dynamic]\ncreateLayer=Hasi\xe8i|point|CAS 32|10|20|\n[Static]\n");
  Mon().Timer1Timer();
  ASSERT_EQ(Layers().LayerCount(), 2);
  ASSERT_TRUE(SaveProjectTo(*app, (home / "p.hgf").string()));
  EXPECT_TRUE(fs::exists(home / "Hasi\xc4\x8di.tvo"));
  EXPECT_FALSE(fs::exists(home / "Hasi\xe8i.tvo"));
}

TEST_F(Monitor, NumberedFilesAdvanceAndEnd) {
  app->Settings.EventSingleFile = false;
  app->Settings.EventFileCount = 2;
  Write("0event.mon", Paint(0, "red"));
  Write("1event.mon", Paint(1, "lime"));
  TFMon& m = Mon();
  m.BitBtn1->click();
  m.Timer1Timer();
  EXPECT_EQ(Fill(0), kRed);
  EXPECT_EQ(app->FindWindow<TListEv>()->windowTitle(), "0event.mon");
  m.Timer1Timer();
  EXPECT_EQ(Fill(1), 0x00FF00u);
  const size_t messages = dialogs.Log.size();
  m.Timer1Timer();  // number 2 is past the series
  ASSERT_EQ(dialogs.Log.size(), messages + 1);
  EXPECT_EQ(dialogs.Log.back().Text, "The Events ended...");
  EXPECT_FALSE(m.Timer1.isActive());
  EXPECT_TRUE(m.BitBtn1->isEnabled());

  // With repeat the series wraps: 0, 1, 2 (missing: "Not found:"), 0 ...
  app->Settings.EventRepeat = true;
  m.Initialise();
  // The wrap applies the map's active selection again, which rebuilds the legend.
  Layers().ActiveSelection = SelectionLinesFromText({"99#0#NAME#C#=#x#--#-1#-1# # # #0#"});
  int reapplied = 0;
  const int32_t watch = Layers().Subscribe(
      [&reapplied](const MapNotice& n) { reapplied += n.Kind == MapNoticeKind::LegendChanged; });
  for (int k = 0; k < 3; ++k) m.Timer1Timer();
  Layers().Unsubscribe(watch);
  EXPECT_EQ(reapplied, 1);
  EXPECT_EQ(m.Cycle.Executor.EventFileCounter, 0);
  const auto& lines = app->FindWindow<TListEv>()->List().Lines();
  bool notFound = false;
  for (const std::string& line : lines)
    notFound |= line == "Not found:" + (events / "2event.mon").string();
  EXPECT_TRUE(notFound);
  // "loop" sets the number of the next file.
  Write("0event.mon", Paint(0, "red") + "loop=1\n");
  m.Timer1Timer();
  EXPECT_EQ(m.Cycle.Executor.EventFileCounter, 1);
}

// An events project sets the event settings; "Reset project" stops polling, restores the
// saved styles and opens the project again.
TEST_F(Monitor, EventsProjectSetsTheSettingsAndResetReopensIt) {
  DemoReport report;
  ASSERT_TRUE(MakeDemoTown((home / "demo").string(), report)) << report.Error;
  const std::string hgf = ReadFileText(home / "demo/Data/Project/lipova.hgf");
  const size_t applet = hgf.find("^*~A#");
  ASSERT_NE(applet, std::string::npos);
  const fs::path hge = home / "demo/Data/Project/series.hge";
  std::ofstream(hge, std::ios::binary)
      << hgf.substr(0, applet) + "~^En#4#0#100#0#0#1#1#316#112#C:\\ev\\#tick.mon#\r\n" +
             hgf.substr(applet);
  TFMon& m = Mon();
  m.BitBtn1->click();
  ASSERT_TRUE(app->OpenProject(hge.string()));
  EXPECT_FALSE(m.Timer1.isActive());  // loading a project stops polling
  EXPECT_TRUE(m.BitBtn1->isEnabled());
  EXPECT_FALSE(app->Settings.EventSingleFile);
  EXPECT_EQ(app->Settings.EventFileCount, 4);
  EXPECT_EQ(app->Settings.EventDir, "C:\\ev\\");
  EXPECT_EQ(app->Settings.EventFileName, "tick.mon");

  const Color before = Fill(0);
  Write("x.mon", Paint(0, "lime"));
  m.Cycle.Executor.RunFile((events / "x.mon").string());
  ASSERT_NE(Fill(0), before);
  m.BitBtn1->click();
  m.BitBtn3->click();
  EXPECT_FALSE(m.Timer1.isActive());
  EXPECT_EQ(m.Cycle.Executor.Styles.UsedCount(), 0);
  EXPECT_EQ(app->Project.Path, hge.string());
  EXPECT_EQ(Fill(0), before);
}

// The demo's events project starts the monitor on its series: the first tick creates the fire
// engine's layer, the next one moves it and colours a hydrant.
TEST_F(Monitor, DemoEventsProjectStartsItsSeries) {
  DemoReport report;
  ASSERT_TRUE(MakeDemoTown((home / "demo").string(), report)) << report.Error;
  app->Settings.DataEventsDir = (home / "demo/Data/Events/").string();
  TFMon& m = Mon();
  ASSERT_TRUE(app->OpenProject((home / "demo/Data/Project" / kDemoEventsProject).string()));
  EXPECT_TRUE(m.isVisible());
  EXPECT_EQ(m.pos(), QPoint(1, 330));  // the project's place for the monitor
  EXPECT_TRUE(m.Timer1.isActive());
  EXPECT_EQ(m.Timer1.interval(), 1000);
  EXPECT_EQ(app->Settings.EventFileCount, kDemoEventFiles);
  EXPECT_TRUE(app->Settings.EventDir.empty());
  ASSERT_EQ(Layers().LayerCount(), 3);
  m.Timer1Timer();
  ASSERT_EQ(Layers().LayerCount(), 4);
  const double x0 = Layers().Layer(3).GetBounds(0).MinX;
  m.Timer1Timer();
  EXPECT_GT(Layers().Layer(3).GetBounds(0).MinX, x0 + 100);
  EXPECT_EQ(m.Cycle.Executor.Styles.UsedCount(), 3);  // the engine, a hydrant, the parcel
  for (int tick = 2; tick < kDemoEventFiles; ++tick) m.Timer1Timer();
  EXPECT_EQ(m.Cycle.Executor.EventFileCounter, 1);  // the last file loops back to file 1
  EXPECT_TRUE(m.Timer1.isActive());
  EXPECT_EQ(Layers().LayerCount(), 4);
}

TEST_F(Monitor, ChoosesTheFileOfTheSeries) {
  MonitorSettings s;
  s.EventDir = "C:\\\\ev\\\\";
  s.SingleFile = false;
  s.FileCount = 5;
  int32_t counter = 3;
  bool wrapped = false;
  const EventFileChoice c = ChooseEventFile(s, counter, wrapped);
  EXPECT_EQ(c.Path, "C:/ev/3event.mon");
  EXPECT_FALSE(c.Found);
  EXPECT_EQ(counter, 4);
}

// In Czech the event list's diagnostics are Czech: a missing file, an empty event file.
TEST_F(Monitor, EventListDiagnosticsFollowTheLanguage) {
  Main().LanguageChosen(1);
  TFMon& m = Mon();
  m.BitBtn1->click();
  m.Timer1Timer();  // no event file yet
  EXPECT_EQ(LastListLine(), "Nenalezeno:" + (events / "event.mon").string());
  Write("event.mon", "");
  m.Timer1Timer();
  const auto& lines = app->FindWindow<TListEv>()->List().Lines();
  const std::string empty = "Soubor událostí je prázdný: " + (events / "event.mon").string();
  EXPECT_NE(std::find(lines.begin(), lines.end(), empty), lines.end()) << LastListLine();
}

// Ticks that restyle, hide, show, reset or move scattered objects paint again only the
// pixels those objects covered and cover, and the picture stays what a whole paint of the map
// draws, pixel for pixel; a tick that changes nothing drawn (the same styles again, an empty
// file, objects of a hidden layer) paints nothing. Polygons (outlines thin and thick, solid
// and hatched fills) and point symbols of several sizes.
TEST_F(Monitor, TicksRepaintOnlyWhatChangedAndMatchAWholePaint) {
  TFMon& m = Mon();
  Map().Surface->setFixedSize(640, 480);
  QApplication::processEvents();
  auto differFromWholePaint = [&] {
    const QImage shown = Map().Surface->CurrentPicture().convertToFormat(QImage::Format_RGB32);
    QImage whole(shown.size(), QImage::Format_RGB32);
    {
      MapPainter painter(Layers(), Map().ViewState, clock);
      QPainterCanvas canvas(whole);
      painter.PaintMap(canvas);
    }
    int differ = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) differ += shown.pixel(x, y) != whole.pixel(x, y);
    return differ;
  };
  struct Paints {
    int64_t All, Areas;
  };
  // A tick of the file, and the paints it made (whole or of areas, and of areas alone).
  auto tick = [&](const std::string& text) {
    Map().Surface->CurrentPicture();
    const Paints before{Map().Painter.PaintCount(), Map().Painter.AreaPaintCount()};
    Write("event.mon", text);
    m.Timer1Timer();
    QApplication::processEvents();
    Map().Surface->CurrentPicture();
    return Paints{Map().Painter.PaintCount() - before.All,
                  Map().Painter.AreaPaintCount() - before.Areas};
  };
  auto events = [](const std::vector<std::string>& lines) {
    std::string text = "[Static]\neventCount=" + std::to_string(lines.size()) + "\n";
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string line = lines[i];
      for (size_t at = line.find('#'); at != std::string::npos; at = line.find('#'))
        line.replace(at, 1, std::to_string(i + 1));
      text += line + "\n";
    }
    return text;
  };
  const std::vector<std::string> restyles = {
      "eLayer#=0\neObject#=3\neFillColor#=red",
      "eLayer#=0\neObject#=17\neOutLineColor#=blue\neDblOutLine#=1",
      "eLayer#=0\neObject#=30\neFillColor#=lime\neObjectType#=4",
      "eLayer#=0\neObject#=44\neHide#=1",
      "eLayer#=0\neObject#=9\neFillColor#=yellow\neMoveX#=p0.05\neMoveY#=m0.03"};
  struct Case {
    const char* what;
    std::string file;
    int64_t paints, areaPaints;
  };
  const Case polygons[] = {
      {"restyles, a hide and a move", events(restyles), 1, 1},
      {"the same styles again", events({restyles[0], restyles[1], restyles[2], restyles[3]}), 0, 0},
      {"an empty file", "[Static]\n", 0, 0},
      {"a show and a reset",
       events({"eLayer#=0\neObject#=44\neHide#=0", "eLayer#=0\neObject#=17\neReset#=1"}), 1, 1},
  };
  for (const Case& c : polygons) {
    const Paints p = tick(c.file);
    EXPECT_EQ(p.All, c.paints) << c.what;
    EXPECT_EQ(p.Areas, c.areaPaints) << c.what;
    EXPECT_EQ(differFromWholePaint(), 0) << c.what;
  }
  // The objects of a hidden layer change nothing drawn.
  Layers().Layer(0).Shown = 0;
  Map().RepaintMap();
  EXPECT_EQ(tick(events({"eLayer#=0\neObject#=5\neFillColor#=red"})).All, 0);
  Layers().Layer(0).Shown = 1;
  Map().RepaintMap();
  EXPECT_EQ(differFromWholePaint(), 0);

  // Point symbols, grown, shrunk and hidden.
  OpenLayer(TestData("baltim.shp"));
  const Paints p =
      tick(events({"eLayer#=0\neObject#=10\neObjectSize#=25\neFillColor#=red",
                   "eLayer#=0\neObject#=100\neObjectSize#=5", "eLayer#=0\neObject#=150\neHide#=1",
                   "eLayer#=0\neObject#=200\neObjectType#=40"}));
  EXPECT_EQ(p.All, 1);
  EXPECT_EQ(p.Areas, 1);
  EXPECT_EQ(differFromWholePaint(), 0);
}

#ifdef TERVIO_TOOL_PROGRAM
// The viewer's monitor and tervio-tool events draw the same map, tick by tick, for one series
// of the demo town: restyles, a repeating series that wraps (the selection applied again), an
// event that loads an events project by its bare name (found in the project directory; its
// event settings take over), and "resetAll". The tool's frames and the map window's picture
// are drawn by the same canvas onto the same pixel format, so they must be equal pixel for
// pixel.
TEST_F(Monitor, ViewerMapMatchesTheToolFrames) {
  // The demo town in the viewer's own data directories, where an event's bare file names
  // are looked for.
  const fs::path data = home / "Data";
  DemoReport report;
  ASSERT_TRUE(MakeDemoTown(home.string(), report)) << report.Error;
  const std::string hgf = ReadFileText(data / "Project/lipova.hgf");
  const size_t applet = hgf.find("^*~A#");
  ASSERT_NE(applet, std::string::npos);
  const size_t appletEnd = hgf.find('#', applet + 5);
  const size_t header = hgf.find("\r\n");
  // A numbered series of two files (0 and 1) that repeats; `picture` places a picture under
  // the map.
  auto project = [&](const std::string& name, const std::string& file, const std::string& picture) {
    std::ofstream(data / "Project" / name, std::ios::binary)
        << hgf.substr(0, header) + picture + hgf.substr(header, applet - header) +
               "~^En#1#0#100#0#0#1#1#316#112# #" + file + "#\r\n" + "^*~A#|1|event.mon|1|1|1|0|6" +
               hgf.substr(appletEnd);
  };
  fs::copy_file(TestData("ortho.jpg"), data / "Vector/ortho.jpg");
  project("start.hge", "a.mon", "");
  project("next.hge", "b.mon", "ortho.jpg#-742400#-1045600#-741700#-1045200#");
  const std::pair<const char*, const char*> files[] = {
      {"0a.mon",
       "[Static]\neventCount=3\neLayer1=0\neObject1=0\neFillColor1=blue\neLayer2=2\n"
       "eObject2=1\neFillColor2=lime\neObjectSize2=20\neLayer3=1\neObject3=0\n"
       "eOutLineColor3=fuchsia\neDblOutLine3=1\n"},
      {"1a.mon", "[Static]\nload=next.hge\n"},
      {"0b.mon",
       "[Static]\neventCount=2\neLayer1=0\neObject1=1\neFillColor1=aqua\neLayer2=0\n"
       "eObject2=2\neHide2=1\n"},
      {"1b.mon", "[Static]\nloop=2\neventCount=1\neLayer1=0\neObject1=3\neFillColor1=green\n"},
      {"2b.mon", "[Static]\nresetAll=1\n"},
  };
  for (const auto& [name, text] : files)
    std::ofstream(data / "Events" / name, std::ios::binary) << text;
  // Ticks: 0a, 1a (wrap, load), 0b, 1b (wrap), 2b (wrap, resetAll), 0b, 1b (wrap).
  constexpr int kTicks = 7;
  const fs::path frames = home / "frames";
  const std::string command =
      "env -u TERVIO_HOME QT_QPA_PLATFORM=offscreen '" + std::string(TERVIO_TOOL_PROGRAM) +
      "' events --ticks " + std::to_string(kTicks) + " --frames '" + frames.string() + "' '" +
      (data / "Project/start.hge").string() + "' > '" + (home / "tool.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFileText(home / "tool.txt");

  // The viewer at the tool's size: a map of 800 x 600 pixels on a screen of that size.
  Map().Surface->setFixedSize(800, 600);
  QApplication::processEvents();
  Layers().ScreenW = 800;
  Layers().ScreenH = 600;
  ASSERT_TRUE(app->OpenProject((data / "Project/start.hge").string()));
  TFMon& m = Mon();
  for (int tick = 1; tick <= kTicks; ++tick) {
    m.Timer1Timer();
    QApplication::processEvents();
    const QImage viewer = Map().Surface->CurrentPicture().convertToFormat(QImage::Format_RGB32);
    char name[32];
    std::snprintf(name, sizeof name, "tick-%04d.png", tick);
    const QImage tool = QImage(QString::fromStdString((frames / name).string()))
                            .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(viewer.size(), tool.size()) << "tick " << tick;
    int differ = 0;
    for (int y = 0; y < tool.height(); ++y)
      for (int x = 0; x < tool.width(); ++x) differ += viewer.pixel(x, y) != tool.pixel(x, y);
    std::string viewerList;
    for (const std::string& line : app->FindWindow<TListEv>()->List().Lines())
      viewerList += line + "\n";
    EXPECT_EQ(differ, 0) << "pixels differ at tick " << tick << "\nthe viewer's list:\n"
                         << viewerList << "the tool's list:\n"
                         << ReadFileText(home / "tool.txt");
    if (const char* dir = std::getenv("TERVIO_SHOTS"); dir && differ) {
      viewer.save(QString(dir) + "/viewer-" + name);
      tool.save(QString(dir) + "/tool-" + name);
    }
  }
  // The series ran as meant: the project loaded by its bare name with its picture and
  // its event settings.
  for (const std::string& line : app->FindWindow<TListEv>()->List().Lines())
    EXPECT_EQ(line.find("Not found"), std::string::npos) << line;
  EXPECT_TRUE(Map().Image->Underlay.HasPicture());
  EXPECT_EQ(app->Settings.EventFileName, "b.mon");
}
#endif

TEST_F(Monitor, CaptionsInBothLanguages) {
  TFMon& m = Mon();
  m.show();
  app->Settings.LanguageIndex = 1;
  app->ApplyCaptions();
  EXPECT_EQ(m.BitBtn1->text(), "Spustit");
  EXPECT_EQ(m.B5->text().toStdString(), "Seznam událostí");
  if (const char* dir = std::getenv("TERVIO_SHOTS")) {
    for (int lang : {0, 1}) {
      app->Settings.LanguageIndex = lang;
      app->ApplyCaptions();
      QApplication::processEvents();
      m.grab().save(QString(dir) + (lang ? "/monitor_cs.png" : "/monitor_en.png"));
    }
  }
}

}  // namespace
}  // namespace tervio::testing

int main(int argc, char** argv) {
  return tervio::testing::RunWindowTests(argc, argv);
}
