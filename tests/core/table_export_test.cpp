// The table as text for other programs (clipboard and CSV), field names read from a file's
// descriptors, and the row action's document and program arguments.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/platform/dialogs.h"
#include "core/table/hde_file.h"
#include "core/tabletools/row_action.h"
#include "core/tabletools/table_export.h"
#include "dbf_builder.h"

namespace tervio {
namespace {

using testing::DbfField;
using testing::MakeDbf;
namespace fs = std::filesystem;

// Builds the table in memory from DBF bytes, with no file on disk. The populations are 170000,
// 93000 and 380000, and Brno's note is a single space.
std::unique_ptr<THDEfile> Towns() {
  // "Plze\xF2" and "\xC8esk\xE9" are Windows-1250 bytes (Plzeň, České).
  return THDEfile::FromBytes(MakeDbf({{"NAME", 'C', 20}, {"POP", 'N', 8}, {"NOTE", 'C', 30}},
                                     {{"Plze\xF2", "170000", "a, \"b\""},
                                      {"\xC8"
                                       "esk\xE9",
                                       "93000", "tab\there"},
                                      {"Brno", "380000", " "}}),
                             "towns.dbf");
}

// The first list entry is the count, and each line after it is "field|title|flag|". Columns follow
// the list order, and flag 0 hides a line. The numeric POP field is right-aligned. A count that is
// no number gives no columns.
TEST(TableExport, ColumnsFollowTheSettingsListAndSkipHiddenLines) {
  auto t = Towns();
  t->setGridList = {"3", "POP|Population|1|", "NAME|Name|1|", "NOTE|Note|0|"};
  const auto columns = ShownColumns(*t);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0].Title, "Population");
  EXPECT_TRUE(columns[0].RightAligned);
  EXPECT_EQ(columns[1].Field, t->GetFieldNum("NAME"));
  EXPECT_FALSE(columns[1].RightAligned);
  t->setGridList = {"x", "POP|Population|1|"};
  EXPECT_TRUE(ShownColumns(*t).empty());
}

TEST(TableExport, RowsAreDecodedTrimmedAndInViewOrder) {
  auto t = Towns();
  // Sorting by POP puts 93000 (České) first, then 170000 and 380000. The row indexes are view
  // positions, the bytes are decoded to UTF-8, and Brno's " " note is trimmed to "".
  ASSERT_TRUE(t->SortBy("POP"));
  const auto rows = TableRowsUtf8(*t, ShownColumns(*t), {0, 1, 2});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0], "České");
  EXPECT_EQ(rows[0][1], "93000");
  EXPECT_EQ(rows[1][0], "Plzeň");
  EXPECT_EQ(rows[2][2], "");
}

// TSV never quotes and turns a tab or newline inside a value into a space. CSV ends lines with
// CRLF and quotes any value holding a comma, quote, tab, newline or leading space, doubling the
// quotes inside it.
TEST(TableExport, TsvAndCsvQuoting) {
  const std::vector<std::string> titles{"Name", "Note"};
  const std::vector<std::vector<std::string>> rows{
      {"Plzeň", "a, \"b\""}, {"x", "tab\there\nline"}, {" lead", "plain"}};
  EXPECT_EQ(TsvText(titles, rows), "Name\tNote\nPlzeň\ta, \"b\"\nx\ttab here line\n lead\tplain\n");
  EXPECT_EQ(CsvText(titles, rows),
            "Name,Note\r\nPlzeň,\"a, \"\"b\"\"\"\r\nx,\"tab\there\nline\"\r\n\" lead\",plain\r\n");
}

// The hidden NOTE line is left out of the file.
TEST(TableExport, CsvFileHoldsTheShownViewInUtf8) {
  auto t = Towns();
  t->setGridList = {"3", "NAME|Name|1|", "POP|Population|1|", "NOTE|Note|0|"};
  const fs::path path = fs::temp_directory_path() / ("tervio_csv_" + std::to_string(::getpid()));
  ASSERT_TRUE(WriteViewCsv(*t, path.string()).Ok());
  EXPECT_EQ(testing::ReadBytes(path),
            "Name,Population\r\nPlzeň,170000\r\nČeské,93000\r\nBrno,380000\r\n");
  fs::remove(path);
  // A folder that does not exist makes the write fail instead of creating it.
  EXPECT_TRUE(WriteViewCsv(*t, "/nonexistent-dir/x.csv").Failed());

  // The Czech towns in Windows-1250 and in UTF-8 (each with its ".cpg") give the same
  // UTF-8 file.
  std::string csv[2];
  // k == 0 reads the Windows-1250 table and k == 1 the UTF-8 one.
  for (int k = 0; k < 2; ++k) {
    THDEfile towns(std::string(TERVIO_TEST_DATA) + (k == 0 ? "/cz_obce.dbf" : "/cz_obce_utf8.dbf"));
    ASSERT_TRUE(WriteViewCsv(towns, path.string()).Ok());
    csv[k] = testing::ReadBytes(path);
    fs::remove(path);
  }
  EXPECT_NE(csv[0].find("\r\nŽďár nad Sázavou,Vysočina,"), std::string::npos) << csv[0];
  EXPECT_EQ(csv[1], csv[0]);
}

// A DBF has a 32-byte header followed by 32-byte field descriptors. Cutting at 32 + 32 + 20 = 84
// bytes ends inside the second descriptor. Cutting at 40 bytes ends inside the first, so no names
// come back. "LONGNAME_11" fills the 11-byte name exactly.
TEST(TableExport, FieldNamesFromDescriptorsAreBoundsChecked) {
  const std::string dbf = MakeDbf({{"KEY", 'N', 5}, {"LONGNAME_11", 'C', 4}}, {{"1", "a"}});
  EXPECT_EQ(FieldNamesFromBytes(dbf), (std::vector<std::string>{"KEY", "LONGNAME_11"}));
  // Cut inside the second descriptor: only the whole first one counts.
  EXPECT_EQ(FieldNamesFromBytes(dbf.substr(0, 32 + 32 + 20)), std::vector<std::string>{"KEY"});
  EXPECT_TRUE(FieldNamesFromBytes(dbf.substr(0, 40)).empty());
  EXPECT_TRUE(FieldNamesFromBytes("").empty());
  // A file that cannot be read gives an empty list, not an error.
  EXPECT_TRUE(ReadFieldNames("/nonexistent/table.dbf").empty());
}

// Six fields, each followed by "#". The program is trimmed and the flags are written as
// false/true. Three fields are too few to parse.
TEST(RowAction, DefinitionTextRoundTrip) {
  RowAction a{" viewer ", "docs/", "NAME", ".html", false, true};
  EXPECT_EQ(FormatRowAction(a), "viewer#docs/#NAME#.html#false#true#");
  RowAction b;
  ASSERT_TRUE(ParseRowAction(FormatRowAction(a), b));
  EXPECT_EQ(b.Program, "viewer");
  EXPECT_FALSE(b.Find);
  EXPECT_TRUE(b.Run);
  EXPECT_FALSE(ParseRowAction("a#b#c#", b));
}

// The document is prefix + trimmed value + extension, looked for as written first. A relative
// prefix written with backslashes is found below the project directory. A mailto address counts as
// existing with no file on disk.
TEST(RowAction, DocumentIsLookedUpBesideThenInTheProject) {
  const fs::path dir = fs::temp_directory_path() / ("tervio_row_" + std::to_string(::getpid()));
  fs::create_directories(dir / "pages");
  testing::WriteBytes(dir / "pages" / "Brno.html", "x");
  RowAction a{"viewer", (dir / "pages").string() + "/", "NAME", ".html", true, true};
  EXPECT_TRUE(RowDocumentFor(a, "Brno  ", "").Exists);
  EXPECT_EQ(RowDocumentFor(a, "Brno", "").Document, (dir / "pages" / "Brno.html").string());
  a.Prefix = "pages\\";  // written the Windows way, found below the project directory
  const RowDocument inProject = RowDocumentFor(a, "Brno", dir.string());
  EXPECT_TRUE(inProject.Exists);
  EXPECT_EQ(inProject.Document, (dir / "pages" / "Brno.html").string());
  EXPECT_FALSE(RowDocumentFor(a, "Plzen", dir.string()).Exists);
  a.Prefix = "mailto:";
  a.Extension = "";
  const RowDocument mail = RowDocumentFor(a, "office@brno.cz", "");
  EXPECT_TRUE(mail.Exists);
  EXPECT_EQ(mail.Document, "mailto:office@brno.cz");
  fs::remove_all(dir);
}

// Shell characters in the value stay inside one argument. A value starting with "-" gets a "./"
// prefix, so the program cannot read it as an option.
TEST(RowAction, FieldValueReachesTheProgramAsOnePlainArgument) {
  RecordingShell shell;
  const RowAction a{"/usr/bin/viewer", "", "NAME", "", true, true};
  for (const std::string doc : {"a b; rm -rf ~ $(id) `id` | x > y", "--help", "-x.html"}) {
    shell.Runs.clear();
    EXPECT_EQ(StartRowAction(shell, a, doc), 0);
    ASSERT_EQ(shell.Runs.size(), 1u);
    EXPECT_EQ(shell.Runs[0].Program, "/usr/bin/viewer");
    ASSERT_EQ(shell.Runs[0].Arguments.size(), 1u) << doc;
    const std::string& arg = shell.Runs[0].Arguments[0];
    EXPECT_FALSE(arg.starts_with("-")) << arg;
    EXPECT_TRUE(arg == doc || arg == "./" + doc) << arg;
  }
  // Without a program the desktop opens the document.
  shell.Runs.clear();
  // The shell's code is returned as is. With no program, the document itself is what the shell is
  // asked to open.
  shell.Result = 2;
  EXPECT_EQ(StartRowAction(shell, {"", "", "", "", true, true}, "mailto:a@b.cz"), 2);
  EXPECT_EQ(shell.Runs.at(0).Program, "mailto:a@b.cz");
}

}  // namespace
}  // namespace tervio
