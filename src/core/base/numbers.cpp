#include "core/base/numbers.h"

#include <charconv>

#include "core/base/text.h"

namespace tervio {

bool ParseTextNumber(std::string_view text, double& value) {
  std::string t(Trim(text));
  if (t.empty()) return false;
  for (char& c : t)
    if (c == ',') c = '.';
  // from_chars ignores the locale: "." stays the separator under a Czech desktop too.
  const char* first = t.data();
  const char* last = t.data() + t.size();
  if (*first == '+') ++first;
  double v = 0;
  const auto [ptr, ec] = std::from_chars(first, last, v);
  if (ec != std::errc() || ptr != last) return false;
  value = v;
  return true;
}

std::string FormatNumber(double value) {
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  return std::string(buf, r.ptr);
}

}  // namespace tervio
