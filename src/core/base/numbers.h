// Numbers in files and on screen: decimal text read and written the same way whatever the
// user's locale, and the one rounding of coordinates to pixels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tervio {

// The one reading of numbers in files and typed text. Both parsers take the same rules:
// - blanks and control bytes around the number are ignored ("  12 " is 12);
// - one "+" may stand before the digits as "-" may ("+5" is 5); "+-5", "++5" and a lone
//   sign are no number;
// - the whole rest must be the number: "12a", "1 2" and the empty text are none;
// - the locale never matters.
// A whole number takes no separator at all ("1,5" and "1.0" are none) and must fit the
// type. A decimal takes "." or "," as its separator ("2,5" is 2.5, so a number typed under
// a Czech desktop reads), an exponent ("1e3"), and must be finite: "inf", "nan" and values
// beyond the double range ("1e999") are none.
// On failure the value is left unchanged and false is returned.
bool ParseWhole(std::string_view text, int32_t& value);
bool ParseWhole(std::string_view text, int64_t& value);
bool ParseDecimal(std::string_view text, double& value);
// True when `text` would read as a decimal but for the finite rule: "inf", "-nan", "1e999".
// Where such a value must refuse a command rather than be ignored.
bool IsNonFiniteNumber(std::string_view text);

// Writes a double with up to 15 significant digits ("%.15g"), "." as separator.
std::string FormatNumber(double value);

// Rounds to nearest, ties to even, like std::nearbyint in the default mode but without a
// library call: adding and taking away 1.5 * 2^52 leaves the rounding to the floating-point
// unit. Exact below 2^51 in magnitude; larger values, infinities and NaN stay far out of any
// pixel range.
inline double RoundHalfEven(double v) {
  constexpr double kMagic = 6755399441055744.0;
  return (v + kMagic) - kMagic;
}

// Pixel values that do not fit (an infinite or absurd scale, far-away points) saturate to
// +-kFarPixel, well outside any drawable range yet far from overflowing when an offset is
// added.
constexpr int32_t kFarPixel = 1000000000;

// The one rounding of a pixel value: as above, clamped to +-kFarPixel, so a wild coordinate
// never gives an undefined conversion; NaN gives +kFarPixel (far away, never in view). The
// clamping is two selections the compiler makes with minimum and maximum instructions, not
// branches: the loops over every vertex of a map run faster so.
inline int32_t RoundToPixel(double v) {
  constexpr double kClamp = kFarPixel;
  v = v <= kClamp ? v : kClamp;  // NaN too
  v = v >= -kClamp ? v : -kClamp;
  return static_cast<int32_t>(RoundHalfEven(v));
}

}  // namespace tervio
