/*
 * Serialises single enhanced-metafile records into a byte buffer. Each record is opened by Begin,
 * which writes its type and a zero size, and closed by End, which pads to 4 bytes and patches the
 * size at offset 4. Everything a record holds must therefore be appended between those two calls.
 * Poly records switch to their 16-bit point forms when every coordinate fits. The header, text and
 * bitmap records write offsets that hold only if their fixed parts are laid out exactly as they
 * are written here.
 */
#include "core/formats/emf/emf_records.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tervio::emf {

using namespace metafile;

namespace {

// Starts a record: type and a size filled in by End.
size_t Begin(Bytes& out, RecordType type) {
  const size_t start = out.size();
  PutU32(out, type);
  PutU32(out, 0);
  return start;
}

// Pads the record to a multiple of 4 bytes and stores its size.
void End(Bytes& out, size_t start) {
  while ((out.size() - start) % 4 != 0) out.push_back(0);
  // The size is patched after padding, so it includes the padding: type, size and one 16-bit value
  // make 10 bytes, which are padded and stored as 12.
  SetU32(out, start + 4, static_cast<uint32_t>(out.size() - start));
}

void PutRect(Bytes& out, const RectL& r) {
  PutI32(out, r.Left);
  PutI32(out, r.Top);
  PutI32(out, r.Right);
  PutI32(out, r.Bottom);
}

void PutFloat(Bytes& out, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  PutU32(out, bits);
}

// A UTF-16 text in a fixed field of `units` units, NUL padded (and always NUL ended).
void PutFixedText(Bytes& out, std::u16string_view text, size_t units) {
  // At most units - 1 characters are written, so at least one NUL remains: a 40-character name in
  // a 32-unit field keeps 31 characters and one NUL unit. `units` must be at least 1.
  const size_t n = std::min(text.size(), units - 1);
  for (size_t i = 0; i < n; ++i) PutU16(out, text[i]);
  PutZeros(out, 2 * (units - n));
}

bool Fits16(std::span<const PointL> points) {
  constexpr int32_t lo = std::numeric_limits<int16_t>::min();
  constexpr int32_t hi = std::numeric_limits<int16_t>::max();
  // An empty span counts as fitting.
  return std::all_of(points.begin(), points.end(), [](const PointL& p) {
    return p.X >= lo && p.X <= hi && p.Y >= lo && p.Y <= hi;
  });
}

RectL BoundsOf(std::span<const PointL> points) {
  // An empty span gives Right below Left, which is an empty rectangle.
  if (points.empty()) return {0, 0, -1, -1};
  RectL r{points[0].X, points[0].Y, points[0].X, points[0].Y};
  for (const PointL& p : points) {
    r.Left = std::min(r.Left, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Right = std::max(r.Right, p.X);
    r.Bottom = std::max(r.Bottom, p.Y);
  }
  return r;
}

void PutPoints(Bytes& out, std::span<const PointL> points, bool small) {
  for (const PointL& p : points) {
    if (small) {
      // The narrowing casts keep values unchanged only when the caller set `small` from Fits16.
      PutI16(out, static_cast<int16_t>(p.X));
      PutI16(out, static_cast<int16_t>(p.Y));
    } else {
      PutI32(out, p.X);
      PutI32(out, p.Y);
    }
  }
}

}  // namespace

size_t HeaderSize(size_t descriptionUnits) {
  // The description is two bytes per unit, rounded up to 4: 5 units are 10 bytes, padded to 12,
  // then added to the fixed size.
  return kHeaderFixedSize + (2 * descriptionUnits + 3) / 4 * 4;
}

void AppendHeader(Bytes& out, const Header& h) {
  const size_t start = Begin(out, kHeader);
  PutRect(out, h.Bounds);
  PutRect(out, h.Frame);
  PutU32(out, kSignature);
  PutU32(out, kVersion);
  // The total byte count and record count come from the caller, so they must already describe the
  // finished file.
  PutU32(out, h.Bytes);
  PutU32(out, h.Records);
  PutU16(out, h.Handles);
  PutU16(out, 0);  // reserved
  PutU32(out, static_cast<uint32_t>(h.Description.size()));
  // The description follows straight after the fixed part, so its offset is kHeaderFixedSize. The
  // offset is 0 when there is no description.
  PutU32(out, h.Description.empty() ? 0 : static_cast<uint32_t>(kHeaderFixedSize));
  PutU32(out, 0);  // no palette
  PutI32(out, h.DeviceWidth);
  PutI32(out, h.DeviceHeight);
  PutI32(out, h.DeviceWidthMm);
  PutI32(out, h.DeviceHeightMm);
  PutU32(out, 0);  // no pixel format
  PutU32(out, 0);
  PutU32(out, 0);                       // not OpenGL
  PutI32(out, h.DeviceWidthMm * 1000);  // reference device size in micrometres
  PutI32(out, h.DeviceHeightMm * 1000);
  // The description has no terminator. End pads it to 4 bytes, which is the size HeaderSize
  // counts.
  for (char16_t c : h.Description) PutU16(out, c);
  End(out, start);
}

void AppendEof(Bytes& out) {
  const size_t start = Begin(out, kEof);
  PutU32(out, 0);                                // no palette entries
  PutU32(out, 16);                               // offset of the (empty) palette
  // The repeated size must equal what End stores, so kEofSize has to match this record's actual
  // length.
  PutU32(out, static_cast<uint32_t>(kEofSize));  // size of this record, repeated last
  End(out, start);
}

void AppendValue(Bytes& out, RecordType type, uint32_t value) {
  const size_t start = Begin(out, type);
  PutU32(out, value);
  End(out, start);
}

void AppendSaveDc(Bytes& out) {
  // A record with no body: Begin and End alone make 8 bytes.
  End(out, Begin(out, kSaveDc));
}

void AppendCreatePen(Bytes& out, uint32_t handle, uint32_t penStyle, int32_t width,
                     uint32_t color) {
  const size_t start = Begin(out, kCreatePen);
  PutU32(out, handle);
  PutU32(out, penStyle);
  PutI32(out, width);  // width is a point; only x counts
  PutI32(out, 0);
  PutU32(out, color);
  End(out, start);
}

void AppendCreateBrush(Bytes& out, uint32_t handle, uint32_t brushStyle, uint32_t color,
                       uint32_t hatch) {
  const size_t start = Begin(out, kCreateBrushIndirect);
  PutU32(out, handle);
  PutU32(out, brushStyle);
  PutU32(out, color);
  PutU32(out, hatch);
  End(out, start);
}

void AppendCreateFont(Bytes& out, uint32_t handle, const LogFont& font) {
  const size_t start = Begin(out, kExtCreateFontIndirectW);
  PutU32(out, handle);
  // The logical font (92 bytes) ...
  PutI32(out, font.Height);
  PutI32(out, 0);  // width: from the aspect ratio
  PutI32(out, 0);  // escapement
  PutI32(out, 0);  // orientation
  PutI32(out, font.Weight);
  PutFontFlags(out, font.Italic, font.Underline, font.StrikeOut, font.CharSet);
  // The face name is written twice, once in the 32-unit logical-font field and once in the 64-unit
  // full-name field.
  PutFixedText(out, font.FaceName, 32);
  // ... extended by the full name, style, version fields and PANOSE (320 bytes in all),
  // the form most readers expect.
  PutFixedText(out, font.FaceName, 64);
  PutZeros(out, 64);      // style name
  PutZeros(out, 6 * 4);   // version, style size, match, reserved, vendor, culture
  PutZeros(out, 10 + 2);  // PANOSE and padding
  End(out, start);
}

void AppendPoly(Bytes& out, RecordType type32, std::span<const PointL> points) {
  const bool small = Fits16(points);
  RecordType type = type32;
  // When the points fit, kPolygon becomes kPolygon16 and every other type becomes kPolyline16.
  if (small) type = type32 == kPolygon ? kPolygon16 : kPolyline16;
  const size_t start = Begin(out, type);
  // The bounds are always computed from the points, never taken from the caller.
  PutRect(out, BoundsOf(points));
  PutU32(out, static_cast<uint32_t>(points.size()));
  PutPoints(out, points, small);
  End(out, start);
}

void AppendPolyPolygon(Bytes& out, std::span<const PointL> points,
                       std::span<const uint32_t> ringSizes) {
  const bool small = Fits16(points);
  const size_t start = Begin(out, small ? kPolyPolygon16 : kPolyPolygon);
  PutRect(out, BoundsOf(points));
  PutU32(out, static_cast<uint32_t>(ringSizes.size()));
  PutU32(out, static_cast<uint32_t>(points.size()));
  // All ring sizes come before all the points. They should add up to the point count written just
  // above.
  for (uint32_t n : ringSizes) PutU32(out, n);
  PutPoints(out, points, small);
  End(out, start);
}

void AppendBox(Bytes& out, RecordType type, const RectL& box) {
  const size_t start = Begin(out, type);
  PutRect(out, box);
  End(out, start);
}

void AppendPoint(Bytes& out, RecordType type, PointL p) {
  const size_t start = Begin(out, type);
  PutI32(out, p.X);
  PutI32(out, p.Y);
  End(out, start);
}

void AppendExtTextOut(Bytes& out, const RectL& bounds, PointL reference, std::u16string_view text,
                      std::span<const int32_t> dx, float scaleX, float scaleY) {
  // 76 bytes: 8 of type and size, 16 of bounds, 4 of graphics mode and 8 of scales, then 8 of
  // reference, 4 of count, 4 of string offset, 4 of options, 16 of rectangle and 4 of dx offset.
  constexpr uint32_t kFixed = 76;  // record up to the string
  // The text is rounded up to 4 bytes: 3 characters are 6 bytes stored as 8, so a dx array would
  // start at 76 + 8 = 84.
  const uint32_t stringBytes = static_cast<uint32_t>((2 * text.size() + 3) / 4 * 4);
  const size_t start = Begin(out, kExtTextOutW);
  PutRect(out, bounds);
  PutU32(out, kGmCompatible);
  PutFloat(out, scaleX);
  PutFloat(out, scaleY);
  PutI32(out, reference.X);
  PutI32(out, reference.Y);
  PutU32(out, static_cast<uint32_t>(text.size()));
  PutU32(out, kFixed);  // string offset
  PutU32(out, 0);       // options: no clipping or opaque rectangle
  PutRect(out, {0, 0, -1, -1});
  // With no dx array the offset is 0. Otherwise the array sits right after the padded string.
  PutU32(out, dx.empty() ? 0 : kFixed + stringBytes);
  for (char16_t c : text) PutU16(out, c);
  while ((out.size() - start) % 4 != 0) out.push_back(0);
  for (int32_t d : dx) PutI32(out, d);
  End(out, start);
}

void AppendStretchDib(Bytes& out, const RectL& dest, int32_t srcWidth, int32_t srcHeight,
                      std::span<const uint8_t> bitmapInfo, std::span<const uint8_t> bits) {
  // 80 bytes: 8 of type and size, 16 of bounds, then 56 of destination and source positions,
  // source size, offsets and sizes, usage, raster operation and destination size.
  constexpr uint32_t kFixed = 80;
  const uint32_t infoSize = static_cast<uint32_t>((bitmapInfo.size() + 3) / 4 * 4);
  const size_t start = Begin(out, kStretchDiBits);
  // The bounds are inclusive, so the exclusive right and bottom of `dest` drop by one: a 10-wide
  // box at 0 gives bounds 0 to 9.
  PutRect(out, {dest.Left, dest.Top, dest.Right - 1, dest.Bottom - 1});
  PutI32(out, dest.Left);
  PutI32(out, dest.Top);
  PutI32(out, 0);  // source x, y
  PutI32(out, 0);
  PutI32(out, srcWidth);
  PutI32(out, srcHeight);
  PutU32(out, kFixed);
  PutU32(out, static_cast<uint32_t>(bitmapInfo.size()));
  // The info size is stored unpadded, but the bits offset uses the padded size: a 42-byte info is
  // padded to 44, so the bits start at 124.
  PutU32(out, kFixed + infoSize);
  PutU32(out, static_cast<uint32_t>(bits.size()));
  PutU32(out, kDibRgbColors);
  PutU32(out, kSrcCopy);
  PutI32(out, dest.Right - dest.Left);
  PutI32(out, dest.Bottom - dest.Top);
  out.insert(out.end(), bitmapInfo.begin(), bitmapInfo.end());
  while ((out.size() - start) % 4 != 0) out.push_back(0);
  out.insert(out.end(), bits.begin(), bits.end());
  End(out, start);
}

}  // namespace tervio::emf
