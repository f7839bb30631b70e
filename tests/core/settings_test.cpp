/*
 * Tests the settings object TgF: where it looks for its INI file, how it reads keys and their
 * defaults, how it writes the file back without losing lines it does not own, how the locale picks
 * the language, how the project list is read, how old data paths are resolved, and how
 * command-line arguments name a start file. Each fixture test makes a fresh TgF through Load,
 * which sets the program directory before reading. That order matters because the settings file
 * path and the data home both depend on the directory. The messages from the latest read are kept
 * in messages_ for the checks.
 */
#include "core/settings/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/io/paths.h"
#include "core/messages/messages.h"
#include "shell_fixture.h"

namespace tervio {
namespace {

namespace fs = std::filesystem;

// Builds on ShellDirTest, whose Prog, Path, Write and Read helpers give each test its own program
// directory and files.
class SettingsTest : public testing::ShellDirTest {
 protected:
  // A settings object for the test's program directory, read from its settings file.
  TgF Load() {
    // A fresh object each time, so one Load never sees values left over from an earlier one.
    TgF s;
    // Must come before ReadSettings: SettingsFilePath, UsesUserConfigDir and DataHome all follow
    // from the program directory, as the later tests show.
    s.SetProgramDir(Prog());
    messages_ = s.ReadSettings();
    return s;
  }
  // Replaced on every Load, so a check sees only the messages of the most recent read.
  std::vector<std::string> messages_;
};

// With no INI file, reading reports nothing, all six dialog directories start in Prog(), and the
// built-in first-language captions apply (entry 42 is "Exit").
TEST_F(SettingsTest, WithoutSettingsFileEverythingStartsInTheProgramDirectory) {
  TgF s = Load();
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(s.SettingsFilePath(), Prog() + "Tervio.ini");
  EXPECT_FALSE(s.UsesUserConfigDir());
  for (const std::string* dir : {&s.ProjectDir, &s.VectorDir, &s.TableDir, &s.SavedProjectDir,
                                 &s.SavedVectorDir, &s.SavedTableDir}) {
    EXPECT_EQ(*dir, Prog());
  }
  EXPECT_EQ(s.DataVectorDir, Prog() + "Data/Vector/");
  EXPECT_EQ(s.DataEventsDir, Prog() + "Data/Events/");
  EXPECT_EQ(s.EventInterval, 3);
  EXPECT_EQ(s.CodePage, 0);
  EXPECT_TRUE(s.UpdateIni);
  EXPECT_EQ(s.LanguageIndex, 0);
  EXPECT_EQ(s.CaptionText(42), "Exit");
  EXPECT_EQ(s.ReadProjectList(), 0);
  EXPECT_TRUE(s.ProjectNames.empty());
}

// Keys are matched regardless of letter case ("[language]", "ACTUAL"), and Windows paths come back
// with "/" and a closing slash.
TEST_F(SettingsTest, ReadsKeysWithDefaultsAndNativeDirectories) {
  Write("prog/Tervio.ini",
        "[language]\r\n"
        "ACTUAL=257\r\n"
        "fstName=\r\n"
        "[Paths]\r\n"
        "Vector=\r\n"
        "dBase=D:\\GIS\\Tables\r\n"
        "Project=Data\\Project\r\n"
        "hlp1=notepad.exe\r\n"
        "hlpPar1=%\\help.txt\r\n"
        "update=0\r\n");
  TgF s = Load();
  // An empty Paths/Vector looks into the program's own Data/Vector folder.
  EXPECT_EQ(s.VectorDir, Prog() + "Data/Vector/");
  EXPECT_EQ(s.SavedVectorDir, s.VectorDir);
  // "D:\GIS\Tables" becomes "D:/GIS/Tables/": each backslash is turned into "/" and one slash is
  // appended.
  EXPECT_EQ(s.TableDir, "D:/GIS/Tables/");
  EXPECT_EQ(s.ProjectDir, "Data/Project/");
  EXPECT_EQ(s.LanguageIndex, 1);  // low byte of 257
  EXPECT_EQ(s.FirstLanguageName, "English");
  EXPECT_EQ(s.CodePage, 6);
  EXPECT_FALSE(s.UpdateIni);
  EXPECT_FALSE(s.NoConfig);
  EXPECT_EQ(s.HelpProgram[0], "notepad.exe");
  EXPECT_EQ(s.HelpParameter[0], "%\\help.txt");
  EXPECT_EQ(s.EventInterval, 5);
  EXPECT_EQ(s.EventFileName, "event.mon");
  // No caption keys: every entry a settings file knows is empty, so windows keep their
  // designed captions; the entries of later windows keep their built-in texts in both
  // languages, so a settings file from before them does not turn them English.
  for (int i = 0; i < kFileCaptionCount; ++i) EXPECT_TRUE(s.Captions.Text(i, 0).empty()) << i;
  // Entries from kFileCaptionCount up to kCaptionCount are not covered by a settings file, so both
  // of their language columns must equal the built-in texts.
  for (int i = kFileCaptionCount; i < kCaptionCount; ++i) {
    EXPECT_EQ(s.Captions.Text(i, 0), CaptionTable::BuiltInText(i, 0)) << i;
    EXPECT_EQ(s.Captions.Text(i, 1), CaptionTable::BuiltInText(i, 1)) << i;
  }
}

// The hand-written comment and the [Projects] section must survive a write unchanged, while every
// value set below must read back.
TEST_F(SettingsTest, RoundTripKeepsForeignLines) {
  Write("prog/Tervio.ini",
        "; written by hand\r\n"
        "[Projects]\r\n"
        "count=1\r\n"
        "prj_1=Town\r\n"
        "pth_1=C:\\Maps\\town.hgf\r\n");
  TgF s = Load();
  s.LanguageIndex = 1;
  // The writer puts its own name for the first language ("English"), whatever this field holds, as
  // the later checks show.
  s.FirstLanguageName = "Anglicky";
  s.CodePage = 4;
  s.SavedVectorDir = Path("vec") + "/";
  s.SavedTableDir = Path("tab") + "/";
  s.SavedProjectDir = Path("prj") + "/";
  s.TempDir = Path("tmp");
  s.HelpProgram = {"a.exe", "", "c.exe"};
  s.HelpParameter = {"-x", "y", ""};
  s.NoConfig = true;
  s.LoadBuiltInCaptions();
  s.LanguageIndex = 1;
  // The second-language text of entry 42; with LanguageIndex 1 it is what CaptionText(42) returns
  // after reading back.
  s.Captions.SetText(42, 1, "Konec programu");
  // Entry 8 gets a second-language text, but it is dropped on writing, so it reads back empty.
  s.Captions.SetText(8, 1, "no first-language text: not written");
  const Error written = s.WriteSettings();
  ASSERT_TRUE(written.Ok()) << written.Reason();

  const std::string text = Read("prog/Tervio.ini");
  // rfind with start 0 only matches at the very beginning, so this checks that the file still
  // opens with the untouched foreign lines.
  EXPECT_EQ(text.rfind("; written by hand\r\n[Projects]\r\ncount=1\r\n", 0), 0u);
  EXPECT_NE(text.find("pth_1=C:\\Maps\\town.hgf\r\n"), std::string::npos);
  // The [Language] section is written with the first-language name, the second-language name, the
  // chosen language and then the caption entries, in this order.
  EXPECT_NE(text.find("[Language]\r\nfstName=English\r\nnxtName=Czech\r\nactual=1\r\n"
                      "fst_0=File|Image"),
            std::string::npos);
  // UpdateIni was true after reading, so the file records update=1.
  EXPECT_NE(text.find("update=1\r\n"), std::string::npos);

  TgF r = Load();
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(r.LanguageIndex, 1);
  EXPECT_EQ(r.FirstLanguageName, "English");
  EXPECT_EQ(r.CodePage, 4);
  EXPECT_EQ(r.VectorDir, s.SavedVectorDir);
  EXPECT_EQ(r.SavedTableDir, s.SavedTableDir);
  EXPECT_EQ(r.ProjectDir, s.SavedProjectDir);
  EXPECT_EQ(r.TempDir, s.TempDir);
  EXPECT_TRUE(fs::is_directory(s.TempDir));  // created while reading
  EXPECT_EQ(r.HelpProgram, s.HelpProgram);
  EXPECT_EQ(r.HelpParameter, s.HelpParameter);
  EXPECT_TRUE(r.NoConfig);
  EXPECT_TRUE(r.UpdateIni);
  EXPECT_EQ(r.CaptionText(42), "Konec programu");
  EXPECT_EQ(r.Captions.Text(8, 1), "");
  // Blanks around a value are not kept by INI files; captions are trimmed when applied.
  for (int i = 0; i < kCaptionCount; ++i) {
    // Caption 8 is skipped in the second language because it was deliberately not written.
    EXPECT_EQ(r.Captions.Text(i, 0), Trim(s.Captions.Text(i, 0))) << i;
    if (i != 8) EXPECT_EQ(r.Captions.Text(i, 1), Trim(s.Captions.Text(i, 1))) << i;
  }
  EXPECT_EQ(r.ReadProjectList(), 2);
}

// The code page alone is enough for the [Language] section to be written; no caption has to be
// present.
TEST_F(SettingsTest, CodePageIsKeptWithoutAnyCaption) {
  Write("prog/Tervio.ini", "[Language]\r\ncPage=3\r\n");
  TgF s = Load();
  s.CodePage = 9;
  ASSERT_TRUE(s.WriteSettings().Ok());
  EXPECT_EQ(Load().CodePage, 9);
}

// With UpdateIni off, WriteSettings still reports success but leaves every byte of the file as it
// was, changed settings included.
TEST_F(SettingsTest, UpdateOffLeavesTheFileUntouched) {
  const std::string original = "[Paths]\r\nupdate=1\r\nVector=x\r\n";
  Write("prog/Tervio.ini", original);
  TgF s = Load();
  s.UpdateIni = false;  // unchecked in the properties dialog
  s.SavedVectorDir = "/elsewhere/";
  s.LanguageIndex = 1;
  EXPECT_TRUE(s.WriteSettings().Ok());
  EXPECT_EQ(Read("prog/Tervio.ini"), original);
}

// A temp directory that cannot be made gives exactly one message, showing the path already
// converted to "/". TempDir is then cleared and the rest of the file is still read.
TEST_F(SettingsTest, TempDirectoryThatCannotBeCreated) {
  Write("prog/Tervio.ini", "[Paths]\r\ntemp=X:\\Temp\r\n");
  TgF s = Load();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0],
            "Temp directory is not valid\n\"X:/Temp\"\nSet Temp (properties->General)!");
  EXPECT_TRUE(s.TempDir.empty());
  EXPECT_EQ(s.VectorDir, Prog() + "Data/Vector/");  // reading went on
}

// Without TERVIO_HOME the program directory is the executable's folder with a closing slash. A
// non-empty TERVIO_HOME replaces it, and an empty one counts as unset.
TEST_F(SettingsTest, ProgramDirFromEnvironmentOrExecutable) {
  EXPECT_EQ(TgF::ProgramDirFor("/opt/tervio/bin/tervio"), "/opt/tervio/bin/");
  ::setenv("TERVIO_HOME", Path("home").c_str(), 1);
  EXPECT_EQ(TgF::ProgramDirFor("/opt/tervio/bin/tervio"), Path("home") + "/");
  ::setenv("TERVIO_HOME", "", 1);
  EXPECT_EQ(TgF::ProgramDirFor("/opt/tervio/bin/tervio"), "/opt/tervio/bin/");
  ::unsetenv("TERVIO_HOME");
  EXPECT_FALSE(TgF::CurrentExecutablePath().empty());
}

// A program directory that does not exist cannot hold the INI file, so both reading and writing
// use the user's config copy, and a second object finds the value written by the first.
TEST_F(SettingsTest, UnwritableProgramDirKeepsSettingsInUserConfig) {
  TgF s;
  s.SetProgramDir(Path("missing/prog"));
  EXPECT_TRUE(s.UsesUserConfigDir());
  EXPECT_EQ(s.SettingsFilePath(), Path("config") + "/tervio/Tervio.ini");
  s.ReadSettings();
  s.CodePage = 2;
  ASSERT_TRUE(s.WriteSettings().Ok());
  TgF r;
  r.SetProgramDir(Path("missing/prog"));
  r.ReadSettings();
  EXPECT_EQ(r.CodePage, 2);

  // XDG_CONFIG_HOME must be absolute to count.
  ::setenv("XDG_CONFIG_HOME", "relative", 1);
  ::setenv("HOME", Path("user").c_str(), 1);
  // The relative XDG_CONFIG_HOME is ignored, so the path falls back to HOME plus
  // "/.config/tervio/".
  EXPECT_EQ(UserConfigDir(), Path("user") + "/.config/tervio/");
}

// Both a system directory and a missing one count as installed. Their data layout goes into the
// user's data home, and reading creates its four Data subfolders there.
TEST_F(SettingsTest, InstalledProgramKeepsItsDataLayoutInTheUsersDataDirectory) {
  // A system directory counts as installed even for a user who may write there (root).
  for (const std::string prog : {std::string("/usr/bin/"), Path("missing/prog") + "/"}) {
    TgF s;
    s.SetProgramDir(prog);
    const std::string home = Path("data") + "/tervio/";
    EXPECT_EQ(s.DataHome, home);
    EXPECT_EQ(s.SettingsFilePath(), Path("config") + "/tervio/Tervio.ini");
    EXPECT_EQ(s.DataVectorDir, home + "Data/Vector/");
    s.ReadSettings();
    for (const char* d : {"Vector", "Table", "Project", "Events"})
      EXPECT_TRUE(DirectoryExists(home + "Data/" + d)) << d;
    // Without a settings file the dialogs start in the data home, not in the program's.
    EXPECT_EQ(s.VectorDir, home);
    EXPECT_EQ(s.SavedProjectDir, home);
    EXPECT_EQ(s.ProgramDir, prog);
    // Removed so the next program directory in the loop starts without a data home.
    fs::remove_all(Path("data"));
  }
  // Nothing was written next to the installed program.
  EXPECT_FALSE(FileExists("/usr/bin/Tervio.ini"));

  // An own program directory keeps the layout below it and creates nothing.
  TgF own = Load();
  // A program directory that can be written keeps DataHome at Prog(), and reading creates no Data
  // folder there or in the user's data home.
  EXPECT_EQ(own.DataHome, Prog());
  EXPECT_FALSE(DirectoryExists(Prog() + "Data"));
  EXPECT_FALSE(DirectoryExists(Path("data")));

  ::setenv("XDG_DATA_HOME", "relative", 1);
  ::setenv("HOME", Path("user").c_str(), 1);
  EXPECT_EQ(UserDataDir(), Path("user") + "/.local/share/tervio/");
}

// LC_ALL wins over LC_MESSAGES, which wins over LANG, and an empty value counts as unset. LANGUAGE
// is consulted first unless the locale is C or POSIX. Only the language part before "_" counts, so
// "csb" is not Czech.
TEST(LocaleLanguage, CzechLocalesGiveCzech) {
  struct Case {
    const char *lcAll, *lcMessages, *lang, *language;
    int expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, "cs_CZ.UTF-8", nullptr, 1},
      {nullptr, nullptr, "cs", nullptr, 1},
      {nullptr, nullptr, "CS_cz.iso88592@euro", nullptr, 1},
      {nullptr, nullptr, "en_US.UTF-8", nullptr, 0},
      {nullptr, nullptr, "de_DE.UTF-8", nullptr, 0},
      {nullptr, nullptr, "csb_PL.UTF-8", nullptr, 0},  // Kashubian, not Czech
      {nullptr, nullptr, nullptr, nullptr, 0},
      {nullptr, nullptr, "C", nullptr, 0},
      {"en_GB.UTF-8", nullptr, "cs_CZ.UTF-8", nullptr, 0},  // LC_ALL first
      {nullptr, "cs_CZ.UTF-8", "en_GB.UTF-8", nullptr, 1},  // then LC_MESSAGES
      {"", "", "cs_CZ.UTF-8", nullptr, 1},                  // empty counts as unset
      {nullptr, nullptr, "en_US.UTF-8", "de:cs:en", 1},     // first known LANGUAGE entry
      {nullptr, nullptr, "cs_CZ.UTF-8", "en_GB:cs", 0},
      {nullptr, nullptr, "cs_CZ.UTF-8", "de:fr", 1},  // no known entry: the locale
      {nullptr, nullptr, "C", "cs", 0},               // LANGUAGE is ignored for C
      {nullptr, nullptr, "POSIX", "cs", 0},
  };
  for (const Case& c : cases) {
    // A null value stands for a variable that must be unset for this case.
    const std::pair<const char*, const char*> vars[] = {{"LC_ALL", c.lcAll},
                                                        {"LC_MESSAGES", c.lcMessages},
                                                        {"LANG", c.lang},
                                                        {"LANGUAGE", c.language}};
    for (const auto& [name, value] : vars) {
      if (value) {
        ::setenv(name, value, 1);
      } else {
        ::unsetenv(name);
      }
    }
    EXPECT_EQ(LocaleLanguage(), c.expected)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
        << (c.lang ? c.lang : "-") << " " << (c.language ? c.language : "-");
  }
  // Cleared so later tests do not inherit a locale.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) ::unsetenv(name);
}

// With no file, a Czech LANG picks language 1 and its captions. Once a file names the language,
// that choice wins whatever the locale says.
TEST_F(SettingsTest, FirstStartSpeaksTheLocalesLanguageAndTheFileWinsAfterwards) {
  ::setenv("LANG", "cs_CZ.UTF-8", 1);
  TgF first = Load();
  EXPECT_EQ(first.LanguageIndex, 1);
  EXPECT_EQ(first.CaptionText(42), "Konec");
  ASSERT_TRUE(first.WriteSettings().Ok());
  EXPECT_EQ(Load().LanguageIndex, 1);

  // The file's choice wins over the locale, either way.
  Write("prog/Tervio.ini", "[Language]\r\nactual=0\r\n");
  EXPECT_EQ(Load().LanguageIndex, 0);
  ::setenv("LANG", "en_US.UTF-8", 1);
  Write("prog/Tervio.ini", "[Language]\r\nactual=1\r\n");
  EXPECT_EQ(Load().LanguageIndex, 1);
  fs::remove(Path("prog/Tervio.ini"));
  // With the file gone and an English LANG, the locale decides again and gives 0.
  EXPECT_EQ(Load().LanguageIndex, 0);
}

// The program's INI file is still read while writes go to the user's copy, which carries over the
// project list from the program's file.
TEST_F(SettingsTest, ReadOnlyProgramDirReadsItsFileAndWritesTheUsersCopy) {
  Write("prog/Tervio.ini", "[Projects]\r\ncount=1\r\nprj_1=Town\r\npth_1=t.hgf\r\n");
  fs::permissions(Path("prog"),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // A user who may write despite the removed permission bits, such as root, cannot exercise this
  // case.
  if (::access(Path("prog").c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights to write";
  TgF s = Load();
  EXPECT_TRUE(s.UsesUserConfigDir());
  EXPECT_EQ(s.ReadProjectList(), 2);
  s.CodePage = 8;
  ASSERT_TRUE(s.WriteSettings().Ok());
  const std::string user = Read("config/tervio/Tervio.ini");
  EXPECT_NE(user.find("prj_1=Town"), std::string::npos);
  EXPECT_EQ(Load().CodePage, 8);
}

// Entry 1 has both title and path, entry 2 has no path, entry 3 has its path under an upper-case
// key, entry 4 has a blank title, and entry 5 lies past count. The list takes entries 1 and 3
// only.
TEST_F(SettingsTest, ProjectList) {
  Write("prog/Tervio.ini",
        "[Projects]\r\n"
        "count=4\r\n"
        "prj_1= Town \r\n"
        "pth_1=C:\\Data\\town.hgf\r\n"
        "prj_2=No path\r\n"
        "prj_3=Rivers\r\n"
        "PTH_3=rivers.hgf\r\n"
        "prj_4=   \r\n"
        "pth_4=blank.hgf\r\n"
        "prj_5=Beyond count\r\n"
        "pth_5=x.hgf\r\n");
  TgF s = Load();
  EXPECT_EQ(s.ReadProjectList(), 2);
  // Titles are kept untrimmed (the reader trims surrounding blanks of a value only).
  EXPECT_EQ(s.ProjectNames, (std::vector<std::string>{"Town", "Rivers"}));
  EXPECT_EQ(s.ProjectPaths, (std::vector<std::string>{"C:\\Data\\town.hgf", "rivers.hgf"}));

  // A damaged count costs nothing; a Windows-1250 title is shown as UTF-8.
  Write("prog/Tervio.ini",
        "[Projects]\r\ncount=2147483647\r\nprj_7=\xC8\x65sk\xE1 L\xEDpa\r\npth_7=c.hgf\r\n");
  // A count at the int32 maximum does not stop reading, and entry 7 is still found within it.
  EXPECT_EQ(s.ReadProjectList(), 2);
  // The title's bytes are read as Windows-1250 and returned as UTF-8.
  EXPECT_EQ(s.ProjectNames, (std::vector<std::string>{"\xC4\x8C"
                                                      "esk\xC3\xA1 L\xC3\xADpa"}));

  // count=0 lists nothing even though entry 1 is present.
  Write("prog/Tervio.ini", "[Projects]\r\ncount=0\r\nprj_1=a\r\npth_1=b\r\n");
  TgF t = Load();
  EXPECT_EQ(t.ReadProjectList(), 0);
}

// 5 << 20 is 5,242,880 bytes of ';', more than a settings file is allowed to be. The file is
// treated as damaged, reported once, and protected from being overwritten.
TEST_F(SettingsTest, SettingsFileThatCannotBeReadIsSaidAndKeptWhole) {
  // Larger than a settings file can be: taken as damaged.
  const std::string damaged =
      "[Projects]\r\ncount=1\r\nprj_1=Town\r\npth_1=t.hgf\r\n" + std::string(5 << 20, ';');
  Write("prog/Tervio.ini", damaged);
  TgF s = Load();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0],
            "The settings file cannot be read\nfile too large \"" + Prog() + "Tervio.ini\"");
  EXPECT_EQ(LocalizeMessage(messages_[0], 1),
            "Soubor nastavení nelze číst\nsoubor je příliš velký \"" + Prog() + "Tervio.ini\"");
  // The built-in settings serve, not a table of empty captions.
  EXPECT_EQ(s.CaptionText(42), "Exit");
  // The fallback is the no-file state, so directories start in Prog().
  EXPECT_EQ(s.VectorDir, Prog());

  // Saving does not write over a file whose project list could not be read.
  const Error e = s.WriteSettings();
  EXPECT_EQ(e.Reason(), "file too large \"" + Prog() + "Tervio.ini\"");
  EXPECT_EQ(Read("prog/Tervio.ini"), damaged);
}

// XDG_CONFIG_HOME points below a regular file, so creating the settings folder fails with the
// system's "Not a directory" reason, and that reason can be localized.
TEST_F(SettingsTest, SettingsFolderThatCannotBeMadeGivesTheSystemsReason) {
  // An installed program writes its settings into the user's folder, which here lies below
  // a file.
  Write("blocker", "x");
  ::setenv("XDG_CONFIG_HOME", Path("blocker/cfg").c_str(), 1);
  TgF s;
  s.SetProgramDir(Path("not-writable"));
  (void)s.ReadSettings();
  ASSERT_TRUE(s.UsesUserConfigDir());
  const Error e = s.WriteSettings();
  EXPECT_EQ(e.Reason(),
            "Cannot create directory \"" + Path("blocker/cfg/tervio/") + "\": Not a directory");
  EXPECT_EQ(LocalizeMessage(e.Reason(), 1),
            "Nelze vytvořit adresář \"" + Path("blocker/cfg/tervio/") + "\": Není to adresář");
}

// Fixture with a saved vector folder and a saved table folder, plus the program's Data/Vector and
// Data/Table folders. both.shp exists in two places so the search order can be seen.
class ResolveDataFileTest : public testing::ShellDirTest {
 protected:
  void SetUp() override {
    ShellDirTest::SetUp();
    s_.SetProgramDir(Prog());
    s_.ReadSettings();
    s_.SavedVectorDir = Path("vec") + "/";
    s_.SavedTableDir = Path("tab") + "/";
    Write("prog/Data/Vector/roads.shp", "r");
    Write("prog/Data/Vector/both.shp", "data");
    Write("prog/Data/Table/attr.dbf", "a");
    Write("vec/Rivers.SHP", "v");
    Write("vec/both.shp", "saved");
    Write("tab/towns.dbf", "t");
  }
  TgF s_;
};

// Kind 0 searches the saved vector folder, then Data/Vector. Kind 1 searches only the saved table
// folder, and kind 2 only Data/Table. Names are matched without regard to letter case. Any other
// kind returns the path unchanged, and a miss returns "".
TEST_F(ResolveDataFileTest, LooksInTheDirectoriesOfEachKind) {
  const std::string here = Path("vec/Rivers.SHP");
  struct Case {
    int32_t kind;
    std::string path;
    std::string expected;
  };
  const Case cases[] = {
      {0, here, here},                                               // exists: unchanged
      {0, Path("vec") + "\\Rivers.SHP", here},                       // "\" read as "/"
      {0, "C:\\Maps\\roads.shp", Prog() + "Data/Vector/roads.shp"},  // drive letter
      {0, "\\\\server\\gis\\rivers.shp", here},                      // other letter case
      {0, "D:\\old\\both.shp", Path("vec") + "/both.shp"},           // saved dir first
      {0, "D:\\old\\towns.dbf", ""},                                 // not a layer dir
      {1, "D:\\old\\towns.dbf", Path("tab") + "/towns.dbf"},
      {1, "D:\\old\\attr.dbf", ""},  // Data/Table not tried
      {2, "E:/x/attr.dbf", Prog() + "Data/Table/attr.dbf"},
      {2, "missing.dbf", ""},
      {2, "", ""},
      {0, Path("vec/"), ""},                              // a folder, no name
      {7, "C:\\Maps\\roads.shp", "C:\\Maps\\roads.shp"},  // other kinds
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s_.ResolveDataFile(c.kind, c.path), c.expected) << c.kind << " " << c.path;
  }
}

// Arguments are joined with one blank, trimmed, and their backslashes turned into "/". The
// argc/argv form skips argv[0]. A project file that does not exist is classified as None, while a
// layer is recognised by its extension alone.
TEST(CommandLine, ArgumentsNameOneFile) {
  EXPECT_EQ(CommandLineFile({"C:\\My", "Maps\\town.hgf "}), "C:/My Maps/town.hgf");
  const char* argv[] = {"tervio", " /data/a", "b.shp"};
  EXPECT_EQ(CommandLineFile(3, argv), "/data/a b.shp");
  EXPECT_EQ(CommandLineFile(std::vector<std::string>{}), "");
  EXPECT_EQ(ClassifyStartFile("/x/Roads.SHP"), StartFileKind::Layer);
  EXPECT_EQ(ClassifyStartFile("/x/roads.tvo"), StartFileKind::Layer);
  EXPECT_EQ(ClassifyStartFile("/x/Roads.GPKG"), StartFileKind::Layer);
  EXPECT_EQ(ClassifyStartFile("/x/roads.geojson"), StartFileKind::Layer);
  EXPECT_EQ(ClassifyStartFile("/no/such/project.hgf"), StartFileKind::None);
  EXPECT_EQ(ClassifyStartFile("/x/readme.txt"), StartFileKind::None);
  EXPECT_EQ(ClassifyStartFile(""), StartFileKind::None);
}

class CommandLineProject : public testing::ShellDirTest {};

// A folder with a blank in its name, split across two arguments, rejoins into the written file's
// path. The upper-case ".HGE" extension is still recognised as a project.
TEST_F(CommandLineProject, ProjectInAFolderWithABlankOpensFromSplitArguments) {
  const std::string file = Write("My Maps/Town.HGE", "x");
  const std::string dir = Path("My");
  const std::string file1 = CommandLineFile({dir, "Maps/Town.HGE"});
  EXPECT_EQ(file1, file);
  EXPECT_EQ(ClassifyStartFile(file1), StartFileKind::Project);
}

}  // namespace
}  // namespace tervio
