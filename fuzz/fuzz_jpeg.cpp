// libFuzzer target for the JPEG picture decoder of the raster underlay. Whatever it decodes
// must have the size its scale promises; a refused file must say why and leave no picture.
// A decoded picture is then stretched onto a small canvas as the map window draws it.
#include <cstdint>
#include <span>

#include "core/formats/jpeg/jpeg_reader.h"
#include "core/map/underlay.h"
#include "core/platform/canvas.h"

using namespace tervio;

namespace {

// A canvas that only checks what reaches it.
class CheckingCanvas : public Canvas {
 public:
  void Line(int32_t, int32_t, int32_t, int32_t) override {}
  void Polyline(std::span<const ScreenPoint>) override {}
  void Polygon(std::span<const ScreenPoint>, std::span<const int32_t>, FillRule) override {}
  void Rectangle(int32_t, int32_t, int32_t, int32_t) override {}
  void Ellipse(int32_t, int32_t, int32_t, int32_t) override {}
  void FillRect(int32_t, int32_t, int32_t, int32_t) override {}
  void TextOut(int32_t, int32_t, std::string_view) override {}
  TextSize TextExtent(std::string_view) override { return {}; }
  void InvertRegion(const Region&) override {}
  void DrawImage(const RgbImage& image, int32_t left, int32_t top, int32_t right,
                 int32_t bottom) override {
    if (image.Pixels.size() != static_cast<size_t>(image.Width) * image.Height * 3 ||
        right <= left || bottom <= top) {
      __builtin_trap();
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  JpegLimits limits;
  limits.MaxSourcePixels = 64 << 20;
  limits.MaxDecodedPixels = 4 << 20;
  limits.MaxWorkMemory = 256 << 20;
  limits.MaxScans = 100;
  const std::span<const uint8_t> bytes(data, size);
  JpegReadResult r = DecodeJpeg(bytes, 256, 256, limits);
  if (r.Failure.Failed()) {
    if (r.Failure.Reason().empty() || !r.Image.IsEmpty()) __builtin_trap();
    return 0;
  }
  const int64_t w = (int64_t{r.SourceWidth} * r.ScaleEighths + 7) / 8;
  const int64_t h = (int64_t{r.SourceHeight} * r.ScaleEighths + 7) / 8;
  if (r.Image.Width != w || r.Image.Height != h ||
      r.Image.Pixels.size() != static_cast<size_t>(w * h * 3)) {
    __builtin_trap();
  }
  RasterUnderlay underlay;
  underlay.SetPicture(std::move(r.Image), r.SourceWidth, r.SourceHeight);
  ViewTransform view;
  view.ViewW = 64, view.ViewH = 48;
  view.MapMaxX = view.MapMaxY = 10;
  view.Scale = 5;
  CheckingCanvas canvas;
  underlay.Draw(canvas, view, 1, 1, 9, 7);
  view.Scale = 400;  // deep zoom: only the visible part
  underlay.Draw(canvas, view, 1, 1, 9, 7);
  return 0;
}
