/*
 * Reads one layer of a GDAL vector dataset into the point, line or polygon buffers of a layer and
 * a dBase table built beside them. ReadLayer walks the features once, in order: each feature
 * becomes exactly one object record through GeometryBuilder and one table row through
 * TableBuilder, so object i and record i come from the same feature. KindOf decides what a
 * feature's geometry is. The first point, line or polygon kind fixes the layer's type, and
 * features of any other kind are kept without geometry. The public functions only open the dataset
 * and pick layers for ReadLayer.
 */
#include <cpl_conv.h>
#include <cpl_vsi.h>
#include <ogr_srs_api.h>

#include <atomic>
#include <limits>

#include "core/base/text.h"
#include "core/formats/ogr/gdal_session.h"
#include "core/formats/ogr/vector_dataset.h"
#include "core/formats/ogr/vector_table.h"

namespace tervio {

using namespace ogr;

namespace {

// What a geometry is to a layer: points, lines or polygons, or none of them.
enum class Kind { Empty, Point, Line, Polygon, Other };

// Null and empty geometries are Empty, and unlisted types such as a multipoint of several points
// are Other. In a collection, empty members are skipped and one mismatched member makes the whole
// Other: a line with a multi-line is Line, a point with a line is Other, and only empty members
// stay Empty.
Kind KindOf(OGRGeometryH g) {
  if (!g || OGR_G_IsEmpty(g)) return Kind::Empty;
  switch (wkbFlatten(OGR_G_GetGeometryType(g))) {
    case wkbPoint:
      return Kind::Point;
    case wkbMultiPoint:
      // A point layer holds one point per object: a multipoint of one point is that point.
      return OGR_G_GetGeometryCount(g) == 1 ? Kind::Point : Kind::Other;
    case wkbLineString:
    case wkbLinearRing:
    case wkbMultiLineString:
      return Kind::Line;
    case wkbPolygon:
    case wkbTriangle:
    case wkbMultiPolygon:
    case wkbPolyhedralSurface:
    case wkbTIN:
      return Kind::Polygon;
    case wkbGeometryCollection: {
      // A collection of members of one kind is an object of that kind.
      Kind kind = Kind::Empty;
      for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i) {
        const Kind member = KindOf(OGR_G_GetGeometryRef(g, i));
        if (member == Kind::Empty) continue;
        if (member == Kind::Other || (kind != Kind::Empty && member != kind)) return Kind::Other;
        kind = member;
      }
      return kind;
    }
    default:
      return Kind::Other;
  }
}

int32_t GeoTypeOf(Kind kind) {
  return kind == Kind::Line ? kGeoPolyline : kind == Kind::Polygon ? kGeoPolygon : kGeoPoint;
}

// The declared type, used only when no feature gave a usable kind; curve types count as lines or
// polygons, and unknown or point types give a point layer.
int32_t GeoTypeOfLayer(OGRLayerH layer) {
  switch (wkbFlatten(OGR_L_GetGeomType(layer))) {
    case wkbLineString:
    case wkbMultiLineString:
    case wkbCircularString:
    case wkbCompoundCurve:
    case wkbMultiCurve:
      return kGeoPolyline;
    case wkbPolygon:
    case wkbMultiPolygon:
    case wkbCurvePolygon:
    case wkbMultiSurface:
      return kGeoPolygon;
    default:
      return kGeoPoint;
  }
}

// Builds the objects of a layer straight into its buffers.
class GeometryBuilder {
 public:
  explicit GeometryBuilder(LayerGeometry& g) : g_(g) {}

  void Empty() { NewRecord(); }

  // Adds an object of the layer's kind; false when it has more vertices than an object holds.
  bool Add(OGRGeometryH g) {
    // The record exists before collecting, so a refused geometry still leaves its record, with the
    // vertices and parts it had gathered cut off again.
    TObjectRec& r = NewRecord();
    const size_t firstVertex = g_.Vertices.size(), firstPart = g_.Parts.size();
    if (!Collect(g)) {
      g_.Vertices.resize(firstVertex);
      g_.Parts.resize(firstPart);
      return false;
    }
    const size_t n = g_.Vertices.size() - firstVertex;
    if (n == 0) return true;  // (members without vertices): an object without geometry
    Bounds b;
    for (size_t k = firstVertex; k < g_.Vertices.size(); ++k)
      b.Widen(g_.Vertices[k].X, g_.Vertices[k].Y);
    r.VertexCount = static_cast<int32_t>(n);
    // A point object keeps only its first vertex and no parts: a collection of POINT(1 2) and
    // POINT(3 4), which KindOf calls Point, is stored as (1 2).
    if (g_.GeoType == kGeoPoint) {
      g_.Parts.resize(firstPart);
      g_.Vertices.resize(firstVertex + 1);
      r.VertexCount = 1;
    } else {
      r.PointCount = r.VertexCount;
      r.PartCount = static_cast<int32_t>(g_.Parts.size() - firstPart);
    }
    r.SetBoundsAndLabel(b);
    g_.MaxPoints = std::max(g_.MaxPoints, r.VertexCount);
    return true;
  }

 private:
  // FirstVertex and FirstPart point at the current buffer ends, so an object that gets no vertices
  // begins where the next one will.
  TObjectRec& NewRecord() {
    TObjectRec& r = g_.Records.emplace_back();
    r.ObjType = g_.GeoType;
    r.FirstVertex = static_cast<int64_t>(g_.Vertices.size());
    r.FirstPart = static_cast<int64_t>(g_.Parts.size());
    r.LabelX = r.LabelY = 0;
    return r;
  }

  // Every point string of the geometry becomes a part (the rings of polygons, the lines of
  // multi-lines, the members of collections).
  bool Collect(OGRGeometryH g) {
    if (!g || OGR_G_IsEmpty(g)) return true;
    const int members = OGR_G_GetGeometryCount(g);
    if (members > 0) {
      for (int i = 0; i < members; ++i)
        if (!Collect(OGR_G_GetGeometryRef(g, i))) return false;
      return true;
    }
    const int n = OGR_G_GetPointCount(g);
    if (n <= 0) return true;
    const size_t at = g_.Vertices.size();
    // Part starts count from the object's first vertex, and an object passing the int32 limit is
    // refused. A polygon with a 5-point outer ring and a 4-point hole gives parts {0, 5} and {5,
    // 4} and 9 vertices.
    const size_t objectStart = static_cast<size_t>(g_.Records.back().FirstVertex);
    if (at - objectStart + static_cast<size_t>(n) >
        static_cast<size_t>(std::numeric_limits<int32_t>::max()))
      return false;
    g_.Vertices.resize(at + static_cast<size_t>(n));
    Vertex* v = g_.Vertices.data() + at;
    // X and Y go straight into the Vertex structs at a stride of their size; Z is not asked for.
    OGR_G_GetPoints(g, &v->X, sizeof(Vertex), &v->Y, sizeof(Vertex), nullptr, 0);
    g_.Parts.push_back({static_cast<int32_t>(at - objectStart), n});
    return true;
  }

  LayerGeometry& g_;
};

std::string CrsOf(OGRLayerH layer) {
  OGRSpatialReferenceH srs = OGR_L_GetSpatialRef(layer);
  if (!srs) return {};
  char* wkt = nullptr;
  std::string text;
  // A failed export leaves an empty text, and the export's buffer is freed on both paths.
  if (OSRExportToWkt(srs, &wkt) == OGRERR_NONE && wkt) text = wkt;
  CPLFree(wkt);
  return text;
}

// Opens a dataset on disk; null with the failure set when it does not open.
Dataset OpenFile(const std::string& path, Error& failure) {
  // Checked before GDAL sees the path, so a virtual or network path is never opened.
  if (!IsPlainPath(path)) {
    failure = Error::Fail("not a file on disk");
    return nullptr;
  }
  Dataset ds = OpenVector(path);
  if (!ds) failure = Error::Fail(LastGdalError());
  return ds;
}

OGRLayerH FindLayer(GDALDatasetH ds, const std::string& name) {
  // An empty name takes the first layer; any other must match exactly, letter case included.
  if (name.empty()) return GDALDatasetGetLayerCount(ds) > 0 ? GDALDatasetGetLayer(ds, 0) : nullptr;
  for (int i = 0; i < GDALDatasetGetLayerCount(ds); ++i) {
    OGRLayerH layer = GDALDatasetGetLayer(ds, i);
    if (layer && name == OGR_L_GetName(layer)) return layer;
  }
  return nullptr;
}

void ReadLayer(OGRLayerH layer, const std::string& tableName, VectorReadResult& result) {
  result.LayerName = OGR_L_GetName(layer);
  result.CrsText = CrsOf(layer);
  TableBuilder table(OGR_L_GetLayerDefn(layer));
  LayerGeometry& g = result.Geometry;
  // 0 means undecided; the first feature of a point, line or polygon kind decides it.
  g.GeoType = 0;
  GeometryBuilder build(g);
  int64_t others = 0, firstOther = 0, tooLarge = 0;
  std::string firstOtherName;
  OGR_L_ResetReading(layer);
  // A feature that fails to read ends the loop just as the end of the layer does, so the error
  // state is cleared here and asked for once the loop stops.
  ResetGdalError();
  for (;;) {
    Feature f(OGR_L_GetNextFeature(layer));
    if (!f) break;
    OGRGeometryH geometry = OGR_F_GetGeometryRef(f.get());
    Geometry linear;
    // The linearised copy is owned by `linear` until this feature's step ends.
    if (geometry && OGR_G_HasCurveGeometry(geometry, TRUE)) {
      linear.reset(OGR_G_GetLinearGeometry(geometry, 0, nullptr));
      geometry = linear.get();
    }
    const Kind kind = KindOf(geometry);
    // The layer takes the kind of its first geometry.
    if (g.GeoType == 0 && kind != Kind::Empty && kind != Kind::Other) g.GeoType = GeoTypeOf(kind);
    if (kind == Kind::Empty) {
      build.Empty();
    } else if (kind == Kind::Other || GeoTypeOf(kind) != g.GeoType) {
      if (others++ == 0) {
        // A 1-based feature number: the record about to be added is Records.size() + 1, so the
        // third feature gives 3.
        firstOther = static_cast<int64_t>(g.Records.size()) + 1;
        firstOtherName = OGR_G_GetGeometryName(geometry);
      }
      build.Empty();
    } else if (!build.Add(geometry)) {
      ++tooLarge;
    }
    table.Add(f.get());
  }
  if (GdalFailed()) {
    result.Failure = Error::Fail(LastGdalError());
    return;
  }
  // No feature had a usable geometry: the declared type decides, and every record takes it.
  if (g.GeoType == 0) {
    g.GeoType = GeoTypeOfLayer(layer);
    for (TObjectRec& r : g.Records) r.ObjType = g.GeoType;
  }
  if (others > 0) {
    result.Warning = std::to_string(others) +
                     " features of another geometry type than the layer's are kept as objects "
                     "without geometry (the first: feature " +
                     std::to_string(firstOther) + ", " + firstOtherName + ")";
  }
  if (tooLarge > 0) {
    result.Warning += (result.Warning.empty() ? "" : "\n") + std::to_string(tooLarge) +
                      " features with more vertices than an object holds are kept as objects "
                      "without geometry";
  }
  // A layer without kept fields has no table; a table the engine refuses becomes the failure.
  if (!table.HasFields()) return;
  result.Table = table.Build(tableName, result.Warning);
  if (!result.Table->IsValid()) {
    result.Failure = result.Table->OpenError();
    result.Table.reset();
  }
}

}  // namespace

VectorListResult ListVectorLayers(const std::string& path) {
  VectorListResult result;
  Dataset ds = OpenFile(path, result.Failure);
  if (!ds) return result;
  for (int i = 0; i < GDALDatasetGetLayerCount(ds.get()); ++i) {
    OGRLayerH layer = GDALDatasetGetLayer(ds.get(), i);
    if (!layer) continue;
    VectorLayerInfo info;
    info.Name = OGR_L_GetName(layer);
    info.GeometryName = OGRGeometryTypeToName(OGR_L_GetGeomType(layer));
    // Not forcing a scan means formats that would have to read every feature report -1.
    info.FeatureCount = OGR_L_GetFeatureCount(layer, FALSE);
    result.Layers.push_back(std::move(info));
  }
  if (result.Layers.empty()) result.Failure = Error::Fail("the file holds no vector layer");
  return result;
}

VectorReadResult ReadVectorLayer(const std::string& path, const std::string& layerName,
                                 const std::string& tableName) {
  VectorReadResult result;
  Dataset ds = OpenFile(path, result.Failure);
  if (!ds) return result;
  OGRLayerH layer = FindLayer(ds.get(), layerName);
  if (!layer) {
    result.Failure = Error::Fail(layerName.empty() ? std::string("the file holds no vector layer")
                                                   : "no layer \"" + layerName + "\" in the file");
    return result;
  }
  ReadLayer(layer, tableName, result);
  return result;
}

Error ReadVectorBytes(std::span<const uint8_t> bytes, const std::string& extension,
                      std::vector<VectorReadResult>* results) {
  EnsureGdal();
  // An atomic counter gives each call its own /vsimem name, so calls on several threads never
  // share a file.
  static std::atomic<int> serial{0};
  const std::string name = "/vsimem/tervio_" + std::to_string(serial++) + extension;
  // GDAL reads the bytes in place; they outlive the file, which is removed below.
  VSILFILE* file = VSIFileFromMemBuffer(name.c_str(), const_cast<GByte*>(bytes.data()),
                                        static_cast<vsi_l_offset>(bytes.size()), FALSE);
  if (!file) return Error::Fail("cannot hold the bytes as a file");
  // Closing the handle leaves the memory file registered for OpenVector; FALSE above means GDAL
  // never frees the caller's bytes.
  VSIFCloseL(file);
  Error failure;
  {
    // The dataset lives in this block so it is closed before the memory file is unlinked.
    Dataset ds = OpenVector(name);
    if (!ds) {
      failure = Error::Fail(LastGdalError());
    } else {
      // Reading stops after the first failing layer, whose result is still appended; each table is
      // named after the memory file.
      for (int i = 0; i < GDALDatasetGetLayerCount(ds.get()) && failure.Ok(); ++i) {
        OGRLayerH layer = GDALDatasetGetLayer(ds.get(), i);
        if (!layer) continue;
        VectorReadResult result;
        ReadLayer(layer, name, result);
        if (result.Failure.Failed()) failure = result.Failure;
        if (results) results->push_back(std::move(result));
      }
    }
  }
  VSIUnlink(name.c_str());
  return failure;
}

}  // namespace tervio
