// A Canvas that records an enhanced metafile (.emf): the map for the clipboard and for
// metafile export. The picture is width x height pixels at 96 pixels per inch.
#pragma once

#include "core/formats/emf/emf_records.h"
#include "core/formats/metafile/metafile_canvas.h"

namespace tervio {

class EmfCanvas : public MetafileCanvas {
 public:
  EmfCanvas(int32_t width, int32_t height);

  // Header, every record drawn so far and the end record.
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
  // Counts the record just appended to body_.
  void Counted() { ++records_; }
  const std::vector<emf::PointL>& Points(std::span<const ScreenPoint> points);

  metafile::Bytes body_;  // every record between header and end record
  uint32_t records_ = 0;
  std::vector<emf::PointL> points_;
};

}  // namespace tervio
