/*
 * Holds the drawing logic that both metafile formats share and leaves only record encoding to the
 * virtual Write hooks. Each operation checks that something would be visible, then compacts its
 * points, then makes the needed pen, brush, font and modes current, and only then writes its
 * record. Last it widens the drawn bounds. Objects and modes are remembered as last written, so a
 * record is emitted only when a value changes. Freed object handles are reused. The file also has
 * a text-size estimate for when no measurer is set, and a nearest-neighbour resampler that packs
 * pictures as 24-bit bottom-up bitmaps.
 */
#include "core/formats/metafile/metafile_canvas.h"

#include <algorithm>
#include <cmath>

#include "core/io/atomic_file.h"
#include "core/io/byte_reader.h"
#include "core/text/encoding.h"

namespace tervio {

using namespace metafile;

namespace {

// Texts longer than this get estimated advances past this point (measuring every prefix
// costs the square of the length).
constexpr size_t kMeasuredPrefixLimit = 256;

// Keeps the low 24 bits of the colour and drops the top byte.
uint32_t Rgb(Color c) {
  return static_cast<uint32_t>(c) & 0xFFFFFF;
}

// Only used for hatched brushes; any style not listed falls to vertical hatching.
uint16_t HatchOf(BrushStyle style) {
  switch (style) {
    case BrushStyle::BDiagonal:
      return kHsBDiagonal;
    case BrushStyle::FDiagonal:
      return kHsFDiagonal;
    case BrushStyle::Cross:
      return kHsCross;
    case BrushStyle::DiagCross:
      return kHsDiagCross;
    case BrushStyle::Horizontal:
      return kHsHorizontal;
    default:
      return kHsVertical;
  }
}

// Any pen style not listed is written as solid.
uint16_t PenStyleOf(PenStyle style) {
  switch (style) {
    case PenStyle::Dash:
      return kPsDash;
    case PenStyle::Dot:
      return kPsDot;
    case PenStyle::DashDot:
      return kPsDashDot;
    case PenStyle::DashDotDot:
      return kPsDashDotDot;
    case PenStyle::Null:
      return kPsNull;
    default:
      return kPsSolid;
  }
}

// Any mode other than Not and Xor copies the pen colour.
uint16_t Rop2Of(PenMode mode) {
  switch (mode) {
    case PenMode::Not:
      return kR2Not;
    case PenMode::Xor:
      return kR2XorPen;
    default:
      return kR2CopyPen;
  }
}

// Copies the rings into `points`/`rings` without repeated consecutive points (they draw
// nothing) and without rings left with fewer than 2 points. Ring sizes beyond the points
// given are cut to what is there.
void CompactRings(std::span<const ScreenPoint> in, std::span<const int32_t> ringSizes,
                  std::vector<ScreenPoint>& points, std::vector<int32_t>& rings) {
  // For sizes {3, 2} and points (0,0),(0,0),(5,0),(7,7),(7,7), the first ring keeps (0,0),(5,0)
  // and the second shrinks to one point and is dropped, giving rings {2} and 2 points.
  points.clear();
  rings.clear();
  size_t first = 0;
  for (int32_t size : ringSizes) {
    // Stops once every input point has been consumed, even if more sizes follow.
    if (first >= in.size()) break;
    // A size of 0 or less is skipped and uses up no points.
    if (size <= 0) continue;
    const size_t n = std::min(static_cast<size_t>(size), in.size() - first);
    const size_t ringStart = points.size();
    for (size_t k = first; k < first + n; ++k) {
      // Duplicates are only checked within the current ring, so a ring may start on the point
      // where the previous one ended.
      if (points.size() > ringStart && points.back().x == in[k].x && points.back().y == in[k].y) {
        continue;
      }
      points.push_back(in[k]);
    }
    const int32_t kept = static_cast<int32_t>(points.size() - ringStart);
    if (kept >= 2) {
      rings.push_back(kept);
    } else {
      // A ring of one point is removed along with its point, so points and rings stay consistent.
      points.resize(ringStart);
    }
    first += n;
  }
}

// Inclusive extent of a non-empty point list.
struct Extent {
  int64_t Left, Top, Right, Bottom;
};
// Callers only call this after CompactRings kept a ring, so there are at least 2 points. The
// 64-bit fields let a pen reach be added later without overflow.
Extent ExtentOf(std::span<const ScreenPoint> points) {
  Extent e{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const ScreenPoint& p : points) {
    e.Left = std::min<int64_t>(e.Left, p.x);
    e.Top = std::min<int64_t>(e.Top, p.y);
    e.Right = std::max<int64_t>(e.Right, p.x);
    e.Bottom = std::max<int64_t>(e.Bottom, p.y);
  }
  return e;
}

}  // namespace

TextSize ApproximateTextExtent(const Font& font, std::string_view text) {
  // A height of 20 pixels and 5 characters gives a width of nearbyint(5 * 20 * 0.55) = 55 and a
  // height of nearbyint(20 * 1.15) = 23. A zero height counts as 1.
  const double h = std::max(1, std::abs(font.PixelHeight()));
  const double n = static_cast<double>(DecodeCanvasText(text).size());
  return {static_cast<int32_t>(std::nearbyint(n * h * 0.55)),
          static_cast<int32_t>(std::nearbyint(h * 1.15))};
}

// Negative sizes become 0, which leaves AddBounds with an empty picture that records nothing.
MetafileCanvas::MetafileCanvas(int32_t width, int32_t height, uint32_t firstHandle)
    : width_(std::max(0, width)), height_(std::max(0, height)), firstHandle_(firstHandle) {}

Error MetafileCanvas::SaveToFile(const std::string& path) const {
  // The format writer builds the whole file, and it is written atomically in one go.
  const Bytes bytes = FileBytes();
  return WriteFileAtomically(path, bytes.data(), bytes.size());
}

// --- Object and mode selection ---

bool MetafileCanvas::PenVisible() const {
  return pen_.Colour != kNoColor && pen_.Style != PenStyle::Null;
}

bool MetafileCanvas::BrushVisible() const {
  return brush_.Colour != kNoColor && brush_.Style != BrushStyle::Null;
}

uint32_t MetafileCanvas::NewHandle() {
  // Takes the lowest free slot. With first handle 1 and slots {used, free, used}, the result is
  // handle 2; only when every slot is used does the table grow.
  auto it = std::find(used_.begin(), used_.end(), false);
  if (it == used_.end()) it = used_.insert(used_.end(), false);
  *it = true;
  return firstHandle_ + static_cast<uint32_t>(it - used_.begin());
}

void MetafileCanvas::Replace(std::optional<uint32_t>& slot, uint32_t handle) {
  // The new object is selected first so the old one can be deleted; its slot is then freed for
  // NewHandle to reuse.
  WriteSelect(handle);
  if (slot) {  // the old object is deleted once it is no longer selected
    WriteDelete(*slot);
    used_[*slot - firstHandle_] = false;
  }
  slot = handle;
}

void MetafileCanvas::UsePen(const GdiPen& pen) {
  // gdiPen_ is the last pen written, so drawing repeatedly with the same pen creates one object.
  if (gdiPen_ == pen) return;
  const uint32_t handle = NewHandle();
  WriteCreatePen(handle, pen);
  Replace(penHandle_, handle);
  gdiPen_ = pen;
}

void MetafileCanvas::UseBrush(const GdiBrush& brush) {
  if (gdiBrush_ == brush) return;
  const uint32_t handle = NewHandle();
  WriteCreateBrush(handle, brush);
  Replace(brushHandle_, handle);
  gdiBrush_ = brush;
}

void MetafileCanvas::UseFont(const Font& font) {
  Font shape = font;
  // Fonts that differ only in colour share one object; TextOut sets the colour through the
  // text-colour mode.
  shape.Colour = 0;  // the colour is a mode, not part of the font object
  if (gdiFont_ == shape) return;
  const uint32_t handle = NewHandle();
  WriteCreateFont(handle, shape);
  Replace(fontHandle_, handle);
  gdiFont_ = shape;
}

void MetafileCanvas::UseMode(Mode mode, uint32_t value) {
  // Each mode slot starts empty, so the first use of each mode is always written.
  std::optional<uint32_t>& current = modes_[static_cast<size_t>(mode)];
  if (current == value) return;
  WriteMode(mode, value);
  current = value;
}

void MetafileCanvas::PrepareOutline() {
  // The pen is at least one pixel wide.
  UsePen({PenStyleOf(pen_.Style), std::max(1, pen_.Width), Rgb(pen_.Colour)});
  UseMode(Mode::Rop2, Rop2Of(pen_.Mode));
  UseMode(Mode::BkMode, kTransparent);  // gaps of dashed lines stay see-through
}

void MetafileCanvas::PrepareShape(bool filled) {
  if (PenVisible()) {
    UsePen({PenStyleOf(pen_.Style), std::max(1, pen_.Width), Rgb(pen_.Colour)});
  } else {
    UsePen({kPsNull, 1, 0});
  }
  if (!filled || !BrushVisible()) {
    UseBrush({kBsNull, 0, 0});
  } else if (brush_.Style == BrushStyle::Solid) {
    UseBrush({kBsSolid, Rgb(brush_.Colour), 0});
  } else {
    UseBrush({kBsHatched, Rgb(brush_.Colour), HatchOf(brush_.Style)});
  }
  UseMode(Mode::Rop2, Rop2Of(pen_.Mode));
  UseMode(Mode::BkMode, kTransparent);  // hatch backgrounds stay see-through
}

// --- Bounds ---

int32_t MetafileCanvas::OutlineReach() const {
  // Half the pen width rounded up, because an outline extends over both sides of its path: width 3
  // gives 2 and width 1 gives 1.
  return PenVisible() ? (std::max(1, pen_.Width) + 1) / 2 : 0;
}

// Takes inclusive pixel coordinates, clips them to the picture and merges them into drawn_. In a
// 100-pixel-wide picture a right edge of 150 becomes 99; a box wholly outside is dropped.
void MetafileCanvas::AddBounds(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  left = std::max<int64_t>(left, 0);
  top = std::max<int64_t>(top, 0);
  right = std::min<int64_t>(right, width_ - 1);
  bottom = std::min<int64_t>(bottom, height_ - 1);
  if (right < left || bottom < top) return;
  if (drawn_.IsEmpty()) {
    drawn_ = {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
              static_cast<int32_t>(bottom)};
    return;
  }
  drawn_.Left = std::min(drawn_.Left, static_cast<int32_t>(left));
  drawn_.Top = std::min(drawn_.Top, static_cast<int32_t>(top));
  drawn_.Right = std::max(drawn_.Right, static_cast<int32_t>(right));
  drawn_.Bottom = std::max(drawn_.Bottom, static_cast<int32_t>(bottom));
}

// --- Operations ---

void MetafileCanvas::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!PenVisible()) return;
  PrepareOutline();
  WriteLine(x1, y1, x2, y2);
  const int32_t r = OutlineReach();
  AddBounds(int64_t{std::min(x1, x2)} - r, int64_t{std::min(y1, y2)} - r,
            int64_t{std::max(x1, x2)} + r, int64_t{std::max(y1, y2)} + r);
}

void MetafileCanvas::Polyline(std::span<const ScreenPoint> points) {
  if (!PenVisible()) return;
  // All points form one ring; the count is capped so it fits the 32-bit ring size.
  const int32_t all = static_cast<int32_t>(std::min<size_t>(points.size(), INT32_MAX));
  CompactRings(points, std::span<const int32_t>(&all, 1), scratch_, scratchRings_);
  // Fewer than 2 distinct points draw nothing, so no pen or record is written.
  if (scratchRings_.empty()) return;
  PrepareOutline();
  WritePolyline(scratch_);
  const Extent e = ExtentOf(scratch_);
  const int32_t r = OutlineReach();
  AddBounds(e.Left - r, e.Top - r, e.Right + r, e.Bottom + r);
}

void MetafileCanvas::Polygon(std::span<const ScreenPoint> points,
                             std::span<const int32_t> ringSizes, FillRule rule) {
  if (!PenVisible() && !BrushVisible()) return;
  CompactRings(points, ringSizes, scratch_, scratchRings_);
  if (scratchRings_.empty()) return;
  PrepareShape(true);
  // The fill rule is set after the pen and brush and before the polygon record that uses it.
  UseMode(Mode::PolyFillMode, rule == FillRule::Winding ? kWinding : kAlternate);
  WritePolygon(scratch_, scratchRings_);
  const Extent e = ExtentOf(scratch_);
  const int32_t r = OutlineReach();
  AddBounds(e.Left - r, e.Top - r, e.Right + r, e.Bottom + r);
}

void MetafileCanvas::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!PenVisible() && !BrushVisible()) return;
  PrepareShape(true);
  WriteShape(Shape::Rectangle, left, top, right, bottom);
  const int32_t r = OutlineReach();
  // Right and bottom are exclusive, hence the -1 before the outline reach is added.
  AddBounds(int64_t{left} - r, int64_t{top} - r, int64_t{right} - 1 + r, int64_t{bottom} - 1 + r);
}

void MetafileCanvas::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!PenVisible() && !BrushVisible()) return;
  PrepareShape(true);
  WriteShape(Shape::Ellipse, left, top, right, bottom);
  const int32_t r = OutlineReach();
  AddBounds(int64_t{left} - r, int64_t{top} - r, int64_t{right} - 1 + r, int64_t{bottom} - 1 + r);
}

void MetafileCanvas::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Only the brush colour matters here; a hatched or null brush style still fills solid.
  if (brush_.Colour == kNoColor || right <= left || bottom <= top) return;
  UsePen({kPsNull, 1, 0});
  UseBrush({kBsSolid, Rgb(brush_.Colour), 0});
  UseMode(Mode::Rop2, kR2CopyPen);
  // Without an outline a rectangle fills one pixel less to the right and bottom, so the
  // recorded rectangle reaches one further to cover right-1 and bottom-1.
  WriteShape(Shape::Rectangle, left, top, right + 1, bottom + 1);
  AddBounds(left, top, int64_t{right} - 1, int64_t{bottom} - 1);
}

TextSize MetafileCanvas::TextExtent(std::string_view text) {
  return measurer_ ? measurer_(font_, text) : ApproximateTextExtent(font_, text);
}

void MetafileCanvas::TextOut(int32_t x, int32_t y, std::string_view text) {
  if (text.empty() || font_.Colour == kNoColor) return;
  const std::u32string codes = DecodeCanvasText(text);
  // Advance of each code point: differences of the widths of growing prefixes (only real
  // metrics are worth recording).
  std::vector<int32_t> advances(codes.size(), 0);
  int32_t before = 0;
  // Runs only with a measurer; without one every advance stays 0. If the prefix widths are 7, 15
  // and 20, the advances are 7, 8 and 5.
  for (size_t i = 0; measurer_ && i < codes.size(); ++i) {
    if (i >= kMeasuredPrefixLimit) {
      // Past the limit each character repeats the last measured advance.
      advances[i] = advances[i - 1];
      continue;
    }
    const int32_t width = TextExtent(ToUtf8(std::u32string_view(codes).substr(0, i + 1))).Width;
    // A prefix narrower than the one before, as with kerning, gives an advance of 0 rather than a
    // negative one.
    advances[i] = std::max(0, width - before);
    before = width;
  }
  const TextSize size = TextExtent(text);
  UseFont(font_);
  UseMode(Mode::TextColor, Rgb(font_.Colour));
  // A visible brush paints the text background in the brush colour; otherwise the background stays
  // see-through.
  if (BrushVisible()) {
    UseMode(Mode::BkColor, Rgb(brush_.Colour));
    UseMode(Mode::BkMode, kOpaque);
  } else {
    UseMode(Mode::BkMode, kTransparent);
  }
  WriteText(x, y, codes, advances, size);
  AddBounds(x, y, int64_t{x} + size.Width - 1, int64_t{y} + size.Height - 1);
}

void MetafileCanvas::InvertRegion(const Region& region) {
  CompactRings(region.Points, region.RingSizes, scratch_, scratchRings_);
  if (scratchRings_.empty()) return;
  UsePen({kPsNull, 1, 0});
  UseBrush({kBsSolid, 0, 0});
  // With a null pen and the NOT raster operation, each pixel inside the region is replaced by its
  // inverse, whatever the brush colour.
  UseMode(Mode::Rop2, kR2Not);
  UseMode(Mode::PolyFillMode, region.Rule == FillRule::Winding ? kWinding : kAlternate);
  WritePolygon(scratch_, scratchRings_);
  const Extent e = ExtentOf(scratch_);
  AddBounds(e.Left, e.Top, e.Right - 1, e.Bottom - 1);
}

void MetafileCanvas::DrawImage(const RgbImage& image, int32_t left, int32_t top, int32_t right,
                               int32_t bottom) {
  if (image.IsEmpty() || right <= left || bottom <= top) return;
  // A picture 10 wide and 5 high with only 120 bytes holds 40 pixels, which is 4 rows, fewer than
  // 5, so it is skipped.
  if (image.Pixels.size() / 3 / static_cast<size_t>(image.Width) <
      static_cast<size_t>(image.Height)) {
    return;  // fewer pixels than the size claims
  }
  // Only the part inside the picture is converted, so off-screen pixels are never encoded.
  const int32_t visLeft = std::max(left, 0), visTop = std::max(top, 0);
  const int32_t visRight = std::min(right, width_), visBottom = std::min(bottom, height_);
  if (visRight <= visLeft || visBottom <= visTop) return;
  // The source rectangle that lands on the visible part of the destination.
  const double sx = static_cast<double>(image.Width) / (static_cast<double>(right) - left);
  const double sy = static_cast<double>(image.Height) / (static_cast<double>(bottom) - top);
  Bytes info, bits;
  MakeBitmap(image, (visLeft - static_cast<double>(left)) * sx,
             (visTop - static_cast<double>(top)) * sy, (visRight - static_cast<double>(left)) * sx,
             (visBottom - static_cast<double>(top)) * sy, visRight - visLeft, visBottom - visTop,
             info, bits);
  WriteBitmap(visLeft, visTop, visRight - visLeft, visBottom - visTop, info, bits);
  AddBounds(visLeft, visTop, visRight - 1, visBottom - 1);
}

void MakeBitmap(const RgbImage& image, double srcLeft, double srcTop, double srcRight,
                double srcBottom, int32_t width, int32_t height, Bytes& info, Bytes& bits) {
  // Rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, padded to 16.
  const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  info.clear();
  PutU32(info, 40);  // size of this info header
  PutI32(info, width);
  PutI32(info, height);  // positive: rows from bottom to top
  PutU16(info, 1);       // planes
  PutU16(info, 24);      // bits per pixel
  PutU32(info, 0);       // uncompressed
  PutU32(info, static_cast<uint32_t>(rowBytes * height));
  // 96 pixels per inch divided by 0.0254 metres per inch is about 3779.5, rounded to 3780.
  PutI32(info, 3780);  // 96 pixels per inch, in pixels per metre
  PutI32(info, 3780);
  PutU32(info, 0);  // no colour table
  PutU32(info, 0);
  bits.assign(rowBytes * height, 0);
  // Nearest-neighbour sampling: each destination pixel takes the source pixel under its centre,
  // clamped to the image.
  const double stepX = (srcRight - srcLeft) / width, stepY = (srcBottom - srcTop) / height;
  std::vector<int32_t> columns(width);
  for (int32_t x = 0; x < width; ++x) {
    const int32_t sx = static_cast<int32_t>(std::floor(srcLeft + (x + 0.5) * stepX));
    columns[x] = std::clamp(sx, 0, image.Width - 1);
  }
  for (int32_t y = 0; y < height; ++y) {
    const int32_t sy = std::clamp(static_cast<int32_t>(std::floor(srcTop + (y + 0.5) * stepY)), 0,
                                  image.Height - 1);
    const uint8_t* src = image.Row(sy);
    // Destination row y goes to buffer row height - 1 - y because the rows are stored bottom to
    // top.
    uint8_t* dst = bits.data() + rowBytes * static_cast<size_t>(height - 1 - y);
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* p = src + 3 * static_cast<size_t>(columns[x]);
      dst[3 * x] = p[2];  // blue, green, red
      dst[3 * x + 1] = p[1];
      dst[3 * x + 2] = p[0];
    }
  }
}

}  // namespace tervio
