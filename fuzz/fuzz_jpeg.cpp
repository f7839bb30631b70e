// libFuzzer target for the JPEG picture decoder of the raster underlay. Whatever it decodes
// must have the size its scale promises; a refused file must say why and leave no picture.
// A decoded picture is then drawn as the map window draws it: whole on a small screen, and
// zoomed in, where only the part of the stretched picture inside the window is resampled.
// Each such part must hold exactly the pixels that the whole stretched copy has there.
#include <algorithm>
#include <cstdint>
#include <span>

#include "core/formats/jpeg/jpeg_reader.h"
#include "core/platform/canvas.h"
#include "core/project/underlay.h"

using namespace tervio;

namespace {

// A canvas that checks that a picture fills the box it is drawn into, and keeps the last one.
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
        right <= left || bottom <= top || right - left != image.Width ||
        bottom - top != image.Height) {
      __builtin_trap();
    }
    Last = image;
    Left = left;
    Top = top;
  }
  RgbImage Last;
  int32_t Left = 0, Top = 0;
};

// A view of viewW x viewH pixels at `scale` pixels a map unit, moved so that the map point
// (0, height) lands at the screen pixel (left, top).
ViewTransform PlacedView(int32_t viewW, int32_t viewH, double scale, double height, int32_t left,
                         int32_t top) {
  ViewTransform view;
  view.ViewW = viewW, view.ViewH = viewH;
  view.MapMaxX = view.MapMaxY = 10;
  view.Scale = scale;
  view.OffX = left;
  view.OffY = viewH - top - static_cast<int32_t>(height * scale);
  return view;
}

// The picture over the extent (0, 0) - (8, 6) at 50 pixels a unit is 400 x 300 pixels: more
// than a few screens of 64 x 48, so those see a part; one screen of 512 x 512 takes it whole.
void ComparePartWithWhole(RasterUnderlay& underlay, int32_t left, int32_t top) {
  CheckingCanvas part, whole;
  const int64_t before = underlay.CopyBuilds();
  underlay.Draw(part, PlacedView(64, 48, 50, 6, left, top), 0, 0, 8, 6);
  underlay.Draw(whole, PlacedView(512, 512, 50, 6, left, top), 0, 0, 8, 6);
  if (part.Last.IsEmpty()) return;  // the picture is outside the small screen
  // A part of 64 x 48 at most, the whole 400 x 300 where the part was.
  if (part.Last.Width > 64 || part.Last.Height > 48 || whole.Last.Width != 400 ||
      whole.Last.Height != 300 || whole.Left != left || whole.Top != top ||
      underlay.CopyBuilds() != before + 2) {
    __builtin_trap();
  }
  for (int32_t y = 0; y < part.Last.Height; ++y) {
    const uint8_t* p = part.Last.Row(y);
    const uint8_t* w = whole.Last.Row(part.Top + y - top) + 3 * (part.Left - left);
    if (!std::equal(p, p + 3 * part.Last.Width, w)) __builtin_trap();
  }
}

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
  // Zoomed in so that the screen shows each corner and edge of the picture, its middle, and
  // the picture beyond the screen on every side.
  const int32_t places[][2] = {{10, 8},    {-10, -10}, {-168, -126}, {-360, -270}, {30, -270},
                               {-380, 20}, {-200, 30}, {-200, -280}, {-500, -10},  {-10, -400}};
  for (const auto& [left, top] : places) ComparePartWithWhole(underlay, left, top);
  // Deep zooms: the stretched picture is far larger than any screen; its middle is shown.
  for (const int32_t scale : {4000, 250000}) {
    CheckingCanvas deep;
    underlay.Draw(deep, PlacedView(64, 48, scale, 6, 32 - 4 * scale, 24 - 3 * scale), 0, 0, 8, 6);
    if (deep.Last.IsEmpty() || deep.Left != 0 || deep.Top != 0) __builtin_trap();
  }
  return 0;
}
