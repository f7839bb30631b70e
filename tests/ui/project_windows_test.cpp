// The project list, the progress window, the directory chooser and the log window.
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableWidget>

#include <sys/stat.h>

#include "qtgui/qt_platform.h"
#include "ui/app/set_dir.h"
#include "ui/project/gauge.h"
#include "ui/project/log_window.h"
#include "ui/project/project_list.h"
#include "viewer_fixture.h"

namespace tervio::testing {
namespace {

// Fixture for the project list, gauge, chooser and log tests: StartWithList writes the settings
// text and starts the viewer, then swaps the project loader for a recorder, so a double-click
// shows either a path in `opened` or a run in `shell.Runs`.
class ProjectWindows : public ViewerTest {
 protected:
  // Writes an empty file (creating its directory) and returns its path.
  std::string Touch(const fs::path& path) {
    // Entries such as "maps/here.hgf" sit in directories that may not exist yet.
    fs::create_directories(path.parent_path());
    // The content does not matter; the file only has to exist for the lookups and the desktop runs
    // below.
    std::ofstream(path) << "x";
    return path.string();
  }
  // Starts the viewer with a project list of (title, path) entries and the project
  // directory `projectDir`; the opened projects are recorded.
  void StartWithList(const std::vector<std::pair<std::string, std::string>>& entries,
                     const std::string& projectDir = {}) {
    // Entries are numbered from 1 and lines end in CRLF; two entries give count=2, prj_1/pth_1 and
    // prj_2/pth_2.
    std::string ini = "[Paths]\r\nProject=" + projectDir +
                      "\r\n[Projects]\r\ncount=" + std::to_string(entries.size()) + "\r\n";
    for (size_t i = 0; i < entries.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      ini +=
          "prj_" + n + "=" + entries[i].first + "\r\npth_" + n + "=" + entries[i].second + "\r\n";
    }
    Start({}, ini);
    // Set after Start, so a double-click on a project records the resolved path instead of loading
    // it, and always reports success.
    app->OpenProject = [this](const std::string& path) {
      opened.push_back(path);
      return true;
    };
  }
  TProjectLst& List() { return *app->FindWindow<TProjectLst>(); }
  // Presses cell (row, column) of the grid (row 0 = first entry) and double-clicks it.
  void DoubleClick(int row, int column) {
    // The order of a real double-click: a press on the cell, then the double-click.
    List().CellPressed(row, column);
    List().CellDoubleClicked();
  }
  std::string Header(int column) { return FromQ(List().SG->horizontalHeaderItem(column)->text()); }

  std::vector<std::string> opened;
};

TEST_F(ProjectWindows, ListShowsTheSettingsEntriesAtStartAndTheButtonFollowsIt) {
  StartWithList({{"Town plan", "a.hgf"}, {"Roads", "b.hge"}});
  TProjectLst& list = List();
  EXPECT_TRUE(list.isVisible());
  EXPECT_TRUE(list.windowFlags() & Qt::WindowStaysOnTopHint);
  ASSERT_EQ(list.SG->rowCount(), 2);
  EXPECT_EQ(FromQ(list.SG->item(0, 0)->text()), "1");
  EXPECT_EQ(FromQ(list.SG->item(1, 0)->text()), "2");
  EXPECT_EQ(FromQ(list.SG->item(1, 1)->text()), "Roads");
  EXPECT_EQ(Header(0), "No:");
  EXPECT_EQ(Header(1), "Project name");  // the settings file has no caption texts
  // The list's title is the same text as the button's tooltip.
  EXPECT_EQ(list.windowTitle(), Main().CBLProj->toolTip());
  // Red marks the button while the list is shown; grey after the click hides it.
  EXPECT_TRUE(Main().CBLProj->styleSheet().contains("#ff0000"));
  Main().CBLProj->click();
  EXPECT_FALSE(list.isVisible());
  EXPECT_TRUE(Main().CBLProj->styleSheet().contains("#808080"));

  // Switching to the built-in captions of language 1 renames the headers and title once the list
  // is shown again.
  app->Settings.LoadBuiltInCaptions();
  app->Settings.LanguageIndex = 1;
  app->ApplyCaptions();
  list.ShowAndRaise();
  EXPECT_EQ(Header(0), "Č.:");
  EXPECT_EQ(Header(1), "Název projektu");
  EXPECT_EQ(FromQ(list.windowTitle()), "Seznam projektů");
}

TEST_F(ProjectWindows, WithoutListedProjectsTheListStaysHidden) {
  Start();
  EXPECT_FALSE(List().isVisible());
  EXPECT_EQ(List().SG->rowCount(), 0);
  // The button stays enabled even with nothing to list.
  EXPECT_TRUE(Main().CBLProj->isEnabled());
}

TEST_F(ProjectWindows, MovedProjectIsLookedForInTheProjectDirectoryThenTheDataDirectory) {
  const fs::path projects = home / "projects";
  const fs::path data = home / "Data" / "Project";
  const std::string here = Touch(home / "maps" / "here.hgf");
  Touch(projects / "both.hgf");
  Touch(data / "both.hgf");
  Touch(data / "data.hge");
  Touch(data / "Mixed.hgf");
  StartWithList({{"Here", here},
                 {"Both", "D:\\Other\\Maps\\both.hgf"},
                 {"Data", "/elsewhere/data.hge"},
                 {"Case", "C:\\Maps\\mixed.hgf"},
                 {"Gone", "D:\\Other\\gone.hgf"}},
                projects.string());
  // Row 0 exists as written; row 1's name is in both places and the project directory wins; row 2
  // is only under Data/Project; row 3 differs from "Mixed.hgf" only in case and still matches.
  const struct {
    int row;
    std::string expected;
  } cases[] = {{0, here},
               {1, (projects / "both.hgf").string()},
               {2, (data / "data.hge").string()},
               {3, (data / "Mixed.hgf").string()}};
  for (const auto& c : cases) {
    opened.clear();
    // Shown again each round because every opening hides the list.
    List().show();
    DoubleClick(c.row, 1);
    ASSERT_EQ(opened.size(), 1u) << c.row;
    EXPECT_EQ(opened[0], c.expected);
    EXPECT_FALSE(List().isVisible());
  }
  // Found projects open with no message box.
  EXPECT_TRUE(dialogs.Log.empty());

  opened.clear();
  // Row 4 exists nowhere: a message names the stored path, and nothing is opened or run.
  DoubleClick(4, 1);
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(dialogs.Log.size(), 1u);
  EXPECT_EQ(dialogs.Log[0].Text, "File not found:\nD:\\Other\\gone.hgf");
  EXPECT_TRUE(shell.Runs.empty());
}

TEST_F(ProjectWindows, NumberColumnAndBlankTitlesOpenNothing) {
  const std::string project = Touch(home / "a.hgf");
  StartWithList({{"A", project}});
  DoubleClick(0, 0);  // the number column
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(List().isVisible());
  // A title of blanks (the settings file's reader leaves such entries out; the list
  // checks again).
  app->Settings.ProjectNames[0] = "   ";
  // Fill rebuilds the grid from the settings, so the blank title reaches the list.
  List().Fill();
  DoubleClick(0, 1);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(List().isVisible());
  EXPECT_TRUE(dialogs.Log.empty());
}

TEST_F(ProjectWindows, OtherEntriesGoToTheDesktopAsOneValueNeverAsACommandLine) {
  // Names a command interpreter would split or take as options: each stays one value.
  const std::string document = Touch(home / "-rf notes; rm -rf ~ $(id) & x.txt");
  const std::string upper = Touch(home / "Plan.HGF");
  const std::string program = Touch(home / "-run me.sh");
  ::chmod(program.c_str(), 0755);
  StartWithList({{"Notes", document}, {"Upper", upper}, {"Tool", program}});
  DoubleClick(0, 1);
  DoubleClick(1, 1);
  DoubleClick(2, 1);
  // Only the exact lower-case project extension loads as a project; other entries go to the
  // desktop.
  EXPECT_TRUE(opened.empty());  // ".HGF" is not loaded as a project
  ASSERT_EQ(shell.Runs.size(), 3u);
  EXPECT_EQ(shell.Runs[0].Program, document);
  EXPECT_EQ(shell.Runs[1].Program, upper);
  EXPECT_EQ(shell.Runs[2].Program, program);
  for (const auto& run : shell.Runs) {
    EXPECT_TRUE(run.Arguments.empty());
    // An absolute path keeps the leading "-" of these names from being read as an option.
    EXPECT_TRUE(run.Program.starts_with("/")) << run.Program;  // never read as an option
  }
  // A failing start shows nothing.
  shell.Result = 2;
  // A run that returns 2 still adds no message box.
  DoubleClick(0, 1);
  EXPECT_TRUE(dialogs.Log.empty());
}

TEST_F(ProjectWindows, ProjectEntryWithoutAProjectLoaderSaysSo) {
  const std::string project = Touch(home / "a.hgf");
  StartWithList({{"A", project}});
  // With no loader, a project entry shows a message and is not handed to the desktop either.
  app->OpenProject = nullptr;
  DoubleClick(0, 1);
  ASSERT_EQ(dialogs.Log.size(), 1u);
  EXPECT_EQ(dialogs.Log[0].Text, "Opening projects is not available in this version.");
  EXPECT_TRUE(shell.Runs.empty());
}

TEST_F(ProjectWindows, GaugeShowsRoundedPercentOfTheCounters) {
  const struct {
    int64_t step, count;
    int32_t percent;
  } cases[] = {{0, 0, 0},  {5, 0, 0},   {3, -1, 0},  {1, 3, 33},    {1, 8, 12},
               {3, 8, 38}, {1, 200, 0}, {3, 200, 2}, {12, 10, 100}, {-1, 10, 0}};
  // Halves go to the even number: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38, 1 of
  // 200 gives 0 and 3 of 200 gives 2; a count of 0 or less and a negative step give 0, and a step
  // past the count is capped at 100.
  for (const auto& c : cases)
    EXPECT_EQ(TFGague::PercentOf(c.step, c.count), c.percent) << c.step << "/" << c.count;

  Start();
  TFGague& gauge = *app->FindWindow<TFGague>();
  {
    // Steps add up: Step() then Step(2) reach 3 of 8, shown as 38.
    ProgressScope outer(*app, "Import", 8);
    EXPECT_TRUE(gauge.isVisible());
    EXPECT_EQ(FromQ(gauge.windowTitle()), "Import");
    outer.Step();
    outer.Step(2);
    EXPECT_EQ(gauge.CurrentStep, 3);
    EXPECT_EQ(gauge.Gauge1->value(), 38);
    {
      // A nested scope with an empty title shows "Progress"; the reporter's 2 of 4 sets 50.
      ProgressScope inner(*app, "", 4);
      EXPECT_EQ(FromQ(gauge.windowTitle()), "Progress");
      gauge.Reporter()(2, 4);
      EXPECT_EQ(gauge.Gauge1->value(), 50);
    }
    EXPECT_TRUE(gauge.isVisible());  // the outer work goes on
  }
  // Closing the outermost scope hides the gauge and resets the bar to 0.
  EXPECT_FALSE(gauge.isVisible());
  EXPECT_EQ(gauge.Gauge1->value(), 0);
}

TEST_F(ProjectWindows, SetDirWritesTheChosenDirectoryIntoItsOpener) {
  Start();
  fs::create_directories(home / "maps" / "roads");
  fs::create_directories(home / "maps" / "rivers");
  TFSetDir& chooser = *app->FindWindow<TFSetDir>();
  auto opener = std::make_unique<QLineEdit>();
  opener->setText(ToQ((home / "maps").string()));
  chooser.ChooseFor(opener.get(), false);
  EXPECT_EQ(FromQ(chooser.Edit1->text()), (home / "maps").string());
  // ".." comes first, then the subdirectories by name, so item 2 is "roads".
  ASSERT_EQ(chooser.DirList->count(), 3);  // "..", rivers, roads
  EXPECT_EQ(FromQ(chooser.DirList->item(1)->text()), "rivers");
  // Activating an entry enters that directory and updates the edit field.
  emit chooser.DirList->itemActivated(chooser.DirList->item(2));
  EXPECT_EQ(chooser.CurrentDirectory(), (home / "maps" / "roads").string());
  EXPECT_EQ(FromQ(chooser.Edit1->text()), (home / "maps" / "roads").string());
  // OK copies the current directory into the opener's text and hides the chooser.
  chooser.OkClicked();
  EXPECT_FALSE(chooser.isVisible());
  EXPECT_EQ(FromQ(opener->text()), (home / "maps" / "roads").string());

  // An opener that is gone by the time of "OK" is left alone.
  chooser.ChooseFor(opener.get(), false);
  // The opener is destroyed while the chooser is open; OK must only hide the chooser.
  opener.reset();
  chooser.OkClicked();
  EXPECT_FALSE(chooser.isVisible());
  // A directory that does not exist is refused.
  EXPECT_FALSE(chooser.ChangeDirectory((home / "none").string()));
}

TEST_F(ProjectWindows, LogAppendsLines) {
  Start();
  TLogF& log = *app->FindWindow<TLogF>();
  EXPECT_TRUE(log.Lines().empty());
  log.AddLine("first");
  // AddLines appends in order after the lines already there.
  log.AddLines({"second", "third"});
  log.ShowLog();
  EXPECT_TRUE(log.isVisible());
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"first", "second", "third"}));
  log.Clear();
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace tervio::testing

int main(int argc, char** argv) {
  // Shares the window tests' runner with the other viewer tests.
  return tervio::testing::RunWindowTests(argc, argv);
}
