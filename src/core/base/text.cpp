/*
 * Byte-level text helpers shared by the file readers: trimming, ASCII case, and the cutting of
 * lines, separated fields and parts. Each works on 8-bit bytes and never consults a locale.
 */
#include "core/base/text.h"

namespace tervio {

namespace {
char UpperOf(char c) {
  // Only 'a' to 'z' change. Bytes of 0x80 and up, such as the letters of an 8-bit code page, pass
  // through as they are.
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char LowerOf(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

std::string_view Trim(std::string_view text) {
  // The unsigned casts below keep bytes of 0x80 and up from counting as blanks. As plain char
  // those bytes can be negative, and so below 0x20.
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 0x20) --e;
  return text.substr(b, e - b);
}

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperOf(c);
  return out;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerOf(c);
  return out;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperOf(a[i]) != UpperOf(b[i])) return false;
  return true;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // Only one CR is dropped: "a\r\r\n" keeps "a\r". A line of just "\r" becomes empty but is
    // still counted.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

std::string WithCount(std::string text, long long count) {
  const std::string number = std::to_string(count);
  // Only the first "%d" is replaced: "%d of %d" with 3 gives "3 of %d".
  if (const size_t at = text.find("%d"); at != std::string::npos)
    text.replace(at, 2, number);
  else
    text += " (" + number + ")";
  return text;
}

std::vector<std::string_view> SplitFields(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> fields;
  if (separator.empty()) {
    if (!text.empty()) fields.push_back(text);
    return fields;
  }
  size_t from = 0;
  // The loop ends when `from` reaches the end, so a separator at the very end adds no empty field:
  // "a|" gives only "a".
  while (from < text.size()) {
    const size_t at = text.find(separator, from);
    if (at == std::string_view::npos) {
      fields.push_back(text.substr(from));
      break;
    }
    fields.push_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  return fields;
}

std::vector<std::string> SplitAt(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  for (std::string_view field : SplitFields(text, separator)) parts.emplace_back(field);
  // The part after a last separator (or the whole empty text) is a part here, empty.
  if (text.empty() || (!separator.empty() && text.ends_with(separator))) parts.emplace_back();
  return parts;
}

std::vector<std::string> SplitTrimmed(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts = SplitAt(text, separator);
  for (std::string& part : parts) part = std::string(Trim(part));
  return parts;
}

}  // namespace tervio
