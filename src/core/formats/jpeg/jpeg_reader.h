// Decoding JPEG pictures (the raster underlay) with libjpeg-turbo. A picture is decoded once,
// at the smallest of libjpeg's scales n/8 that still gives the pixels a view needs, so a
// photo of tens of megapixels costs a fraction of its full size. Damaged, truncated and
// absurdly large files are refused with a readable reason; nothing aborts the program.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/base/error.h"
#include "core/platform/rgb_image.h"

namespace tervio {

// What a decode may cost.
struct JpegLimits {
  // Pictures with more pixels than this (at full size) are refused before decoding.
  int64_t MaxSourcePixels = int64_t{1} << 30;
  // Pixels of the decoded (scaled) picture.
  int64_t MaxDecodedPixels = int64_t{1} << 28;
  // Working memory libjpeg may take (progressive pictures keep all coefficients).
  int64_t MaxWorkMemory = int64_t{1} << 30;
  // Progressive scans; real pictures have about ten, crafted ones thousands.
  int32_t MaxScans = 500;
};

struct JpegReadResult {
  RgbImage Image;           // rows top to bottom, RGB
  int32_t SourceWidth = 0;  // size of the picture at full scale
  int32_t SourceHeight = 0;
  int32_t ScaleEighths = 8;  // decoded at ScaleEighths / 8 of full size
  Error Failure;             // Ok when Image holds the picture
};

// The scale (in eighths, 1..8) at which a picture of width x height gives at least the
// pixels of a needW x needH box when it is fitted into it: the smallest n with
// ceil(width * n / 8) >= needW or ceil(height * n / 8) >= needH; 8 when even the full
// picture is smaller. A need of 0 or less in both directions decodes at full size.
int32_t ChooseJpegScale(int32_t width, int32_t height, int32_t needW, int32_t needH);

// Decodes the picture in `bytes` at the scale ChooseJpegScale gives for the need.
JpegReadResult DecodeJpeg(std::span<const uint8_t> bytes, int32_t needW, int32_t needH,
                          const JpegLimits& limits = {});
// Reads the file at `path` and decodes it as above.
JpegReadResult ReadJpegFile(const std::string& path, int32_t needW, int32_t needH,
                            const JpegLimits& limits = {});

}  // namespace tervio
