// Text helpers of the dBase table engine.
#include "core/text/hde_text.h"

#include "core/base/numbers.h"

namespace tervio::hde {

// Missing parts keep their defaults, and only a third part that trims to "1" makes the line
// visible. Name and title are kept untrimmed. Example: "CITY|Town|1|" gives name "CITY", title
// "Town", visible.
GridLine ParseGridLine(std::string_view line) {
  const std::vector<std::string_view> parts = SplitFields(line, "|");
  GridLine g;
  if (parts.size() > 0) g.Name = parts[0];
  if (parts.size() > 1) g.Title = parts[1];
  if (parts.size() > 2) g.Visible = Trim(parts[2]) == "1";
  return g;
}

std::string GridTitle(std::string_view title) {
  std::string out(title);
  for (char& c : out) {
    if (c == '|' || c == '#' || c == '~') c = '_';
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

std::string MakeGridLine(std::string_view name, std::string_view title, bool visible) {
  std::string line;
  line.reserve(name.size() + title.size() + 4);
  // The reserve covers the separators and the flag. ("CITY", "A|B", true) gives "CITY|A_B|1|",
  // which ParseGridLine reads back.
  line.append(name).append("|").append(GridTitle(title)).append(visible ? "|1|" : "|0|");
  return line;
}

std::string FormatField(std::string_view value, int32_t length, bool leftAligned) {
  if (length <= 0) return {};
  const size_t len = static_cast<size_t>(length);
  // Only right-aligned values that are too long are trimmed, and the cut keeps the first bytes. "
  // 12.5 " in 5 bytes right-aligned becomes "12.5", then " 12.5"; "Lipova" in 3 bytes left-aligned
  // becomes "Lip".
  if (!leftAligned && value.size() > len) value = Trim(value);
  if (value.size() >= len) return std::string(value.substr(0, len));
  std::string out(len, ' ');
  out.replace(leftAligned ? 0 : len - value.size(), value.size(), value);
  return out;
}

namespace {

bool EightDigits(std::string_view text) {
  if (text.size() != 8) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Called only on text that EightDigits has accepted, so every byte is a digit.
int32_t Digits(std::string_view text) {
  int32_t v = 0;
  for (char c : text) v = v * 10 + (c - '0');
  return v;
}

// Days since 1.1.1970 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // The year is counted from March, so February ends the year and its leap day needs no special
  // case. For 1.1.1970: y is 1969, era 4, yoe 369, doy 306, doe 135080, and 4*146097 + 135080 -
  // 719468 = 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

std::string DateText(std::string_view stored) {
  std::string_view t = Trim(stored);
  // Text that is not eight digits after trimming comes back untrimmed. "20240315" gives
  // "15.03.2024"; the month and day are not range-checked here.
  if (!EightDigits(t)) return std::string(stored);
  if (t == "00000000") return {};  // no date, as other programs write an empty one
  std::string out;
  out.reserve(10);
  out.append(t.substr(6, 2)).append(".").append(t.substr(4, 2)).append(".").append(t.substr(0, 4));
  return out;
}

double DateKey(std::string_view stored) {
  std::string_view t = Trim(stored);
  if (!EightDigits(t)) return kNoDate;
  const int32_t y = Digits(t.substr(0, 4)), m = Digits(t.substr(4, 2)), d = Digits(t.substr(6, 2));
  static constexpr int32_t kMonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The table allows 29 February, and the leap test below rejects it in common years. "19700101"
  // gives 0 + 25569 = 25569.
  if (m < 1 || m > 12 || d < 1 || d > kMonthDays[m - 1]) return kNoDate;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (m == 2 && d == 29 && !leap) return kNoDate;
  // 25569 days lie between 30.12.1899 and 1.1.1970.
  return static_cast<double>(DaysFromCivil(y, m, d) + 25569);
}

double NumberKey(std::string_view stored) {
  double v = 0.0;
  return ParseDecimal(stored, v) ? v : 0.0;
}

std::string CodePageFileName(const std::string& tablePath) {
  std::string cpg = tablePath;
  // Only a dot after the last path separator starts an extension. "ROADS.DBF" gives "ROADS.CPG",
  // "roads.Dbf" also gives ".CPG" because any capital counts, and "C:\a.b\roads" gets ".cpg"
  // appended.
  const size_t dot = cpg.find_last_of("./\\");
  bool upper = false;
  if (dot != std::string::npos && cpg[dot] == '.') {
    const std::string_view ext = std::string_view(cpg).substr(dot + 1);
    upper = !ext.empty() && AsciiLower(ext) != ext;
    cpg.resize(dot);
  }
  return cpg + (upper ? ".CPG" : ".cpg");
}

}  // namespace tervio::hde
