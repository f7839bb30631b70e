#include <fcntl.h>
#include <ogr_geometry.h>
#include <ogr_srs_api.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/base/text.h"
#include "core/formats/ogr/gdal_session.h"
#include "core/formats/ogr/vector_dataset.h"
#include "core/text/encoding.h"
#include "core/text/hde_text.h"

namespace tervio {

using namespace ogr;
namespace fs = std::filesystem;

namespace {

const char* DriverName(VectorFormat format) {
  switch (format) {
    case VectorFormat::GeoPackage:
      return "GPKG";
    case VectorFormat::GeoJson:
      return "GeoJSON";
    case VectorFormat::FlatGeobuf:
      return "FlatGeobuf";
    default:
      return nullptr;
  }
}

// A directory of its own beside the target, removed with everything in it on every path:
// the dataset is written inside it and only a complete file leaves it, under the target's
// name.
class TempDirectory {
 public:
  explicit TempDirectory(const std::string& target) {
    std::string pattern = target + ".tmpXXXXXX";
    if (mkdtemp(pattern.data()))
      path_ = pattern;
    else
      error_ = std::strerror(errno);
  }
  ~TempDirectory() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  const std::string& Path() const { return path_; }
  const std::string& Error() const { return error_; }

 private:
  std::string path_, error_;
};

struct SrsReleaser {
  void operator()(void* s) const { OSRRelease(s); }
};

// The layer's CRS from its WKT text (read from WKT only: never a file or address the text
// might name); null when it has none or GDAL does not read it.
std::unique_ptr<void, SrsReleaser> SrsOf(const std::string& wkt) {
  if (Trim(wkt).empty()) return nullptr;
  std::unique_ptr<void, SrsReleaser> srs(OSRNewSpatialReference(nullptr));
  std::string text = wkt;
  char* cursor = text.data();
  if (OSRImportFromWkt(srs.get(), &cursor) != OGRERR_NONE) return nullptr;
  OSRSetAxisMappingStrategy(srs.get(), OAMS_TRADITIONAL_GIS_ORDER);
  return srs;
}

struct FieldPlan {
  int32_t Source = 0;
  OGRFieldType Type = OFTString;
  char SourceType = 'C';
};

std::vector<FieldPlan> CreateFields(OGRLayerH out, const THDEfile& table, Error& failure) {
  std::vector<FieldPlan> plan;
  for (int32_t f = 0; f < table.GetFieldCount(); ++f) {
    if (table.Fields[f].Joined()) continue;  // a join lives in the project, not the layer
    FieldPlan p;
    p.Source = f;
    p.SourceType = table.GetFieldType(f);
    const int width = table.GetFieldLength(f), decimals = table.GetFieldDecimals(f);
    if (p.SourceType == 'N' || p.SourceType == 'F') {
      p.Type = decimals > 0 ? OFTReal
               : width < 10 ? OFTInteger
               : width < 19 ? OFTInteger64
                            : OFTReal;
    } else if (p.SourceType == 'D') {
      p.Type = OFTDate;
    }
    OGRFieldDefnH def = OGR_Fld_Create(std::string(Trim(table.GetFieldName(f))).c_str(), p.Type);
    if (p.Type != OFTDate) OGR_Fld_SetWidth(def, width);
    if (p.Type == OFTReal) OGR_Fld_SetPrecision(def, decimals);
    const OGRErr err = OGR_L_CreateField(out, def, TRUE);
    OGR_Fld_Destroy(def);
    if (err != OGRERR_NONE) {
      failure = Error::Fail(LastGdalError());
      return {};
    }
    plan.push_back(p);
  }
  return plan;
}

void SetValue(OGRFeatureH feature, int index, const FieldPlan& p, const THDEfile& table,
              int32_t record) {
  const std::string shown = table.DisplayValue(record, p.Source);
  const std::string value(Trim(shown));
  if (value.empty()) return;  // left unset: null
  switch (p.Type) {
    case OFTInteger:
    case OFTInteger64:
      OGR_F_SetFieldInteger64(feature, index, std::strtoll(value.c_str(), nullptr, 10));
      break;
    case OFTReal:
      OGR_F_SetFieldDouble(feature, index, hde::NumberKey(value));
      break;
    case OFTDate: {
      // Shown as DD.MM.YYYY; stored as YYYYMMDD.
      const std::string_view raw = Trim(table.RawField(record, p.Source));
      if (raw.size() == 8) {
        const int y = std::atoi(std::string(raw.substr(0, 4)).c_str());
        const int m = std::atoi(std::string(raw.substr(4, 2)).c_str());
        const int d = std::atoi(std::string(raw.substr(6, 2)).c_str());
        if (y > 0 && m >= 1 && m <= 12 && d >= 1 && d <= 31)
          OGR_F_SetFieldDateTime(feature, index, y, m, d, 0, 0, 0, 0);
      }
      break;
    }
    default:
      // The text as the table shows it, in UTF-8 (a Windows-1250 text is converted).
      OGR_F_SetFieldString(feature, index, ToUtf8(DecodeCanvasText(value)).c_str());
      break;
  }
}

OGRGeometry* LineOf(std::span<const Vertex> v) {
  auto* line = new OGRLineString();
  line->setNumPoints(static_cast<int>(v.size()), FALSE);
  for (size_t k = 0; k < v.size(); ++k) line->setPoint(static_cast<int>(k), v[k].X, v[k].Y);
  return line;
}

// The object as a GDAL geometry: a point, a multi-line or a multi-polygon whose rings are
// sorted into outer rings and their holes by where they lie; null without geometry.
OGRGeometry* GeometryOf(const TGObject& geo, int32_t i) {
  const TObjectRec& r = geo.Rec(i);
  if (r.IsEmptyGeometry()) return nullptr;
  const std::span<const Vertex> v = geo.Vertices(i);
  if (geo.GeoType == kGeoPoint) return new OGRPoint(v[0].X, v[0].Y);
  const std::span<const PartSpan> parts = geo.Parts(i);
  if (geo.GeoType == kGeoPolyline) {
    auto* multi = new OGRMultiLineString();
    for (const PartSpan& p : parts)
      multi->addGeometryDirectly(
          LineOf(v.subspan(static_cast<size_t>(p.Start), static_cast<size_t>(p.Length))));
    return multi;
  }
  std::vector<OGRGeometry*> rings;
  for (const PartSpan& p : parts) {
    auto* polygon = new OGRPolygon();
    auto* ring = new OGRLinearRing();
    const auto part = v.subspan(static_cast<size_t>(p.Start), static_cast<size_t>(p.Length));
    ring->setNumPoints(static_cast<int>(part.size()), FALSE);
    for (size_t k = 0; k < part.size(); ++k)
      ring->setPoint(static_cast<int>(k), part[k].X, part[k].Y);
    ring->closeRings();
    polygon->addRingDirectly(ring);
    rings.push_back(polygon);
  }
  int valid = 0;
  OGRGeometry* organized = rings.size() == 1
                               ? rings[0]
                               : OGRGeometryFactory::organizePolygons(
                                     rings.data(), static_cast<int>(rings.size()), &valid, nullptr);
  return OGRGeometryFactory::forceToMultiPolygon(organized);
}

OGRwkbGeometryType LayerTypeOf(int32_t geoType) {
  return geoType == kGeoPoint      ? wkbPoint
         : geoType == kGeoPolyline ? wkbMultiLineString
                                   : wkbMultiPolygon;
}

Error WriteDataset(const TShapeGeo& layer, const std::string& path, VectorFormat format,
                   const std::string& layerName) {
  GDALDriverH driver = GDALGetDriverByName(DriverName(format));
  if (!driver) return Error::Fail(std::string("GDAL has no ") + DriverName(format) + " driver");
  ResetGdalError();
  Dataset ds(GDALCreate(driver, path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
  if (!ds) return Error::Fail(LastGdalError());
  auto srs = SrsOf(layer.CrsText);
  // A FlatGeobuf file with a spatial index holds its features sorted by place: without one
  // they keep the layer's order, so object i stays record i.
  char noIndex[] = "SPATIAL_INDEX=NO";
  char* options[] = {noIndex, nullptr};
  OGRLayerH out =
      GDALDatasetCreateLayer(ds.get(), layerName.c_str(), srs.get(), LayerTypeOf(layer.GeoType),
                             format == VectorFormat::FlatGeobuf ? options : nullptr);
  if (!out) return Error::Fail(LastGdalError());
  Error failure;
  const THDEfile* table =
      layer.HasDbf && layer.Dbf && layer.Dbf->IsValid() ? layer.Dbf.get() : nullptr;
  std::vector<FieldPlan> plan;
  if (table) {
    plan = CreateFields(out, *table, failure);
    if (failure.Failed()) return failure;
  }
  // Large datasets are written in one transaction where the format has them.
  const bool transaction = GDALDatasetStartTransaction(ds.get(), FALSE) == OGRERR_NONE;
  OGRFeatureDefnH definition = OGR_L_GetLayerDefn(out);
  const int32_t count = layer.GetObjectCount();
  for (int32_t i = 0; i < count; ++i) {
    Feature feature(OGR_F_Create(definition));
    if (OGRGeometry* g = GeometryOf(*layer.Geo, i))
      OGR_F_SetGeometryDirectly(feature.get(), OGRGeometry::ToHandle(g));
    if (table && i < table->GetRecordCount())
      for (size_t k = 0; k < plan.size(); ++k)
        SetValue(feature.get(), static_cast<int>(k), plan[k], *table, i);
    if (OGR_L_CreateFeature(out, feature.get()) != OGRERR_NONE) return Error::Fail(LastGdalError());
  }
  if (transaction && GDALDatasetCommitTransaction(ds.get()) != OGRERR_NONE)
    return Error::Fail(LastGdalError());
  // Closing writes what is still held (the FlatGeobuf index, the GeoJSON end).
  ResetGdalError();
  ds.reset();
  if (GdalFailed()) return Error::Fail(LastGdalError());
  return {};
}

}  // namespace

VectorFormat VectorFormatOf(const std::string& path) {
  const std::string lower = AsciiLower(path);
  if (lower.ends_with(".gpkg")) return VectorFormat::GeoPackage;
  if (lower.ends_with(".geojson")) return VectorFormat::GeoJson;
  if (lower.ends_with(".fgb")) return VectorFormat::FlatGeobuf;
  return VectorFormat::None;
}

Error WriteVectorLayer(const TShapeGeo& layer, const std::string& path, VectorFormat format,
                       const std::string& layerName) {
  if (!DriverName(format)) return Error::Fail("not a format GDAL writes here");
  if (!layer.Geo) return Error::Fail("the layer has no geometry");
  if (!IsPlainPath(path)) return Error::Fail("not a file on disk");
  EnsureGdal();
  TempDirectory temp(path);
  if (temp.Path().empty())
    return Error::Fail("cannot create a temporary directory beside " + path + ": " + temp.Error());
  // Inside it the file keeps the target's name: the drivers go by its extension.
  const std::string inner = (fs::path(temp.Path()) / fs::path(path).filename()).string();
  if (Error e = WriteDataset(layer, inner, format, layerName); e.Failed()) return e;
  std::error_code ec;
  if (!fs::is_regular_file(inner, ec)) return Error::Fail("GDAL wrote no single file for " + path);
  // On the disk before it takes the target's name, as every file the program saves.
  if (const int fd = ::open(inner.c_str(), O_RDONLY); fd >= 0) {
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced) return Error::Fail("cannot write " + path + " out to the disk");
  }
  fs::rename(inner, path, ec);
  if (ec) return Error::Fail("cannot rename the written file to " + path + ": " + ec.message());
  return {};
}

}  // namespace tervio
