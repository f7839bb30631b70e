// The web package: the configuration file reads back what it writes and refuses records that
// would point outside the package; "Make All" of the demo town rebuilds the same map from the
// package; hostile archives are refused whole, writing nothing inside or outside the
// temporary folder; a new unpack replaces the last one only whole; clearing the folder deletes
// only what the last unpack wrote.
#include "core/webexport/web_package.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "core/formats/project/project_file.h"
#include "core/io/atomic_file.h"
#include "core/io/paths.h"
#include "core/query/selection.h"
#include "demo/demo_town.h"

namespace tervio {
namespace {

namespace fs = std::filesystem;

class WebPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("tervio-web-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "temp");
    fs::create_directories(root_ / "outside");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Every path under the sandbox, links not followed.
  std::set<std::string> Listing() const {
    std::set<std::string> all;
    for (auto it = fs::recursive_directory_iterator(root_);
         it != fs::recursive_directory_iterator(); ++it)
      all.insert(fs::relative(it->path(), root_).string());
    return all;
  }

  std::string Temp() const { return (root_ / "temp").string(); }
  fs::path root_;
};

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A zip archive built with libzip: entries of (name, content), with optional unix link
// attributes and a compression method.
struct ZipEntry {
  std::string Name, Data;
  bool Link = false;
  bool Stored = false;
};

void BuildZip(const fs::path& path, const std::vector<ZipEntry>& entries) {
  int code = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(zip, nullptr);
  for (const ZipEntry& e : entries) {
    zip_source_t* src = zip_source_buffer(zip, e.Data.data(), e.Data.size(), 0);
    const zip_int64_t index = zip_file_add(zip, e.Name.c_str(), src, ZIP_FL_ENC_RAW);
    ASSERT_GE(index, 0) << e.Name;
    if (e.Link)
      zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    if (e.Stored) zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  ASSERT_EQ(zip_close(zip), 0);
}

// Rewrites the declared uncompressed size of every entry (local and central headers).
void DeclareSize(const fs::path& path, uint32_t size) {
  std::string bytes = ReadText(path);
  const auto patch = [&](const char* sig, size_t offset) {
    for (size_t at = bytes.find(sig, 0, 4); at != std::string::npos;
         at = bytes.find(sig, at + 4, 4))
      for (int k = 0; k < 4; ++k)
        bytes[at + offset + k] = static_cast<char>((size >> (8 * k)) & 0xFF);
  };
  patch("PK\x03\x04", 22);
  patch("PK\x01\x02", 24);
  std::ofstream(path, std::ios::binary) << bytes;
}

AppletConfig SampleConfig() {
  AppletConfig c;
  c.Captions = AppletCaptions("", "");
  c.Applet = AppletKind::Event;
  c.FontChange = "-2";
  c.CodePage = 1;
  c.EventSettings =
      "/ev/|5|event.mon|1|5|0|0|6#1|1|########################100|Applet\\|+12|a.cfg|Data|";
  AppletLayerRecord a;
  a.LayerFile = "roads.tvo";
  a.TableFile = "roads.dbf";
  a.LineColor = 0x102030;
  a.FillColor = kNoColor;
  a.Thick = 1;
  a.Switched = 1;
  a.StyleIndex = 3;
  a.SymbolSize = 12;
  a.LabelPlacement = 2;
  a.EventGeoType = 3;
  a.RowAction = {"viewer", "w:\\pages\\", "ID", ".htm"};
  a.LabelField = "NAME";
  a.LabelFont = {"Arial", 9, 12, 0x0000FF};
  a.Lines = {"Roads", "class 1"};
  AppletLayerRecord b;  // no table, no label field: its empty fields are written "# #"
  b.LayerFile = "points.tvo";
  b.LabelFont.Size = 0;
  c.Layers = {a, b};
  c.HasImage = true;
  c.ImageFile = "town.jpg";
  c.ImgMinX = -742000.5;
  c.ImgMinY = -1045600;
  c.ImgMaxX = -741000;
  c.ImgMaxY = -1044500.25;
  c.Selection = {"parcels",
                 SelectionLinesFromText({"0#0#VYMERA#N#>#100#--#-1#-1# # # #0#"}),
                 {{"Main", 0, 1, 10.5, 20.25}}};
  return c;
}

TEST(WebConfig, ReadsBackWhatItWrites) {
  const AppletConfig c = SampleConfig();
  const std::string text = WriteAppletConfig(c);
  EXPECT_EQ(text.rfind("ASL#Zoom +|Zoom --|", 0), 0u);
  EXPECT_NE(
      text.find("|Stop|#\r\n0#ZIP-TVO#tervapp.zip#Data#\r\n0#APPLET#1#-2#1#2#\r\n0#EVENTS#/ev/|5|"),
      std::string::npos);
  EXPECT_GT(text.find("##", text.find("LAYER#")), text.find("0#parcels"));  // "##" only there
  // The picture's extent keeps every digit: national grid coordinates lose no metres.
  EXPECT_NE(text.find("IMAGE#town.jpg#-742000.5#-1045600#-741000#-1044500.25#"), std::string::npos);
  const AppletConfigRead read = ReadAppletConfig(text);
  ASSERT_TRUE(read.Ok) << read.Reason;
  EXPECT_EQ(read.Config, c);
  EXPECT_EQ(WriteAppletConfig(read.Config), text);
  // A map without a selection writes the "noSel" placeholder, which reads back as no line.
  AppletConfig none = c;
  none.Selection = {};
  const std::string noneText = WriteAppletConfig(none);
  EXPECT_NE(noneText.find("\r\n0#noName#noSel~#"), std::string::npos);
  const AppletConfigRead noneRead = ReadAppletConfig(noneText);
  ASSERT_TRUE(noneRead.Ok) << noneRead.Reason;
  EXPECT_TRUE(noneRead.Config.Selection.Lines.empty());
  EXPECT_EQ(WriteAppletConfig(noneRead.Config), noneText);

  // Czech captions (UTF-8 from the language table) go into the file in Windows-1250, the
  // encoding of the rest of it: one encoding in the whole file.
  AppletConfig czech = c;
  czech.Captions = AppletCaptions("Přiblížit|Oddálit", "Načíst projekty|Stop");
  czech.Layers[0].Lines = {"Parcely \xE8\xEDslo"};  // "Parcely číslo", as the project holds it
  const std::string cz = WriteAppletConfig(czech);
  EXPECT_EQ(cz.rfind("ASL#P\xF8ibl\xED\x9Eit|Odd\xE1lit|Na\xE8\xEDst projekty|Stop|#\r\n", 0), 0u)
      << cz.substr(0, 60);
  EXPECT_NE(cz.find("Parcely \xE8\xEDslo"), std::string::npos);
  EXPECT_EQ(cz.find("\xC5"), std::string::npos);  // no UTF-8 lead byte of "ř", "ž" left

  // Only the event applet carries the event settings.
  AppletConfig map = c;
  map.Applet = AppletKind::Map;
  EXPECT_EQ(WriteAppletConfig(map).find("0#EVENTS#"), std::string::npos);

  // A text with separators loses them; the file still reads.
  AppletConfig odd = c;
  odd.Layers[0].Lines = {"a#b~c\r\nd"};
  const AppletConfigRead again = ReadAppletConfig(WriteAppletConfig(odd));
  ASSERT_TRUE(again.Ok) << again.Reason;
  EXPECT_EQ(again.Config.Layers[0].Lines, std::vector<std::string>{"a_b_c  d"});
}

TEST(WebConfig, RefusesMalformedAndEscapingRecords) {
  const std::string good = WriteAppletConfig(SampleConfig());
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"no captions line", good.substr(good.find('\n') + 1)},
      {"parent in layer file", replaced("LAYER#roads.tvo", "LAYER#../roads.tvo")},
      {"absolute layer file", replaced("LAYER#roads.tvo", "LAYER#/etc/passwd")},
      {"folder in table file", replaced("#roads.dbf#", "#sub\\roads.dbf#")},
      {"drive in image", replaced("IMAGE#town.jpg", "IMAGE#C:town.jpg")},
      {"archive with a folder", replaced("ZIP-TVO#tervapp.zip", "ZIP-TVO#../tervapp.zip")},
      {"data path up", replaced("tervapp.zip#Data#", "tervapp.zip#Data/..#")},
      {"data path absolute", replaced("tervapp.zip#Data#", "tervapp.zip#/tmp#")},
      {"layer count", replaced("0#APPLET#1#-2#1#2#", "0#APPLET#1#-2#1#3#")},
      {"cut-off layer", replaced("#viewer#w:\\pages\\#ID#.htm#NAME#Arial#12#255:0:0#", "#")},
      {"bad colour", replaced("48:32:16", "x:32:16")},
      {"no closing record", good.substr(0, good.find("0#parcels"))},
      {"unknown record", replaced("IMAGE#", "PICTURE#")},
      {"events mark cut off",
       replaced("0#EVENTS#/ev/|5|event.mon|1|5|0|0|6#1|1|####", "0#EVENTS\n0\n[00")},
  };
  for (const Case& c : cases) {
    const AppletConfigRead read = ReadAppletConfig(c.text);
    EXPECT_FALSE(read.Ok) << c.what;
    EXPECT_FALSE(read.Reason.empty()) << c.what;
  }
}

TEST(WebConfig, NamesPageLogAndSettings) {
  EXPECT_EQ(SiblingName("tervapp.cfg", "htm"), "tervapp.htm");
  EXPECT_EQ(SiblingName("tervapp", "log"), "tervapp.log");
  EXPECT_EQ(SiblingName("my.maps.cfg", "zip"), "my.maps.zip");
  const auto page = AppletPageLines(AppletKind::Event, "tervapp.cfg");
  ASSERT_EQ(page.size(), 8u);
  EXPECT_EQ(page[4], "<h1>...TervioEvent applet...</h1>");
  EXPECT_EQ(page[5],
            "<applet code = tervioEvent.class archive = tervioevent.zip width=0 height=0>");
  EXPECT_EQ(page[6], "<param name = ConfigFile value = tervapp.cfg>");
  EXPECT_EQ(AppletLogHeader(AppletKind::Map)[0], "Export LogFile:  TerviaApplet configuration.");
  EXPECT_EQ(AppletLogHeader(AppletKind::Event)[2], "Applet_ROOT_DIR: tervioevent.zip");
  EXPECT_EQ(ResolveExportDir("/opt/tervio/", "Applet\\"), "/opt/tervio/Applet/");
  EXPECT_EQ(ResolveExportDir("/opt/tervio/", "Web\\\\out"), "/opt/tervio/Web/out/");
  EXPECT_EQ(ResolveExportDir("/opt/tervio/", "/srv/web"), "/srv/web/");

  // The export settings live at the end of the project's applet settings line.
  const std::string line = DefaultAppletLine();
  const AppletLineExport defaults = ReadAppletLineExport(line);
  EXPECT_EQ(defaults.ExportDir, "Applet\\");
  EXPECT_EQ(defaults.FontChange, "+12");
  const AppletLineExport mine{"D:\\web\\", "-1", "town.cfg", "Maps"};
  const std::string updated = WithAppletLineExport(line, mine);
  EXPECT_EQ(updated.substr(0, line.size() - 5), line.substr(0, line.size() - 5));
  const AppletLineExport back = ReadAppletLineExport(updated);
  EXPECT_EQ(back.ExportDir, mine.ExportDir);
  EXPECT_EQ(back.FontChange, mine.FontChange);
  EXPECT_EQ(back.ConfigName, mine.ConfigName);
  EXPECT_EQ(back.DataPath, mine.DataPath);
}

// The demo town's project opened as the viewer opens it.
void OpenDemo(const fs::path& dir, LayerList& map) {
  DemoReport report;
  ASSERT_TRUE(MakeDemoTown(dir.string(), report)) << report.Error;
  const ProjectReadResult read = ReadProjectFile((dir / "Data/Project/lipova.hgf").string());
  ASSERT_TRUE(read.Ok()) << read.Reason;
  ProjectSession session;
  ProjectLoadOptions options;
  options.ApplySelection = [](LayerList& m, const std::vector<SelectionLine>& l) {
    ApplySelection(m, l);
  };
  ASSERT_TRUE(LoadProjectIntoMap(map, session, read.Project, options).Ok());
}

ProjectLoadOptions SelectionOptions() {
  ProjectLoadOptions options;
  options.ApplySelection = [](LayerList& m, const std::vector<SelectionLine>& l) {
    ApplySelection(m, l);
  };
  return options;
}

// Every file under `dir` with its content.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
       ++it)
    files[fs::relative(it->path(), dir).string()] =
        it->is_regular_file() ? ReadText(it->path()) : "(folder)";
  return files;
}

// The names of the files that differ between two snapshots (new, gone or changed).
std::vector<std::string> Changed(const std::map<std::string, std::string>& a,
                                 const std::map<std::string, std::string>& b) {
  std::vector<std::string> names;
  for (const auto& [name, text] : a)
    if (!b.count(name) || b.at(name) != text) names.push_back(name);
  for (const auto& [name, text] : b)
    if (!a.count(name)) names.push_back(name);
  return names;
}

// A second export over a package on a disk that fills up at any point, with and without an
// archive: every file of the old package stays as it was (no new data file beside the old
// configuration file, nothing staged left behind), and an export into a new folder leaves no
// empty folder behind.
TEST_F(WebPackage, AnExportOnAFullDiskLeavesTheOldPackageWhole) {
  LayerList map;
  map.SetWindowSize(800, 600);
  OpenDemo(root_ / "demo", map);
  WebExportSettings s;
  for (const bool zip : {true, false}) {
    SCOPED_TRACE(zip);
    s.Zip = zip;
    s.SelectedFieldsOnly = false;
    s.SelectionName = "noName";
    s.ExportDir = (root_ / (zip ? "web" : "plain")).string();
    ASSERT_TRUE(ExportWebPackage(map, s).Ok());
    const auto before = Snapshot(s.ExportDir);
    s.SelectedFieldsOnly = true;  // other tables, another archive
    s.SelectionName = "second";   // another configuration file
    bool failed = false;
    for (long long room = 0;; room += 6000) {
      SCOPED_TRACE(room);
      AtomicFile::FailWritesAfterForTesting(room);
      const WebExportResult r = ExportWebPackage(map, s);
      AtomicFile::FailWritesAfterForTesting(-1);
      if (r.Ok()) break;
      failed = true;
      EXPECT_NE(r.Reason.find("No space left on device"), std::string::npos) << r.Reason;
      EXPECT_EQ(Changed(before, Snapshot(s.ExportDir)), std::vector<std::string>{});
    }
    EXPECT_TRUE(failed);
    // The new package replaced the old one, and nothing staged stays behind.
    std::vector<std::string> replaced = {"Data/parcely.dbf", "tervapp.cfg"};
    if (zip) replaced.push_back("tervapp.zip");
    EXPECT_EQ(Changed(before, Snapshot(s.ExportDir)), replaced);
  }

  s.ExportDir = (root_ / "new/web").string();
  AtomicFile::FailWritesAfterForTesting(0);
  EXPECT_EQ(ExportWebPackage(map, s).Fault, WebExportFault::WriteFailed);
  AtomicFile::FailWritesAfterForTesting(-1);
  EXPECT_FALSE(fs::exists(root_ / "new"));
}

TEST_F(WebPackage, ExportAndImportRebuildTheSameMap) {
  LayerList map;
  map.SetWindowSize(800, 600);
  OpenDemo(root_ / "demo", map);
  ASSERT_EQ(map.LayerCount(), 3);
  WebExportSettings s;
  s.ExportDir = (root_ / "web").string();
  s.Captions = AppletCaptions("", "");
  std::vector<std::string> steps;
  const WebExportResult out =
      ExportWebPackage(map, s, [&](const std::string& caption, const std::string& item) {
        steps.push_back(caption + item);
      });
  ASSERT_TRUE(out.Ok()) << out.Name << ": " << out.Reason;
  EXPECT_EQ(steps.front(), "ExportApplet:tervapp.cfg");
  EXPECT_EQ(steps.size(), 4u);
  for (const char* f : {"tervapp.cfg", "tervapp.htm", "tervapp.log", "tervapp.zip",
                        "Data/parcely.tvo", "Data/parcely.dbf", "Data/ulice.tvo"})
    EXPECT_TRUE(fs::is_regular_file(root_ / "web" / f)) << f;
  EXPECT_NE(ReadText(root_ / "web/tervapp.log")
                .find("               : Data/ulice.tvo Data/ulice.dbf included into ZIP archive:"),
            std::string::npos);

  LayerList back;
  back.SetWindowSize(800, 600);
  ProjectSession session;
  const WebImportResult in =
      ImportWebPackage(back, session, out.ConfigPath, Temp(), SelectionOptions());
  ASSERT_TRUE(in.Ok()) << in.Name << ": " << in.Reason;
  EXPECT_TRUE(in.Unpacked);
  EXPECT_TRUE(fs::is_regular_file(root_ / "temp/Data/parcely.tvo"));
  // The same map: styles, label fonts, selection and labels as the original.
  ProjectFile a = CaptureProject(map, {});
  ProjectFile b = CaptureProject(back, {});
  ASSERT_EQ(a.Layers.size(), b.Layers.size());
  for (size_t i = 0; i < a.Layers.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(map.Layer(int32_t(i)).GetObjectCount(), back.Layer(int32_t(i)).GetObjectCount());
    EXPECT_EQ(b.Layers[i].LayerFile,
              (root_ / "temp/Data" / FileNameOf(b.Layers[i].LayerFile)).string());
    EXPECT_EQ(a.Layers[i].LineColor, b.Layers[i].LineColor);
    EXPECT_EQ(a.Layers[i].FillColor, b.Layers[i].FillColor);
    EXPECT_EQ(a.Layers[i].StyleIndex, b.Layers[i].StyleIndex);
    EXPECT_EQ(a.Layers[i].LabelFont, b.Layers[i].LabelFont);
    EXPECT_EQ(a.Layers[i].Lines, b.Layers[i].Lines);
    for (int32_t j = 0; j < map.Layer(int32_t(i)).GetObjectCount(); ++j) {
      EXPECT_EQ(map.Layer(int32_t(i)).GetFillColor(j), back.Layer(int32_t(i)).GetFillColor(j));
      EXPECT_EQ(map.Layer(int32_t(i)).IsVisible(j), back.Layer(int32_t(i)).IsVisible(j));
    }
  }
  EXPECT_EQ(back.ActiveSelection, map.ActiveSelection);
  EXPECT_EQ(PlacedLabels(back), PlacedLabels(map));

  // Opening it again clears the last unpack first; a file of the user's stays.
  std::ofstream(root_ / "temp/mine.txt") << "keep";
  LayerList third;
  ASSERT_TRUE(ImportWebPackage(third, session, out.ConfigPath, Temp(), SelectionOptions()).Ok());
  EXPECT_TRUE(fs::exists(root_ / "temp/mine.txt"));

  // A refused package leaves the map and the last unpack as they were.
  BuildZip(root_ / "web/tervapp.zip", {{"Data/parcely.tvo", "x"}, {"../up.txt", "x"}});
  const WebImportResult refused =
      ImportWebPackage(third, session, out.ConfigPath, Temp(), SelectionOptions());
  EXPECT_EQ(refused.Fault, WebImportFault::Refused);
  EXPECT_EQ(refused.Name, "../up.txt");
  EXPECT_EQ(third.LayerCount(), 3);
  EXPECT_TRUE(fs::is_regular_file(root_ / "temp/Data/parcely.tvo"));
  EXPECT_FALSE(fs::exists(root_ / "up.txt"));
}

TEST_F(WebPackage, ExportNamesAndRefusals) {
  LayerList map;
  OpenDemo(root_ / "demo", map);
  WebExportSettings s;
  s.ExportDir = (root_ / "web").string();
  s.Zip = false;
  s.ExportNames = {"roads.shp", "Roads.tvo", ""};  // a ".shp" name becomes ".tvo"; no clash
  const WebExportResult out = ExportWebPackage(map, s);
  ASSERT_TRUE(out.Ok()) << out.Reason;
  EXPECT_EQ(out.DataFiles[0], "roads.tvo");
  EXPECT_EQ(out.DataFiles[2], "Roads_2.tvo");
  EXPECT_EQ(out.DataFiles[4], "hydranty.tvo");
  EXPECT_TRUE(out.ArchivePath.empty());
  EXPECT_FALSE(fs::exists(root_ / "web/tervapp.zip"));
  // Without an archive the data is read where it lies, and nothing goes to the temp folder.
  LayerList back;
  ProjectSession session;
  const WebImportResult in = ImportWebPackage(back, session, out.ConfigPath, Temp(), {});
  ASSERT_TRUE(in.Ok()) << in.Reason;
  EXPECT_FALSE(in.Unpacked);
  EXPECT_TRUE(fs::is_empty(root_ / "temp"));

  // A layer made from event commands stops the export before anything is written.
  map.Layer(1).FromText = 1;
  s.ExportDir = (root_ / "web2").string();
  const WebExportResult refused = ExportWebPackage(map, s);
  EXPECT_EQ(refused.Fault, WebExportFault::SourceLayer);
  EXPECT_EQ(refused.Name, map.Layer(1).LayerName);
  EXPECT_FALSE(fs::exists(root_ / "web2"));
  LayerList empty;
  EXPECT_EQ(ExportWebPackage(empty, s).Fault, WebExportFault::NoLayers);

  // A data path that climbs out is said to be one, and a folder that cannot be made gives the
  // system's reason.
  map.Layer(1).FromText = 0;
  s.DataPath = "../x";
  const WebExportResult climbing = ExportWebPackage(map, s);
  EXPECT_EQ(climbing.Fault, WebExportFault::DataPath);
  EXPECT_EQ(climbing.Reason, "the data path \"../x\" is not a plain relative path");
  EXPECT_FALSE(fs::exists(root_ / "web2"));
  EXPECT_FALSE(fs::exists(root_ / "x"));
  s.DataPath = "Data";
  std::ofstream(root_ / "afile") << "a file";
  s.ExportDir = (root_ / "afile/web").string();
  const WebExportResult underFile = ExportWebPackage(map, s);
  EXPECT_EQ(underFile.Fault, WebExportFault::Directory);
  EXPECT_EQ(underFile.Reason, "Not a directory");

  // Import faults: no temp folder, unreadable and invalid files.
  EXPECT_EQ(ImportWebPackage(back, session, out.ConfigPath, " ", {}).Fault,
            WebImportFault::NoTempDir);
  const WebImportResult noTemp =
      ImportWebPackage(back, session, out.ConfigPath, (root_ / "afile/temp").string(), {});
  EXPECT_EQ(noTemp.Fault, WebImportFault::NoTempDir);
  EXPECT_EQ(noTemp.Reason, "Not a directory");
  EXPECT_EQ(ImportWebPackage(back, session, (root_ / "none.cfg").string(), Temp(), {}).Fault,
            WebImportFault::CannotRead);
  std::ofstream(root_ / "bad.cfg") << "not a config\r\n";
  EXPECT_EQ(ImportWebPackage(back, session, (root_ / "bad.cfg").string(), Temp(), {}).Fault,
            WebImportFault::NotValid);
  EXPECT_EQ(back.LayerCount(), 3);  // the map stays as it was
}

TEST_F(WebPackage, HostileArchivesAreRefusedWhole) {
  const std::string zeros(8u << 20, '\0');  // compresses to a few kilobytes
  const std::string part(600u << 10, 'x');
  UnpackLimits small;
  small.MaxEntryBytes = 1u << 20;
  small.MaxTotalBytes = 1u << 20;
  struct Case {
    const char* what;
    std::vector<ZipEntry> entries;
    std::string refused;  // the entry the message names
    const char* why;
  } cases[] = {
      {"parent path", {{"Data/ok.txt", "fine"}, {"../evil.txt", "x"}}, "../evil.txt", "\"..\""},
      {"parent inside",
       {{"Data/../../outside/evil.txt", "x"}},
       "Data/../../outside/evil.txt",
       "\"..\""},
      {"absolute",
       {{"Data/ok.txt", "fine"}, {"/tmp/tervio-evil.txt", "x"}},
       "/tmp/tervio-evil.txt",
       "absolute"},
      {"backslash root", {{"\\evil.txt", "x"}}, "\\evil.txt", "absolute"},
      {"drive", {{"C:\\evil.txt", "x"}}, "C:\\evil.txt", "drive"},
      {"symbolic link",
       {{"Data/ok.txt", "fine"}, {"Data/link", "../../outside", true}},
       "Data/link",
       "symbolic link"},
      {"zip bomb",
       {{"Data/ok.txt", "fine"}, {"Data/zeros.bin", zeros}},
       "Data/zeros.bin",
       "more than the limit"},
      {"total beyond the limit",
       {{"a.bin", part}, {"b.bin", part}},
       "b.bin",
       "would unpack to more than"},
      {"twice", {{"a.txt", "1"}, {"./a.txt", "2"}}, "./a.txt", "twice"},
  };
  const auto before = Listing();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path archive = root_ / "outside/pkg.zip";
    BuildZip(archive, c.entries);
    const UnpackResult r = UnpackArchive(archive.string(), Temp(), small);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Entry, c.refused);
    EXPECT_NE(r.Reason.find("\"" + c.refused + "\""), std::string::npos) << r.Reason;
    EXPECT_NE(r.Reason.find(c.why), std::string::npos) << r.Reason;
    fs::remove(archive);
    EXPECT_EQ(Listing(), before);
    EXPECT_FALSE(fs::exists("/tmp/tervio-evil.txt"));
  }

  // Within the size limits, an entry that packs like no real file (a zip bomb, whether the
  // configuration names it or not) is refused for its ratio; data that packs like real
  // layers and tables passes.
  {
    const fs::path archive = root_ / "outside/pkg.zip";
    BuildZip(archive, {{"Data/ok.txt", "fine"}, {"Data/unused.bin", std::string(4u << 20, '\0')}});
    const UnpackResult bomb = UnpackArchive(archive.string(), Temp());
    EXPECT_FALSE(bomb.Ok);
    EXPECT_EQ(bomb.Entry, "Data/unused.bin");
    EXPECT_NE(bomb.Reason.find("more than 200 times its packed size"), std::string::npos)
        << bomb.Reason;
    fs::remove(archive);
    EXPECT_EQ(Listing(), before);
    std::string varied(4u << 20, ' ');
    uint32_t x = 1;
    for (char& ch : varied)
      ch = static_cast<char>('a' + ((x = x * 1103515245u + 12345u) >> 16) % 26);
    std::string blanks(2u << 20, ' ');  // a table of wide, mostly empty text fields
    for (size_t at = 0; at < blanks.size(); at += 97) blanks[at] = static_cast<char>('A' + at % 26);
    BuildZip(archive, {{"Data/varied.bin", varied}, {"Data/table.dbf", blanks}});
    const UnpackResult real = CheckArchive(archive.string());
    EXPECT_TRUE(real.Ok) << real.Reason;
    fs::remove(archive);
  }

  // An entry that gives more bytes than it declares.
  BuildZip(root_ / "outside/pkg.zip", {{"Data/ok.txt", std::string(100, 'a'), false, true}});
  DeclareSize(root_ / "outside/pkg.zip", 10);
  const UnpackResult r = UnpackArchive((root_ / "outside/pkg.zip").string(), Temp());
  EXPECT_FALSE(r.Ok);
  EXPECT_NE(r.Reason.find("Data/ok.txt"), std::string::npos) << r.Reason;
  fs::remove(root_ / "outside/pkg.zip");
  EXPECT_EQ(Listing(), before);
}

TEST_F(WebPackage, LinksInTheTempFolderAreNotFollowed) {
  // A folder link planted in the temp folder would carry an entry elsewhere.
  fs::create_directory_symlink(root_ / "outside", root_ / "temp/Data");
  const auto before = Listing();
  BuildZip(root_ / "pkg.zip", {{"Data/parcely.tvo", "x"}});
  const UnpackResult r = UnpackArchive((root_ / "pkg.zip").string(), Temp());
  EXPECT_FALSE(r.Ok);
  EXPECT_NE(r.Reason.find("outside the target folder"), std::string::npos) << r.Reason;
  fs::remove(root_ / "pkg.zip");
  EXPECT_EQ(Listing(), before);

  // The list of the last unpack is not followed through links or up the tree either.
  std::ofstream(root_ / "outside/keep.txt") << "keep";
  std::ofstream(root_ / "temp/.tervio-unpacked") << "Data/keep.txt\n../outside/keep.txt\n";
  EXPECT_TRUE(ClearLastUnpack(Temp()).Ok());
  EXPECT_TRUE(fs::exists(root_ / "outside/keep.txt"));
  EXPECT_FALSE(fs::exists(root_ / "temp/.tervio-unpacked"));
}

// A new unpack replaces the last one only once it is complete: a disk that fills up during
// it (at any byte) leaves the last unpack byte for byte, and a complete one removes the old
// files the new package no longer has, keeping what the user put there.
TEST_F(WebPackage, ANewUnpackReplacesTheLastOneOnlyWhole) {
  BuildZip(root_ / "old.zip", {{"Data/roads.tvo", "old roads"}, {"Data/gone.dbf", "old table"}});
  ASSERT_TRUE(UnpackArchive((root_ / "old.zip").string(), Temp()).Ok);
  std::ofstream(root_ / "temp/Data/mine.txt") << "the user's";
  BuildZip(root_ / "new.zip", {{"Data/roads.tvo", std::string(300, 'n')},
                               {"Data/sub/parcels.tvo", std::string(200, 'p')}});
  std::map<std::string, std::string> before;
  for (const std::string& f : Listing())
    if (fs::is_regular_file(root_ / f)) before[f] = ReadText(root_ / f);
  for (long long room = 0; room < 600; room += 50) {
    SCOPED_TRACE(room);
    AtomicFile::FailWritesAfterForTesting(room);
    const UnpackResult r = UnpackArchive((root_ / "new.zip").string(), Temp());
    AtomicFile::FailWritesAfterForTesting(-1);
    if (r.Ok) break;
    // The disk failed, not the package: the entry is not called refused.
    EXPECT_TRUE(r.WriteFailed);
    EXPECT_NE(r.Reason.find("cannot be written: "), std::string::npos) << r.Reason;
    EXPECT_EQ(r.Reason.find("refused"), std::string::npos) << r.Reason;
    EXPECT_NE(r.Reason.find("No space left on device"), std::string::npos) << r.Reason;
    std::map<std::string, std::string> after;
    for (const std::string& f : Listing())
      if (fs::is_regular_file(root_ / f)) after[f] = ReadText(root_ / f);
    EXPECT_EQ(after, before);
  }
  const UnpackResult r = UnpackArchive((root_ / "new.zip").string(), Temp());
  ASSERT_TRUE(r.Ok) << r.Reason;
  EXPECT_EQ(ReadText(root_ / "temp/Data/roads.tvo"), std::string(300, 'n'));
  EXPECT_FALSE(fs::exists(root_ / "temp/Data/gone.dbf"));
  EXPECT_EQ(ReadText(root_ / "temp/Data/mine.txt"), "the user's");
  // The list names what this unpack owns, so clearing it leaves only the user's file.
  ASSERT_TRUE(ClearLastUnpack(Temp()).Ok());
  EXPECT_EQ(Listing(), (std::set<std::string>{"new.zip", "old.zip", "outside", "temp", "temp/Data",
                                              "temp/Data/mine.txt"}));
}

// A package unpacked again over itself keeps its empty folders: the last unpack's folders
// that the new one uses are not taken for left-overs.
TEST_F(WebPackage, AnUnpackAgainKeepsTheFoldersItUses) {
  BuildZip(root_ / "pkg.zip", {{"Data/empty/", ""}, {"Data/a.tvo", "a"}});
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    const UnpackResult r = UnpackArchive((root_ / "pkg.zip").string(), Temp());
    ASSERT_TRUE(r.Ok) << r.Reason;
    EXPECT_TRUE(fs::is_directory(root_ / "temp/Data/empty"));
    EXPECT_EQ(ReadText(root_ / "temp" / kUnpackListName), "Data/\nData/empty/\nData/a.tvo\n");
  }
  ASSERT_TRUE(ClearLastUnpack(Temp()).Ok());
  EXPECT_EQ(Listing(), (std::set<std::string>{"pkg.zip", "outside", "temp"}));
}

TEST(WebArchive, ChecksArchivesInMemory) {
  const fs::path p =
      fs::temp_directory_path() / ("tervio-mem-" + std::to_string(::getpid()) + ".zip");
  BuildZip(p, {{"Data/a.txt", "hello"}});
  const std::string bytes = ReadText(p);
  fs::remove(p);
  std::string got;
  const UnpackResult r =
      CheckArchiveBytes(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), {},
                        [&](const std::string& name, std::span<const uint8_t> data) {
                          got = name + "=" + std::string(data.begin(), data.end());
                        });
  EXPECT_TRUE(r.Ok) << r.Reason;
  EXPECT_EQ(got, "Data/a.txt=hello");
  const std::string junk = "PK\x05\x06 not really";
  EXPECT_FALSE(
      CheckArchiveBytes(std::span(reinterpret_cast<const uint8_t*>(junk.data()), junk.size())).Ok);
  // No bytes at all are no package, in memory as in a file.
  std::ofstream{p};
  const UnpackResult fromFile = CheckArchive(p.string());
  fs::remove(p);
  const UnpackResult fromMemory = CheckArchiveBytes({});
  EXPECT_FALSE(fromFile.Ok);
  EXPECT_FALSE(fromMemory.Ok);
  EXPECT_NE(fromMemory.Reason.find("Not a zip archive"), std::string::npos) << fromMemory.Reason;
}

}  // namespace
}  // namespace tervio
