/*
 * Turns a broken-down local time into text. LocalNow fills a DateTime from the system clock.
 * FormatDateTime walks a pattern run by run, writing numbers, names or literal text for each run.
 * ExpandDatePattern formats only the part between "[#" and "#]" and keeps the text around it.
 * DateTimeStamp is FormatDateTime with one fixed pattern; the helpers in the unnamed namespace
 * hold no state.
 */
#include "core/eventfile/date_format.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace tervio {

namespace {

// Names are looked up through NameOf: months by Month - 1, weekdays by DayOfWeek with 0 as Sunday.
constexpr const char* kMonthShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kMonthLong[] = {"January",   "February", "March",    "April",
                                      "May",       "June",     "July",     "August",
                                      "September", "October",  "November", "December"};
constexpr const char* kDayShort[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kDayLong[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                    "Thursday", "Friday", "Saturday"};

char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Length of the run of letter `c` (any case) starting at i.
size_t RunOf(std::string_view p, size_t i, char c) {
  size_t n = 0;
  while (i + n < p.size() && Lower(p[i + n]) == c) ++n;
  return n;
}

bool StartsWithNoCase(std::string_view p, size_t i, std::string_view what) {
  // Needs i <= p.size(), or the unsigned subtraction wraps; callers pass i < p.size().
  if (p.size() - i < what.size()) return false;
  for (size_t k = 0; k < what.size(); ++k)
    if (Lower(p[i + k]) != what[k]) return false;
  return true;
}

void AppendNumber(std::string& out, int32_t value, int32_t width) {
  char buf[16];
  // The width is only a minimum, so width 2 with value 123 writes "123".
  std::snprintf(buf, sizeof buf, "%0*d", width, value);
  out += buf;
}

template <size_t N>
const char* NameOf(const char* const (&names)[N], int32_t i) {
  // An index outside the table, such as Month 0 or 13, gives an empty name instead of a read past
  // the array.
  return i >= 0 && static_cast<size_t>(i) < N ? names[i] : "";
}

}  // namespace

DateTime LocalNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, hence the corrections; milliseconds come from the
  // nanoseconds of the same clock reading.
  localtime_r(&ts.tv_sec, &t);
  DateTime d;
  d.Year = t.tm_year + 1900;
  d.Month = t.tm_mon + 1;
  d.Day = t.tm_mday;
  d.Hour = t.tm_hour;
  d.Minute = t.tm_min;
  d.Second = t.tm_sec;
  d.Millisecond = static_cast<int32_t>(ts.tv_nsec / 1000000);
  d.DayOfWeek = t.tm_wday;
  return d;
}

std::string FormatDateTime(std::string_view p, const DateTime& when) {
  // A 12-hour clock when the pattern has an am/pm marker anywhere.
  bool twelve = false;
  // Scanned before formatting, so a marker after the hour ("hh:nn am/pm") still switches the hour
  // to 12-hour form.
  for (size_t i = 0; i < p.size(); ++i)
    if (StartsWithNoCase(p, i, "am/pm") || StartsWithNoCase(p, i, "a/p")) twelve = true;
  // Hour 0 gives 12, 13 gives 1 and 12 stays 12.
  const int32_t hour12 = when.Hour % 12 == 0 ? 12 : when.Hour % 12;
  const int32_t hour = twelve ? hour12 : when.Hour;

  std::string out;
  bool afterHour = false;  // "m" right after an hour means minutes
  size_t i = 0;
  while (i < p.size()) {
    const char c = Lower(p[i]);
    // Copies the quoted text without the quotes; a quote with no partner copies the rest of the
    // pattern.
    if (p[i] == '\'' || p[i] == '"') {
      const size_t close = p.find(p[i], i + 1);
      const size_t end = close == std::string_view::npos ? p.size() : close;
      out.append(p.substr(i + 1, end - i - 1));
      i = end == p.size() ? end : end + 1;
      continue;
    }
    if (StartsWithNoCase(p, i, "am/pm")) {
      out += when.Hour < 12 ? "am" : "pm";
      i += 5;
      continue;
    }
    if (StartsWithNoCase(p, i, "a/p")) {
      out += when.Hour < 12 ? "a" : "p";
      i += 3;
      continue;
    }
    // A letter takes its whole run of the same letter in any case ("YyYy" gives n = 4); any other
    // character is taken alone.
    const size_t n = std::isalpha(static_cast<unsigned char>(p[i])) ? RunOf(p, i, c) : 1;
    switch (c) {
      case 'y':
        // "y" and "yy" both give two digits: year 1987 gives "87".
        if (n >= 3)
          AppendNumber(out, when.Year, 4);
        else
          AppendNumber(out, when.Year % 100, 2);
        afterHour = false;
        break;
      case 'm':
        // In "hh:mm", the ':' is not a letter, so afterHour survives it and "mm" reads as minutes;
        // "mmm" still gives the month name.
        if (afterHour && n <= 2)
          AppendNumber(out, when.Minute, static_cast<int32_t>(n));
        else if (n >= 4)
          out += NameOf(kMonthLong, when.Month - 1);
        else if (n == 3)
          out += NameOf(kMonthShort, when.Month - 1);
        else
          AppendNumber(out, when.Month, static_cast<int32_t>(n));
        afterHour = false;
        break;
      case 'd':
        if (n >= 4)
          out += NameOf(kDayLong, when.DayOfWeek);
        else if (n == 3)
          out += NameOf(kDayShort, when.DayOfWeek);
        else
          AppendNumber(out, when.Day, static_cast<int32_t>(n));
        afterHour = false;
        break;
      case 'h':
        AppendNumber(out, hour, n >= 2 ? 2 : 1);
        afterHour = true;
        break;
      case 'n':
        AppendNumber(out, when.Minute, n >= 2 ? 2 : 1);
        afterHour = false;
        break;
      case 's':
        AppendNumber(out, when.Second, n >= 2 ? 2 : 1);
        afterHour = false;
        break;
      case 'z':
        // "z" and "zz" give the milliseconds unpadded, so 7 ms gives "7" while "zzz" gives "007".
        AppendNumber(out, when.Millisecond, n >= 3 ? 3 : 1);
        afterHour = false;
        break;
      default:
        out.append(p.substr(i, n));
        // Separators between an hour and its minutes keep "m" meaning minutes.
        if (std::isalpha(static_cast<unsigned char>(p[i]))) afterHour = false;
        break;
    }
    i += n;
  }
  return out;
}

std::string ExpandDatePattern(std::string_view text, const DateTime& when, bool forFileName) {
  const size_t open = text.find("[#");
  if (open == std::string_view::npos) return std::string(text);
  // The search for "#]" starts after "[#", so the '#' of "[#" is never shared and "[#]" alone is
  // no placeholder.
  const size_t close = text.find("#]", open + 2);
  if (close == std::string_view::npos) return std::string(text);
  std::string formatted = FormatDateTime(text.substr(open + 2, close - open - 2), when);
  // Only the formatted part is changed; separators in the text around the placeholder stay as
  // written.
  if (forFileName)
    for (char& c : formatted)
      if (c == '/' || c == '\\') c = '-';
  std::string out(text.substr(0, open));
  out += formatted;
  out.append(text.substr(close + 2));
  return out;
}

std::string DateTimeStamp(const DateTime& when) {
  // Minutes use 'n', so both "mm" here follow '-' rather than an hour and give the month.
  return FormatDateTime("yyyy-mm-dd hh:nn:ss", when);
}

}  // namespace tervio
