// What the readers and the writer of this room share: GDAL registered once, quiet, and its
// datasets and features released on every path.
#pragma once

#include <gdal.h>
#include <ogr_api.h>

#include <memory>
#include <string>

namespace tervio::ogr {

// Registers GDAL's drivers on first use and routes GDAL's messages away from stderr: the
// program reports GDAL's failures itself (LastGdalError).
void EnsureGdal();

// GDAL's last error message ("unknown reason" when it gave none), and clears it.
std::string LastGdalError();
// Clears the last error before a call whose failure is asked for afterwards.
void ResetGdalError();
// True when GDAL reported a failure since the last reset.
bool GdalFailed();

// A path GDAL may open: a file on disk, not one of GDAL's virtual file systems (which would
// reach the network or read inside archives named by the text of a project file).
bool IsPlainPath(const std::string& path);

struct DatasetCloser {
  void operator()(void* ds) const { GDALClose(ds); }
};
using Dataset = std::unique_ptr<void, DatasetCloser>;

struct FeatureDestroyer {
  void operator()(void* f) const { OGR_F_Destroy(f); }
};
using Feature = std::unique_ptr<void, FeatureDestroyer>;

struct GeometryDestroyer {
  void operator()(void* g) const { OGR_G_DestroyGeometry(g); }
};
using Geometry = std::unique_ptr<void, GeometryDestroyer>;

// Opens a dataset for reading its vector layers (no update, no raster).
Dataset OpenVector(const std::string& path);

}  // namespace tervio::ogr
