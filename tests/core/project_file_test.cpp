// Project files: the demo town's project saved, read and loaded back gives the same text and
// the same map; moved projects find their files; damaged projects give their message and
// leave the map as it was.
#include "core/formats/project/project_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "core/base/text.h"
#include "core/digitize/digitize.h"
#include "core/io/file_io.h"
#include "core/project/project_map.h"
#include "core/project/underlay.h"
#include "core/query/selection.h"
#include "core/settings/settings.h"
#include "demo/demo_town.h"

namespace tervio {
namespace {

namespace fs = std::filesystem;

class ProjectFileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = fs::temp_directory_path() / ("tervio-project-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    DemoReport report;
    ASSERT_TRUE(MakeDemoTown(root_.string(), report)) << report.Error;
  }
  static void TearDownTestSuite() { fs::remove_all(root_); }

  static std::string Demo() { return (root_ / "Data/Project/lipova.hgf").string(); }
  static std::string Text(const std::string& path) {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(path, text).Ok()) << path;
    return text;
  }
  static void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static ProjectLoadOptions Options() {
    ProjectLoadOptions o;
    o.ApplySelection = [](LayerList& map, const std::vector<SelectionLine>& lines) {
      ApplySelection(map, lines);
    };
    return o;
  }
  // Loads a project file into `map`; the read or load fault in words ("" when it loaded).
  static std::string Load(LayerList& map, ProjectSession& session, const std::string& path,
                          const ProjectLoadOptions& options = Options()) {
    const ProjectReadResult read = ReadProjectFile(path);
    if (!read.Ok()) return "read: " + read.Reason;
    const ProjectLoadResult loaded = LoadProjectIntoMap(map, session, read.Project, options);
    if (!loaded.Ok()) return "load: " + loaded.Name;
    return "";
  }

  static fs::path root_;
};

fs::path ProjectFileTest::root_;

TEST_F(ProjectFileTest, DemoProjectLoadsAndSavesTheSameText) {
  const std::string original = Text(Demo());
  LayerList map;
  map.SetWindowSize(800, 600);
  ProjectSession session;
  ASSERT_EQ(Load(map, session, Demo()), "");
  ASSERT_EQ(map.LayerCount(), 3);

  // Styles, fonts, join, columns, labels, the ramp selection: all back on the map.
  EXPECT_EQ(map.Layer(1).Geo->Store.Def.Thick, 1);
  EXPECT_EQ(map.LabelFonts[1].Size, 9);
  EXPECT_TRUE(map.LabelFonts[1].Bold);
  EXPECT_EQ(map.Layer(0).JoinOk, 1);
  EXPECT_GE(map.Layer(0).Dbf->GetFieldNum("OBEC"), 0);
  EXPECT_NE(map.Layer(0).Dbf->setGridList[1].find("|"), std::string::npos);
  EXPECT_EQ(map.ShowLabels, 1);
  EXPECT_EQ(map.Layer(1).Geo->Store.GetLabel(0), "Hlavn\xED");
  ASSERT_EQ(map.ActiveSelection.size(), 4u);
  ASSERT_EQ(map.StoredSelections.size(), 1u);
  EXPECT_EQ(session.SelectionName, map.StoredSelections[0].Name);
  // The ramp coloured the parcels: the smallest and the largest differ.
  std::set<Color> fills;
  for (int32_t i = 0; i < map.Layer(0).GetObjectCount(); ++i)
    fills.insert(map.Layer(0).GetFillColor(i));
  EXPECT_GT(fills.size(), 10u);

  const fs::path again = root_ / "again.hgf";
  ASSERT_TRUE(WriteProjectFile(CaptureProject(map, session), again.string()).Ok());
  EXPECT_EQ(Text(again.string()), original);

  // The events project is the same text with the events line before the applet line.
  const fs::path events = root_ / "again.HGE";
  ASSERT_TRUE(WriteProjectFile(CaptureProject(map, session), events.string()).Ok());
  std::string withEvents = Text(events.string());
  const size_t applet = original.rfind("^*~A#");
  ASSERT_NE(applet, std::string::npos);
  const std::string eventsLine = withEvents.substr(applet, withEvents.size() - original.size());
  EXPECT_EQ(eventsLine.substr(0, 3), "~^E");
  EXPECT_EQ(withEvents.erase(applet, eventsLine.size()), original);

  // Reading the events project keeps its events line, and writing it gives it back.
  const ProjectReadResult read = ReadProjectFile(events.string());
  ASSERT_TRUE(read.Ok()) << read.Reason;
  EXPECT_EQ(read.Project.EventsLine + "\r\n", eventsLine);
  EXPECT_EQ(WriteProject(read.Project, true), Text(events.string()));

  // Loaded, it brings its event settings into the map, where the monitor and the next save
  // find them with no window.
  LayerList other;
  ProjectSession otherSession;
  ASSERT_EQ(Load(other, otherSession, events.string()), "");
  EXPECT_EQ(other.EventsLine, read.Project.EventsLine);
  EXPECT_EQ(other.AppletLine, read.Project.AppletLine);
  EXPECT_EQ(CaptureProject(other, otherSession).EventsLine, read.Project.EventsLine);
}

TEST_F(ProjectFileTest, ValueSurvivesWritingAndReading) {
  ProjectFile p;
  p.CodePage = 3;
  p.HasImage = true;
  p.ImageFile = "/maps/ortho.jpg";
  p.ImgMinX = -745000.25;
  p.ImgMinY = -1040000;
  p.ImgMaxX = -744000;
  p.ImgMaxY = -1039000.5;
  ProjectLayer l;
  l.LineColor = 0x0000FF;
  l.FillColor = kNoColor;
  l.Thick = 0;
  l.Switched = 1;
  l.StyleIndex = 3;
  l.SymbolSize = 12;
  l.LayerFile = "/maps/roads.shp";
  l.Lines = {"Roads", "Main", "Side"};
  l.HasTable = true;
  l.LabelField = "NAME";
  l.TableFile = "/maps/roads.dbf";
  l.LabelFont = {"DejaVu Sans", 11, 12, 0x00FF00};
  l.Columns = {"NAME|Name|1|", "ID|ID|0|"};
  l.Joins = {"/maps/owners.dbf|OWNER|OWNER"};
  l.HasRowAction = true;
  l.RowAction = {"firefox", "/docs/", "NAME", ".html"};
  p.Layers = {l, ProjectLayer{}};
  p.Layers[1].LayerFile = "/maps/wells.tvo";
  p.MapLabels = {{"Oak street", 0, 4, 12.5, -3.25}};
  p.CurrentSelection = {
      "noName", SelectionLinesFromText({"0#0#NAME#C#=#Oak#--#-1#-1# # # #0#"}), {}};
  p.AppletLine = DefaultAppletLine();
  for (bool events : {false, true}) {
    const std::string text = WriteProject(p, events);
    const ProjectReadResult read = ReadProject(text);
    ASSERT_TRUE(read.Ok()) << read.Reason;
    ProjectFile expected = p;
    if (events) expected.EventsLine = read.Project.EventsLine;
    EXPECT_EQ(read.Project, expected);
    EXPECT_EQ(WriteProject(read.Project, events), text);
  }
}

TEST_F(ProjectFileTest, SelectionsReadAsLinesAndWriteBackTheSameBytes) {
  const std::string head =
      "1#1#100#100#1#6#\r\n"
      "Tervio(LMB)#0:0:0#-1:-1:-1#0#0#10#/x/a.shp##0#0#0#Arial#8#0#0:0:0#noGrid##noJoin##\r\n"
      "Tervio(LME)#\r\n"
      "noLab##\r\n";
  const std::string tail = "^*~A#\r\n";
  // Stored selections: two lines with labels, and one without lines.
  const std::string stored =
      head +
      "2#Parcels#0#0#VYMERA#N#<#20000#||#0#0#VYMERA#255:255:0#200:0:0#0#~"
      "2#0#NAME#C#in#A..K#--#-1#-1# # # #1#~#Elm#0#2#3.750000#-4.500000##\r\n"
      "Empty#~#noLab##\r\n"
      "Parcels#Empty##\r\n" +
      tail;
  ProjectReadResult read = ReadProject(stored);
  ASSERT_TRUE(read.Ok()) << read.Reason;
  ASSERT_EQ(read.Project.Selections.size(), 2u);
  const std::vector<SelectionLine>& lines = read.Project.Selections[0].Lines;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Field(SelectionLine::kFieldName), "VYMERA");
  EXPECT_EQ(lines[1].Layer(), 2);
  EXPECT_TRUE(lines[1].Double());
  EXPECT_TRUE(read.Project.Selections[1].Lines.empty());
  EXPECT_EQ(WriteProject(read.Project, false), stored);

  // The current selection in their place; "noSel" stands for no line and reads as none.
  for (const std::string current :
       {"0#noName#noSel~#noLab##\r\n", "0#Oaks#1#0#NAME#C#=#Oak#--#-1#-1# # # #0#~#noLab##\r\n"}) {
    read = ReadProject(head + current + tail);
    ASSERT_TRUE(read.Ok()) << read.Reason;
    EXPECT_EQ(read.Project.CurrentSelection.Lines.size(),
              current.find("noSel") == std::string::npos ? 1u : 0u);
    EXPECT_EQ(WriteProject(read.Project, false), head + current + tail);
  }
}

TEST_F(ProjectFileTest, EventsLineFromTheMonitorSettings) {
  EventsLineValues v;
  v.Placements = {{0, 1, 1, 316, 112}, {1, 1, 122, 600, 800}};
  v.EventFile = "event.mon";
  // One file; an empty event directory gives "##", written "# #".
  EXPECT_EQ(FormatEventsLine(v), "~^E1#1#0#100#1#0#1#1#316#112#1#1#122#600#800# #event.mon#");
  v.SingleFile = false;
  v.FileCount = "1_2";
  v.RunProcess = true;
  v.MaxRows = "-5";
  v.EventDir = "/ev";
  v.Placements.resize(1);
  EXPECT_EQ(FormatEventsLine(v), "~^En#12#1#100#0#0#1#1#316#112#/ev#event.mon#");
}

TEST_F(ProjectFileTest, DecimalCommasReadAsPoints) {
  const std::string text =
      "1#1#100#100#1#6#/x/pic.jpg#1,5#2,25#10,5#20#\r\n"
      "Tervio(LMB)#0:0:0#-1:-1:-1#0#0#10#/x/a.shp##0#0#0#Arial#8#0#0:0:0#noGrid##noJoin##\r\n"
      "Tervio(LME)#\r\n"
      "Elm#0#2#3,75#-4,5###\r\n"
      "0#noName#noSel~#noLab##\r\n"
      "^*~A#\r\n";
  const ProjectReadResult read = ReadProject(text);
  ASSERT_TRUE(read.Ok()) << read.Reason;
  EXPECT_DOUBLE_EQ(read.Project.ImgMinX, 1.5);
  EXPECT_DOUBLE_EQ(read.Project.ImgMinY, 2.25);
  ASSERT_EQ(read.Project.MapLabels.size(), 1u);
  EXPECT_DOUBLE_EQ(read.Project.MapLabels[0].X, 3.75);
  EXPECT_DOUBLE_EQ(read.Project.MapLabels[0].Y, -4.5);
}

TEST_F(ProjectFileTest, MovedProjectFindsItsFilesInTheDataDirectories) {
  // The project as if written on another machine: every path in a directory that is not here.
  std::string text = Text(Demo());
  const std::string here = root_.string() + "/Data/";
  for (size_t at; (at = text.find(here)) != std::string::npos;)
    text.replace(at, here.size(), "C:\\gis\\elsewhere\\");
  const fs::path moved = root_ / "moved";
  fs::create_directories(moved);
  Write(moved / "lipova.hgf", text);

  TgF settings;
  const auto options = [&] {
    ProjectLoadOptions o = Options();
    o.Resolve = [&](int32_t kind, const std::string& path) {
      return settings.ResolveDataFile(kind, path);
    };
    return o;
  };
  struct Case {
    const char* what;
    std::string savedVector, dataVector, savedTable, dataTable;
  };
  const std::string vector = (root_ / "Data/Vector/").string();
  const std::string table = (root_ / "Data/Table/").string();
  for (const Case& c :
       {Case{"configured directories", vector, "/nowhere/", table, "/nowhere/"},
        Case{"program's data directories", "/nowhere/", vector, "/nowhere/", table}}) {
    SCOPED_TRACE(c.what);
    settings.SavedVectorDir = c.savedVector;
    settings.DataVectorDir = c.dataVector;
    settings.SavedTableDir = c.savedTable;
    settings.DataTableDir = c.dataTable;
    LayerList map;
    map.SetWindowSize(800, 600);
    ProjectSession session;
    ASSERT_EQ(Load(map, session, (moved / "lipova.hgf").string(), options()), "");
    ASSERT_EQ(map.LayerCount(), 3);
    EXPECT_EQ(fs::path(map.Layer(0).FileName), fs::path(vector) / "parcely.shp");
    // The joined table was found too.
    EXPECT_EQ(map.Layer(0).JoinOk, 1);
  }

  // A data tree moved whole: its own Vector and Table beside the project's directory come
  // before the configured directories, which hold other files of the same names; every file
  // used in place of the one named is reported.
  const fs::path tree = root_ / "tree";
  fs::create_directories(tree / "Project");
  fs::copy(root_ / "Data/Vector", tree / "Vector");
  fs::copy(root_ / "Data/Table", tree / "Table");
  Write(tree / "Project/lipova.hgf", text);
  settings.SavedVectorDir = settings.DataVectorDir = vector;
  settings.SavedTableDir = settings.DataTableDir = table;
  const std::string treeProject = (tree / "Project/lipova.hgf").string();
  ProjectLoadOptions nearFirst = Options();
  nearFirst.Resolve = [&](int32_t kind, const std::string& path) {
    return settings.ResolveProjectFile(kind, path, treeProject);
  };
  {
    LayerList map;
    ProjectSession session;
    const ProjectReadResult read = ReadProjectFile(treeProject);
    ASSERT_TRUE(read.Ok());
    const ProjectLoadResult loaded = LoadProjectIntoMap(map, session, read.Project, nearFirst);
    ASSERT_TRUE(loaded.Ok()) << loaded.Name;
    EXPECT_EQ(map.Layer(0).FileName, (tree / "Vector/parcely.shp").string());
    EXPECT_EQ(map.Layer(0).JoinOk, 1);
    bool layerNamed = false, joinNamed = false;
    for (const auto& f : loaded.FoundElsewhere) {
      EXPECT_NE(f.Named, f.Used);
      EXPECT_EQ(f.Used.rfind(tree.string(), 0), 0u) << f.Used;
      layerNamed |= f.Named == "C:\\gis\\elsewhere\\Vector/parcely.shp" &&
                    f.Used == (tree / "Vector/parcely.shp").string();
      joinNamed |= f.Used == (tree / "Table/vlastnici.dbf").string();
    }
    EXPECT_TRUE(layerNamed);
    EXPECT_TRUE(joinNamed);
    // A project that names its files where they are reports nothing.
    LayerList demo;
    const ProjectLoadResult plain =
        LoadProjectIntoMap(demo, session, ReadProjectFile(Demo()).Project, nearFirst);
    EXPECT_TRUE(plain.Ok());
    EXPECT_TRUE(plain.FoundElsewhere.empty());
  }

  // Without the data directories the first layer is missing: its name is the message.
  settings.SavedVectorDir = settings.DataVectorDir = "/nowhere/";
  LayerList map;
  ProjectSession session;
  EXPECT_EQ(Load(map, session, (moved / "lipova.hgf").string(), options()),
            "load: C:\\gis\\elsewhere\\Vector/parcely.shp");
  EXPECT_EQ(map.LayerCount(), 0);
}

TEST_F(ProjectFileTest, DamagedProjectsFailAndLeaveTheMapAsItWas) {
  const std::string good = Text(Demo());
  const auto lines = [&] {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = good.find("\r\n", start)) != std::string::npos; start = end + 2)
      out.push_back(good.substr(start, end - start));
    return out;
  }();
  const auto join = [](const std::vector<std::string>& ls) {
    std::string t;
    for (const std::string& l : ls) t += l + "\r\n";
    return t;
  };
  auto with = [&](size_t line, const std::string& text) {
    auto ls = lines;
    ls[line] = text;
    return join(ls);
  };
  auto header = lines[0];
  struct Case {
    const char* what;
    std::string text;
    ProjectReadFault fault;  // None: reads, but the load fails
  };
  std::string countZero = header;
  countZero.replace(countZero.find("#3#"), 3, "#0#");
  std::string countHigh = header;
  countHigh.replace(countHigh.find("#3#"), 3, "#9#");
  std::string countNegative = header;
  countNegative.replace(countNegative.find("#3#"), 3, "#-3#");
  std::string badNumber = lines[1];
  badNumber.replace(badNumber.find("#0#10#"), 6, "#x#10#");
  const std::string missingFile =
      with(2, lines[2].substr(0, lines[2].find("/ulice")) + "/gone.shp" +
                  lines[2].substr(lines[2].find(".shp") + 4));
  const fs::path junk = root_ / "junk.shp";
  Write(junk, std::string(200, 'x'));
  std::string junkLayer = lines[3];
  const size_t h0 = junkLayer.find(root_.string());
  junkLayer.replace(h0, junkLayer.find(".shp") + 4 - h0, junk.string());
  const std::vector<Case> cases = {
      {"one line", lines[0] + "\r\n", ProjectReadFault::Empty},
      {"layer count 0", with(0, countZero), ProjectReadFault::BadLayers},
      {"wrongLayer line", with(2, "wrongLayer#"), ProjectReadFault::BadLayers},
      {"missing layer marker", with(1, "Tervio(XXX)" + lines[1].substr(11)),
       ProjectReadFault::BadLayers},
      {"missing end marker", with(4, "nothing"), ProjectReadFault::BadLayers},
      {"layer line with too few fields", with(1, lines[1].substr(0, 60)),
       ProjectReadFault::Damaged},
      {"cut off after the layers", join({lines[0], lines[1], lines[2], lines[3]}),
       ProjectReadFault::Damaged},
      {"more layers than lines", with(0, countHigh), ProjectReadFault::Damaged},
      {"negative layer count", with(0, countNegative), ProjectReadFault::Damaged},
      {"style index not a number", with(1, badNumber), ProjectReadFault::Damaged},
      {"selection count too high", with(6, "7" + lines[6].substr(1)), ProjectReadFault::Damaged},
      {"selection count not a number", with(6, "x" + lines[6].substr(1)),
       ProjectReadFault::Damaged},
      {"header not numbers", with(0, "a#b#c#d#e#f#"), ProjectReadFault::Damaged},
      {"missing layer file", missingFile, ProjectReadFault::None},
      {"layer file that is no shape file", with(3, junkLayer), ProjectReadFault::None},
  };
  ASSERT_NE(lines[4].find("Tervio(LME)"), std::string::npos);
  // A negative count is called what it is, not a count the file is too short for.
  EXPECT_EQ(ReadProject(with(0, countNegative)).Reason, "line 1: the layer count -3 is negative");

  // A map with one layer that must survive every failed load.
  LayerList map;
  map.SetWindowSize(800, 600);
  ASSERT_TRUE(map.OpenLayerFile((root_ / "Data/Vector/hydranty.shp").string()).Ok());
  ProjectSession session;
  session.Titles = "kept##";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = root_ / "damaged.hgf";
    Write(path, c.text);
    const std::string result = Load(map, session, path.string());
    const ProjectReadResult read = ReadProjectFile(path.string());
    EXPECT_EQ(read.Fault, c.fault) << read.Reason;
    EXPECT_FALSE(result.empty());
    EXPECT_EQ(map.LayerCount(), 1);
    EXPECT_EQ(fs::path(map.Layer(0).FileName).filename(), "hydranty.shp");
    EXPECT_EQ(session.Titles, "kept##");
  }
}

TEST_F(ProjectFileTest, HiddenLayerIsSavedSoThatTheProjectOpensAgain) {
  LayerList map;
  map.SetWindowSize(800, 600);
  ProjectSession session;
  ASSERT_EQ(Load(map, session, Demo()), "");
  map.Layer(2).Shown = 0;  // hidden in the legend
  const fs::path path = root_ / "hidden.hgf";
  ASSERT_TRUE(WriteProjectFile(CaptureProject(map, session), path.string()).Ok());
  EXPECT_EQ(Text(path.string()).find("wrongLayer"), std::string::npos);
  LayerList again;
  ASSERT_EQ(Load(again, session, path.string()), "");
  EXPECT_EQ(again.LayerCount(), 3);
}

// A project whose map shows tables from code page 852 (as for old DOS tables) converts the
// tables without a ".cpg" from it, but a table whose ".cpg" names its encoding keeps it:
// a UTF-8 and a Windows-1250 table show their own letters.
TEST_F(ProjectFileTest, TablesWithACodePageFileKeepItWhateverTheMapsCodePage) {
  const fs::path dir = root_ / "cpg";
  fs::create_directories(dir);
  for (const char* name : {"cz_obce_utf8", "cz_obce"})
    for (const char* ext : {".shp", ".shx", ".dbf", ".cpg"})
      fs::copy_file(std::string(TERVIO_TEST_DATA) + "/" + name + ext,
                    dir / (std::string(name) + ext), fs::copy_options::overwrite_existing);
  fs::copy_file(dir / "cz_obce.dbf", dir / "nocpg.dbf", fs::copy_options::overwrite_existing);
  fs::copy_file(dir / "cz_obce.shp", dir / "nocpg.shp", fs::copy_options::overwrite_existing);
  fs::copy_file(dir / "cz_obce.shx", dir / "nocpg.shx", fs::copy_options::overwrite_existing);
  LayerList map;
  map.SetWindowSize(800, 600);
  for (const char* name : {"cz_obce_utf8", "cz_obce", "nocpg"})
    ASSERT_TRUE(map.OpenLayerFile((dir / (std::string(name) + ".shp")).string()).Ok()) << name;
  ProjectSession session;
  session.CodePage = 4;
  const fs::path path = dir / "cpg.hgf";
  ASSERT_TRUE(WriteProjectFile(CaptureProject(map, session), path.string()).Ok());
  LayerList again;
  ASSERT_EQ(Load(again, session, path.string()), "");
  ASSERT_EQ(again.LayerCount(), 3);
  const auto shown = [&](int32_t layer) {
    return std::string(Trim(again.Layer(layer).Dbf->DisplayValue(3, 0)));
  };
  EXPECT_EQ(shown(0), "Plze\xC5\x88");  // UTF-8
  EXPECT_EQ(shown(1), "Plze\xF2");      // Windows-1250
  // No ".cpg": read from the map's code page 852, as before (0xF2 is no letter there).
  EXPECT_EQ(again.Layer(2).Dbf->CodeFrom, 4);
}

TEST_F(ProjectFileTest, MissingJoinTableIsSkipped) {
  std::string text = Text(Demo());
  const size_t at = text.find("vlastnici.dbf|");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 9, "nikdo_nic");
  const fs::path path = root_ / "nojoin.hgf";
  Write(path, text);
  LayerList map;
  ProjectSession session;
  ASSERT_EQ(Load(map, session, path.string()), "");
  EXPECT_EQ(map.LayerCount(), 3);
  EXPECT_EQ(map.Layer(0).JoinOk, 0);
}

// What shapelib's dbfdump prints for a table: an independent reader of the bytes written.
std::string DbfDump(const fs::path& table) {
  std::string out;
  if (FILE* pipe = ::popen(("dbfdump '" + table.string() + "' 2>&1").c_str(), "r")) {
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// Layers built in memory (event layers) are written beside the project before it: each
// under a name of its own with its table, never over a file a layer of the map came from,
// and over another file on disk only when the user agrees (else under a free name).
TEST_F(ProjectFileTest, LayersWithoutFilesAreWrittenUnderNamesOfTheirOwn) {
  const fs::path dir = root_ / "events-save";
  fs::create_directories(dir);
  const std::string someoneElses(68, 'h');
  Write(dir / "Hydranty.tvo", someoneElses);  // another map's layer file
  LayerList map;
  map.SetWindowSize(800, 600);
  ASSERT_TRUE(map.OpenLayerFile((root_ / "Data/Vector/hydranty.shp").string()).Ok());
  const auto eventLayer = [&](const std::string& name, const std::string& label) {
    auto layer = std::make_unique<TShapeGeo>(name, LayerStyle{});
    EXPECT_TRUE(layer->AddObjectFromText("10|20|", kGeoPoint));
    layer->Dbf = std::make_unique<THDEfile>("~" + name + "|" + label + "|0|1|");
    layer->HasDbf = layer->FromText = 1;
    map.AppendLayer(std::move(layer));
  };
  eventLayer("Hydranty", "Studna A");
  eventLayer("Hydranty", "Studna B");
  eventLayer("hydranty", "Studna C");  // its table would be the shape layer's hydranty.dbf

  std::vector<LayerFileSave> plan = PlanLayerFileSaves(map, dir.string());
  ASSERT_EQ(plan.size(), 3u);
  EXPECT_EQ(plan[0].File, (dir / "Hydranty.tvo").string());
  EXPECT_EQ(plan[0].Table, (dir / "Hydranty.dbf").string());
  EXPECT_TRUE(plan[0].Replaces);
  EXPECT_EQ(plan[1].File, (dir / "Hydranty_2.tvo").string());
  EXPECT_FALSE(plan[1].Replaces);
  EXPECT_EQ(plan[2].File, (dir / "hydranty_3.tvo").string());  // names differ in case only

  // Saved into the shape layer's own directory, no layer takes its table (hydranty.dbf).
  const std::vector<LayerFileSave> there =
      PlanLayerFileSaves(map, (root_ / "Data/Vector").string());
  ASSERT_EQ(there.size(), 3u);
  EXPECT_EQ(fs::path(there[0].Table).filename(), "Hydranty_2.dbf");
  EXPECT_EQ(fs::path(there[2].Table).filename(), "hydranty_4.dbf");

  // The user said no to replacing: the first layer takes a free name.
  MoveToFreeName(plan, 0, map);
  EXPECT_EQ(plan[0].File, (dir / "Hydranty_4.tvo").string());
  EXPECT_FALSE(plan[0].Replaces);
  for (const LayerFileSave& save : plan) ASSERT_TRUE(SaveLayerFile(map, save).Ok()) << save.File;
  EXPECT_EQ(Text((dir / "Hydranty.tvo").string()), someoneElses);
  EXPECT_EQ(map.Layer(2).FileName, (dir / "Hydranty_2.tvo").string());
  EXPECT_EQ(map.Layer(2).Dbf->FileName, (dir / "Hydranty_2.dbf").string());

  // Every table is there, each with its own label, as shapelib reads it.
  const std::string dump = DbfDump(dir / "Hydranty_2.dbf");
  if (dump.find("not found") == std::string::npos && !dump.empty()) {
    EXPECT_NE(dump.find("Studna B"), std::string::npos) << dump;
    EXPECT_NE(DbfDump(dir / "Hydranty_4.dbf").find("Studna A"), std::string::npos);
    EXPECT_NE(DbfDump(dir / "hydranty_3.dbf").find("Studna C"), std::string::npos);
  }

  // The project names the files written, and opens again with its tables' labels.
  ProjectSession session;
  const fs::path project = dir / "events.hgf";
  ASSERT_TRUE(WriteProjectFile(CaptureProject(map, session), project.string()).Ok());
  LayerList again;
  again.SetWindowSize(800, 600);
  ASSERT_EQ(Load(again, session, project.string()), "");
  ASSERT_EQ(again.LayerCount(), 4);
  EXPECT_EQ(again.Layer(1).Dbf->FileName, (dir / "Hydranty_4.dbf").string());
  EXPECT_EQ(Trim(again.Layer(2).Dbf->DisplayValue(0, 0)), "Studna B");
}

// A project saved by an earlier version names the picture itself as its outline layer's
// file: the outline file beside the picture is opened in its place; without one, the
// message names that file.
TEST_F(ProjectFileTest, PictureNamedAsALayerFileOpensItsOutline) {
  const fs::path dir = root_ / "old-picture";
  fs::create_directories(dir);
  const fs::path picture = dir / "Ortho.jpg";
  fs::copy_file(std::string(TERVIO_TEST_DATA) + "/ortho.jpg", picture);
  LayerList map;
  map.SetWindowSize(800, 600);
  ProjectSession session;
  ASSERT_EQ(Load(map, session, Demo()), "");
  RasterUnderlay underlay;
  ASSERT_EQ(LoadImage(map, underlay, picture.string()).Status, ImageLoadStatus::Ok);
  ASSERT_TRUE(SaveOutline(map, picture.string()).Ok());
  ProjectFile project = CaptureProject(map, session);
  project.Layers[0].LayerFile = picture.string();  // as the earlier version wrote it
  project.Layers[0].TableFile = ".dbf";
  const fs::path path = dir / "old.hgf";
  ASSERT_TRUE(WriteProjectFile(project, path.string()).Ok());

  LayerList again;
  again.SetWindowSize(800, 600);
  ASSERT_EQ(Load(again, session, path.string()), "");
  ASSERT_EQ(again.LayerCount(), 4);
  EXPECT_EQ(again.Layer(0).FileName, (dir / "ortho_jpg.tvo").string());
  EXPECT_EQ(again.ImageLoaded, 1);
  fs::remove(dir / "ortho_jpg.tvo");
  EXPECT_EQ(Load(again, session, path.string()), "load: " + (dir / "ortho_jpg.tvo").string());
}

TEST_F(ProjectFileTest, SaveThatFailsKeepsTheOldFile) {
  const fs::path dir = root_ / "locked";
  fs::create_directories(dir);
  const fs::path path = dir / "p.hgf";
  Write(path, "old");
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  ProjectFile p;
  p.Layers.resize(1);
  p.Layers[0].LayerFile = "/x/a.shp";
  const Error e = WriteProjectFile(p, path.string());
  fs::permissions(dir, fs::perms::owner_all);
  if (::geteuid() != 0) {  // root writes anyway
    EXPECT_TRUE(e.Failed());
    EXPECT_EQ(Text(path.string()), "old");
  }
  // A file name with the field separator cannot be stored.
  p.Layers[0].LayerFile = "/x/a#b.shp";
  EXPECT_TRUE(WriteProjectFile(p, (root_ / "q.hgf").string()).Failed());
  EXPECT_FALSE(fs::exists(root_ / "q.hgf"));
}

// A layer of a GeoPackage of two layers keeps pointing to its dataset: the project names the
// file and the layer, writes no copy of it, and opens the same layer again with its label
// field; digitized objects go to a native file beside the dataset, never into it.
TEST_F(ProjectFileTest, DatasetLayerReopensFromTheProject) {
  const fs::path dir = root_ / "dataset";
  fs::create_directories(dir);
  const std::string gpkg = (dir / "two.gpkg").string();
  const std::string data = TERVIO_TEST_DATA;
  if (std::system(("ogr2ogr -f GPKG -nlt MULTIPOLYGON -nln counties '" + gpkg + "' '" + data +
                   "/nc.shp' && " + "ogr2ogr -f GPKG -update -nln houses '" + gpkg + "' '" + data +
                   "/baltim.shp'")
                      .c_str()) != 0)
    GTEST_SKIP() << "ogr2ogr is not installed";
  LayerList map;
  map.SetWindowSize(800, 600);
  ASSERT_TRUE(map.OpenLayerFile(gpkg + "|houses").Ok());
  ASSERT_EQ(map.LayerCount(), 1);
  EXPECT_EQ(map.Layer(0).LayerName, "houses");
  EXPECT_EQ(map.Layer(0).GetObjectCount(), 211);
  map.Layer(0).LabelField = "PRICE";
  EXPECT_TRUE(PlanLayerFileSaves(map, dir.string()).empty());

  ProjectSession session;
  const fs::path project = dir / "dataset.hgf";
  ASSERT_TRUE(WriteProjectFile(CaptureProject(map, session), project.string()).Ok());
  EXPECT_NE(Text(project.string()).find("two.gpkg|houses#"), std::string::npos);
  LayerList again;
  again.SetWindowSize(800, 600);
  ASSERT_EQ(Load(again, session, project.string()), "");
  ASSERT_EQ(again.LayerCount(), 1);
  EXPECT_EQ(again.Layer(0).FileName, gpkg);
  EXPECT_EQ(again.Layer(0).DatasetLayer, "houses");
  EXPECT_EQ(again.Layer(0).GetObjectCount(), 211);
  EXPECT_EQ(again.Layer(0).LabelField, "PRICE");

  EXPECT_EQ(NativeLayerName(gpkg), (dir / "two_gpkg.tvo").string());
}

}  // namespace
}  // namespace tervio

namespace tervio {
namespace {

// The map's coordinate system goes on a line after the applet line, where a reader that does
// not know it passes over it: every other value reads the same with or without it.
TEST_F(ProjectFileTest, MapCoordinateSystemLineIsPassedOverAndReadBack) {
  const std::string original = Text(Demo());
  for (const std::string& extra :
       {std::string("Tervio(CRS)#EPSG:32617\r\n"),
        std::string("Tervio(CRS)#PROJCS[\"WGS_1984_UTM_Zone_17N\",GEOGCS[\"x\"]]\r\n")}) {
    const ProjectReadResult plain = ReadProject(original);
    ProjectReadResult with = ReadProject(original + extra);
    ASSERT_TRUE(with.Ok()) << with.Reason;
    EXPECT_EQ(with.Project.MapCrs, Trim(extra.substr(12)));
    with.Project.MapCrs.clear();
    EXPECT_EQ(with.Project, plain.Project);
  }
  ProjectFile p = ReadProject(original).Project;
  p.MapCrs = "EPSG:5514";
  const std::string text = WriteProject(p, false);
  EXPECT_TRUE(text.ends_with("\r\nTervio(CRS)#EPSG:5514\r\n"));
  EXPECT_EQ(ReadProject(text).Project, p);
  // A text that could pass for another line is not written.
  p.MapCrs = "x ^*~A# y";
  EXPECT_EQ(WriteProject(p, false).find("Tervio(CRS)"), std::string::npos);
}

TEST_F(ProjectFileTest, AProjectSavedWithAPickedSystemReopensInIt) {
  const std::string data = TERVIO_TEST_DATA;
  LayerList map;
  map.SetWindowSize(800, 600);
  ProjectSession session;
  const LayerOpenRequest r[2] = {{"nc", data + "/nc.shp", data + "/nc.dbf"},
                                 {"utm", data + "/nc_utm17.shp", data + "/nc_utm17.dbf"}};
  ASSERT_TRUE(map.NewMap(r, 1).Ok());
  map.SetMapCrs(Crs::FromEpsg(32617));
  const fs::path saved = root_ / "picked.hgf";
  ASSERT_TRUE(WriteProjectFile(CaptureProject(map, session), saved.string()).Ok());
  EXPECT_NE(Text(saved.string()).find("Tervio(CRS)#EPSG:32617"), std::string::npos);

  LayerList again;
  again.SetWindowSize(800, 600);
  ProjectSession againSession;
  ASSERT_EQ(Load(again, againSession, saved.string()), "");
  EXPECT_EQ(again.MapCrs().Epsg(), 32617);
  EXPECT_NE(again.Layer(0).Geo->Mapper(), nullptr);
  EXPECT_EQ(again.Layer(1).Geo->Mapper(), nullptr);
  EXPECT_NEAR(again.View.MapMinX, map.View.MapMinX, 1e-6);
}

}  // namespace
}  // namespace tervio
