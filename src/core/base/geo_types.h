// Small value types shared by every room: colours, screen points, bounds and the geometry
// type codes of layers.
#pragma once

#include <cstdint>
#include <limits>

namespace tervio {

// Geometry type codes: ESRI shape type + 50.
enum : int32_t { kGeoPoint = 51, kGeoPolyline = 53, kGeoPolygon = 55 };

// A colour is 0x00BBGGRR; -1 stands for "no colour".
using Color = int32_t;
constexpr Color kNoColor = -1;

// The channels of a colour, 0..255 each (of kNoColor every channel reads 255), and the colour
// of three channels. Code outside this room takes colours apart and together through these.
constexpr int32_t RedOf(Color c) {
  return c & 0xFF;
}
constexpr int32_t GreenOf(Color c) {
  return (c >> 8) & 0xFF;
}
constexpr int32_t BlueOf(Color c) {
  return (c >> 16) & 0xFF;
}
constexpr Color MakeColor(int32_t red, int32_t green, int32_t blue) {
  return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}

struct ScreenPoint {
  int32_t x, y;
};

constexpr double kEmptyMin = std::numeric_limits<double>::infinity();
constexpr double kEmptyMax = -std::numeric_limits<double>::infinity();

struct Bounds {
  double MinX = kEmptyMin, MinY = kEmptyMin, MaxX = kEmptyMax, MaxY = kEmptyMax;
  bool IsEmpty() const { return !(MinX <= MaxX && MinY <= MaxY); }
  // Widens with strict comparisons, so an empty bound is replaced by the first value.
  void Widen(double x, double y) {
    if (x < MinX) MinX = x;
    if (y < MinY) MinY = y;
    if (x > MaxX) MaxX = x;
    if (y > MaxY) MaxY = y;
  }
  void Widen(const Bounds& b) {
    if (b.MinX < MinX) MinX = b.MinX;
    if (b.MinY < MinY) MinY = b.MinY;
    if (b.MaxX > MaxX) MaxX = b.MaxX;
    if (b.MaxY > MaxY) MaxY = b.MaxY;
  }
};

}  // namespace tervio
