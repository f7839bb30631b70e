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

std::string_view CodePageFileText(TableEncoding encoding) {
  switch (encoding) {
    case TableEncoding::Windows1250:
      return "1250";
    case TableEncoding::Cp852:
      return "852";
    case TableEncoding::Iso88592:
      return "88592";
    case TableEncoding::Utf8:
      return "UTF-8";
    case TableEncoding::Ascii:
      return "ASCII";
    case TableEncoding::Windows1252:
      return "1252";
    case TableEncoding::Unknown:
      break;
  }
  return {};
}

// dBase language drivers: 0xC8 Windows EE (1250), 0x64 Eastern European MS-DOS (852), 0x57
// ANSI and 0x03 Windows ANSI (1252).
uint8_t LanguageByteOf(TableEncoding encoding) {
  switch (encoding) {
    case TableEncoding::Windows1250:
      return 0xC8;
    case TableEncoding::Cp852:
      return 0x64;
    case TableEncoding::Windows1252:
      return 0x57;
    default:
      return 0;
  }
}

TableEncoding EncodingOfLanguageByte(uint8_t byte) {
  if (byte == 0xC8) return TableEncoding::Windows1250;
  if (byte == 0x64) return TableEncoding::Cp852;
  if (byte == 0x57 || byte == 0x03) return TableEncoding::Windows1252;
  return TableEncoding::Unknown;
}

int32_t CodePageRowOf(TableEncoding encoding) {
  switch (encoding) {
    case TableEncoding::Windows1250:
      return 1;
    case TableEncoding::Cp852:
      return 4;
    case TableEncoding::Iso88592:
      return 3;
    case TableEncoding::Utf8:
      return kUtf8CodePage;
    default:
      return kDefaultCodePageRow;
  }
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
