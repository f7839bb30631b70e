// A canvas for tests: it records every drawing operation with the pen, brush and font in
// force, and can keep a simple pixel surface on which the operations really happen
// (one-pixel outlines, hatched fills, region inversion, the pen modes), so tests can check
// that inverting twice restores the picture and what lies under a point.
#pragma once

#include <string>
#include <vector>

#include "core/platform/canvas.h"

namespace tervio {

enum class CanvasOp : uint8_t {
  Line,
  Polyline,
  Polygon,
  Rectangle,
  Ellipse,
  FillRect,
  TextOut,
  InvertRegion,
  DrawImage,
};

struct RecordedCall {
  CanvasOp Op;
  Pen PenState;
  Brush BrushState;
  Font FontState;
  std::vector<ScreenPoint> Points;  // line ends, polyline, polygon and region points
  std::vector<int32_t> RingSizes;   // polygon and region rings
  FillRule Rule = FillRule::Alternate;
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // rectangle operations
  std::string Text;
  int32_t ImageWidth = 0, ImageHeight = 0;

  // One readable line, e.g. "Polyline pen=0000FF/1/solid/copy (0,0) (10,5)".
  std::string ToString() const;
};

class RecordingCanvas : public Canvas {
 public:
  // Records only.
  RecordingCanvas() = default;
  // Records and paints on a width x height surface filled with the background colour.
  RecordingCanvas(int32_t width, int32_t height, Color background = 0xFFFFFF);

  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void Polyline(std::span<const ScreenPoint> points) override;
  void Polygon(std::span<const ScreenPoint> points, std::span<const int32_t> ringSizes,
               FillRule rule) override;
  void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void TextOut(int32_t x, int32_t y, std::string_view text) override;
  // A fixed-pitch model: each byte is half the font's pixel height wide (rounded up).
  TextSize TextExtent(std::string_view text) override;
  void InvertRegion(const Region& region) override;
  void DrawImage(const RgbImage& image, int32_t left, int32_t top, int32_t right,
                 int32_t bottom) override;

  const std::vector<RecordedCall>& Calls() const { return calls_; }
  std::vector<std::string> Lines() const;  // ToString of every call
  void ClearCalls() { calls_.clear(); }

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // Colour of a surface pixel; kNoColor outside the surface or without one.
  Color Pixel(int32_t x, int32_t y) const;
  const std::vector<Color>& Pixels() const { return pixels_; }

 private:
  struct Box {
    int32_t left, top, right, bottom;  // inclusive, clamped to the surface
  };
  Box Clamped(std::span<const ScreenPoint> points) const;
  RecordedCall& Record(CanvasOp op);
  bool HasSurface() const { return width_ > 0 && height_ > 0; }
  // Pixels of the operation under way: each is combined with the surface once, at Flush.
  void Touch(int32_t x, int32_t y, Color c);
  void TouchLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Color c);
  bool BrushHits(int32_t x, int32_t y) const;
  bool PenDraws() const;
  bool BrushFills() const;
  void Flush(PenMode mode);

  std::vector<RecordedCall> calls_;
  int32_t width_ = 0, height_ = 0;
  std::vector<Color> pixels_;
  std::vector<Color> pending_;    // colour to combine, per pixel of the operation
  std::vector<uint32_t> stamp_;   // pixel belongs to the operation when == opStamp_
  std::vector<int32_t> touched_;  // pixel indexes of the operation
  uint32_t opStamp_ = 0;
};

}  // namespace tervio
