// Czech code pages: the byte table, byte and string conversion.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "core/text/code_page.h"

namespace tervio {
namespace {

// The 44 Czech and Slovak letters in the order of the table positions 0..43.
const char* const kLetters = "ČüéďäĎŤčěĚĹÍľĺÄÁÉžŽôöÓůÚýÖÜŠĽÝŘťáíóúňŇŮÔšřŕŔ";

std::string Iconv(const std::string& text, const char* to) {
  iconv_t cd = iconv_open(to, "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << to;
  std::string in = text, out(text.size() * 2, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t inLeft = in.size(), outLeft = out.size();
  EXPECT_NE(iconv(cd, &src, &inLeft, &dst, &outLeft), static_cast<size_t>(-1)) << to;
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

TEST(CodePageTable, LetterRowsAgreeWithTheirEncodings) {
  const std::vector<std::pair<int, const char*>> rows = {
      {1, "CP1250"}, {3, "ISO-8859-2"}, {4, "CP852"}, {10, "CP1250"}};
  for (const auto& [row, encoding] : rows) {
    SCOPED_TRACE(encoding);
    const std::string bytes = Iconv(kLetters, encoding);
    ASSERT_EQ(bytes.size(), 44u);
    for (int p = 0; p < 44; ++p)
      EXPECT_EQ(kCodePageTable[row][p], static_cast<uint8_t>(bytes[p])) << p;
  }
  for (int p = 0; p < kCodePageRowLength; ++p) EXPECT_EQ(kCodePageTable[0][p], 0x80 + p);
}

TEST(CodePageTable, ListEntriesMapToRows) {
  const std::vector<int> source = {6, 1, 2, 0, 9, 4, 3, 5, 6, 7, 8};
  for (int k = 0; k < 11; ++k) EXPECT_EQ(SourceEntryRow(k), source[k]) << k;
  for (int k = 0; k < 10; ++k) EXPECT_EQ(TargetEntryRow(k), source[k + 1]) << k;
  for (int bad : {-1, 11, 1000}) EXPECT_EQ(SourceEntryRow(bad), 6);
  EXPECT_EQ(TargetEntryRow(10), 6);
}

TEST(CodePageConvert, Bytes) {
  struct Case {
    uint8_t byte;
    int from, to;
    uint8_t expected;
  };
  const std::vector<Case> cases = {
      {0xE8, 1, 4, 0x9F},                       // č from Windows-1250 to code page 852
      {0x9F, 4, 1, 0xE8},  {0xA4, 1, 4, 0xA4},  // not in the source row: unchanged
      {'a', 1, 4, 'a'},                         // below 128: unchanged
      {0xE8, 1, 6, 'c'},                        // without diacritics
      {0x87, 0, 1, 0xE8},                       // Kamenicky č
      {0xE8, 11, 4, 0xE8},                      // rows outside the table: unchanged
      {0xE8, 1, -1, 0xE8}, {0x2D, 1, 4, 0x2D},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConvertByte(c.byte, c.from, c.to), c.expected)
        << std::hex << int(c.byte) << " " << c.from << "->" << c.to;
  // The letters survive a trip through every letter-keeping row.
  const std::string cp1250 = Iconv(kLetters, "CP1250");
  for (int row : {0, 2, 3, 4, 10})
    EXPECT_EQ(ConvertString(ConvertString(cp1250, 1, row), row, 1), cp1250) << row;
  EXPECT_EQ(ConvertString("Plze\xf2 \xe8", 1, 4), "Plze\xe5 \x9f");
  EXPECT_EQ(ConvertString("", 1, 4), "");
}

}  // namespace
}  // namespace tervio
