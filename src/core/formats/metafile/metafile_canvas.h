// What the two metafile canvases (enhanced and old-style) share: turning the Canvas state
// into Windows graphics objects and modes only when an operation needs them, the object
// handle table, the bounds of what was drawn, and the conversion of pictures to
// device-independent bitmaps. The formats only write records.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/formats/metafile/metafile_bytes.h"
#include "core/platform/canvas.h"

namespace tervio {

// Measures text where no font rasterizer is at hand (the Qt side supplies a real one).
using TextMeasurer = std::function<TextSize(const Font&, std::string_view)>;

// The approximate measure used when none is supplied: a proportional font of average
// width 0.55 of the character height, lines 1.15 of it.
TextSize ApproximateTextExtent(const Font& font, std::string_view text);

class MetafileCanvas : public Canvas {
 public:
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  void SetTextMeasurer(TextMeasurer measurer) { measurer_ = std::move(measurer); }

  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void Polyline(std::span<const ScreenPoint> points) override;
  void Polygon(std::span<const ScreenPoint> points, std::span<const int32_t> ringSizes,
               FillRule rule) override;
  void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void TextOut(int32_t x, int32_t y, std::string_view text) override;
  TextSize TextExtent(std::string_view text) override;
  // Recorded as the polygon filled in the inverting mode with no outline.
  void InvertRegion(const Region& region) override;
  // Recorded as a 24-bit bitmap of the visible part of the destination, one bitmap pixel
  // per canvas pixel (nearest source pixel), so its size never exceeds the canvas.
  void DrawImage(const RgbImage& image, int32_t left, int32_t top, int32_t right,
                 int32_t bottom) override;

  // The complete file as it stands; drawing may go on afterwards.
  virtual metafile::Bytes FileBytes() const = 0;
  // Writes FileBytes() through a temporary file beside `path`; false with a message on
  // failure.
  Error SaveToFile(const std::string& path) const;

 protected:
  // Windows graphics objects as the formats store them.
  struct GdiPen {
    uint16_t Style;
    int32_t Width;
    uint32_t Colour;
    bool operator==(const GdiPen&) const = default;
  };
  struct GdiBrush {
    uint16_t Style;
    uint32_t Colour;
    uint16_t Hatch;
    bool operator==(const GdiBrush&) const = default;
  };
  enum class Mode : uint8_t { Rop2, BkMode, PolyFillMode, TextColor, BkColor, Count };
  enum class Shape : uint8_t { Rectangle, Ellipse };
  // Inclusive pixel bounds; empty while Right < Left.
  struct PixelBox {
    int32_t Left = 0, Top = 0, Right = -1, Bottom = -1;
    bool IsEmpty() const { return Right < Left || Bottom < Top; }
  };

  // The picture covers pixels 0..width-1, 0..height-1; drawing outside is clipped.
  // Objects take the lowest free slot from `firstHandle` on (1 for enhanced metafiles,
  // whose slot 0 is reserved; 0 for old-style ones, which assign slots that way).
  MetafileCanvas(int32_t width, int32_t height, uint32_t firstHandle);

  // --- Records, written by each format ---
  virtual void WriteCreatePen(uint32_t handle, const GdiPen& pen) = 0;
  virtual void WriteCreateBrush(uint32_t handle, const GdiBrush& brush) = 0;
  virtual void WriteCreateFont(uint32_t handle, const Font& font) = 0;
  virtual void WriteSelect(uint32_t handle) = 0;
  virtual void WriteDelete(uint32_t handle) = 0;
  virtual void WriteMode(Mode mode, uint32_t value) = 0;
  virtual void WriteLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
  virtual void WritePolyline(std::span<const ScreenPoint> points) = 0;
  // One or more rings (their sizes add up to the point count; each ring has 2+ points).
  virtual void WritePolygon(std::span<const ScreenPoint> points,
                            std::span<const int32_t> ringSizes) = 0;
  virtual void WriteShape(Shape shape, int32_t left, int32_t top, int32_t right,
                          int32_t bottom) = 0;
  // Text from its top-left corner; advances hold the x step after each code point when a
  // text measurer was supplied (zeros otherwise).
  virtual void WriteText(int32_t x, int32_t y, std::u32string_view text,
                         std::span<const int32_t> advances, const TextSize& size) = 0;
  // A packed bitmap (info header and rows) shown 1:1 in the destination rectangle.
  virtual void WriteBitmap(int32_t left, int32_t top, int32_t width, int32_t height,
                           const metafile::Bytes& info, const metafile::Bytes& bits) = 0;

  // Size of the object table the file needs: the reserved slots plus the most objects
  // alive at once.
  uint32_t HandleCount() const { return firstHandle_ + static_cast<uint32_t>(used_.size()); }
  const PixelBox& DrawnBounds() const { return drawn_; }
  // True when a real text measurer was supplied (the advances passed to WriteText are
  // then exact, not estimates).
  bool HasTextMeasurer() const { return static_cast<bool>(measurer_); }

 private:
  bool PenVisible() const;
  bool BrushVisible() const;
  void UsePen(const GdiPen& pen);
  void UseBrush(const GdiBrush& brush);
  void UseFont(const Font& font);
  void UseMode(Mode mode, uint32_t value);
  // Selects the pen, brush and modes for an outlined and filled shape.
  void PrepareShape(bool filled);
  void PrepareOutline();
  uint32_t NewHandle();
  void Replace(std::optional<uint32_t>& slot, uint32_t handle);
  void AddBounds(int64_t left, int64_t top, int64_t right, int64_t bottom);
  int32_t OutlineReach() const;

  int32_t width_, height_;
  uint32_t firstHandle_;
  std::vector<bool> used_;  // object slots from firstHandle_ on; grows to the peak
  std::optional<uint32_t> penHandle_, brushHandle_, fontHandle_;
  std::optional<GdiPen> gdiPen_;
  std::optional<GdiBrush> gdiBrush_;
  std::optional<Font> gdiFont_;
  std::array<std::optional<uint32_t>, static_cast<size_t>(Mode::Count)> modes_;
  PixelBox drawn_;
  TextMeasurer measurer_;
  std::vector<ScreenPoint> scratch_;
  std::vector<int32_t> scratchRings_;
};

// A 24-bit bottom-up device-independent bitmap of `image` sampled to width x height (nearest
// pixel) from the source rectangle srcLeft..srcRight, srcTop..srcBottom (fractional image
// pixels): info header in `info`, rows in `bits`.
void MakeBitmap(const RgbImage& image, double srcLeft, double srcTop, double srcRight,
                double srcBottom, int32_t width, int32_t height, metafile::Bytes& info,
                metafile::Bytes& bits);

}  // namespace tervio
