// The main window: start-up and the command line, menu state, languages, settings written
// at exit, the file commands, help keys and the window buttons.
#include <QAction>
#include <QApplication>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "core/io/paths.h"
#include "support/shape_fixture.h"
#include "ui/app/tool_window.h"
#include "viewer_fixture.h"

namespace tervio::testing {
namespace {

using MainWindow = ViewerTest;

TEST_F(MainWindow, MenuStateFollowsTheNumberOfLayers) {
  Start();
  struct Case {
    int layers;
    bool open, add, del, save, copy, exportMap;
  };
  const Case cases[] = {{0, true, true, false, false, false, false},
                        {1, true, true, false, true, true, true},
                        {2, true, true, true, true, true, true}};
  for (const Case& c : cases) {
    while (Layers().LayerCount() < c.layers) OpenLayer(TestData("nc.shp"));
    Main().UpdateMenuState();
    SCOPED_TRACE(c.layers);
    EXPECT_EQ(Main().OpenMM->isEnabled(), c.open);
    EXPECT_EQ(Main().AddMM->isEnabled(), c.add);
    EXPECT_EQ(Main().DeleteMM->isEnabled(), c.del);
    EXPECT_EQ(Main().Savesig1->isEnabled(), c.save);
    EXPECT_EQ(Main().CopyMM->isEnabled(), c.copy);
    EXPECT_EQ(Main().ExportMM->isEnabled(), c.exportMap);
    // A project can always be opened; saving one needs a layer.
    EXPECT_TRUE(Main().Openhpf->isEnabled());
    EXPECT_EQ(Main().Savehpf->isEnabled(), c.layers > 0);
    // An ASCII layer can always be imported; exporting one needs a layer.
    EXPECT_TRUE(Main().ImportAsciiMM->isEnabled());
    EXPECT_EQ(Main().ExportAsciiMM->isEnabled(), c.layers > 0);
  }
  // Help entries only with a help program; "Default" not with noConfig.
  EXPECT_FALSE(Main().HelpF1MM->isEnabled());
  app->Settings.HelpProgram[0] = "/bin/true";
  app->Settings.NoConfig = true;
  Main().UpdateMenuState();
  EXPECT_TRUE(Main().HelpF1MM->isEnabled());
  EXPECT_FALSE(Main().DefaultMM->isEnabled());
}

TEST_F(MainWindow, DeleteAsksOnlyWithTwoLayers) {
  Start();
  OpenLayer(TestData("nc.shp"));
  Main().DeleteLayerClicked();
  EXPECT_TRUE(dialogs.Log.empty());
  EXPECT_EQ(Layers().LayerCount(), 1);

  OpenLayer(TestData("baltim.shp"));
  dialogs.Confirms.push_back(false);
  Main().DeleteLayerClicked();
  ASSERT_EQ(dialogs.Log.size(), 1u);
  EXPECT_EQ(dialogs.Log[0].Title, "Delete");
  EXPECT_EQ(dialogs.Log[0].Text, "Delete current layer:nc.shp ?");
  EXPECT_EQ(Layers().LayerCount(), 2);
  dialogs.Confirms.push_back(true);
  Main().DeleteLayerClicked();
  EXPECT_EQ(Layers().LayerCount(), 1);
  EXPECT_EQ(Layers().Layer(0).LayerName, "baltim.shp");
}

TEST_F(MainWindow, CommandLinePathWithABlankIsJoinedAgain) {
  const std::string path = CopyLayer("nc", home / "my maps", "north carolina");
  // The shell split the unquoted path at its blanks.
  Start({(home / "my").string(), "maps/north", "carolina.shp"});
  ASSERT_EQ(Layers().LayerCount(), 1);
  EXPECT_EQ(Layers().Layer(0).FileName, path);
  EXPECT_TRUE(Map().isVisible());
  EXPECT_TRUE(Main().CBMap->styleSheet().contains("#ff0000"));
  Map().hide();
  EXPECT_TRUE(Main().CBMap->styleSheet().contains("#808080"));
}

TEST_F(MainWindow, CommandLineIgnoresMissingFilesAndOtherExtensions) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/nowhere/x.shp"}, {TestData("nc.dbf")}, {}}) {
    Start(args);
    EXPECT_EQ(Layers().LayerCount(), 0);
    EXPECT_TRUE(dialogs.Log.empty());
  }
}

TEST_F(MainWindow, LanguageSwitchAndDefault) {
  Start();
  const CaptionTable& table = app->Settings.Captions;
  EXPECT_EQ(Main().CBMap->text().toStdString(), table.Piece(30, 0, 0));
  Main().LanguageChosen(1);
  EXPECT_EQ(Main().CBMap->text().toStdString(), table.Piece(30, 0, 1));
  EXPECT_EQ(Main().Button1->text().toStdString(), table.Piece(42, 0, 1));
  EXPECT_EQ(Main().FileMenu->title().toStdString(), table.Piece(0, 0, 1));
  EXPECT_EQ(Main().BLabel->text().toStdString(), "Popis info");
  EXPECT_TRUE(Main().CzechMM->isChecked());
  EXPECT_FALSE(Main().EnglishMM->isChecked());
  EXPECT_TRUE(Map().windowTitle().contains(QString::fromStdString(table.Piece(30, 0, 1))));

  // A changed Czech text, then "Default": English again, and the built-in Czech comes back.
  app->Settings.Captions.SetText(42, 1, "Pryč");
  Main().LanguageChosen(1);
  EXPECT_EQ(Main().Button1->text().toStdString(), "Pryč");
  Main().DefaultCaptionsChosen();
  EXPECT_EQ(app->Settings.LanguageIndex, 0);
  EXPECT_EQ(Main().Button1->text().toStdString(), "Exit");
  EXPECT_TRUE(Main().EnglishMM->isChecked());
  Main().LanguageChosen(1);
  EXPECT_EQ(Main().Button1->text().toStdString(), std::string(CaptionTable::BuiltInText(42, 1)));
}

// Every caption of the main window's buttons is shown whole, in both languages and with a
// longer text from the settings file, and the window buttons share one font, whether their
// window is shown or hidden.
// Each command is one action: the menu entry with its shortcut, the zoom buttons showing
// theirs, the push buttons triggering theirs and enabled with them.
TEST_F(MainWindow, ButtonsAndMenuEntriesShareTheirCommands) {
  Start();
  TAction& m = Main();
  EXPECT_TRUE(m.FileMenu->actions().contains(m.AddMM));
  EXPECT_EQ(m.AddMM->shortcut(), QKeySequence("Ctrl+A"));
  const std::pair<QToolButton*, QAction*> zoom[] = {
      {m.ZoomIn, m.ZoomInAction}, {m.ZoomOut, m.ZoomOutAction}, {m.Reset, m.ResetAction}};
  for (const auto& [button, action] : zoom) EXPECT_EQ(button->defaultAction(), action);
  OpenLayer(TestData("nc.shp"));
  const double scale = Layers().View.Scale;
  m.ZoomIn->click();
  EXPECT_DOUBLE_EQ(Layers().View.Scale, 2 * scale);
  // The hint of the caption language stays on the button when its command changes state.
  m.LanguageChosen(1);
  m.ZoomInAction->setEnabled(false);
  EXPECT_FALSE(m.ZoomIn->isEnabled());
  m.UpdateMenuState();
  EXPECT_TRUE(m.ZoomIn->isEnabled());
  EXPECT_EQ(m.ZoomIn->toolTip().toStdString(), app->Settings.Captions.Piece(20, 0, 1));
  m.LanguageChosen(0);

  // The label button triggers the label command and is enabled with it.
  m.BLabel->click();
  EXPECT_EQ(Map().CurrentLabelMode(), LabelMode::Draw);
  m.LabelModeAction->setEnabled(false);
  EXPECT_FALSE(m.BLabel->isEnabled());
  m.UpdateMenuState();
  EXPECT_TRUE(m.BLabel->isEnabled());
  // A window button toggles its window, by click as by its command.
  ToolWindowCore* table = app->FindWindow("TGeoDatabase");
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(m.CBData->isEnabled());
  m.CBData->click();
  EXPECT_TRUE(table->Window().isVisible());
  m.CBData->click();
  EXPECT_FALSE(table->Window().isVisible());
}

TEST_F(MainWindow, ButtonCaptionsFitInBothLanguages) {
  Start();
  Main().show();
  const auto fits = [this] {
    QApplication::processEvents();
    TAction& m = Main();
    for (QPushButton* b : {m.CBMap, m.CBData, m.CBFind, m.CBSelOb, m.CBLay, m.CBleg, m.CBProj,
                           m.CBLProj, m.ChBMonitor, m.Button1}) {
      SCOPED_TRACE(b->text().toStdString());
      EXPECT_GE(b->width(), b->sizeHint().width());
      // Room beside the caption inside the frame.
      EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 8);
      EXPECT_EQ(b->font(), m.font());
    }
  };
  for (int language : {0, 1}) {
    Main().LanguageChosen(language);
    fits();
  }
  // The red buttons of shown windows keep the font of the others ("Legenda mapy" grew).
  Main().CBleg->click();
  Main().CBLay->click();
  QApplication::processEvents();
  fits();
  EXPECT_EQ(Main().CBLay->text(), "Nastavení vrstev");
  app->Settings.Captions.SetText(36, 1, "Nastavení vrstev a jejich popisů");
  Main().LanguageChosen(1);
  fits();
  // Back to short captions: the designed width again.
  Main().LanguageChosen(0);
  EXPECT_EQ(Main().width(), 112);
}

TEST_F(MainWindow, SettingsWithoutCaptionKeysKeepTheDesignedCaptions) {
  Start({}, "[Paths]\r\nupdate=0\r\n");
  Main().LanguageChosen(1);
  EXPECT_EQ(Main().Button1->text().toStdString(), "Exit");
  EXPECT_EQ(Main().CBMap->text().toStdString(), "GeoMap");
}

TEST_F(MainWindow, SettingsAreLeftUntouchedWithUpdateOff) {
  const std::string ini = "[Language]\r\nactual=0\r\n[Paths]\r\nupdate=0\r\nVector=\r\n";
  Start({}, ini);
  Main().LanguageChosen(1);
  app->Shutdown();
  EXPECT_EQ(ReadFileText(home / "Tervio.ini"), ini);
  // An empty vector path means the data layout's layer directory.
  EXPECT_EQ(app->Settings.VectorDir, app->Settings.DataVectorDir);
}

TEST_F(MainWindow, SettingsRoundTripKeepsTheLanguage) {
  Start();
  EXPECT_EQ(app->Settings.VectorDir, app->Settings.ProgramDir);
  Main().LanguageChosen(1);
  Main().close();  // Exit writes the settings
  EXPECT_TRUE(fs::exists(home / "Tervio.ini"));
  app.reset();
  Start();
  EXPECT_EQ(app->Settings.LanguageIndex, 1);
  EXPECT_EQ(Main().BLabel->text().toStdString(), "Popis info");
}

// us_counties has one record without geometry (Falls Church): a .tvo cannot hold it, so the
// save says so first, in the chosen language, and writes nothing when cancelled.
TEST_F(MainWindow, SaveLayerSaysWhichRecordsAreLeftOutAndCanBeCancelled) {
  Start();
  OpenLayer(TestData("us_counties.shp"));
  const std::string target = (home / "counties.tvo").string();
  dialogs.Confirms.push_back(false);
  Main().SaveLayerClicked();
  ASSERT_EQ(dialogs.Log.size(), 1u);  // no file dialog after the cancel
  EXPECT_EQ(dialogs.Log[0].Title, "Records left out");
  EXPECT_NE(dialogs.Log[0].Text.find("no geometry: 1. A .tvo file cannot hold"), std::string::npos)
      << dialogs.Log[0].Text;
  EXPECT_FALSE(fs::exists(target));

  Main().LanguageChosen(1);
  dialogs.Log.clear();
  dialogs.Confirms.push_back(true);
  dialogs.Files.push_back(target);
  Main().SaveLayerClicked();
  ASSERT_EQ(dialogs.Log.size(), 2u);
  EXPECT_EQ(dialogs.Log[0].Title, "Vynechané záznamy");
  EXPECT_NE(dialogs.Log[0].Text.find("nemají geometrii: 1."), std::string::npos);
  EXPECT_EQ(dialogs.Log[1].Kind, "save");
  ASSERT_TRUE(fs::exists(target));
  app.reset();
  Start({target});
  EXPECT_EQ(Layers().Layer(0).GetObjectCount(), 3230);
}

TEST_F(MainWindow, ProjectListSkipsEntriesWithoutPath) {
  Start({},
        "[Projects]\r\ncount=3\r\nprj_1=One\r\npth_1=a.hgf\r\nprj_2=Two\r\nprj_3=Three\r\npth_3=c."
        "hgf\r\n");
  ASSERT_EQ(app->Settings.ProjectNames.size(), 2u);
  EXPECT_EQ(app->Settings.ProjectNames[1], "Three");
  EXPECT_FALSE(app->ShowProjectListAtStart);  // shown once, at the first activation
}

TEST_F(MainWindow, SaveLayerProposesALowerCaseNativeNameAndWritesIt) {
  EXPECT_EQ(TAction::ProposedLayerName("/data/Roads.SHP"), "roads.tvo");
  EXPECT_EQ(TAction::ProposedLayerName("/data/Roads.tvo"), "roads.tvo");
  EXPECT_EQ(TAction::ProposedLayerName("/data/Roads.gpkg"), "roads.tvo");
  EXPECT_EQ(TAction::ProposedLayerName("bridges"), "bridges.tvo");
  EXPECT_EQ(TAction::ProposedLayerName("/data/Roads.dat"), "roads.dat");

  Start();
  OpenLayer(TestData("nc.shp"));
  const std::string target = (home / "nc saved.tvo").string();
  dialogs.Files.push_back(target);
  Main().SaveLayerClicked();
  ASSERT_EQ(dialogs.Log.size(), 1u);
  EXPECT_EQ(dialogs.Log[0].Kind, "save");
  EXPECT_EQ(dialogs.Log[0].Title, "Save ... (*.tvo)");
  EXPECT_EQ(dialogs.Log[0].Value, "nc.tvo");
  EXPECT_TRUE(dialogs.Log[0].Request.ConfirmOverwrite);
  ASSERT_TRUE(fs::exists(target));
  EXPECT_TRUE(fs::exists(home / "nc saved.dbf"));

  // Started again with the saved layer on the command line.
  app.reset();
  Start({target});
  ASSERT_EQ(Layers().LayerCount(), 1);
  EXPECT_EQ(Layers().Layer(0).GetObjectCount(), 100);
  EXPECT_EQ(Layers().Layer(0).Fault, LayerFault::None);
}

TEST_F(MainWindow, OpenReplacesAndAddStacksLayers) {
  Start();
  dialogs.Files.push_back(TestData("nc.shp"));
  Main().OpenLayerClicked();
  EXPECT_EQ(dialogs.Log.back().Title, "Open shape file");
  EXPECT_EQ(app->Settings.VectorDir, DirectoryOf(TestData("nc.shp")));
  dialogs.Files.push_back(TestData("baltim.shp"));
  Main().AddLayerClicked();
  EXPECT_EQ(dialogs.Log.back().Title, "Add shape file");
  EXPECT_EQ(Layers().LayerCount(), 2);
  dialogs.Files.push_back(TestData("baltim.shp"));
  Main().OpenLayerClicked();
  EXPECT_EQ(Layers().LayerCount(), 1);
  dialogs.Files.push_back(std::nullopt);  // cancelled
  Main().AddLayerClicked();
  EXPECT_EQ(Layers().LayerCount(), 1);
}

// Opening, adding and the full map each change the map once and paint it once: the load's
// own requests (the full map it fits, the loaded notice) are merged until the window paints.
TEST_F(MainWindow, EachMapChangePaintsTheMapOnce) {
  Start({TestData("nc.shp")});
  // The start paints the empty window once, and the map of the command line once.
  EXPECT_EQ(Map().Painter.PaintCount(), 2);
  auto paintsOf = [&](const std::function<void()>& action) {
    const int64_t before = Map().Painter.PaintCount();
    action();
    QApplication::processEvents();
    return Map().Painter.PaintCount() - before;
  };
  EXPECT_EQ(paintsOf([&] {
              dialogs.Files.push_back(TestData("nc.shp"));
              Main().OpenLayerClicked();
            }),
            1);
  EXPECT_EQ(paintsOf([&] {
              dialogs.Files.push_back(TestData("baltim.shp"));
              Main().AddLayerClicked();
            }),
            1);
  EXPECT_EQ(paintsOf([&] { Map().FullMapClicked(); }), 1);
  EXPECT_EQ(paintsOf([] {}), 0);

  // A file of more records than a layer holds opens as several layers, each announced, and
  // still paints the map once.
  const fs::path big = home / "big.shp";
  WritePointShapes(big, 2 * kMaxLayerRecords + 10);
  app.reset();
  Start({big.string()});
  ASSERT_EQ(Layers().LayerCount(), 3);
  EXPECT_EQ(Map().Painter.PaintCount(), 2);
}

// Open and Add of a GeoPackage of two layers ask which layers to take, all checked at first;
// the layers chosen are opened, each under its name in the file.
TEST_F(MainWindow, DatasetOfSeveralLayersAsksWhichToOpen) {
  Start();
  const std::string gpkg = (home / "two.gpkg").string();
  if (std::system(("ogr2ogr -f GPKG -nlt MULTIPOLYGON -nln counties '" + gpkg + "' '" +
                   TestData("nc.shp") + "' && ogr2ogr -f GPKG -update -nln houses '" + gpkg +
                   "' '" + TestData("baltim.shp") + "'")
                      .c_str()) != 0)
    GTEST_SKIP() << "ogr2ogr is not installed";
  OpenLayer(TestData("columbus.shp"));
  ASSERT_EQ(Layers().LayerCount(), 1);

  dialogs.Files.push_back(gpkg);
  dialogs.Choices.push_back(std::vector<int32_t>{1});
  Main().AddLayerClicked();
  const auto asked = std::find_if(dialogs.Log.rbegin(), dialogs.Log.rend(),
                                  [](const auto& a) { return a.Kind == "choose"; });
  ASSERT_NE(asked, dialogs.Log.rend());
  EXPECT_EQ(asked->Title, "Choose layers");
  EXPECT_EQ(asked->Value, "counties (Multi Polygon, 100)\nhouses (Point, 211)\n");
  ASSERT_EQ(Layers().LayerCount(), 2);
  EXPECT_EQ(Layers().Layer(1).DatasetLayer, "houses");
  EXPECT_EQ(Layers().Layer(1).LayerName, "houses");
  EXPECT_EQ(Layers().Layer(1).GetObjectCount(), 211);

  // Cancelled: nothing changes.
  dialogs.Files.push_back(gpkg);
  Main().AddLayerClicked();
  EXPECT_EQ(Layers().LayerCount(), 2);

  // Open with both chosen: they replace the map.
  Main().LanguageChosen(1);
  dialogs.Files.push_back(gpkg);
  dialogs.Choices.push_back(std::vector<int32_t>{0, 1});
  Main().OpenLayerClicked();
  EXPECT_EQ(dialogs.Log.back().Title, "Vybrat vrstvy");
  ASSERT_EQ(Layers().LayerCount(), 2);
  EXPECT_EQ(Layers().Layer(0).DatasetLayer, "counties");
  EXPECT_EQ(Layers().Layer(0).GetObjectCount(), 100);
  EXPECT_EQ(Layers().Layer(1).DatasetLayer, "houses");
  Main().LanguageChosen(0);
}

TEST_F(MainWindow, ExportWritesEachFormatAndCopyPutsThreeOnTheClipboard) {
  Start();
  OpenLayer(TestData("nc.shp"));
  const std::pair<const char*, std::string> formats[] = {
      {"map.png", "\x89PNG"},
      {"map.svg", "<?xml"},
      {"map.pdf", "%PDF"},
      {"map.EMF", std::string("\x01\x00\x00\x00", 4)},
      {"map.wmf", std::string("\xD7\xCD\xC6\x9A", 4)}};
  for (const auto& [name, magic] : formats) {
    dialogs.Files.push_back((home / name).string());
    Main().ExportMapClicked();
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadFileText(home / name).substr(0, magic.size()), magic);
  }
  dialogs.Files.push_back((home / "map.gif").string());
  Main().ExportMapClicked();
  EXPECT_EQ(dialogs.Log.back().Kind, "message");
  EXPECT_FALSE(fs::exists(home / "map.gif"));

  Main().CopyMapClicked();
  EXPECT_EQ(clipboard.Emf.substr(0, 4), std::string("\x01\x00\x00\x00", 4));
  EXPECT_EQ(clipboard.Png.substr(0, 4), "\x89PNG");
  EXPECT_NE(clipboard.Svg.find("<svg"), std::string::npos);
}

TEST_F(MainWindow, HelpKeysStartTheirProgramsWithoutAShell) {
  Start();
  TgF& s = app->Settings;
  s.HelpProgram[0] = "okular";
  s.HelpParameter[0] = "%\\guide.pdf";
  Main().HelpChosen(1);
  ASSERT_EQ(shell.Runs.size(), 1u);
  EXPECT_EQ(shell.Runs[0].Program, "okular");
  ASSERT_EQ(shell.Runs[0].Arguments.size(), 1u);
  EXPECT_EQ(shell.Runs[0].Arguments[0], s.ProgramDir + "/guide.pdf");

  // A file address of a missing file: the message, nothing started.
  s.HelpProgram[1] = "file:///C:/help/missing.exe";
  Main().HelpChosen(2);
  EXPECT_EQ(shell.Runs.size(), 1u);
  ASSERT_FALSE(dialogs.Log.empty());
  EXPECT_EQ(dialogs.Log.back().Text, " File not found.\nError:file:///C:/help/missing.exe");

  // Shell syntax in a parameter means nothing: the words are handed over as they are.
  s.HelpProgram[2] = "viewer";
  s.HelpParameter[2] = "\"a b\"; rm -rf x";
  Main().HelpChosen(3);
  ASSERT_EQ(shell.Runs.size(), 2u);
  EXPECT_EQ(shell.Runs[1].Arguments, (std::vector<std::string>{"a b;", "rm", "-rf", "x"}));
}

TEST_F(MainWindow, FailedLayerShowsItsErrorOnTheEmptyMap) {
  Start();
  fs::create_directories(home / "bad");
  const std::string broken = (home / "bad" / "broken.shp").string();
  std::ofstream(broken, std::ios::binary) << "not a shape file";
  EXPECT_EQ(Map().OpenLayerByName(broken), 0);
  EXPECT_EQ(Layers().Busy, 1);
  EXPECT_EQ(Map().ViewState.EmptyText,
            "Error:" + broken + " (file shorter than a shape file header)");
  // The map shows it in the user's language.
  EXPECT_EQ(Map().Painter.ShowText(Map().ViewState.EmptyText), Map().ViewState.EmptyText);
  Main().LanguageChosen(1);
  EXPECT_EQ(Map().Painter.ShowText(Map().ViewState.EmptyText),
            "Chyba:" + broken + " (soubor je kratší než hlavička souboru shape)");
  ASSERT_FALSE(dialogs.Log.empty());
  EXPECT_EQ(dialogs.Log.back().Kind, "message");
  // Mouse actions are ignored while the map shows the error.
  LeftClick(100, 100);
  EXPECT_EQ(Map().InfoToggle, 0);
}

// A bad file added to or opened over a loaded map is refused with a box that names it and
// says why; the map stays as it was and keeps working.
TEST_F(MainWindow, BadLayerFileLeavesTheLoadedMapUsable) {
  Start();
  OpenLayer(TestData("nc.shp"));
  const TShapeGeo* nc = &Layers().Layer(0);
  const std::string empty = (home / "x.shp").string(), text = (home / "text.shp").string();
  std::ofstream(empty, std::ios::binary);
  std::ofstream(text, std::ios::binary) << std::string(300, 't');
  const std::string badJson = (home / "bad.geojson").string();
  const std::string notSqlite = (home / "bad.gpkg").string();
  std::ofstream(badJson, std::ios::binary) << R"({"type":"FeatureCollection","features":[{)";
  std::ofstream(notSqlite, std::ios::binary) << std::string(2000, 'x');
  struct Case {
    std::string file, reason;
    bool open;
    int language;
    std::string title;
  } cases[] = {
      {empty, "file shorter than a shape file header", false, 0, "Layer not opened"},
      {text, "not a shape file (wrong file code)", true, 0, "Layer not opened"},
      {empty, "soubor je kratší než hlavička souboru shape", false, 1, "Vrstva neotevřena"},
      // Formats read through GDAL: its reason.
      {badJson, "Failed to read GeoJSON data", false, 0, "Layer not opened"},
      {notSqlite, "not recognized as a supported file format", true, 0, "Layer not opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Main().LanguageChosen(c.language);
    const double scale = Layers().View.Scale;
    dialogs.Files.push_back(c.file);
    if (c.open)
      Main().OpenLayerClicked();
    else
      Main().AddLayerClicked();
    ASSERT_EQ(dialogs.Log.back().Kind, "message");
    EXPECT_EQ(dialogs.Log.back().Title, c.title);
    const std::string& said = dialogs.Log.back().Text;
    EXPECT_NE(said.find(c.file), std::string::npos) << said;
    EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    ASSERT_EQ(Layers().LayerCount(), 1);
    EXPECT_EQ(&Layers().Layer(0), nc);
    EXPECT_EQ(Layers().Busy, 0);
    EXPECT_EQ(Layers().View.Scale, scale);

    // Zoom, full map and the title's read-out still work.
    Map().ZoomInClicked();
    EXPECT_DOUBLE_EQ(Layers().View.Scale, 2 * scale);
    Map().FullMapClicked();
    EXPECT_DOUBLE_EQ(Layers().View.Scale, scale);
    Map().MouseMoved(ShiftState{}, 100, 100);
    const QString title = Map().windowTitle();
    Map().MouseMoved(ShiftState{}, 300, 200);
    EXPECT_NE(Map().windowTitle(), title);
  }
  Main().LanguageChosen(0);
}

}  // namespace
}  // namespace tervio::testing

int main(int argc, char** argv) {
  return tervio::testing::RunWindowTests(argc, argv);
}
