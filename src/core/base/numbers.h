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
