// Byte-level writers of old-style Windows metafile (WMF) records. Sizes in this format count
// 16-bit words; coordinates are 16-bit and are clamped to that range here. Objects have no
// explicit index: each created object takes the lowest free slot of the object table, which
// the caller tracks to select and delete it later.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/formats/metafile/metafile_bytes.h"

namespace tervio::wmf {

using metafile::Bytes;

enum Function : uint16_t {
  kEof = 0x0000,
  kSaveDc = 0x001E,
  kSetBkMode = 0x0102,
  kSetMapMode = 0x0103,
  kSetRop2 = 0x0104,
  kSetPolyFillMode = 0x0106,
  kRestoreDc = 0x0127,
  kSelectObject = 0x012D,
  kSetTextAlign = 0x012E,
  kDeleteObject = 0x01F0,
  kSetBkColor = 0x0201,
  kSetTextColor = 0x0209,
  kSetWindowOrg = 0x020B,
  kSetWindowExt = 0x020C,
  kLineTo = 0x0213,
  kMoveTo = 0x0214,
  kCreatePenIndirect = 0x02FA,
  kCreateFontIndirect = 0x02FB,
  kCreateBrushIndirect = 0x02FC,
  kPolygon = 0x0324,
  kPolyline = 0x0325,
  kIntersectClipRect = 0x0416,
  kEllipse = 0x0418,
  kRectangle = 0x041B,
  kTextOut = 0x0521,
  kPolyPolygon = 0x0538,
  kStretchDib = 0x0F43,
};

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableSize = 22;  // bytes
constexpr size_t kHeaderSize = 18;     // bytes (9 words)
constexpr uint16_t kMemoryMetafile = 1;
constexpr uint16_t kVersion = 0x0300;

struct Point16 {
  int16_t X = 0, Y = 0;
};

// A coordinate clamped to the 16-bit range of the format.
int16_t Clamp16(int64_t v);

// The placeable header: picture bounds in logical units and logical units per inch.
void AppendPlaceable(Bytes& out, int16_t left, int16_t top, int16_t right, int16_t bottom,
                     uint16_t unitsPerInch);
// The standard header: whole size in words (from this header on), the largest number of
// objects alive at once and the largest record in words.
void AppendHeader(Bytes& out, uint32_t sizeWords, uint16_t objects, uint32_t maxRecordWords);

// Records of 16-bit parameters, written in the given order (this format lists most
// parameters in reverse: y before x, bottom-right before top-left; the callers below do
// that). Returns the record size in words.
uint32_t AppendRecord(Bytes& out, Function function, std::span<const int16_t> params);
// Records holding one 32-bit colour: SetTextColor, SetBkColor.
uint32_t AppendColor(Bytes& out, Function function, uint32_t color);

uint32_t AppendCreatePen(Bytes& out, uint16_t penStyle, int16_t width, uint32_t color);
uint32_t AppendCreateBrush(Bytes& out, uint16_t brushStyle, uint32_t color, uint16_t hatch);
struct LogFont {
  int16_t Height = 0;  // negative: character height in logical units
  int16_t Weight = 400;
  bool Italic = false, Underline = false, StrikeOut = false;
  uint8_t CharSet = 0;
  std::string_view FaceName;  // 8-bit; at most 31 bytes are kept
};
uint32_t AppendCreateFont(Bytes& out, const LogFont& font);

// Polygon, Polyline: at most 32767 points (the count is signed 16-bit).
uint32_t AppendPoly(Bytes& out, Function function, std::span<const Point16> points);
// PolyPolygon: ring sizes must add up to the point count; each at most 65535.
uint32_t AppendPolyPolygon(Bytes& out, std::span<const Point16> points,
                           std::span<const uint16_t> ringSizes);
// Rectangle, Ellipse, IntersectClipRect.
uint32_t AppendBox(Bytes& out, Function function, int16_t left, int16_t top, int16_t right,
                   int16_t bottom);
// MoveTo, LineTo, SetWindowOrg, SetWindowExt (x and y; stored y first).
uint32_t AppendXY(Bytes& out, Function function, int16_t x, int16_t y);
// TextOut of 8-bit text (at most 32767 bytes) with its reference point at (x, y).
uint32_t AppendTextOut(Bytes& out, int16_t x, int16_t y, std::string_view text);
// StretchDIB of a packed device-independent bitmap into the destination rectangle.
uint32_t AppendStretchDib(Bytes& out, int16_t left, int16_t top, int16_t width, int16_t height,
                          int16_t srcWidth, int16_t srcHeight, std::span<const uint8_t> dib);

}  // namespace tervio::wmf
