// Text helpers of the dBase table engine: trimming, case folding, the "|"-separated
// notation, field formatting and the conversion of stored dates and numbers to keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/text.h"

namespace tervio::hde {

// The language byte (header offset 29) of a table whose text is Windows-1250. Such a table
// is written with a ".cpg" file beside it that names the code page ("1250"), for programs
// that read that file rather than the byte.
constexpr size_t kLanguageByte = 29;
constexpr uint8_t kLanguageWindows1250 = 0xC8;
// The ".cpg" file of a table file: its name with the extension replaced (".CPG" beside a
// table whose extension is written in capitals).
std::string CodePageFileName(const std::string& tablePath);

// One line of the table settings list: name, title and visibility flag.
struct GridLine {
  std::string Name;
  std::string Title;
  bool Visible = false;
};
GridLine ParseGridLine(std::string_view line);
// A column title as a settings line and the project file can keep it: the separators "|",
// "#" and "~" become "_", line ends blanks.
std::string GridTitle(std::string_view title);
// The settings line; the title goes through GridTitle.
std::string MakeGridLine(std::string_view name, std::string_view title, bool visible);

// The value padded with blanks to exactly `length` bytes: left-aligned, or right-aligned
// for numbers. A value that does not fit is cut (right-aligned values lose their
// surrounding blanks first).
std::string FormatField(std::string_view value, int32_t length, bool leftAligned);

// "YYYYMMDD" as "DD.MM.YYYY"; "00000000" (an empty date as some programs write it) as
// empty; anything else is returned as stored.
std::string DateText(std::string_view stored);
// Day number of a stored date (days since 30.12.1899); kNoDate for a blank or invalid date.
constexpr double kNoDate = -1.0e7;
double DateKey(std::string_view stored);
// A stored number ("," accepted as the decimal separator); 0.0 when it does not convert.
double NumberKey(std::string_view stored);

}  // namespace tervio::hde
