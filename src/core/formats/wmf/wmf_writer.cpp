/*
 * Implements WmfCanvas. Each Write hook encodes one drawing call as one or more WMF records
 * appended to body_, and passes every record's word count through Written so the largest one is
 * remembered. FileBytes assembles the file on demand: the placeable header, the standard header
 * (its size and largest-record fields derived from body_ and that maximum), the body, and a
 * closing end record. Coordinates go through Clamp16 before encoding, and texts and font names are
 * converted to Windows-1250 bytes. The create hooks ignore the handle they are given, because WMF
 * objects take slots implicitly; select and delete write the handle as a 16-bit parameter.
 */
#include "core/formats/wmf/wmf_writer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/text/encoding.h"

namespace tervio {

using namespace metafile;
using wmf::Clamp16;

namespace {

// One logical unit per canvas pixel, as given to the placeable header.
constexpr uint16_t kUnitsPerInch = 96;
// The end record is just the size field and the function code: 4 + 2 bytes = 3 words.
constexpr uint32_t kEofWords = 3;
// Point counts are signed 16-bit in polygons and polylines, unsigned in ring sizes.
constexpr size_t kMaxPolyPoints = std::numeric_limits<int16_t>::max();
constexpr size_t kMaxRingPoints = std::numeric_limits<uint16_t>::max();

// Points of `in` thinned evenly to at most `limit`, keeping the first and last. Only
// rings of more points than the format can hold are thinned; on a map this happens only
// for outlines far finer than the pixels they cover.
void Thin(std::span<const wmf::Point16> in, size_t limit, std::vector<wmf::Point16>& out) {
  // A ring that fits is copied unchanged.
  if (in.size() <= limit) {
    out.insert(out.end(), in.begin(), in.end());
    return;
  }
  // The index k*(size-1)/(limit-1) runs from 0 at k = 0 to size-1 at k = limit-1, so both ends are
  // kept; 10 points thinned to 4 take indices 0, 3, 6 and 9.
  for (size_t k = 0; k < limit; ++k) out.push_back(in[k * (in.size() - 1) / (limit - 1)]);
}

}  // namespace

WmfCanvas::WmfCanvas(int32_t width, int32_t height) : MetafileCanvas(width, height, 0) {
  // Origin 0, 0 and an extent of the canvas size, matching the bounds the placeable header gets in
  // FileBytes.
  Written(wmf::AppendXY(body_, wmf::kSetWindowOrg, 0, 0));
  Written(wmf::AppendXY(body_, wmf::kSetWindowExt, Clamp16(Width()), Clamp16(Height())));
  // Everything outside the picture is clipped, as on the screen.
  Written(
      wmf::AppendBox(body_, wmf::kIntersectClipRect, 0, 0, Clamp16(Width()), Clamp16(Height())));
}

void WmfCanvas::Written(uint32_t words) {
  // Only the maximum is kept; the body length alone gives the total size.
  maxRecordWords_ = std::max(maxRecordWords_, words);
}

Bytes WmfCanvas::FileBytes() const {
  Bytes out;
  // Exact final size: the two headers, the body and the 6-byte end record.
  out.reserve(wmf::kPlaceableSize + wmf::kHeaderSize + body_.size() + 2 * kEofWords);
  wmf::AppendPlaceable(out, 0, 0, Clamp16(Width()), Clamp16(Height()), kUnitsPerInch);
  // The size covers the standard header, the body and the end record but not the placeable header.
  // A 100-byte body gives (18+100)/2 + 3 = 62 words. body_ always has an even length because every
  // record written to it passes through End.
  const uint32_t words = static_cast<uint32_t>((wmf::kHeaderSize + body_.size()) / 2) + kEofWords;
  wmf::AppendHeader(out, words, static_cast<uint16_t>(HandleCount()),
                    std::max(maxRecordWords_, kEofWords));
  out.insert(out.end(), body_.begin(), body_.end());
  // With no parameters this is the 3-word end record.
  wmf::AppendRecord(out, wmf::kEof, {});
  return out;
}

void WmfCanvas::WriteCreatePen(uint32_t, const GdiPen& pen) {
  Written(wmf::AppendCreatePen(body_, pen.Style, Clamp16(pen.Width), pen.Colour));
}

void WmfCanvas::WriteCreateBrush(uint32_t, const GdiBrush& brush) {
  Written(wmf::AppendCreateBrush(body_, brush.Style, brush.Colour, brush.Hatch));
}

void WmfCanvas::WriteCreateFont(uint32_t, const Font& font) {
  // Decoded and re-encoded to the same Windows-1250 bytes as drawn texts, matching the character
  // set set below.
  const std::string face = ToWindows1250(DecodeCanvasText(font.Name));
  wmf::LogFont f;
  // The height is always negative: a PixelHeight of 12 or -12 both give -12.
  f.Height = Clamp16(-int64_t{std::abs(font.PixelHeight())});
  f.Weight = static_cast<int16_t>(font.Bold ? kFwBold : kFwNormal);
  f.Italic = font.Italic;
  f.Underline = font.Underline;
  f.StrikeOut = font.StrikeOut;
  f.CharSet = kEastEuropeCharset;  // texts are written as Windows-1250 bytes
  f.FaceName = face;
  Written(wmf::AppendCreateFont(body_, f));
}

void WmfCanvas::WriteSelect(uint32_t handle) {
  // The handle is written as a single 16-bit parameter; values above 32767 wrap in the cast.
  const int16_t params[] = {static_cast<int16_t>(handle)};
  Written(wmf::AppendRecord(body_, wmf::kSelectObject, params));
}

void WmfCanvas::WriteDelete(uint32_t handle) {
  const int16_t params[] = {static_cast<int16_t>(handle)};
  Written(wmf::AppendRecord(body_, wmf::kDeleteObject, params));
}

void WmfCanvas::WriteMode(Mode mode, uint32_t value) {
  switch (mode) {
    case Mode::TextColor:
      Written(wmf::AppendColor(body_, wmf::kSetTextColor, value));
      return;
    case Mode::BkColor:
      Written(wmf::AppendColor(body_, wmf::kSetBkColor, value));
      return;
    default: {
      // Every mode other than the two colours maps to SetRop2, SetBkMode, or otherwise
      // SetPolyFillMode, each taking the value as one 16-bit parameter.
      const wmf::Function f = mode == Mode::Rop2     ? wmf::kSetRop2
                              : mode == Mode::BkMode ? wmf::kSetBkMode
                                                     : wmf::kSetPolyFillMode;
      const int16_t params[] = {static_cast<int16_t>(value)};
      Written(wmf::AppendRecord(body_, f, params));
    }
  }
}

void WmfCanvas::WriteLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Written(wmf::AppendXY(body_, wmf::kMoveTo, Clamp16(x1), Clamp16(y1)));
  Written(wmf::AppendXY(body_, wmf::kLineTo, Clamp16(x2), Clamp16(y2)));
}

void WmfCanvas::WritePolyline(std::span<const ScreenPoint> points) {
  // points_ is a member reused across calls; clearing keeps its capacity.
  points_.clear();
  for (const ScreenPoint& p : points) points_.push_back({Clamp16(p.x), Clamp16(p.y)});
  // Long lines go out in pieces that share their end points.
  for (size_t first = 0; first + 1 < points_.size(); first += kMaxPolyPoints - 1) {
    const size_t n = std::min(kMaxPolyPoints, points_.size() - first);
    Written(wmf::AppendPoly(body_, wmf::kPolyline,
                            std::span<const wmf::Point16>(points_).subspan(first, n)));
  }
}

void WmfCanvas::WritePolygon(std::span<const ScreenPoint> points,
                             std::span<const int32_t> ringSizes) {
  std::vector<wmf::Point16> all;
  all.reserve(points.size());
  for (const ScreenPoint& p : points) all.push_back({Clamp16(p.x), Clamp16(p.y)});
  // A single ring within the signed count goes out as a plain Polygon. More rings, or one longer
  // ring, use PolyPolygon, whose unsigned ring sizes allow up to 65535 points after thinning. With
  // no rings at all, a PolyPolygon with zero rings and no points is written.
  if (ringSizes.size() == 1 && all.size() <= kMaxPolyPoints) {
    Written(wmf::AppendPoly(body_, wmf::kPolygon, all));
    return;
  }
  points_.clear();
  std::vector<uint16_t> sizes;
  size_t first = 0;
  for (int32_t n : ringSizes) {
    const size_t before = points_.size();
    Thin(std::span<const wmf::Point16>(all).subspan(first, static_cast<size_t>(n)), kMaxRingPoints,
         points_);
    // Each size is taken from what Thin actually appended, which is at most 65535 and so fits.
    sizes.push_back(static_cast<uint16_t>(points_.size() - before));
    first += static_cast<size_t>(n);
  }
  Written(wmf::AppendPolyPolygon(body_, points_, sizes));
}

void WmfCanvas::WriteShape(Shape shape, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Every shape other than Ellipse is drawn as a rectangle.
  Written(wmf::AppendBox(body_, shape == Shape::Ellipse ? wmf::kEllipse : wmf::kRectangle,
                         Clamp16(left), Clamp16(top), Clamp16(right), Clamp16(bottom)));
}

void WmfCanvas::WriteText(int32_t x, int32_t y, std::u32string_view text, std::span<const int32_t>,
                          const TextSize&) {
  // Per-character advances and the text size are not used. The text goes out as Windows-1250
  // bytes, and AppendTextOut cuts it at 32767 bytes.
  Written(wmf::AppendTextOut(body_, Clamp16(x), Clamp16(y), ToWindows1250(text)));
}

void WmfCanvas::WriteBitmap(int32_t left, int32_t top, int32_t width, int32_t height,
                            const Bytes& info, const Bytes& bits) {
  // The header and pixel bits are joined into one packed DIB buffer for the record.
  Bytes dib = info;
  dib.insert(dib.end(), bits.begin(), bits.end());
  // The source rectangle gets the same clamped width and height as the destination, starting at
  // the bitmap's origin.
  Written(wmf::AppendStretchDib(body_, Clamp16(left), Clamp16(top), Clamp16(width), Clamp16(height),
                                Clamp16(width), Clamp16(height), dib));
}

}  // namespace tervio
