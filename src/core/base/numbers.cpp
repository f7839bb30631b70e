#include "core/base/numbers.h"

#include <charconv>
#include <cmath>

#include "core/base/text.h"

namespace tervio {

namespace {

// The number's text without the blanks around it and without a leading "+"; empty when
// the text holds no number to read (nothing, or a sign not followed by a digit or ".").
std::string_view NumberBody(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-' || text.front() == '+') return {};
  }
  return text;
}

template <typename Int>
bool ParseWholeAs(std::string_view text, Int& value) {
  const std::string_view t = NumberBody(text);
  if (t.empty()) return false;
  Int v = 0;
  const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v, 10);
  if (ec != std::errc() || ptr != t.data() + t.size()) return false;
  value = v;
  return true;
}

}  // namespace

bool ParseWhole(std::string_view text, int32_t& value) {
  return ParseWholeAs(text, value);
}

bool ParseWhole(std::string_view text, int64_t& value) {
  return ParseWholeAs(text, value);
}

namespace {

enum class DecimalRead : uint8_t { None, Finite, NonFinite };

DecimalRead ReadDecimal(std::string_view text, double& value) {
  const std::string_view body = NumberBody(text);
  if (body.empty() || body.size() > 400) return DecimalRead::None;
  char buffer[400];
  for (size_t i = 0; i < body.size(); ++i) buffer[i] = body[i] == ',' ? '.' : body[i];
  // from_chars ignores the locale: "." stays the separator under a Czech desktop too.
  double v = 0;
  const auto [ptr, ec] = std::from_chars(buffer, buffer + body.size(), v);
  if (ptr != buffer + body.size()) return DecimalRead::None;
  if (ec == std::errc::result_out_of_range) {
    // Too large is an infinity; too small to hold ("1e-400") is no number, as before.
    const std::string_view read(buffer, body.size());
    const size_t e = read.find_first_of("eE");
    const bool tiny = e != std::string_view::npos && e + 1 < read.size() && read[e + 1] == '-';
    return tiny ? DecimalRead::None : DecimalRead::NonFinite;
  }
  if (ec != std::errc()) return DecimalRead::None;
  if (!std::isfinite(v)) return DecimalRead::NonFinite;
  value = v;
  return DecimalRead::Finite;
}

}  // namespace

bool ParseDecimal(std::string_view text, double& value) {
  return ReadDecimal(text, value) == DecimalRead::Finite;
}

bool IsNonFiniteNumber(std::string_view text) {
  double v = 0;
  return ReadDecimal(text, v) == DecimalRead::NonFinite;
}

std::string FormatNumber(double value) {
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  return std::string(buf, r.ptr);
}

}  // namespace tervio
