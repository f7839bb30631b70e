#include "core/text/table_encoding.h"

#include <array>

#include "core/base/text.h"
#include "core/text/code_page.h"
#include "core/text/encoding.h"

namespace tervio {

namespace {

// The name in capitals without blanks, hyphens, underscores, control characters and a
// leading byte order mark: "ISO 8859-2" and "iso8859_2" both become "ISO88592".
std::string Squeezed(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::string out;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= ' ' || c == '-' || c == '_') continue;
    out.push_back(b >= 'a' && b <= 'z' ? static_cast<char>(b - 'a' + 'A') : c);
  }
  return out;
}

// The name without one of the prefixes that often come before a code page's number.
std::string_view WithoutPrefix(std::string_view name) {
  for (std::string_view prefix : {"WINDOWS", "ANSI", "WIN", "CP", "OEM", "IBM", "DOS", "ISO"}) {
    if (name.starts_with(prefix) && name.size() > prefix.size()) return name.substr(prefix.size());
  }
  return name;
}

}  // namespace

TableEncoding ParseCodePageName(std::string_view text, std::string& problem) {
  problem.clear();
  const std::string name = Squeezed(text);
  const std::string_view number = WithoutPrefix(name);
  if (name == "UTF8" || number == "65001") return TableEncoding::Utf8;
  if (number == "1250") return TableEncoding::Windows1250;
  if (number == "852") return TableEncoding::Cp852;
  if (number == "88592" || name == "LATIN2" || name == "ISOLATIN2" || name == "L2")
    return TableEncoding::Iso88592;
  if (name == "ASCII" || name == "USASCII" || number == "20127") return TableEncoding::Ascii;
  const std::string shown(Trim(text.substr(0, 40)));
  // Western European text has no row of its own among the Czech code pages.
  if (number == "1252") {
    problem = "the code page \"" + shown + "\" (Western European) is not supported";
    return TableEncoding::Windows1252;
  }
  problem = "unknown code page \"" + shown + "\"";
  return TableEncoding::Unknown;
}

namespace {

// What each encoding is written as and shown from. dBase language drivers: 0xC8 Windows EE
// (1250), 0x64 Eastern European MS-DOS (852), 0x57 ANSI (1252); the others have none.
struct EncodingFacts {
  TableEncoding Encoding;
  std::string_view CodePageFileText;
  uint8_t LanguageByte;
  int32_t Row;
};
constexpr std::array<EncodingFacts, 7> kFacts = {{
    {TableEncoding::Unknown, "", 0, kDefaultCodePageRow},
    {TableEncoding::Windows1250, "1250", 0xC8, 1},
    {TableEncoding::Cp852, "852", 0x64, 4},
    {TableEncoding::Iso88592, "88592", 0, 3},
    {TableEncoding::Utf8, "UTF-8", 0, kUtf8CodePage},
    {TableEncoding::Ascii, "ASCII", 0, kDefaultCodePageRow},
    {TableEncoding::Windows1252, "1252", 0x57, kDefaultCodePageRow},
}};

const EncodingFacts& FactsOf(TableEncoding encoding) {
  for (const EncodingFacts& f : kFacts)
    if (f.Encoding == encoding) return f;
  return kFacts[0];
}

}  // namespace

std::string_view CodePageFileText(TableEncoding encoding) {
  return FactsOf(encoding).CodePageFileText;
}

uint8_t LanguageByteOf(TableEncoding encoding) {
  return FactsOf(encoding).LanguageByte;
}

TableEncoding EncodingOfLanguageByte(uint8_t byte) {
  if (byte == 0x03) return TableEncoding::Windows1252;  // Windows ANSI, as 0x57
  for (const EncodingFacts& f : kFacts)
    if (byte != 0 && f.LanguageByte == byte) return f.Encoding;
  return TableEncoding::Unknown;
}

int32_t CodePageRowOf(TableEncoding encoding) {
  return FactsOf(encoding).Row;
}

TableEncoding EncodingOfRow(int32_t row) {
  switch (row) {
    case 1:
    case 2:
    case 10:
      return TableEncoding::Windows1250;
    case 3:
      return TableEncoding::Iso88592;
    case 4:
      return TableEncoding::Cp852;
    case kUtf8CodePage:
      return TableEncoding::Utf8;
    default:
      return TableEncoding::Unknown;
  }
}

std::string StoredText(std::string_view shown, TableEncoding encoding) {
  switch (encoding) {
    case TableEncoding::Utf8:
      return ToUtf8(DecodeCanvasText(shown));
    case TableEncoding::Cp852:
    case TableEncoding::Iso88592:
      return ConvertString(ToWindows1250(DecodeCanvasText(shown)), kDisplayCodePageRow,
                           CodePageRowOf(encoding));
    default:
      return std::string(shown);
  }
}

}  // namespace tervio
