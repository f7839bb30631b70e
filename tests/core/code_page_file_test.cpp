// Conversion of text and dBase files between code-page rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/tabletools/code_page_file.h"
#include "core/text/code_page.h"
#include "dbf_builder.h"

namespace tervio {
namespace {

using testing::ReadBytes;

class CodePageFileTest : public testing::TempDirTest {};

TEST_F(CodePageFileTest, DbaseFileConvertedInPlaceKeepsItsHeaderAndBinaryFields) {
  std::string dbf = testing::MakeDbf({{"NAME", 'C', 6}, {"ID", 'I', 4}},
                                     {{"\xe8\xe8\xe8", "\xe8\xe8\xe8\xe8"}, {"abc", "\xe8"}});
  // Header and descriptor bytes that look like letters stay as they are.
  dbf[20] = static_cast<char>(0xE8);
  dbf[32 + 20] = static_cast<char>(0xE8);
  const std::string path = Write("t.dbf", dbf);
  const size_t headerSize = 32 + 2 * 32 + 1 + 1;  // header, descriptors, terminator, flag
  ASSERT_TRUE(ConvertCodePageFile(path, path, 1, 4).Ok());
  const std::string out = ReadBytes(path);
  ASSERT_EQ(out.size(), dbf.size());
  EXPECT_EQ(out.substr(0, headerSize), dbf.substr(0, headerSize));
  EXPECT_EQ(out.substr(headerSize, 6), "\x9f\x9f\x9f   ");
  // The integer field holds a number, not text.
  EXPECT_EQ(out.substr(headerSize + 6, 4), "\xe8\xe8\xe8\xe8");
  EXPECT_EQ(out.substr(headerSize + 11, 3), "abc");
  EXPECT_TRUE(HoldsOnly({"t.cpg", "t.dbf"}));  // no temporary left
  EXPECT_EQ(ReadBytes(Path("t.cpg")), "852");
}

TEST_F(CodePageFileTest, BinaryFieldsKeptAcrossBlocks) {
  // 20,000 records of 12 bytes: the records cross the read blocks at odd places.
  const std::vector<std::vector<std::string>> rows(20000, {"\xe8\xe8\xe8", "\xe8\xe8\xe8\xe8"});
  const std::string dbf = testing::MakeDbf({{"NAME", 'C', 7}, {"ID", 'I', 4}}, rows);
  const std::string path = Write("big.dbf", dbf);
  ASSERT_TRUE(ConvertCodePageFile(path, path, 1, 4).Ok());
  const std::string out = ReadBytes(path);
  ASSERT_EQ(out.size(), dbf.size());
  const size_t start = 32 + 2 * 32 + 1;
  for (size_t r = 0; r < rows.size(); ++r)
    ASSERT_EQ(out.substr(start + r * 12, 12), " \x9f\x9f\x9f    \xe8\xe8\xe8\xe8") << r;
  EXPECT_EQ(out.back(), '\x1A');
}

TEST_F(CodePageFileTest, HeaderLongerThanItsDescriptorsIsKept) {
  // A table that keeps 16 more header bytes after the terminator (its length field says so).
  std::string dbf = testing::MakeDbf({{"NAME", 'C', 2}}, {{"\xe8\xe8"}});
  const size_t terminator = 32 + 32;
  dbf.insert(terminator + 1, std::string(16, '\xe8'));
  testing::PutU16(dbf, 8, terminator + 1 + 16);
  const std::string path = Write("long.dbf", dbf);
  ASSERT_TRUE(ConvertCodePageFile(path, Path("out.dbf"), 1, 4).Ok());
  const std::string out = ReadBytes(Path("out.dbf"));
  EXPECT_EQ(out.substr(0, terminator + 18), dbf.substr(0, terminator + 18));
  EXPECT_EQ(out.substr(terminator + 18, 2), "\x9f\x9f");
}

TEST_F(CodePageFileTest, TextFilesAndTheDefaultRow) {
  const std::string text = "\xe8\xe1 \xa4 x\r\n";
  const std::string src = Write("a.txt", text);
  ASSERT_TRUE(ConvertCodePageFile(src, Path("b.txt"), 1, 6).Ok());
  EXPECT_EQ(ReadBytes(Path("b.txt")), "ca \xa4 x\r\n");  // 0xA4 is not in row 1: unchanged
  // The default source row copies byte for byte, whatever the target; an existing target
  // is replaced.
  for (int target = 0; target < kCodePageRows; ++target) {
    ASSERT_TRUE(ConvertCodePageFile(src, Path("b.txt"), SourceEntryRow(0), target).Ok());
    EXPECT_EQ(ReadBytes(Path("b.txt")), text) << target;
  }
  // A large file crosses the block boundaries.
  std::string big(200000, '\xe8');
  ASSERT_TRUE(ConvertCodePageFile(Write("big.txt", big), Path("big2.txt"), 1, 4).Ok());
  EXPECT_EQ(ReadBytes(Path("big2.txt")), std::string(200000, '\x9f'));
}

TEST_F(CodePageFileTest, FailuresLeaveTheTargetAndTheSourceAlone) {
  const std::string target = Write("target.dbf", "old");
  EXPECT_TRUE(ConvertCodePageFile(Path("missing.dbf"), target, 1, 4).Failed());
  // A dBase file whose descriptors never end, converted onto another file and in place.
  const std::string brokenBytes = std::string(32, '\0') + std::string(50, '\xe8');
  const std::string broken = Write("broken.dbf", brokenBytes);
  EXPECT_TRUE(ConvertCodePageFile(broken, target, 1, 4).Failed());
  EXPECT_TRUE(ConvertCodePageFile(broken, broken, 1, 4).Failed());
  EXPECT_EQ(ReadBytes(broken), brokenBytes);
  EXPECT_TRUE(ConvertCodePageFile(Write("s.txt", "x"), Path("no/such/dir/t.txt"), 1, 4).Failed());
  EXPECT_TRUE(ConvertCodePageFile(Path("s.txt"), "", 1, 4).Failed());
  EXPECT_TRUE(ConvertCodePageFile(dir_.string(), target, 1, 4).Failed());  // a directory
  // Stopped half way through.
  const std::string big = Write("big.txt", std::string(300000, '\xe8'));
  int calls = 0;
  EXPECT_TRUE(ConvertCodePageFile(big, target, 1, 4, [&](uint64_t, uint64_t) {
                return ++calls < 2;
              }).Failed());
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 4);  // no temporary
}

// The real table of Czech municipalities (Windows-1250) travels to every row that keeps all
// its letters apart and back, unchanged.
TEST_F(CodePageFileTest, CzechTableRoundTrip) {
  const std::string original = ReadBytes(std::string(TERVIO_TEST_DATA) + "/cz_obce.dbf");
  ASSERT_FALSE(original.empty());
  std::set<uint8_t> letters;
  const size_t records = static_cast<uint8_t>(original[8]) | static_cast<uint8_t>(original[9]) << 8;
  for (size_t i = records; i < original.size(); ++i)
    if (static_cast<uint8_t>(original[i]) >= 128) letters.insert(original[i]);
  ASSERT_GE(letters.size(), 10u);
  const auto keepsLetters = [&](int row) {
    for (uint8_t b : letters) {
      const uint8_t there = ConvertByte(b, 1, row);
      if (there < 128 || ConvertByte(there, row, 1) != b) return false;
    }
    return true;
  };
  std::vector<int> rows;
  for (int row = 0; row < kCodePageRows; ++row)
    if (keepsLetters(row)) rows.push_back(row);
  EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3, 4, 8, 10}));
  const std::string path = Write("cz_obce.dbf", original);
  for (int row : rows) {
    SCOPED_TRACE(row);
    ASSERT_TRUE(ConvertCodePageFile(path, path, 1, row).Ok());
    const std::string there = ReadBytes(path);
    EXPECT_EQ(there.substr(0, records), original.substr(0, records));
    EXPECT_EQ(there.substr(records), ConvertString(original.substr(records), 1, row));
    ASSERT_TRUE(ConvertCodePageFile(path, path, row, 1).Ok());
    EXPECT_EQ(ReadBytes(path), original);
  }
}

// A converted table's ".cpg" names the encoding it was converted to, in place or into a new
// file (its header, the language byte too, stays as it was); a copy unchanged takes the
// source's; a row without a name drops the old ".cpg". A UTF-8 table is refused.
TEST_F(CodePageFileTest, ConvertedTablesNameTheirNewEncoding) {
  const std::string dbf = testing::MakeDbf({{"NAME", 'C', 6}}, {{"\xe8"}});
  struct Case {
    const char* sourceCpg;  // nullptr: none
    int32_t from, to;
    bool inPlace;
    const char* destCpg;  // nullptr: none afterwards
  } cases[] = {
      {nullptr, 1, 4, true, "852"},  {"1250", 1, 3, false, "88592"}, {"852", 4, 10, true, "1250"},
      {"1250", 1, 0, true, nullptr}, {"852", 6, 1, false, "852"},    {nullptr, 4, 2, false, "1250"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    const std::string source = Write("s.dbf", dbf);
    if (c.sourceCpg) Write("s.cpg", c.sourceCpg);
    const std::string dest = c.inPlace ? source : Path("d.dbf");
    if (!c.inPlace) Write("d.cpg", "UTF-8");  // left from an older d.dbf
    ASSERT_TRUE(ConvertCodePageFile(source, dest, c.from, c.to).Ok());
    EXPECT_EQ(ReadBytes(dest).substr(0, 32), dbf.substr(0, 32));
    const std::string cpg = c.inPlace ? Path("s.cpg") : Path("d.cpg");
    if (c.destCpg)
      EXPECT_EQ(ReadBytes(cpg), c.destCpg);
    else
      EXPECT_FALSE(std::filesystem::exists(cpg));
  }
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  const std::string source = Write("u.dbf", dbf);
  Write("u.CPG", "UTF-8");
  const Error e = ConvertCodePageFile(source, Path("out.dbf"), 1, 4);
  EXPECT_NE(e.Reason().find("UTF-8"), std::string::npos) << e.Reason();
  EXPECT_TRUE(HoldsOnly({"u.CPG", "u.dbf"}));
  EXPECT_EQ(ReadBytes(source), dbf);
}

}  // namespace
}  // namespace tervio
