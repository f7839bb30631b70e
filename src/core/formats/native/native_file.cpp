/*
 * Reads and writes the native layer geometry file. Reading runs one NativeReader over the bytes:
 * Read checks the header and the object count against the bytes left, then ReadPoint or ReadPoly
 * appends each object's vertices, parts and links to one LayerGeometry. The first damaged object
 * ends the read with an error and no geometry. Writing picks the objects to keep and encodes them
 * as version 45, with neighbour lists for small polygon layers. It then stages the geometry, table
 * and projection files so they replace the old ones together.
 */
#include "core/formats/native/native_file.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/crs/crs.h"
#include "core/geometry/shape_geo.h"
#include "core/io/atomic_file.h"
#include "core/io/byte_reader.h"
#include "core/io/byte_writer.h"
#include "core/io/paths.h"

namespace tervio {

// ---------------------------------------------------------------- reading

namespace {

class NativeReader {
 public:
  explicit NativeReader(std::span<const uint8_t> bytes) : in_(bytes.data(), bytes.size()) {}

  NativeReadResult Read() {
    // Header fields are read at fixed offsets: version at 0, geometry type at 4, and object count
    // at 40, after the four bound doubles.
    if (in_.Size() < kNativeHeaderSize) return Fail("file shorter than a layer file header");
    version_ = in_.LE32At(0);
    const int32_t geoType = in_.LE32At(4);
    count_ = in_.LE32At(40);
    if (version_ != kNativeVersionOld && version_ != kNativeVersion) {
      return Fail("unknown layer file version " + std::to_string(version_));
    }
    if (geoType != kGeoPoint && geoType != kGeoPolyline && geoType != kGeoPolygon) {
      return Fail("unknown geometry type " + std::to_string(geoType));
    }
    if (count_ < 1) return Fail("object count " + std::to_string(count_) + " below 1");
    in_.Seek(kNativeHeaderSize);
    const bool links = version_ == kNativeVersion;
    // The smallest object: a point, or a line of one part with one vertex.
    const size_t smallest = geoType == kGeoPoint ? 20 + (links ? 4 : 0) : 28 + (links ? 4 : 0);
    // Counts the remaining bytes cannot hold are rejected before records are reserved, so a huge
    // count cannot force a huge allocation. Example: 100 bytes left in a version 45 polygon file
    // give room for 100/32 = 3 objects, so a count of 4 fails.
    if (static_cast<uint64_t>(count_) > in_.Remaining() / smallest) {
      return Fail("object count " + std::to_string(count_) + " larger than the file can hold");
    }
    g_.GeoType = geoType;
    g_.Records.reserve(static_cast<size_t>(count_));
    for (int32_t i = 0; i < count_; ++i) {
      const bool ok = geoType == kGeoPoint ? ReadPoint() : ReadPoly();
      // A damaged object leaves g_ unmoved, so the result carries the failure and an empty
      // Geometry.
      if (!ok) return std::move(result_);
    }
    result_.Geometry = std::move(g_);
    return std::move(result_);
  }

 private:
  bool ReadPoint() {
    // The coordinates sit after the 4-byte vertex count field; version 45 adds 4 bytes of link
    // count after them.
    const size_t need = version_ == kNativeVersion ? 24 : 20;
    if (in_.Remaining() < need) return Damage("object runs past the end of the file");
    const size_t p = in_.Position();
    const double x = in_.LEDoubleAt(p + 4), y = in_.LEDoubleAt(p + 12);
    in_.Skip(need);  // the vertex count and link count fields of points carry nothing
    TObjectRec& r = g_.Records.emplace_back();
    r.FirstVertex = static_cast<int64_t>(g_.Vertices.size());
    r.FirstPart = static_cast<int64_t>(g_.Parts.size());
    r.FirstLink = static_cast<int64_t>(g_.Links.size());
    g_.Vertices.push_back({x, y});
    r.VertexCount = 1;
    r.MinX = r.MaxX = r.LabelX = x;
    r.MinY = r.MaxY = r.LabelY = y;
    // MaxPoints keeps the largest vertex count of any object in the layer.
    if (g_.MaxPoints < 1) g_.MaxPoints = 1;
    return true;
  }

  bool ReadPoly() {
    int32_t parts = 0, points = 0;
    if (!in_.ReadLE32(parts) || !in_.ReadLE32(points)) {
      return Damage("object runs past the end of the file");
    }
    if (parts == 0 || points == 0) return Damage("object without parts or vertices");
    if (parts < 0 || points < 0) return Damage("negative part or vertex count");
    // The part starts and vertices must fit in the remaining bytes before they are indexed; 64-bit
    // arithmetic keeps counts near the int32 limit from wrapping.
    const uint64_t need =
        4ull * static_cast<uint64_t>(parts) + 16ull * static_cast<uint64_t>(points);
    if (need > in_.Remaining()) return Damage("part or vertex count past the end of the file");
    const size_t partsAt = in_.Position();
    const size_t pointsAt = partsAt + 4 * static_cast<size_t>(parts);
    int32_t prev = 0;
    for (int32_t k = 0; k < parts; ++k) {
      const int32_t s = in_.LE32At(partsAt + 4 * static_cast<size_t>(k));
      // Part starts must begin at 0, never decrease and stay below the vertex count, so every part
      // built below has a non-negative length inside the object.
      if ((k == 0 && s != 0) || s < prev || s >= points) return Damage("bad part start index");
      prev = s;
    }
    // The part table and vertices are jumped over here and copied only after the neighbour list
    // checks out, so a damaged object adds nothing to g_.
    in_.Seek(pointsAt + 16 * static_cast<size_t>(points));
    int32_t linkCount = 0;
    size_t linksAt = 0;
    if (version_ == kNativeVersion) {
      if (!in_.ReadLE32(linkCount)) return Damage("neighbour list past the end of the file");
      // A count below 1 means no neighbours: no link indices follow.
      linkCount = std::max(linkCount, 0);
      linksAt = in_.Position();
      if (4ull * static_cast<uint64_t>(linkCount) > in_.Remaining()) {
        return Damage("neighbour list past the end of the file");
      }
      for (int32_t k = 0; k < linkCount; ++k) {
        const int32_t v = in_.LE32At(linksAt + 4 * static_cast<size_t>(k));
        // Indices refer to objects of this file, so each must lie in 0..count_-1.
        if (v < 0 || v >= count_) return Damage("neighbour index outside the layer");
      }
      in_.Skip(4 * static_cast<size_t>(linkCount));
    }
    TObjectRec& r = g_.Records.emplace_back();
    r.FirstVertex = static_cast<int64_t>(g_.Vertices.size());
    r.FirstPart = static_cast<int64_t>(g_.Parts.size());
    r.FirstLink = static_cast<int64_t>(g_.Links.size());
    Bounds b;
    for (int32_t k = 0; k < points; ++k) {
      const size_t q = pointsAt + 16 * static_cast<size_t>(k);
      const Vertex v{in_.LEDoubleAt(q), in_.LEDoubleAt(q + 8)};
      g_.Vertices.push_back(v);
      b.Widen(v.X, v.Y);
    }
    for (int32_t k = 0; k < parts; ++k) {
      const int32_t start = in_.LE32At(partsAt + 4 * static_cast<size_t>(k));
      // A part runs to the next start, and the last part runs to the vertex count. Example: starts
      // 0 and 3 with 5 vertices give parts (0, 3) and (3, 2).
      const int32_t next =
          k + 1 < parts ? in_.LE32At(partsAt + 4 * static_cast<size_t>(k + 1)) : points;
      g_.Parts.push_back({start, next - start});
    }
    for (int32_t k = 0; k < linkCount; ++k)
      g_.Links.push_back(in_.LE32At(linksAt + 4 * static_cast<size_t>(k)));
    r.VertexCount = r.PointCount = points;
    r.PartCount = parts;
    r.LinkCount = linkCount;
    r.SetBoundsAndLabel(b);
    if (g_.MaxPoints < points) g_.MaxPoints = points;
    return true;
  }

  NativeReadResult Fail(const std::string& what) {
    result_.Failure = Error::Fail(what);
    return std::move(result_);
  }

  bool Damage(const std::string& what) {
    // The object number is Records.size()+1 because a failing object has not been appended yet.
    result_.Failure = Error::Fail("damaged object " + std::to_string(g_.Records.size() + 1) +
                                  " of " + std::to_string(count_) + ": " + what);
    return false;
  }

  ByteReader in_;
  LayerGeometry g_;
  NativeReadResult result_;
  int32_t version_ = 0;
  int32_t count_ = 0;
};

}  // namespace

NativeReadResult ReadNativeFile(std::span<const uint8_t> bytes) {
  return NativeReader(bytes).Read();
}

// ---------------------------------------------------------------- writing

std::vector<int32_t> NativeObjectsToWrite(const TGObject& geo, bool visibleOnly,
                                          int32_t* skippedEmpty) {
  std::vector<int32_t> objects;
  int32_t empty = 0;
  for (int32_t i = 0; i < geo.GetObjectCount(); ++i) {
    const TObjectRec& r = geo.Rec(i);
    // With visibleOnly, objects whose Visible is not 1 are dropped without being counted as empty.
    if (visibleOnly && r.Visible != 1) continue;
    if (r.IsEmptyGeometry()) {
      ++empty;
      continue;
    }
    objects.push_back(i);
  }
  if (skippedEmpty) *skippedEmpty = empty;
  return objects;
}

namespace {

bool Touch(const TObjectRec& a, const TObjectRec& b) {
  // The comparisons are inclusive, so bounding boxes that only share an edge or a corner count as
  // touching.
  return a.MinX <= b.MaxX && b.MinX <= a.MaxX && a.MinY <= b.MaxY && b.MinY <= a.MaxY;
}

void EncodeObject(ByteWriter& w, const TGObject& geo, const TObjectRec& r,
                  const std::vector<int32_t>& objects, bool neighbours) {
  const std::span<const Vertex> vertices = geo.Store.VerticesOf(r);
  if (geo.GeoType == kGeoPoint) {
    // A point is written as a zero vertex count field, X, Y and a zero link count: 24 bytes, the
    // version 45 size ReadPoint expects.
    w.LE32(0);
    w.LEDouble(vertices[0].X);
    w.LEDouble(vertices[0].Y);
    w.LE32(0);
    return;
  }
  const auto points = static_cast<int32_t>(vertices.size());
  const std::span<const PartSpan> spans = geo.Store.PartsOf(r);
  // An object that lost its part list still has its vertices: they form one part. Part
  // starts edited out of order are kept inside the vertices, so the file reads back.
  const auto parts = std::max<int32_t>(static_cast<int32_t>(spans.size()), 1);
  w.LE32(parts);
  w.LE32(points);
  int32_t prev = 0;
  for (int32_t p = 0; p < parts; ++p) {
    // Each start is clamped between the previous start and the last vertex index, so the written
    // list meets the reader's rules. Example: starts 0, 5, 2 with 8 vertices are written as 0, 5,
    // 5.
    const int32_t start = p == 0 || p >= static_cast<int32_t>(spans.size())
                              ? prev
                              : std::clamp(spans[static_cast<size_t>(p)].Start, prev, points - 1);
    w.LE32(start);
    prev = start;
  }
  for (const Vertex& v : vertices) {
    w.LEDouble(v.X);
    w.LEDouble(v.Y);
  }
  // Without neighbour lists, a zero link count is still written, because version 45 always has
  // that field.
  if (!neighbours) return w.LE32(0);
  std::vector<int32_t> links;
  // Every written object is tested against every other, so the work grows with the square of the
  // object count. Positions in `objects` are stored rather than layer indices, which matches the
  // reader's 0..count-1 check.
  for (size_t pos = 0; pos < objects.size(); ++pos) {
    const TObjectRec& other = geo.Rec(objects[pos]);
    if (&other != &r && Touch(r, other)) links.push_back(static_cast<int32_t>(pos));
  }
  w.LE32(static_cast<int32_t>(links.size()));
  for (int32_t v : links) w.LE32(v);
}

}  // namespace

std::vector<uint8_t> EncodeNativeGeometry(const TGObject& geo, const double headerBounds[4],
                                          const std::vector<int32_t>& objects) {
  std::vector<uint8_t> bytes;
  size_t size = kNativeHeaderSize;
  for (int32_t i : objects) {
    const TObjectRec& r = geo.Rec(i);
    // Each point takes 24 bytes. Any other object takes 12 bytes for its part count, vertex count
    // and link count fields, plus its part starts and vertices. The total only sizes the
    // reservation.
    size += geo.GeoType == kGeoPoint ? 24
                                     : 12 + 4 * static_cast<size_t>(r.PartCount) +
                                           16 * static_cast<size_t>(r.VertexCount);
  }
  bytes.reserve(size);  // neighbour lists may add a little more
  ByteWriter w(bytes);
  w.LE32(kNativeVersion);
  w.LE32(geo.GeoType);
  for (int k = 0; k < 4; ++k) w.LEDouble(headerBounds[k]);
  w.LE32(static_cast<int32_t>(objects.size()));
  // The limit is tested against the whole layer's object count, not only the objects being
  // written.
  const bool neighbours =
      geo.GeoType == kGeoPolygon && geo.GetObjectCount() <= kMaxNeighbourObjects;
  for (int32_t i : objects) EncodeObject(w, geo, geo.Rec(i), objects, neighbours);
  return bytes;
}

Error WriteNativeFile(TShapeGeo& layer, bool visibleOnly, const std::string& fileName,
                      const std::string& tableName, bool useFieldSelection) {
  NativeWriteReport report;
  // as_const selects the reporting overload; of its report, only the fault is kept, in
  // layer.Fault.
  Error e = WriteNativeFile(std::as_const(layer), visibleOnly, fileName, tableName,
                            useFieldSelection, report);
  layer.Fault = report.Fault;
  return e;
}

Error WriteNativeFile(const TShapeGeo& layer, bool visibleOnly, const std::string& fileName,
                      const std::string& tableName, bool useFieldSelection,
                      NativeWriteReport& report) {
  // The report is reset first, so a failure leaves Written at 0 and no earlier warning.
  report = NativeWriteReport{};
  auto fail = [&](LayerFault fault, const std::string& error) {
    report.Fault = fault;
    return Error::Fail(error);
  };
  // Counted afresh: the visible count kept by the layer may predate the last selection.
  const std::vector<int32_t> objects =
      layer.Geo ? NativeObjectsToWrite(*layer.Geo, visibleOnly, &report.SkippedEmpty)
                : std::vector<int32_t>{};
  if (objects.empty()) {
    return fail(LayerFault::Geometry,
                visibleOnly ? "no visible object to write" : "no object to write");
  }
  const auto n = static_cast<int32_t>(objects.size());
  const double bounds[4] = {layer.FileMinX, layer.FileMinY, layer.FileMaxX, layer.FileMaxY};
  const std::vector<uint8_t> bytes = EncodeNativeGeometry(*layer.Geo, bounds, objects);

  // The geometry waits beside its target until the table is safely written too.
  AtomicFile geoFile(fileName);
  if (Error e = geoFile.Write(bytes.data(), bytes.size()); e.Failed()) {
    return fail(LayerFault::Geometry, e.Reason());
  }
  std::unique_ptr<AtomicFile> tableFile, codePageFile;
  if (layer.HasDbf && layer.Dbf && !tableName.empty()) {
    THDEfile& table = *layer.Dbf;
    const auto tableFailed = [&](const Error& e) {
      return fail(LayerFault::Table, "cannot write the table " + tableName +
                                         (e.Reason().empty() ? "" : ": ") + e.Reason());
    };
    // The table is declared with n records and then gets one per written object in the same order,
    // so record k belongs to object k of the file.
    if (Error e = table.WriteTable(tableName, n, useFieldSelection); e.Failed())
      return tableFailed(e);
    for (int32_t i : objects) table.WriteRecord(i);
    if (Error e = table.FinishTable(tableFile, codePageFile); e.Failed()) return tableFailed(e);
  }
  std::unique_ptr<AtomicFile> prj;
  if (Error e = StagePrjFile(layer.CrsText, WithExtension(fileName, ".prj"), prj); e.Failed())
    return fail(LayerFault::Geometry, e.Reason());
  // The layer, its table with its code page and its .prj replace the old files together, once
  // all are on the disk.
  const Error committed =
      CommitTogether({&geoFile, tableFile.get(), codePageFile.get(), prj.get()});
  if (committed.Failed()) return fail(LayerFault::Geometry, committed.Reason());
  report.Fault = LayerFault::None;
  report.Written = n;
  if (report.SkippedEmpty > 0) {
    report.Warning = "objects without geometry left out with their table records: " +
                     std::to_string(report.SkippedEmpty);
  }
  return {};
}

}  // namespace tervio
