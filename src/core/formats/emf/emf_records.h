// Byte-level writers of enhanced metafile (EMF) records. Each function appends one whole
// record (type, size, fields, padding to a multiple of 4 bytes) to a buffer; the caller
// counts records and keeps the object handle table.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/formats/metafile/metafile_bytes.h"

namespace tervio::emf {

using metafile::Bytes;

enum RecordType : uint32_t {
  kHeader = 1,
  kPolygon = 3,
  kPolyline = 4,
  kPolyPolygon = 8,
  kEof = 14,
  kSetMapMode = 17,
  kSetBkMode = 18,
  kSetPolyFillMode = 19,
  kSetRop2 = 20,
  kSetTextAlign = 22,
  kSetTextColor = 24,
  kSetBkColor = 25,
  kMoveToEx = 27,
  kIntersectClipRect = 30,
  kSaveDc = 33,
  kRestoreDc = 34,
  kSelectObject = 37,
  kCreatePen = 38,
  kCreateBrushIndirect = 39,
  kDeleteObject = 40,
  kEllipse = 42,
  kRectangle = 43,
  kLineTo = 54,
  kStretchDiBits = 81,
  kExtCreateFontIndirectW = 82,
  kExtTextOutW = 84,
  kPolygon16 = 86,
  kPolyline16 = 87,
  kPolyPolygon16 = 91,
};

constexpr uint32_t kSignature = 0x464D4520;  // " EMF"
constexpr uint32_t kVersion = 0x00010000;
constexpr size_t kHeaderFixedSize = 108;  // header with both extensions, before the description
constexpr size_t kEofSize = 20;
constexpr uint32_t kGmCompatible = 1;
constexpr uint32_t kDibRgbColors = 0;

struct RectL {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const RectL&) const = default;
};
struct PointL {
  int32_t X = 0, Y = 0;
};

struct Header {
  RectL Bounds;  // device pixels, inclusive; (0, 0, -1, -1) when nothing is drawn
  RectL Frame;   // 0.01 mm, inclusive
  uint32_t Bytes = 0;
  uint32_t Records = 0;
  uint16_t Handles = 1;                       // highest object index + 1 (index 0 is reserved)
  int32_t DeviceWidth = 0, DeviceHeight = 0;  // reference device, pixels
  int32_t DeviceWidthMm = 0, DeviceHeightMm = 0;
  std::u16string Description;  // application and picture name, each ended by a NUL
};

// Size in bytes of the header record for a description of n UTF-16 units.
size_t HeaderSize(size_t descriptionUnits);

void AppendHeader(Bytes& out, const Header& h);
void AppendEof(Bytes& out);

// Records holding one 32-bit value: SetMapMode, SetBkMode, SetPolyFillMode, SetRop2,
// SetTextAlign, SetTextColor, SetBkColor, SelectObject, DeleteObject, RestoreDc.
void AppendValue(Bytes& out, RecordType type, uint32_t value);
void AppendSaveDc(Bytes& out);

void AppendCreatePen(Bytes& out, uint32_t handle, uint32_t penStyle, int32_t width, uint32_t color);
void AppendCreateBrush(Bytes& out, uint32_t handle, uint32_t brushStyle, uint32_t color,
                       uint32_t hatch);

struct LogFont {
  int32_t Height = 0;  // negative: character height in logical units
  int32_t Weight = 400;
  bool Italic = false, Underline = false, StrikeOut = false;
  uint8_t CharSet = 0;
  std::u16string FaceName;  // at most 31 units are kept
};
void AppendCreateFont(Bytes& out, uint32_t handle, const LogFont& font);

// Polygon, Polyline: 16-bit coordinates when every point fits, else 32-bit.
void AppendPoly(Bytes& out, RecordType type32, std::span<const PointL> points);
// PolyPolygon of rings of the given sizes (sizes must add up to the point count).
void AppendPolyPolygon(Bytes& out, std::span<const PointL> points,
                       std::span<const uint32_t> ringSizes);
// Rectangle, Ellipse, IntersectClipRect.
void AppendBox(Bytes& out, RecordType type, const RectL& box);
// MoveToEx, LineTo.
void AppendPoint(Bytes& out, RecordType type, PointL p);

// ExtTextOutW with TA_TOP|TA_LEFT reference point; dx (one advance per UTF-16 unit) may be
// empty, then no spacing array is written.
void AppendExtTextOut(Bytes& out, const RectL& bounds, PointL reference, std::u16string_view text,
                      std::span<const int32_t> dx, float scaleX, float scaleY);

// StretchDIBits of a packed device-independent bitmap (info header followed by the pixel
// rows) into dest, copying the source pixels.
void AppendStretchDib(Bytes& out, const RectL& dest, int32_t srcWidth, int32_t srcHeight,
                      std::span<const uint8_t> bitmapInfo, std::span<const uint8_t> bits);

}  // namespace tervio::emf
