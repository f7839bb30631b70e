// Date and time texts of the event monitor: a broken-down local time, formatting it with a
// date-time pattern ("yyyymmddhhnnss", "hh:nn", "dd.mm.yyyy"), and expanding a "[#pattern#]"
// placeholder in a text (file names of saved maps, lines of the event list).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tervio {

struct DateTime {
  int32_t Year = 2000, Month = 1, Day = 1;  // month 1..12, day 1..31
  int32_t Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
  int32_t DayOfWeek = 6;  // 0 Sunday .. 6 Saturday
};

// The current local time.
DateTime LocalNow();

// Formats `when` with a pattern; letters are matched without regard to case:
//   yyyy / yy year, m / mm month (minutes right after an hour), mmm / mmmm month name,
//   d / dd day, ddd / dddd weekday name, h / hh hour, n / nn minute, s / ss second,
//   z / zzz millisecond, am/pm and a/p (12-hour clock), text in '...' or "..." as written.
// Any other character is copied.
std::string FormatDateTime(std::string_view pattern, const DateTime& when);

// The text with its first "[#pattern#]" replaced by `when` formatted with the pattern; the
// text before and after is kept. A text without "[#" followed later by "#]" is returned
// unchanged. With forFileName set, path separators the formatting produced become "-", so a
// pattern cannot move a file into another directory.
std::string ExpandDatePattern(std::string_view text, const DateTime& when,
                              bool forFileName = false);

// The time stamp of the event list: "yyyy-mm-dd hh:nn:ss".
std::string DateTimeStamp(const DateTime& when);

}  // namespace tervio
