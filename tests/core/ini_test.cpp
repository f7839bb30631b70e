#include "core/io/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shell_fixture.h"

namespace tervio {
namespace {

using testing::ShellDirTest;

TEST(IniFile, NamesMatchWithoutCaseAndTheFirstOccurrenceWins) {
  const IniFile ini = IniFile::FromText(
      "stray=before any section\r\n"
      "[Language]\r\n"
      "fstName = English \r\n"
      "FSTNAME=Second\r\n"
      "; comment=not a key\r\n"
      "[Paths]\r\n"
      "Vector=\"D:\\Maps\\\"\r\n"
      "[LANGUAGE]\r\n"
      "actual=1\r\n");
  EXPECT_EQ(ini.ReadString("language", "FstName"), "English");
  // Keys of a second section of the same name are not seen.
  EXPECT_FALSE(ini.KeyExists("Language", "actual"));
  EXPECT_EQ(ini.ReadInteger("Language", "actual", 7), 7);
  EXPECT_FALSE(ini.KeyExists("Language", "; comment"));
  // One pair of enclosing quotes is removed.
  EXPECT_EQ(ini.ReadString("paths", "vector"), "D:\\Maps\\");
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Language", "Paths"}));
  EXPECT_EQ(ini.Keys("LANGUAGE"), (std::vector<std::string>{"fstName"}));
  EXPECT_EQ(ini.ReadString("Paths", "missing", "def"), "def");
}

TEST(IniFile, ReadsEveryLineEndAndIgnoresAByteOrderMark) {
  const IniFile ini = IniFile::FromText("\xEF\xBB\xBF[A]\nx=1\ry=2\r\nz=\r\n");
  EXPECT_EQ(ini.ReadInteger("a", "x", 0), 1);
  EXPECT_EQ(ini.ReadInteger("a", "y", 0), 2);
  // An empty value is a value, not a missing key.
  EXPECT_EQ(ini.ReadString("a", "z", "def"), "");
  EXPECT_EQ(ini.Text(), "\xEF\xBB\xBF[A]\r\nx=1\r\ny=2\r\nz=\r\n");
}

TEST(IniFile, NumbersAndBooleans) {
  const IniFile ini = IniFile::FromText(
      "[N]\r\na=12\r\nb= -3 \r\nc=abc\r\nd=\r\ne=99999999999\r\nf=1.5\r\ng=+4\r\n"
      "h=3,25\r\ni=1e3\r\nj=0\r\nk=7\r\nl=yes\r\n");
  struct IntCase {
    const char* key;
    int32_t expected;
  };
  for (const IntCase& c :
       {IntCase{"a", 12}, IntCase{"b", -3}, IntCase{"c", 42}, IntCase{"d", 42}, IntCase{"e", 42},
        IntCase{"f", 42}, IntCase{"g", 4}, IntCase{"missing", 42}}) {
    EXPECT_EQ(ini.ReadInteger("N", c.key, 42), c.expected) << c.key;
  }
  EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "h", 0), 3.25);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "i", 0), 1000);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "c", -1), -1);
  EXPECT_FALSE(ini.ReadBool("N", "j", true));
  EXPECT_TRUE(ini.ReadBool("N", "k", false));
  EXPECT_TRUE(ini.ReadBool("N", "l", true));
  EXPECT_FALSE(ini.ReadBool("N", "l", false));
}

TEST(IniFile, WritingAKeyKeepsTheRestOfTheFile) {
  IniFile ini = IniFile::FromText(
      "; Tervio settings\r\n"
      "[Language]\r\n"
      "actual=0\r\n"
      "Fst_1=Old\r\n"
      "\r\n"
      "[Projects]\r\n"
      "count=1\r\n"
      "prj_1=Town\r\n");
  ini.WriteString("language", "FST_1", "New");    // replaces its own line only
  ini.WriteInteger("Language", "cPage", 6);       // added at the end of its section
  ini.WriteBool("General", "noConfig", true);     // new section at the end
  ini.WriteFloat("General", "scale", 0.1);        // "%.15g"
  ini.WriteString("General", "bad", "a\r\nb=c");  // cannot break the line
  EXPECT_EQ(ini.Text(),
            "; Tervio settings\r\n"
            "[Language]\r\n"
            "actual=0\r\n"
            "FST_1=New\r\n"
            "cPage=6\r\n"
            "\r\n"
            "[Projects]\r\n"
            "count=1\r\n"
            "prj_1=Town\r\n"
            "\r\n"
            "[General]\r\n"
            "noConfig=1\r\n"
            "scale=0.1\r\n"
            "bad=a  b=c\r\n");
  EXPECT_EQ(ini.ReadString("General", "bad"), "a  b=c");

  EXPECT_TRUE(ini.DeleteKey("language", "cpage"));
  EXPECT_TRUE(ini.EraseSection("projects"));
  EXPECT_FALSE(ini.SectionExists("Projects"));
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Language", "General"}));
  EXPECT_FALSE(ini.KeyExists("Language", "cPage"));
}

TEST(IniFile, WritesFifteenSignificantDigits) {
  IniFile ini;
  ini.WriteFloat("N", "a", 123456789.123456789);
  ini.WriteFloat("N", "b", 1e20);
  ini.WriteFloat("N", "c", -2.5);
  EXPECT_EQ(ini.ReadString("N", "a"), "123456789.123457");
  EXPECT_EQ(ini.ReadString("N", "b"), "1e+20");
  EXPECT_EQ(ini.ReadString("N", "c"), "-2.5");
}

class IniFileOnDisk : public ShellDirTest {};

TEST_F(IniFileOnDisk, MissingFileIsEmptyAndSavingKeepsBytes) {
  IniFile ini;
  EXPECT_EQ(ini.Load(Path("none.ini")).Reason(),
            "cannot open \"" + Path("none.ini") + "\": No such file or directory");
  EXPECT_TRUE(ini.IsEmpty());
  EXPECT_TRUE(ini.Sections().empty());

  // 8-bit text (Windows-1250 "Čára") stays as bytes; LF-only lines come back as CR LF.
  Write("a.ini", "[Language]\nnxt_1=\xC8\xE1ra\n");
  ASSERT_TRUE(ini.Load(Path("a.ini")).Ok());
  EXPECT_EQ(ini.ReadString("Language", "nxt_1"), "\xC8\xE1ra");
  ini.WriteString("Language", "nxt_2", "\xE8");
  const Error saved = ini.Save(Path("a.ini"));
  ASSERT_TRUE(saved.Ok()) << saved.Reason();
  EXPECT_EQ(Read("a.ini"), "[Language]\r\nnxt_1=\xC8\xE1ra\r\nnxt_2=\xE8\r\n");
  // Nothing but the file itself is left in the folder.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root_)) {
    files += entry.is_regular_file() ? 1 : 0;
  }
  EXPECT_EQ(files, 1);

  // A file larger than the limit is taken as damaged.
  EXPECT_EQ(ini.Load(Path("a.ini"), 8).Reason(), "file too large \"" + Path("a.ini") + "\"");
  EXPECT_TRUE(ini.IsEmpty());

  // A target that cannot be written fails without touching anything, naming the file and
  // the system's reason.
  const Error unwritable = ini.Save(Path("no/such/dir/a.ini"));
  EXPECT_TRUE(unwritable.Failed());
  EXPECT_NE(unwritable.Reason().find(Path("no/such/dir/")), std::string::npos)
      << unwritable.Reason();
  EXPECT_NE(unwritable.Reason().find("No such file or directory"), std::string::npos)
      << unwritable.Reason();
}

}  // namespace
}  // namespace tervio
