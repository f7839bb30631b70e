/*
 * Decodes one JPEG and draws it under the map through a cached copy resampled by nearest pixel,
 * and keeps the polygon layer that stands for the picture's extent among the layers. Draw rebuilds
 * the copy only when the stretched size, or for a partial copy also its position and clip, differs
 * from the last build, so plain pans over a whole copy reuse it. LoadImage decodes before it
 * touches the map, then either adopts an existing outline or builds one and moves it under every
 * other layer. SaveOutline writes that layer beside the picture and renames it to the written
 * file, and ImageExtentText prints extent values that read back exactly.
 */
#include "core/project/underlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/base/numbers.h"
#include "core/base/text.h"
#include "core/formats/native/native_file.h"
#include "core/io/paths.h"

namespace tervio {

namespace {

// A whole stretched copy is kept while it has at most this many screens of pixels.
constexpr int64_t kWholeCopyScreens = 4;

// Nearest-pixel resampling of `src` stretched to fullW x fullH, of the part starting at
// (offX, offY) and w x h large. Each destination pixel takes the source pixel under its
// centre, as a plain stretching copy does.
void Resample(const RgbImage& src, int64_t fullW, int64_t fullH, int64_t offX, int64_t offY,
              int32_t w, int32_t h, RgbImage& out) {
  out.Width = w;
  out.Height = h;
  out.Pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  std::vector<int32_t> columns(static_cast<size_t>(w));
  // Source pixels per stretched pixel: a 1000-pixel source stretched to 2000 gives 0.5, so
  // destination x = 3 samples (3 + 0.5) * 0.5 = 1.75, source column 1.
  const double stepX = static_cast<double>(src.Width) / static_cast<double>(fullW);
  const double stepY = static_cast<double>(src.Height) / static_cast<double>(fullH);
  for (int32_t x = 0; x < w; ++x) {
    const auto sx = static_cast<int64_t>((static_cast<double>(offX + x) + 0.5) * stepX);
    // Byte offsets of the source columns, times 3 for RGB, worked out once because every
    // destination row uses the same ones.
    columns[static_cast<size_t>(x)] =
        3 * static_cast<int32_t>(std::clamp<int64_t>(sx, 0, src.Width - 1));
  }
  // No source row is -1, so the first row is always sampled and never copied from a row above that
  // does not exist.
  int64_t lastRow = -1;
  for (int32_t y = 0; y < h; ++y) {
    const auto sy = std::clamp<int64_t>(
        static_cast<int64_t>((static_cast<double>(offY + y) + 0.5) * stepY), 0, src.Height - 1);
    uint8_t* dst = out.Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 3;
    if (sy == lastRow) {  // stretched rows repeat: copy the row above
      std::copy_n(dst - static_cast<size_t>(w) * 3, static_cast<size_t>(w) * 3, dst);
      continue;
    }
    lastRow = sy;
    const uint8_t* row = src.Row(static_cast<int32_t>(sy));
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t* p = row + columns[static_cast<size_t>(x)];
      dst[0] = p[0];
      dst[1] = p[1];
      dst[2] = p[2];
      dst += 3;
    }
  }
}

}  // namespace

// --- The picture ---

Error RasterUnderlay::Load(const std::string& path, int32_t screenW, int32_t screenH,
                           const JpegLimits& limits) {
  JpegReadResult read =
      ReadJpegFile(path, screenW * kUnderlayDetail, screenH * kUnderlayDetail, limits);
  if (read.Failure.Failed()) return read.Failure;  // the picture shown so far stays
  scale_ = read.ScaleEighths;
  SetPicture(std::move(read.Image), read.SourceWidth, read.SourceHeight);
  return {};
}

void RasterUnderlay::SetPicture(RgbImage picture, int32_t sourceW, int32_t sourceH) {
  picture_ = std::move(picture);
  sourceW_ = sourceW;
  sourceH_ = sourceH;
  copy_ = RgbImage{};
  key_ = CopyKey{};
}

void RasterUnderlay::Clear() {
  SetPicture(RgbImage{}, 0, 0);
  scale_ = 8;
}

void RasterUnderlay::Draw(Canvas& canvas, const ViewTransform& view, double minX, double minY,
                          double maxX, double maxY) {
  // Stored before the early returns, so ImgRect holds the extent's box even when nothing is drawn.
  ImgRect = view.ScreenBox(minX, minY, maxX, maxY);
  const PixelRect r = ImgRect;
  if (picture_.IsEmpty() || r.Right <= r.Left || r.Bottom <= r.Top) return;
  // Sizes are 64-bit because a deep zoom stretches the box past what int32 can hold.
  const int64_t w = int64_t{r.Right} - r.Left, h = int64_t{r.Bottom} - r.Top;
  const int32_t clipL = std::max(r.Left, 0), clipT = std::max(r.Top, 0);
  const int32_t clipR = std::min(r.Right, view.ViewW), clipB = std::min(r.Bottom, view.ViewH);
  if (clipR <= clipL || clipB <= clipT) return;
  const int64_t screen = std::max<int64_t>(int64_t{view.ViewW} * view.ViewH, 1);
  CopyKey key;
  key.W = w;
  key.H = h;
  // With a 1000 x 800 view (800000 pixels), a stretch of 2000 x 1500 (3000000 pixels) is within 4
  // screens and is kept whole, while 3000 x 2000 is resampled only inside the view.
  key.Whole = w * h <= kWholeCopyScreens * screen;
  // A partial copy depends on where the box sits and on its visible part, so these enter the key
  // and a pan rebuilds it; a whole copy's key holds only the size.
  if (!key.Whole) {
    key.Left = r.Left;
    key.Top = r.Top;
    key.ClipL = clipL, key.ClipT = clipT, key.ClipR = clipR, key.ClipB = clipB;
  }
  // The empty-copy test covers the first draw and any draw after SetPicture or Clear has dropped
  // the copy.
  if (!(key == key_) || copy_.IsEmpty()) {
    if (key.Whole)
      Resample(picture_, w, h, 0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h), copy_);
    else
      Resample(picture_, w, h, clipL - int64_t{r.Left}, clipT - int64_t{r.Top}, clipR - clipL,
               clipB - clipT, copy_);
    key_ = key;
    ++copyBuilds_;
  }
  if (key.Whole)
    canvas.DrawImage(copy_, r.Left, r.Top, r.Right, r.Bottom);
  else
    canvas.DrawImage(copy_, clipL, clipT, clipR, clipB);
}

// --- Placement ---

void DefaultImageExtent(int32_t width, int32_t height, double& maxX, double& maxY) {
  // Zero sizes count as 1, which avoids a division by zero. A 4000 x 3000 picture gives r = 0.75,
  // so maxX = 10 and maxY = 7.5; a square picture takes the else branch and gives 10 x 10.
  const double w = std::max(width, 1), h = std::max(height, 1);
  const double r = std::min(w, h) / std::max(w, h);
  if (width > height) {
    maxX = 10;
    maxY = 10 * r;
  } else {
    maxX = 10 * r;
    maxY = 10;
  }
}

bool IsOutlineLayer(const TShapeGeo& layer) {
  const std::string name = AsciiLower(layer.FileName);
  return name.find("_jpg.tvo") != std::string::npos || name.find(".jpg") != std::string::npos;
}

int32_t FindOutlineLayer(const LayerList& map) {
  for (int32_t i = 0; i < map.LayerCount(); ++i)
    if (IsOutlineLayer(map.Layer(i))) return i;
  return -1;
}

std::unique_ptr<TShapeGeo> MakeOutlineLayer(const std::string& picturePath, double minX,
                                            double minY, double maxX, double maxY) {
  for (double v : {minX, minY, maxX, maxY})
    if (!std::isfinite(v)) return nullptr;
  const std::string name = FileNameOf(picturePath);
  auto layer = std::make_unique<TShapeGeo>(name, DefaultTextLayerStyle(kGeoPolygon));
  // Every digit: national grid coordinates rounded to six would move the picture by metres.
  std::string text;
  // Eight values, the four corners in order, each followed by "|".
  for (double v : {minX, minY, maxX, minY, maxX, maxY, minX, maxY}) text += FormatNumber(v) + "|";
  if (!layer->AddObjectFromText(text, kGeoPolygon)) return nullptr;
  layer->Geo->Store.SetLabel(0, name);
  // The file name is the picture's own path until SaveOutline renames it, and its ".jpg" is what
  // lets IsOutlineLayer find this layer meanwhile.
  layer->FileName = picturePath;
  return layer;
}

Error DecodePlacedPicture(LayerList& map, RasterUnderlay& underlay) {
  if (!map.ImageLoaded || map.ImageFile.empty()) {
    underlay.Clear();
    return {};
  }
  Error decoded = underlay.Load(map.ImageFile, map.ScreenW, map.ScreenH);
  if (decoded.Failed()) {
    // With the flags cleared the map no longer claims a picture that could not be decoded.
    map.ImageLoaded = map.ImageShown = 0;
    underlay.Clear();
  }
  return decoded;
}

ImageLoadResult LoadImage(LayerList& map, RasterUnderlay& underlay, const std::string& path) {
  ImageLoadResult result;
  // Decoding comes before any change to the map, so a failure returns with the map untouched.
  if (Error e = underlay.Load(path, map.ScreenW, map.ScreenH); e.Failed()) {
    // A picture already placed stays where it is, with its file and extent.
    result.Status = ImageLoadStatus::WrongJpeg;
    result.Reason = e.Reason();
    return result;
  }
  map.ImageLoaded = map.ImageShown = 1;
  map.ImageFile = path;
  // A picture loaded over an existing outline takes over its extent.
  if (const int32_t outline = FindOutlineLayer(map); outline >= 0) {
    // Only the display name changes; the outline and the image extent stay as they were.
    map.Layer(outline).LayerName = FileNameOf(path);
    map.Notify(MapNoticeKind::LegendShown);
    map.FullMap(0);
    return result;
  }
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  // An empty map takes the default extent from the picture's pixel size; otherwise the picture
  // covers the view's current map extent.
  const bool empty = map.LayerCount() == 0;
  if (empty) {
    DefaultImageExtent(underlay.SourceWidth(), underlay.SourceHeight(), maxX, maxY);
  } else {
    minX = map.View.MapMinX, minY = map.View.MapMinY;
    maxX = map.View.MapMaxX, maxY = map.View.MapMaxY;
  }
  auto layer = MakeOutlineLayer(path, minX, minY, maxX, maxY);
  if (!layer) {
    map.ImageLoaded = map.ImageShown = 0;
    result.Status = ImageLoadStatus::OutlineFailed;
    return result;
  }
  result.FirstPicture = true;
  if (empty) map.View.ResetMapExtent();
  map.AppendLayer(std::move(layer));
  map.Busy = 0;
  // Drawn first, under every other layer: forced swaps down to place 0.
  for (int32_t i = map.LayerCount() - 1; i > 0; --i) map.SwapLayers(true, i, i - 1);
  // The image extent is read from the view's map extent after the outline has been appended.
  map.ImgMinX = map.View.MapMinX;
  map.ImgMinY = map.View.MapMinY;
  map.ImgMaxX = map.View.MapMaxX;
  map.ImgMaxY = map.View.MapMaxY;
  map.Notify(MapNoticeKind::LegendShown);
  map.Notify(MapNoticeKind::LayersLoaded);
  map.FullMap(0);
  return result;
}

void ImageExtentFromFrame(LayerList& map, int32_t left, int32_t top, int32_t width,
                          int32_t height) {
  const ViewTransform& v = map.View;
  if (!v.HasScale()) return;
  map.ImgMinX = v.ToWorldX(left);
  map.ImgMaxX = v.ToWorldX(int64_t{left} + width);
  // Screen y grows downwards, so the frame's top gives the largest map y and top + height gives
  // the smallest.
  map.ImgMaxY = v.ToWorldY(top);
  map.ImgMinY = v.ToWorldY(int64_t{top} + height);
}

void RescaleOutline(LayerList& map) {
  const int32_t i = FindOutlineLayer(map);
  if (i < 0) return;
  const double none[6] = {};
  map.Layer(i).Rescale(map.ImgMinX, map.ImgMinY, map.ImgMaxX, map.ImgMaxY, none);
}

std::string OutlineFileName(const std::string& picturePath) {
  std::string name = AsciiLower(FileNameOf(picturePath));
  for (const char* ext : {".jpeg", ".jpg"}) {
    const std::string e = ext;
    // The name must be longer than the extension, so a bare ".jpg" is left whole.
    // "C:/a/Photo.JPEG" becomes "C:/a/photo_jpg.tvo", while "a.png" becomes "a.png_jpg.tvo".
    if (name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0) {
      name.resize(name.size() - e.size());
      break;
    }
  }
  return DirectoryOf(picturePath) + name + "_jpg.tvo";
}

Error SaveOutline(LayerList& map, const std::string& picturePath) {
  const int32_t i = FindOutlineLayer(map);
  if (i < 0) return Error::Fail("no outline layer");
  TShapeGeo& layer = map.Layer(i);
  // A layer with no table gets a generated one, so the save always writes a table beside the file.
  if (!layer.Dbf) layer.AttachGeneratedTable();
  layer.HasDbf = 1;
  if (layer.Dbf && layer.Dbf->GetFieldCount() > 0) layer.LabelField = layer.Dbf->GetFieldName(0);
  layer.Style = LayerStyle{0xFFFFFF, 0xFFFFFF, 1, 1, 1};
  for (int32_t j = 0; j < layer.GetObjectCount(); ++j) {
    layer.SetColors(j, 0xFFFFFF, 0xFFFFFF);
    layer.SetThick(j);
    layer.SetVisible(j, true);
    layer.Geo->Rec(j).StyleIndex = 1;
    layer.Geo->Rec(j).SymbolSize = 1;
  }
  const std::string file = OutlineFileName(picturePath);
  // The last 4 characters, ".tvo", are swapped for ".dbf": "photo_jpg.tvo" pairs with
  // "photo_jpg.dbf".
  const std::string table = file.substr(0, file.size() - 4) + ".dbf";
  NativeWriteReport report;
  // If the write fails the layer keeps its previous file names.
  if (Error e = WriteNativeFile(layer, false, file, table, false, report); e.Failed()) return e;
  // From now on the layer is the outline file beside the picture, which a project names.
  layer.FileName = file;
  if (layer.Dbf) layer.Dbf->FileName = table;
  return {};
}

std::string ImageExtentText(double value) {
  // "%g" where it gives the value exactly; else the fewest further digits that do, so
  // that leaving an edit untouched never moves the picture (national grid coordinates
  // such as -1044703.7 need more than the six digits of "%g").
  char text[64];
  for (int digits = 6; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    // A 17-digit "%g" always reads back as the same double, so the loop never ends without a
    // result. For -1044703.7, six digits give "-1.0447e+06" and eight give the value back.
    if (std::strtod(text, nullptr) == value) break;
  }
  std::string s = text;
  // A locale with a decimal comma would write "," here, and the window always shows ".".
  std::replace(s.begin(), s.end(), ',', '.');
  return s;
}

}  // namespace tervio
