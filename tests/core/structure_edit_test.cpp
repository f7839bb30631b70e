// The structure editor's rules: conversions, box clamps, name typing, typing in cells,
// adding and deleting fields, and the write-back of the edited table.
#include "core/tabletools/structure_edit.h"

#include <gtest/gtest.h>

#include "core/base/text.h"
#include "core/text/hde_text.h"
#include "dbf_builder.h"

namespace tervio {
namespace {

using testing::DbfField;
using testing::MakeDbf;

using Strings = std::vector<std::string>;

std::vector<std::string> Converted(std::vector<std::string> values, int32_t type,
                                   std::string len = "", std::string places = "") {
  EXPECT_TRUE(ConvertValues(values, type, len, places));
  return values;
}

TEST(StructureEdit, ColumnConversions) {
  // A decimal comma reads as the numbers everywhere else do: the value is kept, not zeroed.
  EXPECT_EQ(Converted({"3,5", "3.5", "", "x"}, kTypeFloat, "8", "2"),
            (std::vector<std::string>{"    3.50", "    3.50", "", "    0.00"}));
  EXPECT_EQ(Converted({"12", "abc", " 7 "}, kTypeDecimal),
            (std::vector<std::string>{"12", "0", " 7 "}));
  EXPECT_EQ(Converted({"yes", "1", "no", "ano", " true", "0", ""}, kTypeBoolean),
            (std::vector<std::string>{"T", "T", "F", "T", "T", "F", ""}));
  EXPECT_EQ(Converted({"31.01.2024", "1.2.2024", "20240131", "31.02.2024", ""}, kTypeDate),
            (std::vector<std::string>{"31.01.2024", "01.02.2024", "", "", ""}));
  EXPECT_EQ(Converted({"x y"}, kTypeChar), (std::vector<std::string>{"x y"}));
  // A length that is no number fails the conversion and leaves every value as it was.
  std::vector<std::string> values{"1.5", "2"};
  EXPECT_FALSE(ConvertValues(values, kTypeFloat, "x", "2"));
  EXPECT_FALSE(ConvertValues(values, kTypeFloat, "8", ""));
  EXPECT_EQ(values, (std::vector<std::string>{"1.5", "2"}));
}

// Which values a conversion changes, and which numbers do not fit: the user is asked about
// the first and the second are refused, so no value is lost without a word.
TEST(StructureEdit, ConversionsNameTheValuesTheyChange) {
  struct Case {
    Strings in;
    int32_t type, length, places;
    Strings out;
    std::vector<int32_t> changed, tooLong;
  };
  const Case cases[] = {
      // Integer-valued numbers written with decimals are whole numbers; empty stays empty.
      {{"37009.000000000000000", "", "  12"}, kTypeDecimal, 10, 0, {"37009", "", "  12"}, {}, {}},
      {{"260.71", "3.00", "x"}, kTypeDecimal, 8, 0, {"261", "3", "0"}, {0, 2}, {}},
      {{"260.71", "1.5"}, kTypeFloat, 8, 2, {"260.71", "    1.50"}, {}, {}},
      {{"260.716"}, kTypeFloat, 8, 2, {"  260.72"}, {0}, {}},
      {{"123456789"}, kTypeDecimal, 5, 0, {"123456789"}, {}, {0}},
      {{"01.01.2024", "abc"}, kTypeChar, 8, 0, {"01.01.20", "abc"}, {0}, {}},
      {{"01.01.2024", "2024", ""}, kTypeDate, 8, 0, {"01.01.2024", "", ""}, {1}, {}},
      {{"T", "no", "maybe", ""}, kTypeBoolean, 1, 0, {"T", "F", "F", ""}, {2}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in[0] + " -> " + std::to_string(c.type));
    const ColumnConversion got = ConvertColumn(c.in, c.type, c.length, c.places);
    EXPECT_EQ(got.Changed, c.changed);
    EXPECT_EQ(got.TooLong, c.tooLong);
    if (c.tooLong.empty()) EXPECT_EQ(got.Values, c.out);
  }
}

TEST(StructureEdit, DateStoring) {
  EXPECT_EQ(StoreDate("31.01.2024"), "20240131");
  EXPECT_EQ(StoreDate(" 29.02.2024 "), "20240229");
  for (const char* bad : {"20240131", "31.01", "", "31-01-2024", "29.02.2023", "1.1.24"})
    EXPECT_EQ(StoreDate(bad), "") << bad;
}

TEST(StructureEdit, BoxClampsAndNames) {
  EXPECT_EQ(ClampLength("200", kTypeChar, 20), "127");
  EXPECT_EQ(ClampLength("0", kTypeChar, 20), "20");
  EXPECT_EQ(ClampLength("abc", kTypeDecimal, 9), "9");
  EXPECT_EQ(ClampLength("99", kTypeFloat, 9), "15");
  EXPECT_EQ(ClampLength("12", kTypeDate, 8), "8");
  EXPECT_EQ(ClampLength("2", kTypeBoolean, 1), "1");
  EXPECT_EQ(ClampPlaces("3", kTypeDecimal, 0), "0");
  EXPECT_EQ(ClampPlaces("20", kTypeFloat, 2), "15");
  EXPECT_EQ(ClampPlaces("-1", kTypeFloat, 2), "2");
  EXPECT_EQ(ClampPlaces("dd.mm.yyyy", kTypeDate, 0), "dd.mm.yyyy");
  EXPECT_EQ(FilterName("Name-1"), "Name_1");
  EXPECT_EQ(FilterName("a b.Z9_"), "a_b_Z9_");
}

TEST(StructureEdit, TypingInCells) {
  EXPECT_EQ(CellTextAfterKey('C', CellKey::Character, 'x', "abcdef", 4, 0), "abcd");
  EXPECT_EQ(CellTextAfterKey('N', CellKey::Character, 'x', "12x", 6, 0), "0");
  EXPECT_EQ(CellTextAfterKey('N', CellKey::Digit, '5', "1234567", 6, 0), "123456");
  EXPECT_EQ(CellTextAfterKey('F', CellKey::Dot, '.', "3.", 8, 2), "3.");
  EXPECT_EQ(CellTextAfterKey('F', CellKey::Character, 'q', "3q", 8, 2), "0.0");
  EXPECT_EQ(CellTextAfterKey('D', CellKey::Character, 'x', "1x", 8, 0), "dd.mm.yyyy");
  EXPECT_EQ(CellTextAfterKey('D', CellKey::Digit, '1', "01.01.20241", 8, 0), "dd.mm.yyyy");
  EXPECT_EQ(CellTextAfterKey('L', CellKey::Character, 'y', "y", 1, 0), "T");
  EXPECT_EQ(CellTextAfterKey('L', CellKey::Digit, '1', "1", 1, 0), "T");
  EXPECT_EQ(CellTextAfterKey('L', CellKey::Character, 'n', "n", 1, 0), "F");
  EXPECT_EQ(CellTextAfterKey('L', CellKey::Navigation, 0, "F", 1, 0), "F");
}

class StructureSave : public testing::TempDirTest {
 protected:
  std::string MakeTable() {
    return Write(
        "t.dbf",
        MakeDbf({{"NAME", 'C', 10}, {"POP", 'N', 6}, {"DAY", 'D', 8}},
                {{"Alpha", "12", "20240131"}, {"Beta", "abc", ""}, {"Gamma", "7", "19991231"}},
                {1}));
  }
  static TableOpenOptions Options() { return TableOpenOptions::LayerPart(); }
};

TEST_F(StructureSave, ModifyAddDeleteAndSaveKeepsValues) {
  const std::string path = MakeTable();
  THDEfile table(path, Options());
  ASSERT_TRUE(table.SortBy("DAY"));  // view order: Beta (no date), Gamma, Alpha
  StructureGrid grid = LoadStructure(table);
  ASSERT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(grid.Cells[0], (std::vector<std::string>{"RcNo", "NAME", "POP", "DAY"}));
  EXPECT_EQ(Trim(grid.Cells[2][1]), "Gamma");
  EXPECT_EQ(grid.Cells[2][3], "31.12.1999");

  // Type, length and places stay: the values stay ("abc" too); the name keeps its letters
  // when only the case differs.
  ModifyOutcome m = ModifyField(grid, 2, "pop", kTypeDecimal, "6", "0");
  EXPECT_TRUE(m.Converted());
  EXPECT_EQ(grid.Cells[0][2], "POP");
  EXPECT_EQ(Trim(grid.Cells[1][2]), "abc");
  m = ModifyField(grid, 1, "TOWN", kTypeChar, "12", "");
  EXPECT_EQ(grid.Fields[0].Name(), "TOWN");
  EXPECT_EQ(grid.Fields[0].Length(), 12);
  // Float with a broken places box is refused; the boxes show the stored definition.
  m = ModifyField(grid, 2, "POP", kTypeFloat, "8", "x");
  EXPECT_FALSE(m.Converted());
  EXPECT_EQ(m.TypeIndex, kTypeDecimal);
  EXPECT_EQ(m.LengthText, "6");
  EXPECT_EQ(grid.Fields[1].Type(), 'N');

  EXPECT_EQ(AddField(grid, "FLAG", -1, "1", ""), NewFieldOutcome::Incomplete);
  EXPECT_EQ(AddField(grid, "FLAG", kTypeBoolean, "", ""), NewFieldOutcome::Incomplete);
  ASSERT_EQ(AddField(grid, "FLAG", kTypeBoolean, "1", "T/F"), NewFieldOutcome::Added);
  grid.Cells[2][4] = "T";  // Gamma
  ASSERT_EQ(AddField(grid, "RATE", kTypeFloat, "8", "2"), NewFieldOutcome::Added);
  EXPECT_FALSE(DeleteField(grid, 1));  // the first column stays
  EXPECT_TRUE(DeleteField(grid, 5));
  EXPECT_EQ(grid.FieldCount(), 4);

  std::unique_ptr<THDEfile> reloaded;
  ASSERT_TRUE(SaveStructure(table, grid, Options(), reloaded).Ok());
  THDEfile back(path, Options());
  ASSERT_EQ(back.GetFieldCount(), 4);
  EXPECT_EQ(back.GetFieldName(3), "FLAG");
  ASSERT_EQ(back.GetRecordCount(), 3);
  // Stored order is kept: record i still belongs to object i; the deleted record stays so.
  EXPECT_EQ(Trim(back.DisplayValue(0, 0)), "Alpha");
  EXPECT_EQ(Trim(back.DisplayValue(0, 1)), "12");
  EXPECT_EQ(Trim(back.DisplayValue(0, 2)), "31.01.2024");
  EXPECT_EQ(Trim(back.DisplayValue(1, 1)), "abc");
  EXPECT_TRUE(back.IsDeleted(1));
  EXPECT_EQ(Trim(back.DisplayValue(2, 3)), "T");
  EXPECT_EQ(Trim(back.DisplayValue(0, 3)), "");
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(reloaded->setGridList, (std::vector<std::string>{"4", "TOWN|TOWN|1|", "POP|POP|1|",
                                                             "DAY|DAY|1|", "FLAG|FLAG|1|"}));
}

// Modify field on real shapes of numbers: a rename keeps every value, a narrower field keeps
// whole numbers, and a change that would alter or cut values waits for consent or is
// refused, naming the rows.
TEST_F(StructureSave, ModifyKeepsValuesOrNamesTheRowsItChanges) {
  const std::string path = Write(
      "n.dbf",
      MakeDbf({{"SCORE", 'N', 8, 2}, {"FIPSNO", 'N', 24, 15}, {"DAY", 'D', 8}, {"NAME", 'C', 6}},
              {{"260.71", "37009.000000000000000", "20240101", "Ashe"},
               {"", "37005.000000000000000", "00000000", "Alle"},
               {"3.00", "", "20000509", "Surry"}}));
  THDEfile table(path, Options());  // "00000000": an empty date as other programs write it
  struct Case {
    int32_t k;
    std::string name;
    int32_t type;
    std::string length, places;
    ModifyResult result;
    std::vector<int32_t> rows;
    Strings column;  // trimmed values after the change
  };
  const Case cases[] = {
      {1, "SCORE2", kTypeDecimal, "8", "", ModifyResult::Applied, {}, {"260.71", "", "3.00"}},
      {2, "", kTypeDecimal, "10", "0", ModifyResult::Applied, {}, {"37009", "37005", ""}},
      {2, "", kTypeDecimal, "4", "0", ModifyResult::ValuesTooLong, {1, 2}, {}},
      {1, "", kTypeDecimal, "8", "0", ModifyResult::NeedsConsent, {1}, {}},
      {3, "", kTypeChar, "8", "", ModifyResult::NeedsConsent, {1, 3}, {}},
      {3, "", kTypeChar, "10", "", ModifyResult::Applied, {}, {"01.01.2024", "", "09.05.2000"}},
      {4, "score", kTypeChar, "6", "", ModifyResult::NameTaken, {}, {}},
      {4, "", kTypeDecimal, "6", "", ModifyResult::NeedsConsent, {1, 2, 3}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.k) + " " + c.length + "." + c.places);
    StructureGrid grid = LoadStructure(table);
    const StructureGrid before = grid;
    const ModifyOutcome m = ModifyField(grid, c.k, c.name, c.type, c.length, c.places);
    EXPECT_EQ(m.Result, c.result);
    EXPECT_EQ(m.Rows, c.rows);
    if (c.result != ModifyResult::Applied) {
      EXPECT_EQ(grid.Cells, before.Cells);
      EXPECT_EQ(grid.Fields[c.k - 1].Bytes, before.Fields[c.k - 1].Bytes);
      continue;
    }
    Strings column;
    for (size_t r = 1; r < grid.Cells.size(); ++r) column.emplace_back(Trim(grid.Cells[r][c.k]));
    EXPECT_EQ(column, c.column);
    // Written and read again, the values are the same (the table in memory stays as opened,
    // so every case starts from it).
    std::unique_ptr<THDEfile> reloaded;
    ASSERT_TRUE(SaveStructure(table, grid, Options(), reloaded).Ok());
    THDEfile back(path, Options());
    for (int32_t r = 0; r < 3; ++r) EXPECT_EQ(Trim(back.DisplayValue(r, c.k - 1)), c.column[r]);
    if (!c.name.empty()) EXPECT_EQ(back.GetFieldName(c.k - 1), c.name);
  }
  // With consent the conversion is made; a date becoming text is offered room for its ten
  // characters.
  StructureGrid grid = LoadStructure(table);
  EXPECT_EQ(ProposedLength(grid, 3, kTypeChar), 10);
  EXPECT_EQ(ProposedLength(grid, 4, kTypeChar), 6);
  const ModifyOutcome m = ModifyField(grid, 1, "", kTypeDecimal, "8", "0", true);
  EXPECT_TRUE(m.Converted());
  EXPECT_EQ(Trim(grid.Cells[1][1]), "261");
  EXPECT_EQ(grid.Fields[0].Decimals(), 0);
}

// The editor holds the layer's own fields: a join's fields are neither shown nor written,
// and a new field cannot take a name that is there (letter case aside).
TEST_F(StructureSave, JoinedFieldsStayOutAndNamesStayUnique) {
  const std::string path =
      Write("main.dbf", MakeDbf({{"NAME", 'C', 6}, {"FIPS", 'N', 5}}, {{"a", "1"}, {"b", "2"}}));
  const std::string other =
      Write("other.dbf", MakeDbf({{"FIPS", 'N', 5}, {"RATE", 'N', 4}}, {{"1", "10"}}));
  THDEfile table(path, Options());
  THDEfile second(other);
  ASSERT_TRUE(table.MergeJoin(second, "FIPS", "FIPS"));
  ASSERT_EQ(table.GetFieldCount(), 4);
  StructureGrid grid = LoadStructure(table);
  EXPECT_EQ(grid.Cells[0], (Strings{"RcNo", "NAME", "FIPS"}));
  EXPECT_EQ(AddField(grid, "fips", kTypeChar, "4", ""), NewFieldOutcome::NameTaken);
  EXPECT_EQ(AddField(grid, "RATE", kTypeChar, "4", ""), NewFieldOutcome::Added);
  EXPECT_EQ(ModifyField(grid, 3, "Name", kTypeChar, "4", "").Result, ModifyResult::NameTaken);
  std::unique_ptr<THDEfile> reloaded;
  ASSERT_TRUE(SaveStructure(table, grid, Options(), reloaded).Ok());
  THDEfile back(path, Options());
  ASSERT_EQ(back.GetFieldCount(), 3);
  EXPECT_EQ(back.GetFieldName(1), "FIPS");
  EXPECT_EQ(back.GetFieldName(2), "RATE");
  EXPECT_EQ(Trim(back.DisplayValue(1, 1)), "2");
  EXPECT_EQ(Trim(back.DisplayValue(0, 2)), "");
}

TEST_F(StructureSave, DeleteNeedsTwoFields) {
  THDEfile table(Write("one.dbf", MakeDbf({{"A", 'C', 4}}, {{"x"}})));
  StructureGrid grid = LoadStructure(table);
  EXPECT_FALSE(grid.CanDelete());
  EXPECT_FALSE(DeleteField(grid, 1));
  ASSERT_EQ(AddField(grid, "B", kTypeChar, "3", ""), NewFieldOutcome::Added);
  EXPECT_TRUE(grid.CanDelete());
  EXPECT_TRUE(DeleteField(grid, 2));
}

TEST_F(StructureSave, FailedSaveLeavesTheFileUntouched) {
  const std::string path = MakeTable();
  const std::string before = testing::ReadBytes(path);
  THDEfile table(path, Options());
  StructureGrid grid = LoadStructure(table);
  ASSERT_EQ(AddField(grid, "NEW", kTypeChar, "5", ""), NewFieldOutcome::Added);
  // A place nothing can be written to (its folder is a file), even for root.
  table.FileName = path + "/t.dbf";
  std::unique_ptr<THDEfile> reloaded;
  const Error e = SaveStructure(table, grid, Options(), reloaded);
  EXPECT_TRUE(e.Failed());
  EXPECT_FALSE(reloaded);
  EXPECT_EQ(testing::ReadBytes(path), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);  // no leftovers
}

// A table read from a dataset ("roads.gpkg|roads") has no file of its own: the save is
// refused, and nothing is written beside the dataset under the layer's name.
TEST_F(StructureSave, ATableOfADatasetLayerIsNotWrittenUnderItsName) {
  const std::string path = MakeTable();
  const std::string dataset = Write("roads.gpkg", "dataset bytes");
  THDEfile table(path, Options());
  StructureGrid grid = LoadStructure(table);
  table.FileName = dataset + "|roads";
  std::unique_ptr<THDEfile> reloaded;
  const Error e = SaveStructure(table, grid, Options(), reloaded);
  ASSERT_TRUE(e.Failed());
  EXPECT_NE(e.Reason().find("is read from its dataset"), std::string::npos) << e.Reason();
  EXPECT_FALSE(reloaded);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 2);  // t.dbf, .gpkg
}

// The saved table keeps the encoding its ".cpg" names (or Windows-1250, as the viewer reads
// a table that names none): a typed text (Windows-1250 bytes, as the window keeps it) goes
// in in that encoding, the language byte and the ".cpg" say so, and the values already there
// stay as they were.
TEST_F(StructureSave, TypedTextsGoInInTheTablesEncoding) {
  struct Case {
    const char* cpg;  // nullptr: none
    std::string stored;
    std::string typedStored;  // "Studna Hlavní" as the file holds it afterwards
    uint8_t languageByte;
    const char* writtenCpg;
  } cases[] = {
      {"UTF-8", "Plze\xC5\x88", "Studna Hlavn\xC3\xAD", 0x00, "UTF-8"},
      {"852", "Plze\xE5", "Studna Hlavn\xA1", 0x64, "852"},
      {"ISO-8859-2", "\xA9umava", "Studna Hlavn\xED", 0x00, "88592"},
      {nullptr, "Plze\xF2", "Studna Hlavn\xED", 0xC8, "1250"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writtenCpg);
    std::filesystem::remove(Path("t.cpg"));
    if (c.cpg) Write("t.cpg", c.cpg);
    const std::string path = Write("t.dbf", MakeDbf({{"NAME", 'C', 16}}, {{c.stored}, {"Brno"}}));
    THDEfile table(path, Options());
    StructureGrid grid = LoadStructure(table);
    grid.Cells[2][1] = "Studna Hlavn\xED";
    std::unique_ptr<THDEfile> reloaded;
    ASSERT_TRUE(SaveStructure(table, grid, Options(), reloaded).Ok());
    const std::string bytes = testing::ReadBytes(path);
    EXPECT_EQ(static_cast<uint8_t>(bytes[hde::kLanguageByte]), c.languageByte);
    EXPECT_EQ(testing::ReadBytes(Path("t.cpg")), c.writtenCpg);
    THDEfile back(path, Options());
    EXPECT_EQ(Trim(back.RawField(0, 0)), c.stored);
    EXPECT_EQ(Trim(back.RawField(1, 0)), c.typedStored);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->DisplayValue(1, 0), back.DisplayValue(1, 0));
  }
}

}  // namespace
}  // namespace tervio
