// The structure editor's rules: conversions, box clamps, name typing, typing in cells,
// adding and deleting fields, and the write-back of the edited table.
#include "core/table/structure_edit.h"

#include <gtest/gtest.h>

#include "core/base/text.h"
#include "dbf_builder.h"

namespace tervio {
namespace {

using testing::DbfField;
using testing::MakeDbf;

std::vector<std::string> Converted(std::vector<std::string> values, int32_t type,
                                   std::string len = "", std::string places = "") {
  EXPECT_TRUE(ConvertValues(values, type, len, places));
  return values;
}

TEST(StructureEdit, ColumnConversions) {
  EXPECT_EQ(Converted({"3,5", "3.5"}, kTypeFloat, "8", "2"),
            (std::vector<std::string>{"    0.00", "    3.50"}));
  EXPECT_EQ(Converted({"12", "abc", " 7 "}, kTypeDecimal),
            (std::vector<std::string>{"12", "0", " 7 "}));
  EXPECT_EQ(Converted({"yes", "1", "no", "ano", " true", "0"}, kTypeBoolean),
            (std::vector<std::string>{"T", "T", "F", "T", "T", "F"}));
  EXPECT_EQ(Converted({"31.01.2024", "1.2.2024", "20240131", "31.02.2024", ""}, kTypeDate),
            (std::vector<std::string>{"31.01.2024", "01.02.2024", "", "", ""}));
  EXPECT_EQ(Converted({"x y"}, kTypeChar), (std::vector<std::string>{"x y"}));
  // A length that is no number fails the conversion and leaves every value as it was.
  std::vector<std::string> values{"1.5", "2"};
  EXPECT_FALSE(ConvertValues(values, kTypeFloat, "x", "2"));
  EXPECT_FALSE(ConvertValues(values, kTypeFloat, "8", ""));
  EXPECT_EQ(values, (std::vector<std::string>{"1.5", "2"}));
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

  // Char -> Decimal: "abc" becomes 0; rename; the name keeps its letters when only the case
  // differs.
  ModifyOutcome m = ModifyField(grid, 2, "pop", kTypeDecimal, "6", "0");
  EXPECT_TRUE(m.Converted);
  EXPECT_EQ(grid.Cells[0][2], "POP");
  m = ModifyField(grid, 1, "TOWN", kTypeChar, "12", "");
  EXPECT_EQ(grid.Fields[0].Name(), "TOWN");
  EXPECT_EQ(grid.Fields[0].Length(), 12);
  // Float with a broken places box is refused; the boxes show the stored definition.
  m = ModifyField(grid, 2, "POP", kTypeFloat, "8", "x");
  EXPECT_FALSE(m.Converted);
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
  EXPECT_EQ(Trim(back.DisplayValue(1, 1)), "0");
  EXPECT_TRUE(back.IsDeleted(1));
  EXPECT_EQ(Trim(back.DisplayValue(2, 3)), "T");
  EXPECT_EQ(Trim(back.DisplayValue(0, 3)), "");
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(reloaded->setGridList, (std::vector<std::string>{"4", "TOWN|TOWN|1|", "POP|POP|1|",
                                                             "DAY|DAY|1|", "FLAG|FLAG|1|"}));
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

}  // namespace
}  // namespace tervio
