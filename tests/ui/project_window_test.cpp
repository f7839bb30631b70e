// Projects in the viewer: opening from the command line, the menu and the project list hook,
// saving the same text back, the project window's stored selections, and the error boxes of
// broken projects, which leave the map as it was.
#include <QTableWidget>
#include <QToolButton>

#include <set>

#include "demo/demo_town.h"
#include "ui/maptools/image_tool.h"
#include "ui/project/project_commands.h"
#include "ui/project/project_window.h"
#include "ui/query/select_geo.h"
#include "viewer_fixture.h"

namespace tervio::testing {
namespace {

class ProjectViewerTest : public ViewerTest {
 protected:
  // Writes the demo town into the program directory and starts the viewer, with the demo
  // project on the command line when asked.
  void StartWithDemo(bool onCommandLine = false) {
    DemoReport report;
    ASSERT_TRUE(MakeDemoTown(home.string(), report)) << report.Error;
    demo = (home / "Data/Project/lipova.hgf").string();
    Start(onCommandLine ? std::vector<std::string>{demo} : std::vector<std::string>{});
  }
  // The demo project as if written on another machine (every data path under
  // "D:\\old\\place\\"), saved as `moved`.
  void WriteMovedDemo(const fs::path& moved) {
    std::string text = ReadFileText(demo);
    const std::string here = home.string() + "/Data/";
    for (size_t at; (at = text.find(here)) != std::string::npos;)
      text.replace(at, here.size(), "D:\\old\\place\\");
    fs::create_directories(moved.parent_path());
    std::ofstream(moved, std::ios::binary) << text;
  }
  TGProject& Project() { return *app->FindWindow<TGProject>(); }
  const ScriptedDialogs::Asked* LastMessage() const {
    for (auto it = dialogs.Log.rbegin(); it != dialogs.Log.rend(); ++it)
      if (it->Kind == "message") return &*it;
    return nullptr;
  }
  std::string demo;
};

TEST_F(ProjectViewerTest, CommandLineOpensTheDemoProjectAndSavingGivesTheSameText) {
  StartWithDemo(true);
  ASSERT_EQ(Layers().LayerCount(), 3);
  EXPECT_TRUE(Map().isVisible());
  EXPECT_EQ(app->Project.Path, demo);
  // The stored selection is in the project window and its lines in the selection window.
  ASSERT_EQ(Project().SG->rowCount(), 1);
  EXPECT_EQ(Project().SG->item(0, 0)->text(), "1");
  EXPECT_EQ(Project().SG->item(0, 1)->text(), QString::fromUtf8("Výměra parcel"));
  ASSERT_EQ(app->SelectionLines.size(), 4u);
  EXPECT_EQ(app->SelectionLines[0].Text().substr(0, 9), "0#0#VYMER");
  EXPECT_EQ(app->FindWindow<TSelectGeo>()->SG->rowCount(), 4);
  EXPECT_EQ(Map().CurrentLabelMode(), LabelMode::Info);
  EXPECT_TRUE(Main().Savehpf->isEnabled());

  // "Save" with the menu: the dialog asks, offering the current project, and the file holds
  // the same text.
  const std::string again = (home / "again.hgf").string();
  dialogs.Files.push_back(again);
  Main().Savehpf->trigger();
  ASSERT_TRUE(fs::exists(again));
  ASSERT_EQ(dialogs.Log.back().Kind, "save");
  EXPECT_EQ(dialogs.Log.back().Value, "lipova.hgf");
  EXPECT_EQ(fs::path(dialogs.Log.back().Text), fs::path(demo).parent_path() / "");
  // Saved as an events project, the same name is offered with the events extension.
  dialogs.Files.push_back(std::nullopt);
  EXPECT_FALSE(SaveProjectCommand(*app, ProjectKind::Events, true));
  EXPECT_EQ(dialogs.Log.back().Value, "again.hge");
  // The window placement differs; everything after the header is the same.
  const std::string a = ReadFileText(demo), b = ReadFileText(again);
  EXPECT_EQ(a.substr(a.find("\r\n")), b.substr(b.find("\r\n")));
  EXPECT_EQ(app->Project.Path, again);
  // The map window's second save button saves the current project without asking.
  fs::remove(again);
  const size_t asked = dialogs.Log.size();
  Map().SBProjS->click();
  EXPECT_TRUE(fs::exists(again));
  EXPECT_EQ(dialogs.Log.size(), asked);
}

TEST_F(ProjectViewerTest, MenuOpensAMovedProjectFromTheDataDirectory) {
  StartWithDemo();
  const fs::path moved = home / "elsewhere/lipova.hgf";
  WriteMovedDemo(moved);
  dialogs.Files.push_back(moved.string());
  Main().Openhpf->trigger();
  ASSERT_EQ(Layers().LayerCount(), 3);
  EXPECT_EQ(fs::path(Layers().Layer(2).FileName), home / "Data/Vector/hydranty.shp");
  EXPECT_EQ(Layers().Layer(0).JoinOk, 1);
  EXPECT_EQ(app->Settings.ProjectDir, (home / "elsewhere").string() + "/");
}

// A data tree moved whole: the project finds the layers of its own tree, not the program's
// files of the same names, and says which files it used in place of the ones it names.
TEST_F(ProjectViewerTest, MovedTreeFindsItsOwnFilesAndSaysWhichItUsed) {
  StartWithDemo();
  const fs::path tree = home / "tree";
  fs::create_directories(tree);
  fs::copy(home / "Data/Vector", tree / "Vector");
  fs::copy(home / "Data/Table", tree / "Table");
  WriteMovedDemo(tree / "Project/lipova.hgf");
  ASSERT_TRUE(app->OpenProject((tree / "Project/lipova.hgf").string()));
  ASSERT_EQ(Layers().LayerCount(), 3);
  EXPECT_EQ(fs::path(Layers().Layer(2).FileName), tree / "Vector/hydranty.shp");
  EXPECT_EQ(Layers().Layer(0).JoinOk, 1);
  const auto* box = LastMessage();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Text.find("The project names files that are not there"), 0u) << box->Text;
  EXPECT_NE(box->Text.find("D:\\old\\place\\Vector/hydranty.shp\n-> " +
                           (tree / "Vector/hydranty.shp").string()),
            std::string::npos)
      << box->Text;
}

// A picture placed with the toolbar's image button: its outline goes to layer 0 and the
// stored selections follow the layers they name; the saved project names the outline file
// beside the picture (written there), never the picture, and opens again as it was.
TEST_F(ProjectViewerTest, PictureUnderTheMapIsSavedWithItsOutlineAndTheSelectionsFollow) {
  StartWithDemo();
  ASSERT_TRUE(app->OpenProject(demo));
  ASSERT_EQ(app->Map.StoredSelections.size(), 1u);
  const std::vector<SelectionLine> before = app->Map.StoredSelections[0].Lines;
  ASSERT_FALSE(before.empty());
  fs::create_directories(home / "pics");
  const fs::path picture = home / "pics/Ortho.jpg";
  fs::copy_file(TestData("ortho.jpg"), picture);
  dialogs.Files.push_back(picture.string());
  Map().SBImage->click();
  ASSERT_EQ(Layers().LayerCount(), 4);
  ASSERT_EQ(Layers().ImageLoaded, 1);
  const std::vector<SelectionLine>& after = app->Map.StoredSelections[0].Lines;
  ASSERT_EQ(after.size(), before.size());
  for (size_t k = 0; k < after.size(); ++k) EXPECT_EQ(after[k].Layer(), before[k].Layer() + 1);

  const fs::path saved = home / "with-picture.hgf";
  ASSERT_TRUE(SaveProjectTo(*app, saved.string()));
  const fs::path outline = home / "pics/ortho_jpg.tvo";
  EXPECT_TRUE(fs::exists(outline));
  EXPECT_TRUE(fs::exists(home / "pics/ortho_jpg.dbf"));
  const std::string text = ReadFileText(saved);
  const size_t firstLayer = text.find("\r\n");
  const std::string layerLines = text.substr(firstLayer, text.find("Tervio(LME)") - firstLayer);
  EXPECT_NE(layerLines.find("#" + outline.string() + "#"), std::string::npos) << text;
  EXPECT_EQ(layerLines.find("#" + picture.string() + "#"), std::string::npos) << text;
  EXPECT_NE(text.substr(0, firstLayer).find("#" + picture.string() + "#"), std::string::npos);
  EXPECT_NE(text.find("#" + after[0].Text() + "~"), std::string::npos) << text;

  // Opened again: the outline from its file, the picture, the selection on the parcels.
  ASSERT_TRUE(app->OpenProject(saved.string())) << LastMessage()->Text;
  ASSERT_EQ(Layers().LayerCount(), 4);
  EXPECT_EQ(fs::path(Layers().Layer(0).FileName), outline);
  EXPECT_EQ(Layers().ImageLoaded, 1);
  EXPECT_TRUE(Map().Image->Underlay.HasPicture());
  ASSERT_FALSE(Layers().ActiveSelection.empty());
  EXPECT_EQ(Layers().ActiveSelection[0].Layer(), 1);
  std::set<Color> fills;
  for (int32_t i = 0; i < Layers().Layer(1).GetObjectCount(); ++i)
    fills.insert(Layers().Layer(1).GetFillColor(i));
  EXPECT_GT(fills.size(), 10u);
}

// Layers built by events are saved beside the project, each under a name of its own with
// its table; a file on disk that no layer of the map came from is replaced only on "Yes",
// otherwise the layer takes a free name and the file stays as it was.
TEST_F(ProjectViewerTest, SavingAsksBeforeReplacingAnotherFile) {
  StartWithDemo();
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "yes" : "no");
    app->Map.CloseAll();
    OpenLayer((home / "Data/Vector/ulice.shp").string());
    for (const char* label : {"Studna A", "Studna B"}) {
      auto layer = std::make_unique<TShapeGeo>("Hydranty", LayerStyle{});
      ASSERT_TRUE(layer->AddObjectFromText("-740800|-1044800|", kGeoPoint));
      layer->Dbf = std::make_unique<THDEfile>(std::string("~Hydranty|") + label + "|0|1|");
      layer->HasDbf = layer->FromText = 1;
      app->Map.AppendLayer(std::move(layer));
    }
    const fs::path dir = home / (replace ? "yes" : "no");
    fs::create_directories(dir);
    const std::string other(68, 'h');
    std::ofstream(dir / "Hydranty.tvo", std::ios::binary) << other;
    dialogs.Confirms.push_back(replace);
    const size_t asked = dialogs.Log.size();
    ASSERT_TRUE(SaveProjectTo(*app, (dir / "p.hgf").string()));
    ASSERT_EQ(dialogs.Log.size(), asked + 1);
    EXPECT_EQ(dialogs.Log.back().Kind, "yesno");
    EXPECT_NE(dialogs.Log.back().Text.find((dir / "Hydranty.tvo").string()), std::string::npos);
    EXPECT_NE(dialogs.Log.back().Text.find((dir / "Hydranty_3.tvo").string()), std::string::npos);
    const std::string first = (dir / (replace ? "Hydranty.tvo" : "Hydranty_3.tvo")).string();
    EXPECT_EQ(Layers().Layer(1).FileName, first);
    EXPECT_EQ(Layers().Layer(2).FileName, (dir / "Hydranty_2.tvo").string());
    EXPECT_EQ(ReadFileText(dir / "Hydranty.tvo") == other, !replace);
    // Both tables are written: the project opens again with both labels.
    ASSERT_TRUE(app->OpenProject((dir / "p.hgf").string()));
    ASSERT_EQ(Layers().LayerCount(), 3);
    EXPECT_EQ(Trim(Layers().Layer(1).Dbf->DisplayValue(0, 0)), "Studna A");
    EXPECT_EQ(Trim(Layers().Layer(2).Dbf->DisplayValue(0, 0)), "Studna B");
  }
}

// A layer file damaged part-way opens with what could be read, and a warning box says how
// many objects were kept: from File > Add and from a project.
TEST_F(ProjectViewerTest, DamagedLayerFileSaysHowManyObjectsItKept) {
  StartWithDemo();
  const fs::path cut = home / "cut";
  const std::string shp = CopyLayer("columbus", cut, "columbus");
  std::string bytes = ReadFileText(shp);
  // The first record ends where the second begins: header, record header and content.
  const uint32_t first =
      (static_cast<uint8_t>(bytes[104]) << 24 | static_cast<uint8_t>(bytes[105]) << 16 |
       static_cast<uint8_t>(bytes[106]) << 8 | static_cast<uint8_t>(bytes[107]));
  bytes.resize(100 + 8 + 2 * first + 20);
  std::ofstream(shp, std::ios::binary | std::ios::trunc) << bytes;

  OpenLayer((home / "Data/Vector/ulice.shp").string());
  dialogs.Files.push_back(shp);
  Main().AddMM->trigger();
  ASSERT_EQ(Layers().LayerCount(), 2);
  EXPECT_EQ(Layers().Layer(1).GetObjectCount(), 1);
  const auto* box = LastMessage();
  ASSERT_NE(box, nullptr);
  EXPECT_NE(box->Text.find("The layer file is damaged"), std::string::npos) << box->Text;
  EXPECT_NE(box->Text.find(shp), std::string::npos);
  EXPECT_NE(box->Text.find("keeps the 1 objects"), std::string::npos) << box->Text;

  const fs::path project = home / "cut.hgf";
  ASSERT_TRUE(SaveProjectTo(*app, project.string()));
  dialogs.Log.clear();
  ASSERT_TRUE(app->OpenProject(project.string()));
  box = LastMessage();
  ASSERT_NE(box, nullptr);
  EXPECT_NE(box->Text.find("keeps the 1 objects"), std::string::npos) << box->Text;
}

TEST_F(ProjectViewerTest, BrokenProjectsShowTheirMessageAndKeepTheMap) {
  StartWithDemo();
  OpenLayer((home / "Data/Vector/ulice.shp").string());
  const std::string good = ReadFileText(demo);
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  };
  std::string noLayers = good;
  noLayers.replace(noLayers.find("#3#6#"), 5, "#0#6#");
  std::string missing = good;
  missing.replace(missing.find("hydranty.shp"), 12, "zmizely.shp");
  const fs::path bad = home / "bad.hgf";
  const std::vector<Case> cases = {
      {"no layers", noLayers, "Error: read cfg.file:" + bad.string()},
      {"cut off", good.substr(0, good.find("Tervio(LME)")),
       "Error: read cfg.file:" + bad.string() + "\n"},
      {"missing layer file", missing,
       "Error: in project file(file not exists):" + home.string() + "/Data/Vector/zmizely.shp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(bad, std::ios::binary) << c.text;
    EXPECT_FALSE(app->OpenProject(bad.string()));
    const auto* box = LastMessage();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Text.substr(0, c.message.size()), c.message);
    ASSERT_EQ(Layers().LayerCount(), 1);
    EXPECT_EQ(fs::path(Layers().Layer(0).FileName).filename(), "ulice.shp");
    EXPECT_TRUE(app->Project.Path.empty());
  }
}

TEST_F(ProjectViewerTest, ProjectWindowAddsUpdatesAndClearsTheStoredSelection) {
  StartWithDemo();
  ASSERT_TRUE(app->OpenProject(demo));
  TGProject& p = Project();
  // Cancelling the name changes nothing.
  p.AddSelectClicked();
  EXPECT_EQ(app->Map.StoredSelections.size(), 1u);
  EXPECT_EQ(dialogs.Log.back().Value, "noName");

  dialogs.Inputs.push_back(std::string("Streets"));
  p.AddSelectClicked();
  ASSERT_EQ(app->Map.StoredSelections.size(), 1u);
  EXPECT_EQ(app->Map.StoredSelections[0].Name, "Streets");
  EXPECT_EQ(app->Map.StoredSelections[0].Lines.size(), 4u);  // the map's active selection
  EXPECT_EQ(app->Project.Titles, "Streets##");
  EXPECT_EQ(p.SG->item(0, 1)->text(), "Streets");

  // Update: the chosen row's title is offered; the first entry takes the new name.
  dialogs.Inputs.push_back(std::string("Area"));
  p.UpdateSelectClicked();
  EXPECT_EQ(dialogs.Log.back().Value, "Streets");
  EXPECT_EQ(app->Map.StoredSelections[0].Name, "Area");
  EXPECT_EQ(app->Project.SelectionName, "Area");

  // Clear asks "Delete:" + title + " ?"; Cancel keeps, OK empties.
  p.ClearSelectClicked();
  EXPECT_EQ(dialogs.Log.back().Text, "Delete:Area ?");
  EXPECT_EQ(p.SG->rowCount(), 1);
  dialogs.Confirms.push_back(true);
  p.ClearSelectClicked();
  EXPECT_EQ(p.SG->rowCount(), 0);
  EXPECT_TRUE(app->Project.Titles.empty());

  // Saved without stored selections, the current selection takes their place.
  const std::string path = (home / "cleared.hgf").string();
  ASSERT_TRUE(SaveProjectTo(*app, path));
  const std::string text = ReadFileText(path);
  EXPECT_NE(text.find("\r\nnoLab##\r\n0#noName#0#0#VYMERA#"), std::string::npos);
}

TEST_F(ProjectViewerTest, SavingAMapFromTheTemporaryDirectoryCopiesItsLayersOut) {
  StartWithDemo();
  const fs::path temp = home / "temp";
  app->Settings.TempDir = temp.string();
  OpenLayer(CopyLayer("nc", temp, "nc"));
  const fs::path kept = home / "kept";
  dialogs.Files.push_back((home / "p.hgf").string());
  dialogs.Inputs.push_back(kept.string());
  ASSERT_TRUE(SaveProjectCommand(*app, ProjectKind::Plain, true));
  EXPECT_TRUE(fs::exists(kept / "nc.tvo"));
  EXPECT_TRUE(fs::exists(kept / "nc.dbf"));
  const std::string text = ReadFileText(home / "p.hgf");
  EXPECT_NE(text.find((kept / "nc.tvo").string()), std::string::npos);
  EXPECT_EQ(text.find(temp.string()), std::string::npos);
  // The project opens from there once the temporary files are gone.
  fs::remove_all(temp);
  EXPECT_TRUE(app->OpenProject((home / "p.hgf").string()));
  EXPECT_EQ(Layers().LayerCount(), 1);
}

TEST_F(ProjectViewerTest, TheMapWindowsSaveButtonReachesTheProjectCommands) {
  StartWithDemo();
  const std::string layer = CopyLayer("nc", home, "nc");
  OpenLayer(layer);
  ASSERT_TRUE(app->ViewMap->SBProj->isEnabled());
  dialogs.Files.push_back((home / "m.hgf").string());
  app->ViewMap->SBProj->click();
  EXPECT_NE(ReadFileText(home / "m.hgf").find(layer), std::string::npos);
}

}  // namespace
}  // namespace tervio::testing

int main(int argc, char** argv) {
  return tervio::testing::RunWindowTests(argc, argv);
}
