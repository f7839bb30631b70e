// Projects in the viewer: opening from the command line, the menu and the project list hook,
// saving the same text back, the project window's stored selections, and the error boxes of
// broken projects, which leave the map as it was.
#include <QTableWidget>
#include <QToolButton>

#include "demo/demo_town.h"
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
  ASSERT_EQ(app->SelectionLines.size(), 5u);
  EXPECT_EQ(app->SelectionLines[1].substr(0, 9), "0#0#VYMER");
  EXPECT_EQ(app->FindWindow<TSelectGeo>()->SG->rowCount(), 4);
  EXPECT_EQ(Map().CurrentLabelMode(), LabelMode::Info);
  EXPECT_TRUE(Main().Savehpf->isEnabled());

  // "Save" with the menu: the dialog asks, and the file holds the same text.
  const std::string again = (home / "again.hgf").string();
  dialogs.Files.push_back(again);
  Main().Savehpf->trigger();
  ASSERT_TRUE(fs::exists(again));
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
  std::string text = ReadFileText(demo);
  const std::string here = home.string() + "/Data/";
  for (size_t at; (at = text.find(here)) != std::string::npos;)
    text.replace(at, here.size(), "D:\\old\\place\\");
  fs::create_directories(home / "elsewhere");
  const fs::path moved = home / "elsewhere/lipova.hgf";
  std::ofstream(moved, std::ios::binary) << text;
  dialogs.Files.push_back(moved.string());
  Main().Openhpf->trigger();
  ASSERT_EQ(Layers().LayerCount(), 3);
  EXPECT_EQ(fs::path(Layers().Layer(2).FileName), home / "Data/Vector/hydranty.shp");
  EXPECT_EQ(Layers().Layer(0).JoinOk, 1);
  EXPECT_EQ(app->Settings.ProjectDir, (home / "elsewhere").string() + "/");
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
      {"no layers", noLayers, "Error: Error - read cfg.file:" + bad.string()},
      {"cut off", good.substr(0, good.find("Tervio(LME)")),
       "Error: Error - read cfg.file:" + bad.string() + "\n"},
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
  EXPECT_EQ(app->Project.Selections.size(), 1u);
  EXPECT_EQ(dialogs.Log.back().Value, "noName");

  dialogs.Inputs.push_back(std::string("Streets"));
  p.AddSelectClicked();
  ASSERT_EQ(app->Project.Selections.size(), 1u);
  EXPECT_EQ(app->Project.Selections[0].Name, "Streets");
  EXPECT_EQ(app->Project.Selections[0].Entries.size(), 4u);  // the map's active selection
  EXPECT_EQ(app->Project.Titles, "Streets##");
  EXPECT_EQ(p.SG->item(0, 1)->text(), "Streets");

  // Update: the chosen row's title is offered; the first entry takes the new name.
  dialogs.Inputs.push_back(std::string("Area"));
  p.UpdateSelectClicked();
  EXPECT_EQ(dialogs.Log.back().Value, "Streets");
  EXPECT_EQ(app->Project.Selections[0].Name, "Area");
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

}  // namespace
}  // namespace tervio::testing

int main(int argc, char** argv) {
  return tervio::testing::RunWindowTests(argc, argv);
}
