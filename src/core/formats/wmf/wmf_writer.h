// A Canvas that records an old-style Windows metafile (.wmf) with the placeable header, so
// readers know the picture's size (width x height pixels at 96 pixels per inch).
// Coordinates are clamped to the format's 16-bit range.
#pragma once

#include "core/formats/metafile/metafile_canvas.h"
#include "core/formats/wmf/wmf_records.h"

namespace tervio {

class WmfCanvas : public MetafileCanvas {
 public:
  WmfCanvas(int32_t width, int32_t height);

  // Placeable header, header, every record drawn so far and the end record.
  metafile::Bytes FileBytes() const override;

 protected:
  void WriteCreatePen(uint32_t handle, const GdiPen& pen) override;
  void WriteCreateBrush(uint32_t handle, const GdiBrush& brush) override;
  void WriteCreateFont(uint32_t handle, const Font& font) override;
  void WriteSelect(uint32_t handle) override;
  void WriteDelete(uint32_t handle) override;
  void WriteMode(Mode mode, uint32_t value) override;
  void WriteLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void WritePolyline(std::span<const ScreenPoint> points) override;
  void WritePolygon(std::span<const ScreenPoint> points,
                    std::span<const int32_t> ringSizes) override;
  void WriteShape(Shape shape, int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void WriteText(int32_t x, int32_t y, std::u32string_view text, std::span<const int32_t> advances,
                 const TextSize& size) override;
  void WriteBitmap(int32_t left, int32_t top, int32_t width, int32_t height,
                   const metafile::Bytes& info, const metafile::Bytes& bits) override;

 private:
  // Keeps the size of the record just written for the header's largest-record field.
  void Written(uint32_t words);

  metafile::Bytes body_;
  uint32_t maxRecordWords_ = 0;
  std::vector<wmf::Point16> points_;
};

}  // namespace tervio
