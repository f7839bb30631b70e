// Changing dBase tables in memory and writing them: sorting, generated tables,
// appending, distinct values, joins, writing and the attribute grid.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/base/text.h"
#include "core/geometry/shape_geo.h"
#include "core/table/hde_file.h"
#include "core/tabletools/table_export.h"
#include "dbf_builder.h"

namespace tervio {
namespace {

using testing::DbfField;
using testing::MakeDbf;
using testing::ReadBytes;

// Joins the TERVIO_TEST_DATA directory with a file name, so tests can open the shared fixture
// tables such as cz_obce.dbf and cz_obce_utf8.dbf.
std::string Data(const std::string& name) {
  return std::string(TERVIO_TEST_DATA) + "/" + name;
}

// dBase values come padded with spaces to their field width. This copies the trimmed view into an
// owned string so it can be compared with literals and kept in vectors.
std::string Trimmed(std::string_view s) {
  return std::string(Trim(s));
}

// Builds the table in memory from dBase bytes that MakeDbf lays out. Every table made here is
// named "t.dbf", and that name is what the failure reasons further down quote.
std::unique_ptr<THDEfile> Table(const std::vector<DbfField>& fields,
                                const std::vector<std::vector<std::string>>& rows) {
  return THDEfile::FromBytes(MakeDbf(fields, rows), "t.dbf");
}

// Trimmed texts of field f in view order.
std::vector<std::string> Column(const THDEfile& t, int32_t f) {
  // Walks view positions 0..ViewCount-1 and maps each one to a stored record through Order. The
  // column therefore follows both the sort and a view cut short by a smaller ViewCount.
  std::vector<std::string> out;
  for (int32_t k = 0; k < t.ViewCount; ++k)
    out.push_back(Trimmed(t.RawField(t.Order[k].Record, f)));
  return out;
}

// Record numbers in view order. Tests use them to compare two views, or one view before and after
// a call that must not change it.
std::vector<int32_t> ViewRecords(const THDEfile& t) {
  std::vector<int32_t> out;
  for (int32_t k = 0; k < t.ViewCount; ++k) out.push_back(t.Order[k].Record);
  return out;
}

using Strings = std::vector<std::string>;

// Each field type sorts by its own kind of key. Every case puts its values into a one-column table
// whose field is 8 wide.
TEST(DbaseSort, EachTypeSortsByItsOwnKind) {
  struct Case {
    char type;
    Strings values;
    Strings sorted;
  };
  // N reads the comma as a decimal point, so "1,5" sorts between -3 and 2. The C order ignores
  // letter case, since byte order would put "Beta2" before "beta". An empty D value comes first,
  // then yyyymmdd ascending.
  const std::vector<Case> cases = {
      {'N', {"10", "1,5", "2", "-3"}, {"-3", "1,5", "2", "10"}},
      {'F', {"2.5E+1", "abc", "7", "+3"}, {"abc", "+3", "7", "2.5E+1"}},  // "abc" counts 0
      {'C', {"beta", "Alpha", "gamma", "Beta2"}, {"Alpha", "beta", "Beta2", "gamma"}},
      {'D', {"20240131", "19991231", "", "20240101"}, {"", "19991231", "20240101", "20240131"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.type));
    std::vector<Strings> table;
    for (const auto& v : c.values) table.push_back({v});
    auto t = Table({{"V", c.type, 8}}, table);
    // SortBy reports success, and afterwards SortType holds the field's type letter and SortField
    // its index, which is 0 in a one-field table.
    ASSERT_TRUE(t->SortBy("V"));
    EXPECT_EQ(Column(*t, 0), c.sorted);
    EXPECT_EQ(t->SortType, c.type);
    EXPECT_EQ(t->SortField, 0);
  }
  // Other types are not sorted.
  auto logical = Table({{"L", 'L', 1}}, {{"T"}, {"F"}});
  // A logical field cannot be sorted: SortBy returns false and the view keeps stored order 0, 1.
  EXPECT_FALSE(logical->SortBy("L"));
  EXPECT_EQ(ViewRecords(*logical), (std::vector<int32_t>{0, 1}));
}

TEST(DbaseSort, NameLookupAndResetToStoredOrder) {
  // Two copies of the same fixture, so that a sort by the exact name can be compared with a sort
  // by a padded lowercase name.
  THDEfile a(Data("cz_obce.dbf")), b(Data("cz_obce.dbf"));
  // A table as opened has its view in stored order without an entry per record.
  EXPECT_TRUE(a.Order.InStoredOrder() && a.Stored.InStoredOrder());
  // In stored order the view keeps no entries, yet size() still reports all 16 records and
  // RecordAt(15) maps to record 15.
  EXPECT_EQ(a.Order.size(), 16u);
  EXPECT_EQ(a.RecordAt(15), 15);
  ASSERT_TRUE(a.SortBy("OBYV"));
  EXPECT_FALSE(a.Order.InStoredOrder());
  // The field name is trimmed and matched regardless of case, so "  obyv " finds OBYV and gives
  // the same view.
  ASSERT_TRUE(b.SortBy("  obyv "));
  EXPECT_EQ(ViewRecords(a), ViewRecords(b));
  // The key of the first view entry is the smallest population as a number: 20000.
  EXPECT_EQ(a.Order[0].Key, 20000.0);
  EXPECT_FALSE(a.SortBy("NOSUCH"));  // nothing changes
  EXPECT_EQ(ViewRecords(a), ViewRecords(b));
  a.Cursor = 5;
  // A blank name is not a failure. It resets the view to stored order and the cursor to 0.
  ASSERT_TRUE(a.SortBy("  "));
  std::vector<int32_t> stored(16);
  for (int i = 0; i < 16; ++i) stored[i] = i;
  EXPECT_EQ(ViewRecords(a), stored);
  EXPECT_EQ(a.Cursor, 0);
  EXPECT_TRUE(a.Order.InStoredOrder());  // the reset view holds no entries again
}

// Sorting must stay correct over many records whose keys are all equal, already ascending, or
// descending.
TEST(DbaseSort, SortedAndEqualKeysOfManyRecordsSortCorrectly) {
  const int n = 32760;
  for (int pattern = 0; pattern < 3; ++pattern) {
    SCOPED_TRACE(pattern);
    std::vector<Strings> rows(n);
    for (int i = 0; i < n; ++i) {
      const int v = pattern == 0 ? 7 : pattern == 1 ? i : n - i;
      // The second column repeats "k0".."k99", so the text sort meets long runs of equal keys.
      // These lowercase texts order the same byte-wise and case-blind, so the plain string
      // comparison below is fair.
      rows[i] = {std::to_string(v), "k" + std::to_string(v % 100)};
    }
    auto t = Table({{"N", 'N', 6}, {"C", 'C', 4}}, rows);
    for (const char* field : {"N", "C"}) {
      ASSERT_TRUE(t->SortBy(field));
      const Strings col = Column(*t, t->GetFieldNum(field));
      for (int k = 1; k < n; ++k) {
        // N values are compared as numbers through stoi. Compared as strings, "10" would come
        // before "9".
        if (field[0] == 'N')
          ASSERT_LE(std::stoi(col[k - 1]), std::stoi(col[k]));
        else
          ASSERT_LE(col[k - 1], col[k]);
      }
    }
  }
}

// A text starting with "~" builds a table for a layer that has none. The "~" is dropped and ".dbf"
// appended to form FileName, and the rest holds the first record's values.
TEST(DbaseGenerated, TableForALayerWithoutAttributes) {
  THDEfile t("~/maps/roads|Object 1|0|1|");
  ASSERT_TRUE(t.IsValid());
  EXPECT_EQ(t.FileName, "/maps/roads.dbf");
  // Appended object records give only a label and an ID_ value. The loop below shows ID coming out
  // as the record's zero-based position.
  t.AppendObjectRecord("Object 2|2|");
  t.AppendObjectRecord("Object 3|3|");
  ASSERT_EQ(t.GetFieldCount(), 3);
  const std::vector<std::tuple<std::string, char, int>> fields = {
      {"Label", 'C', 20}, {"ID", 'N', 10}, {"ID_", 'N', 10}};
  for (int f = 0; f < 3; ++f) {
    EXPECT_EQ(t.GetFieldName(f), std::get<0>(fields[f]));
    EXPECT_EQ(t.GetFieldType(f), std::get<1>(fields[f]));
    EXPECT_EQ(t.GetFieldLength(f), std::get<2>(fields[f]));
  }
  ASSERT_EQ(t.GetRecordCount(), 3);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(Trimmed(t.RawField(r, 0)), "Object " + std::to_string(r + 1));
    EXPECT_EQ(Trimmed(t.RawField(r, 1)), std::to_string(r));
    EXPECT_EQ(Trimmed(t.RawField(r, 2)), std::to_string(r + 1));
  }
  // Byte 0 is the dBase version byte. Bytes 8 and 9 hold the header length: 32 header bytes + 3 ×
  // 32 descriptor bytes + 1 terminator = 129.
  EXPECT_EQ(t.Header[0], 3);
  EXPECT_EQ(t.Header[8], 129);
  // The grid settings list starts with the field count. It then holds one "name|title|shown|" line
  // per field, all shown by default.
  EXPECT_EQ(t.setGridList, (Strings{"3", "Label|Label|1|", "ID|ID|1|", "ID_|ID_|1|"}));
}

// A label from an event file (Windows-1250, or UTF-8) goes into a table in the encoding its
// ".cpg" names, so it shows right beside the values already there.
TEST(DbaseAppend, TextsGoInInTheTablesEncoding) {
  // The fixture holds 16 records, so the appended one is record 16. A Windows-1250 "í" and a UTF-8
  // "ňý" both end up as UTF-8 in the UTF-8 table.
  THDEfile utf8(Data("cz_obce_utf8.dbf"));
  utf8.AppendRecordFromText("Studna Hlavn\xED|Plze\xC5\x88sk\xC3\xBD|");
  EXPECT_EQ(Trimmed(utf8.RawField(16, 0)), "Studna Hlavní");
  EXPECT_EQ(Trimmed(utf8.RawField(16, 1)), "Plzeňský");
  // The Windows-1250 table keeps the Windows-1250 byte as it came.
  THDEfile cp1250(Data("cz_obce.dbf"));
  cp1250.AppendRecordFromText("Studna Hlavn\xED|");
  EXPECT_EQ(Trimmed(cp1250.RawField(16, 0)), "Studna Hlavn\xED");
}

TEST(DbaseAppend, NewRecordsComeLastInAnyView) {
  THDEfile t(Data("cz_obce.dbf"));
  // "Aaa" would sort first by NAZEV, yet the new record is placed at the end of both Order and
  // Stored.
  ASSERT_TRUE(t.SortBy("NAZEV"));
  t.AppendRecordFromText("Aaa|Kraj|5|20240101|1.5|");
  ASSERT_EQ(t.GetRecordCount(), 17);
  EXPECT_EQ(t.ViewCount, 17);
  EXPECT_EQ(t.Order[16].Record, 16);
  EXPECT_EQ(t.Stored[16].Record, 16);
  t.Last();
  EXPECT_EQ(Trimmed(t.GetFieldData(0)), "Aaa");
  // The N field comes back right-aligned to its width of 9. The D field stored as 20240101 is
  // shown as dd.mm.yyyy.
  EXPECT_EQ(t.GetFieldData(2), "        5");  // stored right-aligned like the file
  EXPECT_EQ(t.GetFieldData(3), "01.01.2024");

  // A filtered view takes all records back before the new one is added.
  t.ViewCount = 2;
  const int32_t shown0 = t.Order[0].Record, shown1 = t.Order[1].Record;
  t.AppendRecordFromText("Zzz|");
  EXPECT_EQ(t.ViewCount, 18);
  EXPECT_EQ(t.Order[0].Record, shown0);
  EXPECT_EQ(t.Order[1].Record, shown1);
  EXPECT_EQ(t.Order[17].Record, 17);
  std::vector<int32_t> records = ViewRecords(t);
  std::sort(records.begin(), records.end());
  for (int i = 0; i < 18; ++i) EXPECT_EQ(records[i], i);
}

// The view is sorted and the cursor moved first, so the check can show that listing distinct
// values leaves both, and SortType, as they were.
TEST(DbaseDistinct, SortedDistinctValuesAndTheViewStaysAsItWas) {
  THDEfile t(Data("cz_obce.dbf"));
  ASSERT_TRUE(t.SortBy("OBYV"));
  const std::vector<int32_t> before = ViewRecords(t);
  t.Cursor = 4;
  const Strings values = t.FillDistinctValues("KRAJ");
  Strings trimmed;
  for (const auto& v : values) trimmed.push_back(Trimmed(v));
  // There are 13 distinct regions among the 16 towns: one region appears three times and one
  // twice, so 16 − 2 − 1 = 13.
  ASSERT_EQ(trimmed.size(), 13u);  // 16 towns: one region three times, one twice
  EXPECT_EQ(trimmed.front(), "Hlavn\xed m\xecsto Praha");
  EXPECT_TRUE(std::is_sorted(trimmed.begin(), trimmed.end()));
  EXPECT_EQ(ViewRecords(t), before);
  EXPECT_EQ(t.Cursor, 4);
  EXPECT_EQ(t.SortType, 'N');
  // Date values are listed in their display form, and an unknown field gives an empty list.
  EXPECT_EQ(t.FillDistinctValues("AKTUAL").front(), "01.01.2024");
  EXPECT_TRUE(t.FillDistinctValues("NOSUCH").empty());
}

// A text order (a language's collation) ranks what a person reads: the value list and a
// column sort follow it, equal texts staying together; without one the bytes decide.
TEST(DbaseDistinct, ATextOrderRanksValueListsAndSorts) {
  // Ranks each text by its negated first byte, and an empty text by 0, so a higher first byte gets
  // a lower rank and comes earlier.
  struct Reversed : TextOrder {
    std::vector<int32_t> Ranks(const std::vector<std::string>& texts) const override {
      std::vector<int32_t> ranks;
      for (const std::string& t : texts)
        ranks.push_back(t.empty() ? 0 : -static_cast<int32_t>(static_cast<uint8_t>(t[0])));
      return ranks;
    }
  } reversed;
  THDEfile t(Data("cz_obce.dbf"));
  Strings values;
  for (const auto& v : t.FillDistinctValues("KRAJ", &reversed)) values.push_back(Trimmed(v));
  ASSERT_EQ(values.size(), 13u);
  // The first byte 0xDA is above every ASCII first byte among the regions, so this region leads
  // the list under the reversed order.
  EXPECT_EQ(values.front(), "\xDAsteck\xFD");  // the highest first byte first
  ASSERT_TRUE(t.SortByField(t.GetFieldNum("NAZEV"), &reversed));
  EXPECT_EQ(Trimmed(t.DisplayValue(t.RecordAt(0), 0)), "\xDAst\xED nad Labem");
  // Sorting again with no text order goes back to byte order, where "Brno" comes first.
  ASSERT_TRUE(t.SortBy("NAZEV"));
  EXPECT_EQ(Trimmed(t.DisplayValue(t.RecordAt(0), 0)), "Brno");
}

// --- Joins ----------------------------------------------------------------------

std::unique_ptr<THDEfile> Layer() {
  // CODE for record e is "1,0": read as a number, it matches key 1.
  return Table({{"NAME", 'C', 10}, {"CODE", 'N', 4}},
               {{"a", "2"}, {"b", "1"}, {"c", "2"}, {"d", "9"}, {"e", "1,0"}});
}

// Key 2 appears twice ("two", "dup"), and key 5 has no record in Layer, so the tests can show
// which duplicate wins and that unmatched keys are ignored.
std::unique_ptr<THDEfile> Codes() {
  return Table({{"KEY", 'N', 3}, {"TEXT", 'C', 6}, {"NOTE", 'C', 4}},
               {{"1", "one", "x"}, {"2", "two", "y"}, {"2", "dup", "z"}, {"5", "five", "w"}});
}

TEST(DbaseJoin, MatchingRecordsReceiveTheValuesOfTheSecondTable) {
  auto layer = Layer();
  auto codes = Codes();
  // The key name "code" matches CODE regardless of case. All three fields of the second table are
  // added, KEY included, for 2 + 3 = 5.
  ASSERT_TRUE(layer->MergeJoin(*codes, "code", "KEY"));
  ASSERT_EQ(layer->GetFieldCount(), 5);
  // record: a(2) b(1) c(2) d(9: beyond every key) e(1,0 = 1)
  const Strings text = {"two", "one", "two", "", "one"};
  for (int r = 0; r < 5; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(Trimmed(layer->RawField(r, 3)), text[r]);
    EXPECT_EQ(Trimmed(layer->RawField(r, 0)), std::string(1, static_cast<char>('a' + r)));
  }
  // Joined() marks only the added fields 2..4; the layer's own fields stay unmarked.
  EXPECT_TRUE(layer->Fields[2].Joined());
  EXPECT_TRUE(layer->Fields[4].Joined());
  EXPECT_FALSE(layer->Fields[1].Joined());
  EXPECT_EQ(layer->setGridList, (Strings{"5", "NAME|NAME|1|", "CODE|CODE|1|", "KEY|KEY|1|",
                                         "TEXT|TEXT|1|", "NOTE|NOTE|1|"}));
  layer->GoToRecord(0);
  EXPECT_EQ(Trimmed(layer->GetFieldDataByName("TEXT")), "two");

  // Hiding NAME under another title shows that Unjoin rebuilds the grid settings to the all-shown
  // default, so this change is lost.
  layer->setGridList[1] = "NAME|Town|0|";
  layer->Unjoin();
  EXPECT_EQ(layer->GetFieldCount(), 2);
  // Once the join is undone, a field index past the own fields reads as empty. The own CODE keeps
  // its original padded text " 1,0".
  EXPECT_EQ(layer->RawField(0, 2), "");
  EXPECT_EQ(layer->RawField(4, 1), " 1,0");
  EXPECT_EQ(layer->setGridList, (Strings{"2", "NAME|NAME|1|", "CODE|CODE|1|"}));
  EXPECT_EQ(layer->GetFieldNum("TEXT"), -1);
}

TEST(DbaseJoin, KeysThatCannotMatchGiveEmptyValues) {
  // CODE is N, TEXT is C: the types differ, and the result says so.
  auto layer = Layer();
  auto codes = Codes();
  // Keys of different types still add the joined fields, so the result tests true. Outcome and
  // Reason say why every added value is empty.
  const JoinResult differ = layer->MergeJoin(*codes, "CODE", "TEXT");
  ASSERT_TRUE(differ);
  EXPECT_EQ(differ.Outcome, JoinOutcome::KeyTypesDiffer);
  EXPECT_EQ(differ.Reason, "the key types differ: \"CODE\" is N, \"TEXT\" is C");
  for (int r = 0; r < 5; ++r) EXPECT_EQ(layer->RawField(r, 3), "");
  EXPECT_EQ(layer->GetFieldCount(), 5);

  // A second table without records adds its fields, empty, with settings lines.
  auto layer2 = Layer();
  // A second table without records still adds its two fields, empty, and still gets settings
  // lines.
  auto empty = Table({{"KEY", 'N', 3}, {"TEXT", 'C', 6}}, {});
  EXPECT_EQ(layer2->MergeJoin(*empty, "CODE", "KEY").Outcome, JoinOutcome::Joined);
  EXPECT_EQ(layer2->GetFieldCount(), 4);
  EXPECT_EQ(layer2->RawField(0, 3), "");
  EXPECT_EQ(layer2->setGridList.back(), "TEXT|TEXT|1|");
}

TEST(DbaseJoin, AppendingAfterAJoinAndUnjoiningKeepEveryValue) {
  auto layer = Layer();
  auto codes = Codes();
  ASSERT_TRUE(layer->MergeJoin(*codes, "CODE", "KEY"));
  // With a join in place, appended text fills the joined fields too. Each value is padded to its
  // field's width: NAME 10, TEXT 6, NOTE 4.
  layer->AppendRecordFromText("f|3|7|seven|q|");
  ASSERT_EQ(layer->GetRecordCount(), 6);
  EXPECT_EQ(layer->RawField(5, 0), "f         ");
  EXPECT_EQ(layer->RawField(5, 3), "seven ");
  EXPECT_EQ(layer->RawField(5, 4), "q   ");
  EXPECT_EQ(layer->RawField(3, 3), "");  // still without a match
  EXPECT_EQ(layer->RawField(1, 4), "x   ");
  // Unjoin drops the appended record's joined values. The new join then looks up key 3 afresh and
  // finds no record for it.
  layer->Unjoin();
  auto again = Codes();
  ASSERT_TRUE(layer->MergeJoin(*again, "CODE", "KEY"));
  EXPECT_EQ(layer->RawField(5, 3), "");  // 3 is no key of the second table
  EXPECT_EQ(Trimmed(layer->RawField(0, 3)), "two");
  EXPECT_EQ(Trimmed(layer->RawField(5, 1)), "3");
}

// A joined field named like a field of the layer's own table shows its own values in every
// form the window offers (grid, record view, rows for copying and CSV, a written selection):
// fields are found by the position of their settings line, not by the first of the name.
TEST(DbaseJoin, AJoinedFieldSharingANameShowsItsOwnValues) {
  // After the join two fields are named FIPS: the own one at index 1 and the joined one at index
  // 3.
  auto joined = Table({{"NAME", 'C', 6}, {"FIPS", 'N', 5}}, {{"a", "1"}, {"b", "2"}, {"c", "3"}});
  auto codes = Table({{"KEY", 'N', 5}, {"FIPS", 'N', 5}}, {{"1", "101"}, {"3", "303"}});
  ASSERT_TRUE(joined->MergeJoin(*codes, "FIPS", "KEY"));
  ASSERT_EQ(joined->setGridList,
            (Strings{"4", "NAME|NAME|1|", "FIPS|FIPS|1|", "KEY|KEY|1|", "FIPS|FIPS|1|"}));
  // Each repeat of a name in the request takes the next field of that name. The third "FIPS" has
  // no third field and falls back to index 1, and an unknown name gives -1.
  EXPECT_EQ(joined->FieldsByName({"FIPS", "NAME", "FIPS", "FIPS", "NONE"}),
            (std::vector<int32_t>{1, 0, 3, 1, -1}));

  const std::vector<Strings> expected = {
      {"a", "1", "1", "101"}, {"b", "2", "", ""}, {"c", "3", "3", "303"}};
  // Mode 2 is the whole-view grid. Its column 0 holds the row number, so the comparison starts at
  // column 1.
  const GridContent grid = joined->FillGrid(2);
  for (size_t r = 0; r < expected.size(); ++r) {
    SCOPED_TRACE(r);
    Strings row;
    for (size_t c = 1; c < grid.Rows[r].size(); ++c) row.push_back(Trimmed(grid.Rows[r][c]));
    EXPECT_EQ(row, expected[r]);
  }
  // The shown columns point at the joined FIPS by its own index 3, not at the first field of that
  // name.
  const std::vector<TableColumn> columns = ShownColumns(*joined);
  ASSERT_EQ(columns.size(), 4u);
  EXPECT_EQ(columns[3].Field, 3);
  EXPECT_EQ(TableRowsUtf8(*joined, columns, {0, 1, 2}), expected);
  joined->GoToRecord(1);
  // Mode 1 is the one-record grid, with a row per field and the value in column 1. For record b,
  // which has no match, the joined FIPS is empty while the own FIPS shows "2".
  const GridContent record = joined->FillGrid(1);
  ASSERT_EQ(record.Rows.size(), 4u);
  EXPECT_EQ(Trimmed(record.Rows[3][1]), "");
  EXPECT_EQ(Trimmed(record.Rows[1][1]), "2");
}

TEST(DbaseJoin, RefusedJoinsSayWhyAndChangeNothing) {
  auto layer = Layer();
  auto codes = Codes();
  std::vector<DbfField> many;
  // 1022 one-byte fields plus the layer's 2 come to 1024, one more than the 1023 a join allows.
  for (int i = 0; i < 1022; ++i) many.push_back({"F" + std::to_string(i), 'C', 1});
  auto wide = Table(many, {{"x"}});
  // Five bytes are too short for a dBase header, so this table is invalid.
  auto invalid = THDEfile::FromBytes("short", "bad.dbf");
  struct Case {
    THDEfile* other;
    const char* key;
    const char* otherKey;
    JoinOutcome outcome;
    const char* reason;
  };
  // Both "no field" reasons name "t.dbf", because every table made by Table carries that name.
  const Case cases[] = {
      {codes.get(), "NOSUCH", "KEY", JoinOutcome::KeyFieldMissing,
       "no field \"NOSUCH\" in the table \"t.dbf\""},
      {codes.get(), "CODE", "NOSUCH", JoinOutcome::JoinKeyFieldMissing,
       "no field \"NOSUCH\" in the table \"t.dbf\""},
      {layer.get(), "CODE", "CODE", JoinOutcome::SameTable, "a table cannot be joined with itself"},
      {wide.get(), "CODE", "F0", JoinOutcome::TooManyFields,  // 2 + 1022 > 1023
       "the two tables together would have 1024 fields, more than 1023"},
      {invalid.get(), "CODE", "KEY", JoinOutcome::TableUnreadable,
       "the table \"bad.dbf\" is invalid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const JoinResult r = layer->MergeJoin(*c.other, c.key, c.otherKey);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.Outcome, c.outcome);
    EXPECT_EQ(r.Reason, c.reason);
  }
  // After every refusal the layer keeps its 2 fields and its 3 settings lines (the count plus 2),
  // and Unjoin without a join changes nothing.
  EXPECT_EQ(layer->GetFieldCount(), 2);
  EXPECT_EQ(layer->RawField(0, 2), "");
  EXPECT_EQ(layer->setGridList.size(), 3u);
  layer->Unjoin();  // no join: nothing to undo
  EXPECT_EQ(layer->GetFieldCount(), 2);
}

// The fixture gives each test a scratch directory, with Write, Path and HoldsOnly to fill and
// inspect it.
class LayerJoinTest : public testing::TempDirTest {};

// A layer's join opens the second table from its file first: a missing, unreadable or
// invalid file is named with its reason, and a join whose keys differ in type still adds
// the (empty) fields.
TEST_F(LayerJoinTest, JoinsSayWhyTheSecondTableCannotBeUsed) {
  const std::string codes = Write("codes.dbf", testing::MakeDbf({{"KEY", 'N', 3}, {"T", 'C', 4}},
                                                                {{"1", "one"}, {"2", "two"}}));
  // Ten bytes fall short of a dBase header. A directory named folder.dbf below exists but is not a
  // file.
  const std::string cut = Write("cut.dbf", "0123456789");
  std::filesystem::create_directory(Path("folder.dbf"));
  struct Case {
    std::string table;
    const char* key;
    JoinOutcome outcome;
    std::string reason;
  };
  const Case cases[] = {
      {Path("none.dbf"), "KEY", JoinOutcome::TableMissing,
       "the table \"" + Path("none.dbf") + "\" does not exist"},
      {Path("folder.dbf"), "KEY", JoinOutcome::TableUnreadable,
       "\"" + Path("folder.dbf") + "\" is not a file"},
      {cut, "KEY", JoinOutcome::TableUnreadable,
       "not a dBase table \"" + cut + "\": file shorter than a dBase header"},
      {codes, "NOPE", JoinOutcome::JoinKeyFieldMissing,
       "no field \"NOPE\" in the table \"" + codes + "\""},
      {codes, "T", JoinOutcome::KeyTypesDiffer, "the key types differ: \"CODE\" is N, \"T\" is C"},
      {codes, "KEY", JoinOutcome::Joined, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table + " " + c.key);
    // Each case starts from a fresh layer with its own table, so no earlier join carries over.
    TShapeGeo layer("layer.shp", LayerStyle{});
    layer.Dbf = Layer();
    layer.HasDbf = 1;
    const JoinResult r = layer.Join(c.table, "CODE", c.key);
    EXPECT_EQ(r.Outcome, c.outcome);
    EXPECT_EQ(r.Reason, c.reason);
    // JoinDone is set after every attempt, whatever the outcome. JoinOk and the field count follow
    // whether fields were added, as in the KeyTypesDiffer case.
    EXPECT_EQ(layer.JoinDone, 1);
    EXPECT_EQ(layer.JoinOk, r.FieldsAdded() ? 1 : 0);
    EXPECT_EQ(layer.Dbf->GetFieldCount(), r.FieldsAdded() ? 4 : 2);
  }
  TShapeGeo bare("bare.shp", LayerStyle{});
  // A layer without a table refuses with NoTable before it looks at the second table's file.
  EXPECT_EQ(bare.Join(codes, "CODE", "KEY").Outcome, JoinOutcome::NoTable);
  // A table that cannot be opened says why, naming its file once.
  EXPECT_EQ(THDEfile(Path("none.dbf")).OpenError().Reason(),
            "cannot open \"" + Path("none.dbf") + "\": No such file or directory");
}

// Joined fields show as their own table's ".cpg" says, when either table has one: the UTF-8
// towns joined with a Windows-1250 table of regions and the other way round.
TEST_F(LayerJoinTest, JoinedTextsShowInTheirOwnTablesEncoding) {
  // Windows-1250 regions with a .cpg saying so, UTF-8 towns with a .cpg saying so, and towns in
  // Windows-1250 bytes with no .cpg at all.
  const std::string regions = Write(
      "regions.dbf", MakeDbf({{"ID", 'N', 2}, {"KRAJ2", 'C', 20}}, {{"4", "Plze\xF2sk\xFD"}}));
  Write("regions.cpg", "1250");
  const std::string utf8 =
      Write("utf8.dbf", MakeDbf({{"ID", 'N', 2}, {"MESTO", 'C', 20}}, {{"4", "Plze\xC5\x88"}}));
  Write("utf8.cpg", "UTF-8");
  const std::string plain =
      Write("plain.dbf", MakeDbf({{"ID", 'N', 2}, {"MESTO", 'C', 20}}, {{"4", "Plze\xF2"}}));
  struct Case {
    std::string main, second;
    std::string ownShown, joinedShown;
  } cases[] = {
      {utf8, regions, "Plzeň", "Plze\xF2sk\xFD"},
      {regions, utf8, "Plze\xF2sk\xFD", "Plzeň"},
      {plain, utf8, "Plze\xF2", "Plzeň"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.main + " + " + c.second);
    // In every case the own field (index 1) and the joined field (index 3) each come back in their
    // own table's bytes. Neither takes the other table's encoding.
    THDEfile main(c.main, TableOpenOptions::LayerPart());
    THDEfile second(c.second);
    ASSERT_TRUE(main.MergeJoin(second, "ID", "ID"));
    EXPECT_EQ(Trimmed(main.DisplayValue(0, 1)), c.ownShown);
    EXPECT_EQ(Trimmed(main.DisplayValue(0, 3)), c.joinedShown);
  }
}

// The three records test a padded text key, an exact text key, and a text differing only in case
// together with an empty date.
TEST(DbaseJoin, TextAndDateKeys) {
  auto layer = Table({{"NAME", 'C', 8}, {"DAY", 'D', 8}},
                     {{"  Brno", "20240131"}, {"Praha", "20230101"}, {"brno", ""}});
  auto other = Table({{"TOWN", 'C', 12}, {"WHEN", 'D', 8}, {"V", 'N', 3}},
                     {{"Brno", "20230101", "1"}, {"Praha", "20240131", "2"}});
  ASSERT_TRUE(layer->MergeJoin(*other, "NAME", "TOWN"));
  // Field 4 is V, after NAME, DAY, TOWN and WHEN. "  Brno" matches "Brno" once trimmed, while
  // "brno" matches nothing.
  EXPECT_EQ(Trimmed(layer->RawField(0, 4)), "1");  // trimmed texts match
  EXPECT_EQ(Trimmed(layer->RawField(1, 4)), "2");
  EXPECT_EQ(layer->RawField(2, 4), "");  // texts compare case-sensitively
  layer->Unjoin();
  // Date keys cross over: 20240131 finds Praha's WHEN (V 2) and 20230101 finds Brno's (V 1). The
  // empty date matches nothing.
  ASSERT_TRUE(layer->MergeJoin(*other, "DAY", "WHEN"));
  EXPECT_EQ(Trimmed(layer->RawField(0, 4)), "2");
  EXPECT_EQ(Trimmed(layer->RawField(1, 4)), "1");
  EXPECT_EQ(layer->RawField(2, 4), "");
}

// --- Writing ----------------------------------------------------------------------

class DbaseWriteTest : public testing::TempDirTest {};

TEST_F(DbaseWriteTest, RoundTripKeepsEveryValue) {
  THDEfile t(Data("cz_obce.dbf"));
  const std::string out = Path("copy.dbf");
  // A stale copy.CPG is written over with "1250". HoldsOnly then proves no second .cpg file
  // appeared beside it.
  Write("copy.CPG", "852");  // left from an older copy: written over, not doubled
  // Writing takes three steps: WriteTable starts the file for a given record count, WriteRecord
  // adds records one at a time, and CloseTable finishes it. False writes every field rather than
  // the shown ones.
  ASSERT_TRUE(t.WriteTable(out, t.GetRecordCount(), false).Ok());
  for (int k = 0; k < t.GetRecordCount(); ++k) t.WriteRecord(k);
  ASSERT_TRUE(t.CloseTable().Ok());
  EXPECT_TRUE(HoldsOnly({"copy.CPG", "copy.dbf"}));

  THDEfile back(out);
  ASSERT_TRUE(back.IsValid()) << back.OpenError().Reason();
  ASSERT_EQ(back.GetRecordCount(), t.GetRecordCount());
  ASSERT_EQ(back.GetFieldCount(), t.GetFieldCount());
  for (int f = 0; f < t.GetFieldCount(); ++f) {
    EXPECT_EQ(back.Fields[f].Bytes, t.Fields[f].Bytes) << f;
  }
  for (int r = 0; r < t.GetRecordCount(); ++r)
    for (int f = 0; f < t.GetFieldCount(); ++f) EXPECT_EQ(back.RawField(r, f), t.RawField(r, f));
  // The written file is the original one byte for byte, but for the trailing marker the
  // original lacks and the language byte of the Windows-1250 its ".cpg" names.
  std::string original = ReadBytes(Data("cz_obce.dbf"));
  // Header offset 29 is the dBase language byte. It is set to the value written for the
  // Windows-1250 named in the .cpg, and the written file also ends with the 0x1A end marker.
  original[29] = '\xC8';
  EXPECT_EQ(ReadBytes(out), original + "\x1A");
  EXPECT_EQ(ReadBytes(Path("copy.CPG")), "1250");
}

TEST_F(DbaseWriteTest, FieldFormattingAndSelection) {
  auto t = Table({{"NAME", 'C', 4}, {"NUM", 'N', 6}, {"DAY", 'D', 8}}, {{"ab", "1", "20240101"}});
  // "much too long" does not fit NAME's 4 bytes and is cut to "much". NUM is hidden in the
  // settings below.
  t->AppendRecordFromText("much too long|12.5|20240102|");
  t->setGridList = {"3", "NAME|Name|1|", "NUM|Num|0|", "DAY|Day|1|"};
  const std::string out = Path("sel.dbf");
  ASSERT_TRUE(t->WriteTable(out, 2, true).Ok());
  t->WriteRecord(1);
  // A record number past the records writes a blank record, so the file still holds the 2 records
  // its header promised.
  t->WriteRecord(7);  // past the records: blanks
  ASSERT_TRUE(t->CloseTable().Ok());
  THDEfile back(out);
  ASSERT_EQ(back.GetFieldCount(), 2);
  EXPECT_EQ(back.GetFieldName(1), "DAY");
  // Only NAME and DAY are written. The header length is 32 + 2 × 32 + 1 = 97, and each record has
  // a delete-flag byte plus 4 + 8 bytes, 13 in all.
  EXPECT_EQ(back.Header[8] | (back.Header[9] << 8), 32 * 2 + 33);
  EXPECT_EQ(back.Header[10], 1 + 4 + 8);
  ASSERT_EQ(back.GetRecordCount(), 2);
  EXPECT_EQ(back.RawField(0, 0), "much");
  EXPECT_EQ(back.RawField(1, 0), "    ");

  t->setGridList = {"3", "NAME|Name|0|", "NUM|Num|1|", "DAY|Day|0|"};
  ASSERT_TRUE(t->WriteTable(out, 1, true).Ok());
  t->WriteRecord(1);
  ASSERT_TRUE(t->CloseTable().Ok());
  // With only NUM shown, 12.5 is written right-aligned to NUM's width of 6.
  EXPECT_EQ(THDEfile(out).RawField(0, 0), "  12.5");
}

TEST_F(DbaseWriteTest, FailedSelectionWritesNothing) {
  auto t = Table({{"NAME", 'C', 4}}, {{"ab"}});
  const std::string out = Write("keep.dbf", "previous contents");
  // The lists are: every field hidden; a count of 0; a count that is not a number; no list at all.
  for (const Strings& list : {Strings{"1", "NAME|Name|0|"}, Strings{"0", "NAME|Name|1|"},
                              Strings{"x", "NAME|Name|1|"}, Strings{}}) {
    t->setGridList = list;
    const Error started = t->WriteTable(out, 1, true);
    EXPECT_EQ(started.Reason(), list.size() == 2 && list[0] == "1"
                                    ? "Error: every field of the table is hidden, none is left "
                                      "to write...:" +
                                          out
                                    : "Error: the table has no list of shown fields...:" + out);
    // WriteRecord after a refused start must not create or touch the file. CloseTable then reports
    // the table's own name, not the output path.
    t->WriteRecord(0);
    // Closing what never started says so.
    EXPECT_EQ(t->CloseTable().Reason(), "Error: the table is not being written...:t.dbf");
  }
  EXPECT_EQ(ReadBytes(out), "previous contents");
  EXPECT_TRUE(HoldsOnly({"keep.dbf"}));
}

TEST_F(DbaseWriteTest, UnfinishedWriteLeavesThePreviousFile) {
  const std::string out = Write("keep.dbf", "previous contents");
  {
    auto t = Table({{"NAME", 'C', 4}}, {{"ab"}});
    // The table is destroyed after a record but before CloseTable. The previous file keeps its
    // contents and no other file is left behind.
    ASSERT_TRUE(t->WriteTable(out, 1, false).Ok());
    t->WriteRecord(0);
  }  // destroyed without CloseTable
  EXPECT_EQ(ReadBytes(out), "previous contents");
  EXPECT_TRUE(HoldsOnly({"keep.dbf"}));
}

TEST_F(DbaseWriteTest, RecordsTooLongToReadBackAreRefused) {
  std::vector<DbfField> fields;
  for (int i = 0; i < 20; ++i) fields.push_back({"F" + std::to_string(i), 'C', 250});
  auto t = Table(fields, {{"x"}});
  auto other = Table(fields, {{"x"}});
  // The join doubles the 20 fields of 250 bytes: 1 delete-flag byte + 40 × 250 = 10001 bytes per
  // record, which the writer refuses before it creates any file.
  ASSERT_TRUE(t->MergeJoin(*other, "F0", "F0"));  // 1 + 40 * 250 = 10001 bytes per record
  EXPECT_EQ(t->WriteTable(Path("long.dbf"), 1, false, true).Reason(),
            "Error: DBF record too long...:" + Path("long.dbf"));
  EXPECT_TRUE(HoldsOnly({}));
}

// A layer's table is written without the fields a join added, all of them or the shown
// ones; a joined field named like one of the table's own never stands in for it. With every
// field hidden nothing is written, and the table says why.
TEST_F(DbaseWriteTest, AJoinStaysOutOfTheLayersOwnTable) {
  auto parcels = Table({{"PARCELA", 'C', 6}, {"VLASTNIK", 'C', 8}, {"ID", 'N', 3}},
                       {{"101/2", "Novak", "1"}, {"102/1", "Cerna", "2"}});
  auto owners = Table({{"VLASTNIK", 'C', 8}, {"OBEC", 'C', 8}, {"ID", 'N', 3}},
                      {{"Novak", "Brno", "7"}, {"Cerna", "Praha", "8"}});
  // Joining on VLASTNIK gives six fields, in which VLASTNIK and ID each appear twice, own and
  // joined.
  ASSERT_TRUE(parcels->MergeJoin(*owners, "VLASTNIK", "VLASTNIK"));
  ASSERT_EQ(parcels->GetFieldCount(), 6);
  const auto names = [](const std::string& file) {
    THDEfile back(file);
    std::string all;
    for (int f = 0; f < back.GetFieldCount(); ++f) all += back.GetFieldName(f) + " ";
    return all;
  };
  struct Case {
    bool useSelection;
    Strings grid;
    const char* fields;  // written, in order; empty: nothing written
  } cases[] = {
      {false, {}, "PARCELA VLASTNIK ID "},
      // The own ID hidden, the joined ID shown: ID is not written.
      {true,
       {"6", "PARCELA|P|1|", "VLASTNIK|V|1|", "ID|ID|0|", "VLASTNIK|V|1|", "OBEC|O|1|", "ID|ID|1|"},
       "PARCELA VLASTNIK "},
      {true,
       {"6", "PARCELA|P|0|", "VLASTNIK|V|0|", "ID|ID|0|", "VLASTNIK|V|1|", "OBEC|O|1|", "ID|ID|1|"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    // Without a selection the grid list is left as the join made it, and only the own three fields
    // are written.
    if (c.useSelection) parcels->setGridList = c.grid;
    const std::string out = Path("parcely.dbf");
    // Both outputs are removed before each case, so HoldsOnly({}) in the failing case proves that
    // nothing was written.
    std::filesystem::remove(out);
    std::filesystem::remove(Path("parcely.cpg"));
    const Error started = parcels->WriteTable(out, 2, c.useSelection);
    if (std::string(c.fields).empty()) {
      EXPECT_TRUE(started.Failed());
      EXPECT_NE(started.Reason().find("every field of the table is hidden"), std::string::npos)
          << started.Reason();
      EXPECT_TRUE(HoldsOnly({}));
      continue;
    }
    ASSERT_TRUE(started.Ok()) << started.Reason();
    for (int k = 0; k < 2; ++k) parcels->WriteRecord(k);
    ASSERT_TRUE(parcels->CloseTable().Ok());
    EXPECT_EQ(names(out), c.fields);
    // Record 1's VLASTNIK is the owner's own "Cerna", whichever fields were written.
    EXPECT_EQ(Trimmed(THDEfile(out).RawField(1, 1)), "Cerna");
  }
  // The table window's "save as" of the view keeps what the window shows, joined fields too.
  ASSERT_TRUE(parcels->SaveAs(Path("view.dbf")).Ok());
  EXPECT_EQ(names(Path("view.dbf")), "PARCELA VLASTNIK ID VLASTNIK OBEC ID ");
}

TEST_F(DbaseWriteTest, SaveAsFollowsTheView) {
  // SaveAs writes the view, not the stored table: three records in NAZEV order.
  THDEfile t(Data("cz_obce.dbf"));
  ASSERT_TRUE(t.SortBy("NAZEV"));
  t.ViewCount = 3;  // a filtered view
  ASSERT_TRUE(t.SaveAs(Path("view.dbf")).Ok());
  THDEfile back(Path("view.dbf"));
  ASSERT_EQ(back.GetRecordCount(), 3);
  EXPECT_EQ(Column(back, 0), (Strings{"Brno", "Hradec Kr\xe1lov\xe9", "Jihlava"}));
}

// --- Random access ----------------------------------------------------------------

// The table window reads any cell by view position; that must give exactly what walking
// the view gives, and must not move the cursor.
TEST(DbaseView, RandomAccessGivesTheWalkedTextsWithoutMovingTheCursor) {
  THDEfile t(Data("cz_obce.dbf"));
  // Rows 1 and 4 of the code page table, which the code page test ties to Windows-1250 and CP852.
  // Both reading paths below must convert alike.
  t.SetCodePages(1, 4);
  ASSERT_TRUE(t.SortBy("NAZEV"));
  t.GoTo(3);
  const int32_t cursor = t.Cursor, current = t.CurRecord;
  const int32_t n = t.GetViewCount();
  ASSERT_EQ(n, 16);
  std::vector<Strings> cells(n);
  std::vector<int32_t> records(n);
  // Reads backwards so random access never follows the walking order. Field indices run up to
  // GetFieldCount inclusive, and those cells are compared as well.
  for (int32_t pos = n - 1; pos >= 0; --pos) {
    records[pos] = t.RecordAt(pos);
    for (int32_t f = 0; f <= t.GetFieldCount(); ++f)
      cells[pos].push_back(t.DisplayValue(records[pos], f));
  }
  // Random reads leave the cursor, the current record and Eof as they were.
  EXPECT_EQ(t.Cursor, cursor);
  EXPECT_EQ(t.CurRecord, current);
  EXPECT_EQ(t.Eof, 0);
  for (int32_t pos = 0; pos < n; ++pos) {
    // Walking with GoTo must land on the same record and give the same texts as RecordAt and
    // DisplayValue did.
    t.GoTo(pos);
    EXPECT_EQ(records[pos], t.CurRecord);
    for (int32_t f = 0; f <= t.GetFieldCount(); ++f) EXPECT_EQ(cells[pos][f], t.GetFieldData(f));
  }
  EXPECT_EQ(Trimmed(cells[0][0]), "Brno");
  EXPECT_EQ(cells[0][3], "08.02.2024");
  // Positions before the start or at the end of the view give -1, and a record of -1 displays as
  // an empty text.
  for (int32_t pos : {-1, n}) EXPECT_EQ(t.RecordAt(pos), -1);
  EXPECT_EQ(t.DisplayValue(-1, 0), "");
  // A smaller ViewCount limits RecordAt as well.
  t.ViewCount = 3;  // a filtered view
  EXPECT_EQ(t.GetViewCount(), 3);
  EXPECT_EQ(t.RecordAt(3), -1);
}

// --- Grid --------------------------------------------------------------------------

TEST(DbaseGrid, RecordAndWholeViewCells) {
  THDEfile t(Data("cz_obce.dbf"));
  // NAZEV is retitled and KRAJ hidden, so the record grid lists 4 of the 5 fields: NAZEV, OBYV,
  // AKTUAL, PLOCHA. That makes row 2 the date.
  t.setGridList[1] = "NAZEV|Town|1|";
  t.setGridList[2] = "KRAJ|Region|0|";
  t.GoTo(1);
  GridContent one = t.FillGrid(1);
  EXPECT_EQ(one.Titles, (Strings{"field", "Value"}));
  EXPECT_EQ(one.Widths, (std::vector<int32_t>{60, 200}));
  ASSERT_EQ(one.Rows.size(), 4u);
  EXPECT_EQ(one.Rows[0][0], "Town");
  EXPECT_EQ(Trimmed(one.Rows[0][1]), "Brno");
  EXPECT_EQ(one.Rows[2][1], "08.02.2024");

  ASSERT_TRUE(t.SortBy("OBYV"));
  // The whole-view grid adds a RcNo column and drops hidden KRAJ. RcNo and the numeric columns are
  // right-aligned.
  GridContent all = t.FillGrid(2);
  EXPECT_EQ(all.Titles, (Strings{"RcNo", "Town", "OBYV", "AKTUAL", "PLOCHA"}));
  EXPECT_EQ(all.Widths, (std::vector<int32_t>{35, 210, 63, 56, 84}));
  EXPECT_EQ(all.RightAligned, (std::vector<uint8_t>{1, 0, 1, 0, 1}));
  EXPECT_EQ(t.ColumnRightAligned[0], 1);
  EXPECT_EQ(t.ColumnRightAligned[1], 0);
  EXPECT_EQ(t.ColumnRightAligned[4], 1);
  // Index 5, past the last of the 5 columns, stays 0.
  EXPECT_EQ(t.ColumnRightAligned[5], 0);
  ASSERT_EQ(all.Rows.size(), 16u);
  // RcNo shows the view position plus one, padded to 5 with a trailing space, not the record
  // number. OBYV shows right-aligned to 9.
  EXPECT_EQ(all.Rows[0][0], "    1 ");
  EXPECT_EQ(all.Rows[0][2], "    20000");
  EXPECT_EQ(all.Rows[15][0], "   16 ");
  EXPECT_EQ(Trimmed(all.Rows[15][1]), "Praha");
  // Filling the grid walks the view with the cursor, which stops on the last row with Eof set.
  EXPECT_EQ(t.Eof, 1);  // the walk ends past the last row
  EXPECT_EQ(t.Cursor, 15);

  // A title is trimmed before lookup and gives its field name, and an unknown title gives "".
  EXPECT_EQ(t.FieldByTitle(" Town "), "NAZEV");
  EXPECT_EQ(t.FieldByTitle("Nothing"), "");

  // The flags belong to the table: filling another table's grid leaves them.
  auto other = Table({{"C", 'C', 3}, {"N", 'N', 4}}, {{"x", "1"}});
  // The other table's flags are its own: filling its grid leaves the flags of t as they were.
  EXPECT_EQ(other->FillGrid(2).RightAligned, (std::vector<uint8_t>{1, 0, 1}));
  EXPECT_EQ(other->ColumnRightAligned[2], 1);
  EXPECT_EQ(t.ColumnRightAligned[1], 0);
  EXPECT_EQ(t.ColumnRightAligned[2], 1);
  EXPECT_EQ(t.ColumnRightAligned[4], 1);

  // A field count of 0, or one that is not a number, gives an empty grid in both modes.
  for (const char* count : {"0", "abc", ""}) {
    t.setGridList[0] = count;
    EXPECT_TRUE(t.FillGrid(2).Titles.empty());
    EXPECT_TRUE(t.FillGrid(1).Rows.empty());
  }
}

}  // namespace
}  // namespace tervio
