// Reading dBase tables: real files, damaged files, deleted records, large-table parts,
// record access, finding and code pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/base/text.h"
#include "core/table/hde_file.h"
#include "dbf_builder.h"

namespace tervio {
namespace {

using testing::DbfField;
using testing::MakeDbf;
using testing::PutU16;
using testing::PutU32;

std::string Data(const std::string& name) {
  return std::string(TERVIO_TEST_DATA) + "/" + name;
}

std::string Trimmed(std::string_view s) {
  return std::string(Trim(s));
}

// Field text of stored record r, as shown.
std::string Shown(THDEfile& t, int32_t r, const std::string& field) {
  t.ResetView();
  t.GoTo(r);
  return t.GetFieldDataByName(field);
}

// Expected values taken from shapelib's dbfdump output for the same files.
TEST(DbaseRealFiles, FieldsRecordsAndValuesMatchDbfdump) {
  struct FieldCase {
    int index;
    const char* name;
    char type;
    int length, decimals;
  };
  struct ValueCase {
    int record;
    const char* field;
    const char* value;  // trimmed, as shown
  };
  struct FileCase {
    const char* file;
    int fields, records;
    std::vector<FieldCase> fieldCases;
    std::vector<ValueCase> values;
  };
  const std::vector<FileCase> cases = {
      {"cz_obce.dbf",
       5,
       16,
       {{0, "NAZEV", 'C', 30, 0},
        {2, "OBYV", 'N', 9, 0},
        {3, "AKTUAL", 'D', 8, 0},
        {4, "PLOCHA", 'F', 10, 2}},
       {{0, "NAZEV", "Praha"},
        {3, "NAZEV", "Plze\xf2"},
        {0, "OBYV", "1357326"},
        {0, "AKTUAL", "01.01.2024"},
        {11, "aktual", "22.12.2024"},
        {15, "PLOCHA", "50.90"},
        {15, "KRAJ", "Zl\xednsk\xfd"}}},
      {"nc.dbf",
       14,
       100,
       {{4, "NAME", 'C', 80, 0}, {7, "CRESS_ID", 'N', 9, 0}, {13, "NWBIR79", 'N', 24, 15}},
       {{0, "NAME", "Ashe"},
        {0, "AREA", "0.114000000000000"},
        {99, "NAME", "Brunswick"},
        {99, "FIPS", "37019"},
        {99, "CRESS_ID", "10"},
        {99, "NWBIR79", "841.000000000000000"}}},
      {"columbus.dbf",
       20,
       49,
       {{0, "AREA", 'N', 13, 6}, {5, "NEIG", 'N', 2, 0}, {19, "NEIGNO", 'N', 11, 6}},
       {{0, "AREA", "0.309441"},
        {0, "NEIGNO", "1005.000000"},
        {48, "POLYID", "49"},
        {48, "NEIG", "26"},
        {48, "HOVAL", "35.799999"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    THDEfile t(Data(c.file));
    ASSERT_TRUE(t.IsValid()) << t.OpenError().Reason();
    EXPECT_EQ(t.GetFieldCount(), c.fields);
    EXPECT_EQ(t.GetRecordCount(), c.records);
    EXPECT_EQ(t.GetHeaderRecordCount(), c.records);
    EXPECT_EQ(t.ViewCount, c.records);
    EXPECT_EQ(t.Loaded, 1);
    for (const auto& f : c.fieldCases) {
      EXPECT_EQ(t.GetFieldName(f.index), f.name);
      EXPECT_EQ(t.GetFieldType(f.index), f.type);
      EXPECT_EQ(t.GetFieldLength(f.index), f.length);
      EXPECT_EQ(t.GetFieldDecimals(f.index), f.decimals);
    }
    for (const auto& v : c.values) EXPECT_EQ(Trimmed(Shown(t, v.record, v.field)), v.value);
    // Values are kept untrimmed, exactly as stored.
    EXPECT_EQ(t.RawField(0, 0).size(), static_cast<size_t>(t.GetFieldLength(0)));
    ASSERT_EQ(t.setGridList.size(), static_cast<size_t>(c.fields + 1));
    EXPECT_EQ(t.setGridList[0], std::to_string(c.fields));
    const std::string first = t.GetFieldName(0);
    EXPECT_EQ(t.setGridList[1], first + "|" + first + "|1|");
  }
}

TEST(DbaseRealFiles, TableWithoutFieldsOpens) {
  THDEfile t(Data("storms_xyz.dbf"));
  ASSERT_TRUE(t.IsValid());
  EXPECT_EQ(t.GetFieldCount(), 0);
  EXPECT_EQ(t.GetRecordCount(), 71);
  t.GoTo(0);
  EXPECT_EQ(t.GetFieldData(0), "");
}

class DbaseFileTest : public testing::TempDirTest {};

// Builds the bytes of a small valid table and lets a case damage them.
std::string SmallTable() {
  return MakeDbf({{"NAME", 'C', 8}, {"NUM", 'N', 4}},
                 {{"Alpha", "1"}, {"Beta", "22"}, {"Gamma", "333"}});
}

TEST_F(DbaseFileTest, DamagedFilesNeverCrashAndReportClearly) {
  struct Case {
    const char* label;
    std::string bytes;
    int records;  // -1: invalid table
    std::string warning = {};
  };
  const std::string good = SmallTable();
  std::vector<Case> cases;
  cases.push_back({"empty file", "", -1});
  cases.push_back({"truncated header", good.substr(0, 20), -1});
  cases.push_back({"descriptors cut off", good.substr(0, 32 + 40), -1});
  {
    // Descriptors run on into text without ever meeting the terminator.
    std::string b = good.substr(0, 96) + std::string(100, 'x');
    cases.push_back({"missing terminator", b, -1});
  }
  {
    std::string b = good;
    PutU16(b, 10, 0);
    cases.push_back({"record length 0", b, -1});
  }
  {
    std::string b = good;
    PutU16(b, 10, 10000);
    cases.push_back({"record length 10000", b, -1});
  }
  {
    std::string b = good;
    PutU16(b, 10, 9999);  // largest accepted length: not one record fits the file
    cases.push_back(
        {"record length 9999", b, 0, "the table header announces 3 records, the file holds 0"});
  }
  // Counts that claim more than the file holds: the records there are read and the table
  // says what the header claimed (a count is unsigned: 2^31 and more are counts too).
  for (const uint32_t count : {4u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    std::string b = good;
    PutU32(b, 4, count);
    cases.push_back(
        {"count above the file", b, 3,
         "the table header announces " + std::to_string(count) + " records, the file holds 3"});
  }
  {
    std::string b = good;
    PutU32(b, 4, 2);  // fewer than there are: the header decides
    cases.push_back({"count below the file", b, 2});
  }
  {
    std::string b = good.substr(0, good.size() - 1 - 5);  // last record cut short
    cases.push_back(
        {"last record truncated", b, 2, "the table header announces 3 records, the file holds 2"});
  }
  {
    std::string b(32, '\0');
    for (int i = 0; i < 1025; ++i) {
      std::string d(32, '\0');
      d[0] = 'F';
      d[11] = 'C';
      d[16] = 1;
      b += d;
    }
    b.push_back('\x0D');
    PutU16(b, 10, 1026);
    cases.push_back({"more than 1024 fields", b, -1});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = Write("t.dbf", c.bytes);
    THDEfile t(path);
    EXPECT_EQ(t.GetRecordCount(), c.records);
    EXPECT_EQ(t.OpenWarning, c.warning);
    if (c.records < 0) {
      EXPECT_FALSE(t.IsValid());
      EXPECT_NE(t.OpenError().Reason().find("\"" + path + "\""), std::string::npos)
          << t.OpenError().Reason();
      // Every operation on an invalid table finds nothing.
      t.First();
      EXPECT_EQ(t.Eof, 1);
      EXPECT_EQ(t.GetFieldData(0), "");
      EXPECT_FALSE(t.SortBy("NAME"));
      EXPECT_FALSE(t.Find("NAME", "Alpha", false));
      EXPECT_TRUE(t.FillGrid(2).Rows.empty());
    }
    // The same bytes from memory behave alike.
    EXPECT_EQ(THDEfile::FromBytes(c.bytes, "mem.dbf")->GetRecordCount(), c.records);
    EXPECT_EQ(THDEfile::FromBytes(c.bytes, "mem.dbf")->OpenWarning, c.warning);
  }
  THDEfile missing(Path("nothing.dbf"));
  EXPECT_EQ(missing.GetRecordCount(), -1);
  EXPECT_NE(missing.OpenError().Reason().find("nothing.dbf"), std::string::npos);
}

TEST(DbaseOpen, FieldsBeyondTheRecordAreCut) {
  // The header's record length rules: the second field lies outside the record.
  std::string b = MakeDbf({{"A", 'C', 5}, {"B", 'C', 5}}, {{"ABCDE", "FGHIJ"}});
  PutU16(b, 10, 8);  // flag + 7 bytes: A whole, B cut to 2 bytes
  auto t = THDEfile::FromBytes(b, "cut.dbf");
  ASSERT_EQ(t->GetRecordCount(), 1);
  EXPECT_EQ(t->RawField(0, 0), "ABCDE");
  EXPECT_EQ(t->RawField(0, 1), "FG");
}

TEST(DbaseOpen, HeaderLengthBeyondTheTerminatorIsHonoured) {
  // Writers that keep extra header bytes after the terminator (263 bytes here).
  std::string b = MakeDbf({{"NAME", 'C', 4}}, {{"abcd"}, {"efgh"}});
  const size_t dataStart = 32 + 32 + 1;
  b.insert(dataStart, std::string(263, '\0'));
  PutU16(b, 8, dataStart + 263);
  auto t = THDEfile::FromBytes(b, "fox.dbf");
  ASSERT_EQ(t->GetRecordCount(), 2);
  EXPECT_EQ(t->RawField(1, 0), "efgh");
}

TEST(DbaseOpen, DeletedRecordsAreSkipped) {
  auto t = THDEfile::FromBytes(
      MakeDbf({{"N", 'C', 3}}, {{"r1"}, {"r2"}, {"r3"}, {"r4"}, {"r5"}}, {1}), "del.dbf");
  EXPECT_EQ(t->GetRecordCount(), 4);
  t->GoTo(1);
  EXPECT_EQ(t->GetFieldData(0), "r3 ");
  EXPECT_FALSE(t->IsDeleted(1));
}

// Three objects whose second record is flagged deleted: a layer's table keeps the record in
// its place so object 2 still pairs with record 2; a table on its own leaves it out.
TEST_F(DbaseFileTest, DeletedRecordOfALayerKeepsItsPlace) {
  const std::string path =
      Write("parcels.dbf", MakeDbf({{"NAME", 'C', 4}, {"AREA", 'N', 5}},
                                   {{"one", "10"}, {"two", "20"}, {"tri", "30"}}, {1}));
  THDEfile layer(path, TableOpenOptions::LayerPart());
  ASSERT_EQ(layer.GetRecordCount(), 3);
  EXPECT_EQ(layer.RawField(1, 0), "two ");
  EXPECT_EQ(layer.RawField(2, 1), "   30");
  EXPECT_EQ(layer.NextPhysicalRecord, 3);
  const std::vector<bool> deleted = {false, true, false};
  for (int r = 0; r < 3; ++r) EXPECT_EQ(layer.IsDeleted(r), deleted[r]) << r;
  layer.GoToRecord(1);
  EXPECT_EQ(layer.GetFieldData(0), "two ");

  THDEfile alone(path);
  ASSERT_EQ(alone.GetRecordCount(), 2);
  EXPECT_EQ(alone.RawField(1, 0), "tri ");
  EXPECT_FALSE(alone.IsDeleted(1));

  // Written back, a layer's table keeps the record with its flag (and now says its texts
  // are Windows-1250, as the viewer reads them).
  ASSERT_TRUE(layer.WriteTable(Path("copy.dbf"), 3, false).Ok());
  for (int k = 0; k < 3; ++k) layer.WriteRecord(k);
  ASSERT_TRUE(layer.CloseTable().Ok());
  std::string expected = testing::ReadBytes(path);
  expected[29] = '\xC8';
  EXPECT_EQ(testing::ReadBytes(Path("copy.dbf")), expected);
}

TEST(DbaseOpen, TableWithoutRecordsHasNoSettingsLines) {
  auto t = THDEfile::FromBytes(MakeDbf({{"N", 'C', 3}}, {}), "none.dbf");
  EXPECT_TRUE(t->IsValid());
  EXPECT_EQ(t->GetRecordCount(), 0);
  EXPECT_TRUE(t->setGridList.empty());
  t->Last();  // GoTo(-1) on an empty view
  EXPECT_EQ(t->Eof, 1);
  EXPECT_EQ(t->GetFieldData(0), "");
}

TEST(DbaseOpen, DatesAreShownDayFirstAndOddDatesAsStored) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"20240131", "31.01.2024"}, {"        ", "        "},   {"2024013 ", "2024013 "},
      {"2024ab31", "2024ab31"},   {"19991231", "31.12.1999"},
  };
  std::vector<std::vector<std::string>> rows;
  for (const auto& c : cases) rows.push_back({c.first});
  auto t = THDEfile::FromBytes(MakeDbf({{"D", 'D', 8}}, rows), "dates.dbf");
  for (size_t i = 0; i < cases.size(); ++i) {
    t->GoTo(static_cast<int32_t>(i));
    EXPECT_EQ(t->GetFieldData(0), cases[i].second) << i;
  }
}

TEST(DbaseAccess, FieldLookupAndOutOfRangeAnswers) {
  THDEfile t(Data("cz_obce.dbf"));
  EXPECT_EQ(t.GetFieldName(t.GetFieldCount()), "Wrong field number !");
  EXPECT_EQ(t.GetFieldName(-1), "Wrong field number !");
  EXPECT_EQ(t.GetFieldType(5), '#');
  EXPECT_EQ(t.GetFieldType(-1), '#');
  EXPECT_EQ(t.GetFieldNum(" kraj "), 1);
  EXPECT_EQ(t.GetFieldNum("KRAJX"), -1);
  EXPECT_EQ(t.GetFieldDataByName("nope"), "");
  t.GoTo(0);
  EXPECT_EQ(t.GetFieldData(99), "");
  EXPECT_EQ(t.RawField(-1, 0), "");
  EXPECT_EQ(t.RawField(0, 99), "");
}

TEST(DbaseAccess, GoToAndGoToRecordFollowTheView) {
  THDEfile t(Data("cz_obce.dbf"));
  ASSERT_TRUE(t.SortBy("NAZEV"));  // Brno first
  t.First();
  EXPECT_EQ(t.CurRecord, 1);
  EXPECT_EQ(Trimmed(t.GetFieldData(0)), "Brno");
  t.GoTo(16);
  EXPECT_EQ(t.Eof, 1);
  EXPECT_EQ(t.Cursor, 0);  // unchanged past the end
  t.GoToRecord(0);         // Praha
  EXPECT_EQ(t.Eof, 0);
  EXPECT_EQ(t.CurRecord, 0);
  EXPECT_EQ(t.Order[t.Cursor].Record, 0);
  t.GoToRecord(16);
  EXPECT_EQ(t.Eof, 1);
  t.GoToRecord(-3);  // no entry holds it: nothing changes
  EXPECT_EQ(t.CurRecord, 0);
}

TEST(DbaseAccess, FindAndFindNextWalkEveryMatch) {
  auto t = THDEfile::FromBytes(
      MakeDbf({{"STREET", 'C', 12}},
              {{"Oak street"}, {"Elm"}, {"Oak"}, {"oak"}, {"Main street"}, {"OAK STREET"}}),
      "streets.dbf");
  struct Case {
    const char* value;
    bool partial;
    std::vector<int> records;
  };
  const std::vector<Case> cases = {
      {" oak ", false, {2, 3}},
      {"STR", true, {0, 4, 5}},
      {"", true, {0, 1, 2, 3, 4, 5}},
      {"birch", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    std::vector<int> found;
    // The search loop of the find window: find, then move on and find the next.
    for (bool hit = t->Find("street", c.value, c.partial); hit; hit = t->FindNext()) {
      found.push_back(t->CurRecord);
      t->Next();
    }
    EXPECT_EQ(found, c.records);
    EXPECT_EQ(t->FoundField, c.records.empty() ? -1 : 0);
  }
  EXPECT_FALSE(t->Find("nofield", "Oak", false));
  EXPECT_EQ(t->FoundField, -1);
  EXPECT_FALSE(t->FindNext());
}

TEST(DbaseAccess, CodePagesConvertCharacterFieldsOnly) {
  THDEfile t(Data("cz_obce.dbf"));
  t.SetCodePages(1, 4);  // Windows-1250 to code page 852
  EXPECT_EQ(t.CodeFrom, 1);
  EXPECT_EQ(t.CodeTo, 4);
  t.GoTo(3);
  EXPECT_EQ(Trimmed(t.GetFieldData(0)), "Plze\xe5");
  EXPECT_EQ(t.RawField(3, 0).substr(0, 5), "Plze\xf2");  // stored text untouched
  const std::vector<std::pair<int, int>> rejected = {{11, 2}, {2, 11}, {3, 3}, {-1, 4}};
  for (const auto& [from, to] : rejected) {
    t.SetCodePages(from, to);
    EXPECT_EQ(t.CodeFrom, 6);
    EXPECT_EQ(t.CodeTo, 6);
  }
}

// The ".cpg" beside a table (either case of its name) says how its texts are read, in any of
// the usual spellings; the texts are shown as Windows-1250 bytes or as UTF-8. A name it does
// not know leaves the texts as without it and says so.
TEST_F(DbaseFileTest, CodePageFileDecidesHowTextsAreShown) {
  struct Case {
    const char* cpg;
    const char* cpgName;
    std::string stored;  // a "C" value as stored
    std::string shown;   // as shown: Windows-1250 bytes, or UTF-8
    TableEncoding encoding;
    const char* warning;  // part of OpenWarning; empty: none
  } cases[] = {
      {"UTF-8", "t.cpg", "Plze\xC5\x88", "Plze\xC5\x88", TableEncoding::Utf8, ""},
      {"utf8\r\n", "t.CPG", "\xC3\x9Ast\xC3\xAD", "\xC3\x9Ast\xC3\xAD", TableEncoding::Utf8, ""},
      {"65001", "t.cpg", "Plze\xC5\x88", "Plze\xC5\x88", TableEncoding::Utf8, ""},
      // A character cut at the end of its field reads as U+FFFD, the rest stays UTF-8.
      {"UTF-8", "t.cpg", "Plze\xC5", "Plze\xEF\xBF\xBD", TableEncoding::Utf8, ""},
      {"1250", "t.cpg", "Plze\xF2", "Plze\xF2", TableEncoding::Windows1250, ""},
      {"CP1250", "t.cpg", "Plze\xF2", "Plze\xF2", TableEncoding::Windows1250, ""},
      {"Windows-1250", "t.cpg", "Plze\xF2", "Plze\xF2", TableEncoding::Windows1250, ""},
      {" ANSI 1250 ", "t.cpg", "Plze\xF2", "Plze\xF2", TableEncoding::Windows1250, ""},
      {"852", "t.cpg", "Plze\xE5", "Plze\xF2", TableEncoding::Cp852, ""},
      {"CP852", "t.cpg", "\x9F", "\xE8", TableEncoding::Cp852, ""},
      {"OEM 852", "t.cpg", "\x9F", "\xE8", TableEncoding::Cp852, ""},
      {"IBM852", "t.CPG", "\x9F", "\xE8", TableEncoding::Cp852, ""},
      {"ISO-8859-2", "t.cpg", "\xA9umava", "\x8Aumava", TableEncoding::Iso88592, ""},
      {"ISO8859-2", "t.cpg", "\xA9", "\x8A", TableEncoding::Iso88592, ""},
      {"88592", "t.cpg", "\xA9", "\x8A", TableEncoding::Iso88592, ""},
      {"8859_2", "t.cpg", "\xA9", "\x8A", TableEncoding::Iso88592, ""},
      {"ISO 88592", "t.cpg", "\xA9", "\x8A", TableEncoding::Iso88592, ""},
      {"Latin2", "t.cpg", "\xA9", "\x8A", TableEncoding::Iso88592, ""},
      {"US-ASCII", "t.cpg", "Brno", "Brno", TableEncoding::Ascii, ""},
      {"ASCII", "t.cpg", "Brno", "Brno", TableEncoding::Ascii, ""},
      {"KOI8-R", "t.cpg", "Plze\xF2", "Plze\xF2", TableEncoding::Unknown,
       "unknown code page \"KOI8-R\""},
      {"1252", "t.cpg", "Plze\xF2", "Plze\xF2", TableEncoding::Windows1252,
       "the code page \"1252\" (Western European) is not supported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cpg);
    std::filesystem::remove(Path("t.cpg"));
    std::filesystem::remove(Path("t.CPG"));
    Write(c.cpgName, c.cpg);
    const std::string dbf = Write("t.dbf", MakeDbf({{"NAME", 'C', 8}}, {{c.stored}}));
    for (const TableOpenOptions& options : {TableOpenOptions{}, TableOpenOptions::LayerPart()}) {
      THDEfile t(dbf, options);
      ASSERT_TRUE(t.IsValid());
      EXPECT_EQ(Trimmed(t.DisplayValue(0, 0)), c.shown);
      EXPECT_EQ(t.Encoding, c.encoding);
      EXPECT_EQ(t.EncodingFromCpg, c.encoding != TableEncoding::Unknown);
      if (*c.warning) {
        EXPECT_NE(t.OpenWarning.find(c.warning), std::string::npos) << t.OpenWarning;
        EXPECT_NE(t.OpenWarning.find(c.cpgName), std::string::npos) << t.OpenWarning;
      } else {
        EXPECT_EQ(t.OpenWarning, "");
      }
    }
  }
}

// A UTF-8 table written by another program: the texts show as stored, and finding (typed
// with or without diacritics, in either case) and sorting work on them.
TEST(DbaseAccess, Utf8TableShowsFindsAndSortsItsTexts) {
  THDEfile t(Data("cz_obce_utf8.dbf"));
  ASSERT_TRUE(t.IsValid());
  ASSERT_EQ(t.Encoding, TableEncoding::Utf8);
  t.SetCodePages(4, 10);  // what a project's map code page would set is taken back by the .cpg
  t.SetEncoding(TableEncoding::Utf8, true);
  EXPECT_EQ(Trimmed(t.DisplayValue(3, 0)), "Plzeň");
  EXPECT_EQ(Trimmed(t.DisplayValue(14, 0)), "Žďár nad Sázavou");
  struct Find {
    const char* value;
    bool partial;
    std::vector<int> records;
  } finds[] = {
      {"Plzeň", false, {3}}, {"PLZEŇ", false, {3}},          {"Plzen", false, {}},
      {"ústí", true, {8}},   {"Ústí nad Labem", false, {8}}, {"ŘEB", true, {13}},
      {"é", true, {6, 7}},
  };
  for (const Find& f : finds) {
    SCOPED_TRACE(f.value);
    std::vector<int> found;
    for (bool hit = t.Find("NAZEV", f.value, f.partial); hit; hit = t.FindNext()) {
      found.push_back(t.CurRecord);
      t.Next();
    }
    EXPECT_EQ(found, f.records);
  }
  // Sorted by the stored bytes: the UTF-8 letters after the ASCII ones.
  t.ResetView();
  ASSERT_TRUE(t.SortBy("NAZEV"));
  EXPECT_EQ(Trimmed(t.DisplayValue(t.RecordAt(0), 0)), "Brno");
  const char* last[] = {"Zlín", "Ústí nad Labem", "České Budějovice", "Žďár nad Sázavou"};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Trimmed(t.DisplayValue(t.RecordAt(12 + k), 0)), last[k]);
}

TEST_F(DbaseFileTest, LargeTableSplitsIntoLayerPartsButOpensWholeOnItsOwn) {
  const int total = 40000;
  std::vector<std::vector<std::string>> rows(total);
  for (int i = 0; i < total; ++i) rows[i] = {std::to_string(i)};
  const std::string path = Write("big.dbf", MakeDbf({{"ID", 'N', 6}}, rows));

  THDEfile part1(path, TableOpenOptions::LayerPart(0, 32759));
  ASSERT_TRUE(part1.IsValid());
  EXPECT_EQ(part1.GetRecordCount(), 32759);
  EXPECT_EQ(part1.GetHeaderRecordCount(), total);
  EXPECT_EQ(part1.NextPhysicalRecord, 32759);
  EXPECT_EQ(Trimmed(part1.RawField(32758, 0)), "32758");

  THDEfile part2(path, TableOpenOptions::LayerPart(part1.NextPhysicalRecord, 32759));
  EXPECT_EQ(part2.GetRecordCount(), total - 32759);
  EXPECT_EQ(part2.NextPhysicalRecord, total);
  EXPECT_EQ(Trimmed(part2.RawField(0, 0)), "32759");
  EXPECT_EQ(Trimmed(part2.RawField(total - 32760, 0)), "39999");

  THDEfile layerPart(path, TableOpenOptions::LayerPart());  // default part size
  EXPECT_EQ(layerPart.GetRecordCount(), kMaxTableRecords);
  THDEfile past(path, TableOpenOptions::LayerPart(total + 5, 100));
  EXPECT_TRUE(past.IsValid());
  EXPECT_EQ(past.GetRecordCount(), 0);

  // A table opened on its own has no part limit.
  THDEfile whole(path);
  ASSERT_EQ(whole.GetRecordCount(), total);
  EXPECT_EQ(whole.GetViewCount(), total);
  EXPECT_EQ(Trimmed(whole.RawField(total - 1, 0)), "39999");
  whole.Last();
  EXPECT_EQ(Trimmed(whole.GetFieldData(0)), "39999");
}

}  // namespace
}  // namespace tervio
