// The view transform values that drawing and hit testing of geo objects need, passed on
// every call. Map to screen: sx = Round((x - OrgX) * Scale) + OffX,
// sy = (ViewH - OffY) - Round((y - OrgY) * Scale); rounding to nearest, ties to even.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/base/numbers.h"

namespace tervio {

// Screen coordinates of a drawable object stay within this many pixels of the origin.
constexpr double kDrawLimit = 3500.0;

struct DrawParams {
  double Scale = 1.0;         // pixels per map unit
  double OrgX = 0, OrgY = 0;  // map coordinates of the view origin
  int32_t OffX = 0;           // horizontal pixel offset
  int32_t OffY = 0;           // vertical pixel offset
  int32_t ViewH = 0;          // height of the drawing area in pixels
  int32_t ViewW = 0;          // width of the drawing area; 0 = unknown (no culling to it)
  double RefScale = 1.0;      // label reference scale

  // Unclamped screen position as a double (for range tests).
  double ScreenXd(double x) const { return RoundHalfEven((x - OrgX) * Scale) + OffX; }
  double ScreenYd(double y) const {
    return static_cast<double>(ViewH - OffY) - RoundHalfEven((y - OrgY) * Scale);
  }
  int32_t ScreenX(double x) const { return RoundToPixel((x - OrgX) * Scale) + OffX; }
  int32_t ScreenY(double y) const { return (ViewH - OffY) - RoundToPixel((y - OrgY) * Scale); }
  // Pixel to map coordinates (the inverse without rounding).
  double MapX(int32_t sx) const { return (sx - OffX) / Scale + OrgX; }
  double MapY(int32_t sy) const { return OrgY - (sy - ViewH + OffY) / Scale; }
  bool operator==(const DrawParams&) const = default;
};

}  // namespace tervio
