/*
 * Turns the shared canvas drawing calls into enhanced-metafile records appended to body_, counting
 * each one in records_. The base canvas decides when objects are created, selected and deleted,
 * picks their handles and tracks the drawn bounds; each Write override here only encodes a record.
 * The header can only be built once drawing is done, because it holds the total byte size, the
 * record count and the handle count. FileBytes therefore puts the header in front of the body and
 * the end record after it.
 */
#include "core/formats/emf/emf_writer.h"

#include <cmath>

#include "core/text/encoding.h"

namespace tervio {

using namespace metafile;

namespace {

// The reference device: a 96 pixels per inch screen of 1920 x 1440 pixels, whose size in
// millimetres is exact (508 x 381), so readers scale pixels to millimetres without drift.
constexpr int32_t kRefWidth = 1920, kRefHeight = 1440;
constexpr int32_t kRefWidthMm = 508, kRefHeightMm = 381;
// 2540 hundredths of a millimetre per inch over 96 pixels per inch is about 26.458 per pixel, so a
// 1920-pixel-wide picture spans 50800 hundredths.
constexpr double kHundredthMmPerPixel = 2540.0 / 96.0;

// Application and picture name, each ended by a NUL, and a closing NUL.
const std::u16string kDescription(u"Tervio\0Map\0", 12);

}  // namespace

// The first handle is 1 because object index 0 is reserved. The clip rectangle is the first body
// record and is counted like any other.
EmfCanvas::EmfCanvas(int32_t width, int32_t height) : MetafileCanvas(width, height, 1) {
  // Everything outside the picture is clipped, as on the screen.
  emf::AppendBox(body_, emf::kIntersectClipRect, {0, 0, Width(), Height()});
  Counted();
}

Bytes EmfCanvas::FileBytes() const {
  emf::Header h;
  const PixelBox& drawn = DrawnBounds();
  // With nothing drawn, the bounds use the empty convention (0, 0, -1, -1) instead of a one-pixel
  // box at the origin.
  h.Bounds = drawn.IsEmpty() ? emf::RectL{0, 0, -1, -1}
                             : emf::RectL{drawn.Left, drawn.Top, drawn.Right, drawn.Bottom};
  // The frame is inclusive, hence the -1: a 1920-pixel width gives lround(50800) - 1 = 50799.
  h.Frame = {0, 0, static_cast<int32_t>(std::lround(Width() * kHundredthMmPerPixel)) - 1,
             static_cast<int32_t>(std::lround(Height() * kHundredthMmPerPixel)) - 1};
  h.Description = kDescription;
  const size_t headerSize = emf::HeaderSize(h.Description.size());
  // HeaderSize gives the header's size from the description length alone, so the file size is
  // known before any header byte is written.
  h.Bytes = static_cast<uint32_t>(headerSize + body_.size() + emf::kEofSize);
  // The two extra records are the header and the end record, which are not in body_.
  h.Records = records_ + 2;
  h.Handles = static_cast<uint16_t>(HandleCount());
  h.DeviceWidth = kRefWidth;
  h.DeviceHeight = kRefHeight;
  h.DeviceWidthMm = kRefWidthMm;
  h.DeviceHeightMm = kRefHeightMm;
  Bytes out;
  out.reserve(h.Bytes);
  emf::AppendHeader(out, h);
  out.insert(out.end(), body_.begin(), body_.end());
  emf::AppendEof(out);
  return out;
}

void EmfCanvas::WriteCreatePen(uint32_t handle, const GdiPen& pen) {
  emf::AppendCreatePen(body_, handle, pen.Style, pen.Width, pen.Colour);
  Counted();
}

void EmfCanvas::WriteCreateBrush(uint32_t handle, const GdiBrush& brush) {
  emf::AppendCreateBrush(body_, handle, brush.Style, brush.Colour, brush.Hatch);
  Counted();
}

void EmfCanvas::WriteCreateFont(uint32_t handle, const Font& font) {
  emf::LogFont f;
  // Negating the absolute value gives a negative height whatever sign PixelHeight returns, so the
  // height is always read as character height.
  f.Height = -std::abs(font.PixelHeight());
  f.Weight = font.Bold ? kFwBold : kFwNormal;
  f.Italic = font.Italic;
  f.Underline = font.Underline;
  f.StrikeOut = font.StrikeOut;
  f.CharSet = kDefaultCharset;  // the text itself is Unicode
  f.FaceName = ToUtf16(DecodeCanvasText(font.Name));
  emf::AppendCreateFont(body_, handle, f);
  Counted();
}

void EmfCanvas::WriteSelect(uint32_t handle) {
  emf::AppendValue(body_, emf::kSelectObject, handle);
  Counted();
}

void EmfCanvas::WriteDelete(uint32_t handle) {
  emf::AppendValue(body_, emf::kDeleteObject, handle);
  Counted();
}

void EmfCanvas::WriteMode(Mode mode, uint32_t value) {
  // The mode value indexes this array, so its order must follow the order of the Mode enumeration.
  static constexpr emf::RecordType kTypes[] = {
      emf::kSetRop2, emf::kSetBkMode, emf::kSetPolyFillMode, emf::kSetTextColor, emf::kSetBkColor};
  emf::AppendValue(body_, kTypes[static_cast<size_t>(mode)], value);
  Counted();
}

void EmfCanvas::WriteLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  emf::AppendPoint(body_, emf::kMoveToEx, {x1, y1});
  emf::AppendPoint(body_, emf::kLineTo, {x2, y2});
  // Two records were appended, so the count goes up by two instead of through Counted.
  records_ += 2;
}

// Reuses one member buffer; the returned reference is only good until the next call.
const std::vector<emf::PointL>& EmfCanvas::Points(std::span<const ScreenPoint> points) {
  points_.clear();
  for (const ScreenPoint& p : points) points_.push_back({p.x, p.y});
  return points_;
}

void EmfCanvas::WritePolyline(std::span<const ScreenPoint> points) {
  emf::AppendPoly(body_, emf::kPolyline, Points(points));
  Counted();
}

void EmfCanvas::WritePolygon(std::span<const ScreenPoint> points,
                             std::span<const int32_t> ringSizes) {
  // A single ring is written as a Polygon record; more rings need PolyPolygon with their sizes.
  if (ringSizes.size() == 1) {
    emf::AppendPoly(body_, emf::kPolygon, Points(points));
  } else {
    // The sizes are copied to unsigned values because the record writer takes uint32_t; the base
    // canvas only passes rings of at least 2 points.
    std::vector<uint32_t> sizes(ringSizes.begin(), ringSizes.end());
    emf::AppendPolyPolygon(body_, Points(points), sizes);
  }
  Counted();
}

void EmfCanvas::WriteShape(Shape shape, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  emf::AppendBox(body_, shape == Shape::Ellipse ? emf::kEllipse : emf::kRectangle,
                 {left, top, right, bottom});
  Counted();
}

void EmfCanvas::WriteText(int32_t x, int32_t y, std::u32string_view text,
                          std::span<const int32_t> advances, const TextSize& size) {
  const std::u16string units = ToUtf16(text);
  // One spacing value per UTF-16 unit: a pair of surrogates takes its advance on the first.
  // Without a real measurer the spacing is left out and readers space the glyphs
  // themselves, which beats imposing estimated widths.
  std::vector<int32_t> dx;
  if (HasTextMeasurer()) {
    // advances holds one entry per code point. For "a" followed by one character above U+FFFF,
    // units has 3 entries and dx becomes {advance of a, advance of the second character, 0}.
    for (size_t i = 0; i < text.size(); ++i) {
      dx.push_back(advances[i]);
      if (text[i] >= 0x10000) dx.push_back(0);
    }
  }
  // Both scale factors are the hundredths of a millimetre per pixel, the same factor the frame
  // uses.
  const float scale = static_cast<float>(kHundredthMmPerPixel);
  emf::AppendExtTextOut(body_, {x, y, x + size.Width - 1, y + size.Height - 1}, {x, y}, units, dx,
                        scale, scale);
  Counted();
}

void EmfCanvas::WriteBitmap(int32_t left, int32_t top, int32_t width, int32_t height,
                            const Bytes& info, const Bytes& bits) {
  // The bitmap was already resampled to width x height, so the source size equals the destination
  // size and nothing is stretched.
  emf::AppendStretchDib(body_, {left, top, left + width, top + height}, width, height, info, bits);
  Counted();
}

}  // namespace tervio
