// The raster underlay: one JPEG picture drawn under the vector layers, stretched over the
// image extent (LayerList::ImgMinX .. ImgMaxY), and the outline layer that represents that
// extent among the layers (a polygon layer of one rectangle whose file name holds ".jpg" or
// "_jpg.tvo").
//
// The picture is decoded once, at a reduced scale that still gives about twice the screen's
// pixels, and drawn from a copy resampled to the size the view needs. The copy is rebuilt
// only when that size changes (a zoom); while the whole stretched picture would be larger
// than a few screens, only its visible part is resampled, so deep zooms stay cheap.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/base/error.h"
#include "core/formats/jpeg/jpeg_reader.h"
#include "core/map/layer_list.h"
#include "core/map/view_transform.h"
#include "core/platform/canvas.h"
#include "core/platform/rgb_image.h"

namespace tervio {

// The decoded picture gives this many times the screen's pixels along its fitted side, so
// zooming in twice still shows a pixel of the photo per screen pixel.
constexpr int32_t kUnderlayDetail = 2;

class RasterUnderlay {
 public:
  // Decodes the picture at `path` for a screen of screenW x screenH pixels. Fails with the
  // reason when the file is missing or not a readable JPEG; the previous picture then stays.
  Error Load(const std::string& path, int32_t screenW, int32_t screenH,
             const JpegLimits& limits = {});
  // Takes a decoded picture (tests, benchmarks).
  void SetPicture(RgbImage picture, int32_t sourceW, int32_t sourceH);
  void Clear();
  bool HasPicture() const { return !picture_.IsEmpty(); }
  const RgbImage& Picture() const { return picture_; }
  int32_t SourceWidth() const { return sourceW_; }
  int32_t SourceHeight() const { return sourceH_; }
  int32_t ScaleEighths() const { return scale_; }

  // Draws the whole picture stretched into the screen box of the extent under `view`
  // (plain copy); the box is kept in ImgRect.
  void Draw(Canvas& canvas, const ViewTransform& view, double minX, double minY, double maxX,
            double maxY);

  // Screen rectangle the picture was last drawn into: left = sx(ImgMinX), top = sy(ImgMaxY),
  // right = sx(ImgMaxX), bottom = sy(ImgMinY).
  PixelRect ImgRect;
  // How often the resampled copy was rebuilt (each costs one pass over its pixels).
  int64_t CopyBuilds() const { return copyBuilds_; }

 private:
  RgbImage picture_;
  int32_t sourceW_ = 0, sourceH_ = 0, scale_ = 8;
  // The resampled copy: the whole stretched picture (destination size only matters), or the
  // part of it inside the view (then its place matters too).
  RgbImage copy_;
  struct CopyKey {
    int64_t W = 0, H = 0;       // stretched size
    int32_t Left = 0, Top = 0;  // position, for a partial copy
    int32_t ClipL = 0, ClipT = 0, ClipR = 0, ClipB = 0;
    bool Whole = false;
    bool operator==(const CopyKey&) const = default;
  } key_;
  int64_t copyBuilds_ = 0;
};

// --- Placement on the map ---

// Result of placing a picture under the map.
enum class ImageLoadStatus : uint8_t {
  Ok,
  WrongJpeg,      // the picture cannot be decoded: "Wrong JPEG file !"
  OutlineFailed,  // the outline layer cannot be created: "Error - create tempLayer !"
};
struct ImageLoadResult {
  ImageLoadStatus Status = ImageLoadStatus::Ok;
  std::string Reason;         // why the picture could not be decoded
  bool FirstPicture = false;  // no outline layer existed: a new one was made
};

// Extent of a first picture of width x height pixels on an empty map: 10 map units along the
// longer side from (0, 0), aspect kept.
void DefaultImageExtent(int32_t width, int32_t height, double& maxX, double& maxY);

// Index of the first outline layer in the list, or -1.
int32_t FindOutlineLayer(const LayerList& map);
// Whether a layer is the picture's outline ("_jpg.tvo" or ".jpg" in its lower-cased file name).
bool IsOutlineLayer(const TShapeGeo& layer);

// The outline layer for `picturePath` covering the extent: one rectangle (minX, minY),
// (maxX, minY), (maxX, maxY), (minX, maxY) labelled with the picture's file name. Null when
// the extent is not finite.
std::unique_ptr<TShapeGeo> MakeOutlineLayer(const std::string& picturePath, double minX,
                                            double minY, double maxX, double maxY);

// Loads the picture at `path` under the map: decodes it, keeps the extent of an existing
// outline layer or makes a new outline layer over the initial extent, sets the image flags
// and extent and refits the map. A first picture on a map with other layers is moved below
// them. A picture that cannot be decoded changes nothing: a picture already placed stays.
ImageLoadResult LoadImage(LayerList& map, RasterUnderlay& underlay, const std::string& path);

// Decodes the picture a project placed (the map's image file and flags) for the map's
// screen; a map without one clears `underlay`. A picture that cannot be decoded is taken off
// the map (image flags cleared) and the reason returned.
Error DecodePlacedPicture(LayerList& map, RasterUnderlay& underlay);

// The frame of the image tool at screen pixels (left, top, width, height) becomes the image
// extent.
void ImageExtentFromFrame(LayerList& map, int32_t left, int32_t top, int32_t width, int32_t height);
// Rescales the first outline layer to the image extent (a failure is ignored).
void RescaleOutline(LayerList& map);

// The outline file beside a picture: its lower-cased file name with ".jpg" replaced by
// "_jpg.tvo" ("C:/a/Photo.JPG" -> "C:/a/photo_jpg.tvo").
std::string OutlineFileName(const std::string& picturePath);
// Saves the outline layer beside the picture as a native layer with its table, in a white
// hollow style with its first field as label field.
Error SaveOutline(LayerList& map, const std::string& picturePath);

// An extent value as the image coordinate window shows it: "%g" with "." as separator, with
// more digits where "%g" would not give the value back exactly.
std::string ImageExtentText(double value);

}  // namespace tervio
