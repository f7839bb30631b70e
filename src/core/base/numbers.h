// Numbers in files and on screen: decimal text read and written the same way whatever the
// user's locale, and the one rounding of coordinates to pixels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tervio {

// Parses a decimal value of object text: blanks around it are ignored and "," is accepted
// as the decimal separator. False (value unchanged) when the text is not a number.
bool ParseTextNumber(std::string_view text, double& value);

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

// Rounds as above and clamps into a range that any surface can take, so a wild coordinate
// never overflows; NaN gives 0.
inline int32_t RoundToPixel(double v) {
  constexpr double kClamp = 1.0e9;
  if (v >= -kClamp && v <= kClamp) return static_cast<int32_t>(RoundHalfEven(v));
  if (v > kClamp) return static_cast<int32_t>(kClamp);
  if (v < -kClamp) return static_cast<int32_t>(-kClamp);
  return 0;
}

}  // namespace tervio
