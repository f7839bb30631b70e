/*
 * Turns chosen objects of a layer into the bytes of a shape main file and its index, then writes
 * those with a table and a projection file that replace the old set together. EncodeShapeGeometry
 * walks the objects twice: once for the file box that both headers need before any record, then
 * once writing each record, patching its content length once the body is known, and adding the
 * matching offset and length to the index. PartsOf rebuilds each line or polygon from its stored
 * part spans. WriteShapeFile stages each file through AtomicFile and commits them all only after
 * every one was staged.
 */
#include "core/formats/shape/shape_writer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "core/crs/crs.h"
#include "core/geometry/shape_geo.h"
#include "core/io/atomic_file.h"
#include "core/io/byte_writer.h"
#include "core/io/paths.h"

namespace tervio {

namespace {

constexpr int32_t kShapeFileCode = 9994;
constexpr int32_t kShapeVersion = 1000;
constexpr size_t kHeaderBytes = 100;

// One record's geometry as it goes into the file.
struct ShapeParts {
  std::vector<int32_t> Starts;
  std::vector<Vertex> Points;
  Bounds Box;
};

// Twice the signed area by the shoelace sum over consecutive vertices; rings are already closed,
// so the closing edge is included. Example: (0,0),(1,0),(1,1),(0,1),(0,0) gives 0+1+1+0 = 2,
// positive for counterclockwise, so a single ring like it gets reversed.
double SignedArea2(const std::vector<Vertex>& v) {
  double a = 0;
  for (size_t k = 0; k + 1 < v.size(); ++k) a += v[k].X * v[k + 1].Y - v[k + 1].X * v[k].Y;
  return a;
}

// With no stored spans the whole vertex list becomes one part; starts are clamped into 0..n so a
// stored start outside the vertices cannot index past them.
ShapeParts PartsOf(const TGObject& geo, const TObjectRec& r, bool polygon) {
  ShapeParts s;
  const std::span<const Vertex> vertices = geo.Store.VerticesOf(r);
  const std::span<const PartSpan> spans = geo.Store.PartsOf(r);
  const auto n = static_cast<int32_t>(vertices.size());
  const auto stored = static_cast<int32_t>(spans.size());
  const int32_t parts = std::max(stored, 1);
  // A part past the stored spans starts at 0 if it is the first, else at the end.
  auto start = [&](int32_t p) {
    if (p >= stored) return p == 0 ? 0 : n;
    return std::clamp(spans[static_cast<size_t>(p)].Start, 0, n);
  };
  for (int32_t p = 0; p < parts; ++p) {
    const int32_t from = start(p);
    // Never below `from`, so starts out of order give an empty part instead of a reversed range.
    const int32_t to = std::max(from, p + 1 < parts ? start(p + 1) : n);
    // Starts index the output points, which shift as closing vertices are added: two open rings of
    // 4 vertices give starts 0 and 5.
    s.Starts.push_back(static_cast<int32_t>(s.Points.size()));
    s.Points.insert(s.Points.end(), vertices.begin() + from, vertices.begin() + to);
    // The format wants closed rings; digitized polygons may leave the last edge implicit.
    const Vertex& a = vertices[static_cast<size_t>(from)];
    if (polygon && to > from &&
        (a.X != vertices[static_cast<size_t>(to - 1)].X ||
         a.Y != vertices[static_cast<size_t>(to - 1)].Y)) {
      s.Points.push_back(a);
    }
  }
  // Outer rings run clockwise. A single ring is an outer ring whatever way it was digitized;
  // several rings keep the orientation they came with, which tells outer rings from holes.
  if (polygon && parts == 1 && SignedArea2(s.Points) > 0)
    std::reverse(s.Points.begin(), s.Points.end());
  // The box comes from the output points, after closing and reversing.
  for (const Vertex& v : s.Points) s.Box.Widen(v.X, v.Y);
  return s;
}

// 9 int32 fields (36 bytes) and 8 doubles (64 bytes) make the 100-byte header.
void PutHeader(ByteWriter& w, int32_t shapeType, const Bounds& box) {
  w.BE32(kShapeFileCode);
  for (int k = 0; k < 5; ++k) w.BE32(0);
  w.BE32(0);  // file length, filled in at the end
  w.LE32(kShapeVersion);
  w.LE32(shapeType);
  const bool empty = box.IsEmpty();
  // A box that nothing widened is written as zeros.
  for (double v : {box.MinX, box.MinY, box.MaxX, box.MaxY}) w.LEDouble(empty ? 0.0 : v);
  for (int k = 0; k < 4; ++k) w.LEDouble(0.0);  // Z and M ranges
}

// The table written for a layer that has none, like the one a shape file without a table gets.
std::unique_ptr<THDEfile> GeneratedTable(const TShapeGeo& layer) {
  // The first record goes to the constructor and objects 2 to the count are appended, so table
  // record k stands for object k counted from 1.
  const std::string folder = std::filesystem::path(layer.FileName).parent_path().string();
  auto table = std::make_unique<THDEfile>("~" + folder + "|Object 1|0|1|");
  char buf[48];
  for (int32_t k = 2; k <= layer.GetObjectCount(); ++k) {
    std::snprintf(buf, sizeof buf, "Object %d|%d|", k, k);
    table->AppendObjectRecord(buf);
  }
  return table;
}

}  // namespace

ShapeFileBytes EncodeShapeGeometry(const TGObject& geo, const std::vector<int32_t>& objects) {
  const int32_t geoType = geo.GeoType;
  // An empty result is how the caller learns the type cannot be written.
  if (geoType != kGeoPoint && geoType != kGeoPolyline && geoType != kGeoPolygon) return {};
  // 51, 53 and 55 become shape types 1, 3 and 5.
  const int32_t shapeType = geoType - 50;
  const bool polygon = geoType == kGeoPolygon;

  ShapeFileBytes out;
  ByteWriter shp(out.Shp), shx(out.Shx);
  Bounds fileBox;
  // Objects without geometry are skipped so they do not widen the file box.
  for (int32_t i : objects) {
    if (geo.Rec(i).IsEmptyGeometry()) continue;
    fileBox.Widen(geoType == kGeoPoint ? geo.Rec(i).GetBounds()
                                       : PartsOf(geo, geo.Rec(i), polygon).Box);
  }
  PutHeader(shp, shapeType, fileBox);
  PutHeader(shx, shapeType, fileBox);

  // Record numbers count from 1 in file order, null shapes included.
  int32_t recordNumber = 0;
  for (int32_t i : objects) {
    const TObjectRec& r = geo.Rec(i);
    const size_t start = shp.Size();
    shp.BE32(++recordNumber);
    shp.BE32(0);  // content length, filled in below
    if (r.IsEmptyGeometry()) {
      // A null shape's content is only its type: 4 bytes, 2 words.
      shp.LE32(0);
    } else if (geoType == kGeoPoint) {
      // A point's content is 4 + 16 = 20 bytes, so 10 words.
      shp.LE32(shapeType);
      const Vertex v = geo.Store.VerticesOf(r)[0];
      shp.LEDouble(v.X);
      shp.LEDouble(v.Y);
    } else {
      const ShapeParts s = PartsOf(geo, r, polygon);
      shp.LE32(shapeType);
      for (double v : {s.Box.MinX, s.Box.MinY, s.Box.MaxX, s.Box.MaxY}) shp.LEDouble(v);
      shp.LE32(static_cast<int32_t>(s.Starts.size()));
      shp.LE32(static_cast<int32_t>(s.Points.size()));
      for (int32_t v : s.Starts) shp.LE32(v);
      for (const Vertex& v : s.Points) {
        shp.LEDouble(v.X);
        shp.LEDouble(v.Y);
      }
    }
    // Offsets and lengths are counted in 16-bit words, in signed 32-bit fields.
    if (shp.Size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return {};
    // The 8-byte record header is not counted: a point record of 28 bytes gives (28 - 8) / 2 = 10.
    const auto contentWords = static_cast<int32_t>((shp.Size() - start - 8) / 2);
    shp.BE32At(start + 4, contentWords);
    // The first record sits after the 100-byte header, at word offset 50.
    shx.BE32(static_cast<int32_t>(start / 2));
    shx.BE32(contentWords);
  }
  // Both headers carry their own length in words at byte 24; the index is 100 + 8 bytes per
  // record.
  shp.BE32At(24, static_cast<int32_t>(out.Shp.size() / 2));
  shx.BE32At(24, static_cast<int32_t>(out.Shx.size() / 2));
  return out;
}

Error WriteShapeFile(const TShapeGeo& layer, const std::string& shpPath, bool visibleOnly,
                     ShapeWriteReport& report) {
  // Reset first so a failure leaves zero counts.
  report = ShapeWriteReport{};
  std::vector<int32_t> objects;
  for (int32_t i = 0; i < layer.GetObjectCount(); ++i) {
    if (visibleOnly && !layer.IsVisible(i)) continue;
    objects.push_back(i);
    if (layer.Geo->Rec(i).IsEmptyGeometry()) ++report.NullShapes;
  }
  if (objects.empty()) {
    report.NullShapes = 0;
    return Error::Fail(visibleOnly ? "no visible object to write" : "no object to write");
  }
  const ShapeFileBytes bytes = EncodeShapeGeometry(*layer.Geo, objects);
  // Empty bytes mean the encoder refused; the layer's type tells which reason to give.
  if (bytes.Shp.empty()) {
    report.NullShapes = 0;
    return Error::Fail(layer.GeoType == kGeoPoint || layer.GeoType == kGeoPolyline ||
                               layer.GeoType == kGeoPolygon
                           ? "the layer is too large for a shape file (2 GB)"
                           : "geometry type " + std::to_string(layer.GeoType) +
                                 " cannot be written as a shape file");
  }

  // Writes only stage the files; no target is replaced until CommitTogether.
  AtomicFile shp(shpPath), shx(WithExtension(shpPath, ".shx"));
  if (Error e = shp.Write(bytes.Shp.data(), bytes.Shp.size()); e.Failed()) return e;
  if (Error e = shx.Write(bytes.Shx.data(), bytes.Shx.size()); e.Failed()) return e;
  std::unique_ptr<THDEfile> generated;
  // The layer's own table is used only when it has one and it is loaded.
  THDEfile* table = layer.HasDbf && layer.Dbf ? layer.Dbf.get() : nullptr;
  if (!table) {
    generated = GeneratedTable(layer);
    table = generated.get();
  }
  const std::string dbfPath = WithExtension(shpPath, ".dbf");
  const auto tableFailed = [&](const Error& e) {
    return Error::Fail("cannot write the table " + dbfPath +
                       (e.Reason().empty() ? "" : ": " + e.Reason()));
  };
  if (Error e = table->WriteTable(dbfPath, static_cast<int32_t>(objects.size()), false); e.Failed())
    return tableFailed(e);
  // Table records go in the same order as the shape records so both files stay in step.
  for (int32_t i : objects) table->WriteRecord(i);
  std::unique_ptr<AtomicFile> dbf, cpg;
  if (Error e = table->FinishTable(dbf, cpg); e.Failed()) return tableFailed(e);
  std::unique_ptr<AtomicFile> prj;
  if (Error e = StagePrjFile(layer.CrsText, WithExtension(shpPath, ".prj"), prj); e.Failed())
    return e;
  // The files replace the old set together, once all of them are on the disk.
  if (Error e = CommitTogether({&shp, &shx, dbf.get(), cpg.get(), prj.get()}); e.Failed()) return e;
  // Every chosen object counts, null shapes included.
  report.Written = static_cast<int32_t>(objects.size());
  return {};
}

}  // namespace tervio
