/*
 * Wraps common GDAL calls: drivers are registered once with quiet error handling, the last error
 * message is read and cleared, and a path is opened read-only as a vector dataset.
 */
#include "core/formats/ogr/gdal_session.h"

#include <cpl_error.h>

#include <mutex>

namespace tervio::ogr {

void EnsureGdal() {
  static std::once_flag once;
  std::call_once(once, [] {
    CPLSetErrorHandler(CPLQuietErrorHandler);
    GDALAllRegister();
  });
}

std::string LastGdalError() {
  std::string message = CPLGetLastErrorMsg();
  CPLErrorReset();
  return message.empty() ? std::string("unknown reason") : message;
}

void ResetGdalError() {
  CPLErrorReset();
}

bool GdalFailed() {
  // Both CE_Failure and CE_Fatal count as failure; warnings do not.
  return CPLGetLastErrorType() >= CE_Failure;
}

bool IsPlainPath(const std::string& path) {
  return !path.starts_with("/vsi") && path.find("://") == std::string::npos;
}

Dataset OpenVector(const std::string& path) {
  EnsureGdal();
  // Clears earlier errors so that LastGdalError after a failed open reports this open.
  ResetGdalError();
  return Dataset(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR,
                            nullptr, nullptr, nullptr));
}

}  // namespace tervio::ogr
