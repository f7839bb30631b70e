/*
 * Looks up the 16 named colours by index, value and name, and reads and writes colours as text.
 * ColorFromText tries a whole number first (a named colour's index), then a name through
 * NamedColorIndexOfName, and last the R:G:B reading of ColorFromRgbText. IsColorText checks in the
 * same order but accepts only exact forms.
 */
#include "core/base/named_colors.h"
#include "core/base/numbers.h"

#include <charconv>

#include "core/base/text.h"

namespace tervio {

namespace {

struct NamedColor {
  std::string_view Name;
  Color Value;
};

// Values are 0x00BBGGRR, so Red is 0x0000FF. All sixteen differ, so the first match
// NamedColorIndex finds is the only one.
constexpr NamedColor kNamed[kNamedColorCount] = {
    {"Aqua", 0xFFFF00},   {"Black", 0x000000}, {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF},
    {"Gray", 0x808080},   {"Green", 0x008000}, {"Lime", 0x00FF00},   {"Maroon", 0x000080},
    {"Navy", 0x800000},   {"Olive", 0x008080}, {"Purple", 0x800080}, {"Red", 0x0000FF},
    {"Silver", 0xC0C0C0}, {"Teal", 0x808000},  {"White", 0xFFFFFF},  {"Yellow", 0x00FFFF},
};

// The leading decimal integer of a piece ("12abc" 12, "-1" -1), 0 where there is none.
int64_t LeadingInteger(std::string_view piece) {
  piece = Trim(piece);
  const char* first = piece.data();
  const char* last = first + piece.size();
  if (first != last && *first == '+') ++first;
  int64_t v = 0;
  // A value beyond int64 fails from_chars and gives 0; trailing non-digits just end the read.
  const auto res = std::from_chars(first, last, v);
  return res.ec == std::errc() ? v : 0;
}

}  // namespace

std::string_view NamedColorName(int32_t index) {
  if (index < 0 || index >= kNamedColorCount) return {};
  return kNamed[index].Name;
}

std::string NamedColorItem(int32_t index) {
  std::string item(NamedColorName(index));
  if (item.empty()) return item;
  // No name is longer than seven characters (Fuchsia), so this only pads, never cuts.
  item.resize(7, ' ');
  return item;
}

int32_t NamedColorIndex(Color color) {
  for (int32_t i = 0; i < kNamedColorCount; ++i)
    if (kNamed[i].Value == color) return i;
  return -1;
}

int32_t NamedColorIndexOfName(std::string_view name) {
  name = Trim(name);
  // Checked before the table so that "cyan" maps to Aqua at index 0.
  if (EqualsIgnoringAsciiCase(name, "cyan")) return 0;
  for (int32_t i = 0; i < kNamedColorCount; ++i)
    if (EqualsIgnoringAsciiCase(kNamed[i].Name, name)) return i;
  return -1;
}

Color ColorFromRgbText(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return kNoColor;
  int64_t rgb[3] = {0, 0, 0};
  size_t start = 0;
  // Missing pieces stay 0 and anything after the third piece is ignored: "255" gives pure red, and
  // "10:20:30:40" reads 10, 20, 30.
  for (int k = 0; k < 3; ++k) {
    const size_t colon = text.find(':', start);
    const size_t end = colon == std::string_view::npos ? text.size() : colon;
    const std::string_view piece = text.substr(start, end - start);
    rgb[k] = LeadingInteger(piece);
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  // A negative channel ("-1:-1:-1" and the like) means no colour; a channel above 255 is
  // held at 255 so that it never spills into its neighbour.
  for (int64_t& c : rgb) {
    if (c < 0) return kNoColor;
    if (c > 255) c = 255;
  }
  // Example: "10:20:30" gives 10 + 5120 + 1966080 = 1971210, that is 0x1E140A.
  return static_cast<Color>(rgb[0] + 256 * rgb[1] + 65536 * rgb[2]);
}

std::string ColorToRgbText(Color color) {
  if (color == kNoColor) return "-1";
  return std::to_string(RedOf(color)) + ":" + std::to_string(GreenOf(color)) + ":" +
         std::to_string(BlueOf(color));
}

Color ColorFromText(std::string_view text) {
  std::string t = AsciiLower(Trim(text));
  if (t.size() > 20) t.resize(20);
  // The cut to 20 characters can leave a blank at the end, hence the second Trim.
  const std::string_view s = Trim(t);
  int64_t number = 0;
  // A number wins over names: "5" is Green, while "-1" and "16" are no colour.
  if (ParseWhole(s, number))
    return number >= 0 && number < kNamedColorCount ? kNamed[number].Value : kNoColor;
  if (const int32_t i = NamedColorIndexOfName(s); i >= 0) return kNamed[i].Value;
  return ColorFromRgbText(s);
}

bool IsColorText(std::string_view text) {
  text = Trim(text);
  int64_t n = 0;
  if (ParseWhole(text, n)) return n >= -1 && n < kNamedColorCount;
  if (text.find(':') == std::string_view::npos) return NamedColorIndexOfName(text) >= 0;
  size_t start = 0;
  for (int k = 0; k < 3; ++k) {
    const size_t colon = text.find(':', start);
    // Exactly two colons are allowed: the first two pieces must end in one and the third must not,
    // so "1:2" and "1:2:3:4" fail.
    if ((k < 2) != (colon != std::string_view::npos)) return false;
    const size_t end = colon == std::string_view::npos ? text.size() : colon;
    if (!ParseWhole(Trim(text.substr(start, end - start)), n) || n < -1 || n > 255) return false;
    start = end + 1;
  }
  return true;
}

std::string ColorToName(Color color) {
  const int32_t i = NamedColorIndex(color);
  return i < 0 ? std::string() : AsciiLower(kNamed[i].Name);
}

}  // namespace tervio
