#include "core/formats/shape/shape_reader.h"

#include <bit>
#include <cstring>

#include "core/geometry/shape_geo.h"
#include "core/io/byte_reader.h"

namespace tervio {

namespace {

constexpr int32_t kShapeFileCode = 9994;
constexpr size_t kHeaderSize = 100;

enum class Stop { Next, End, Damaged };

// One record of a line or polygon, checked against the bytes really there.
struct PolyRecord {
  Bounds Box;
  int32_t NumParts = 0, NumPoints = 0;
  size_t PartsAt = 0, PointsAt = 0;  // byte positions in the file
};

// Walks the records of one layer and hands each object to a sink. The walk is done twice
// with the same rules: once counting, so every buffer is allocated once at its final size,
// and once filling.
template <typename Sink>
class RecordWalker {
 public:
  RecordWalker(const ByteReader& in, Sink& sink) : in_(in), sink_(sink) {}

  Stop Walk() {
    Stop s;
    while ((s = Record()) == Stop::Next) {
    }
    return s;
  }

  int32_t Counter() const { return counter_; }
  size_t Position() const { return in_.Position(); }
  const std::string& Damage() const { return damage_; }

 private:
  Stop Record() {
    if (++counter_ == kMaxLayerRecords + 1) return Stop::End;  // a continuation follows
    if (in_.Remaining() == 0) return Stop::End;
    const size_t start = in_.Position();
    int32_t recNo = 0, contentWords = 0, type = 0;
    if (!in_.ReadBE32(recNo) || !in_.ReadBE32(contentWords)) return Fail("record header cut off");
    if (contentWords < 2) return Fail("record content length below 4 bytes");
    const size_t contentBytes = static_cast<size_t>(contentWords) * 2;
    if (contentBytes > in_.Remaining()) return Fail("record runs past the end of the file");
    const size_t next = start + 8 + contentBytes;
    in_.ReadLE32(type);
    bool goOn = true;
    switch (FlatShapeType(type)) {
      case 0:
        if (type != 0) return Stop::End;  // unknown shapes end the layer
        sink_.Empty();                    // a null shape keeps objects and records in step
        break;
      case 1: {
        if (contentBytes < 20) return Fail("point record too short");
        const size_t p = in_.Position();
        sink_.Point(in_.LEDoubleAt(p), in_.LEDoubleAt(p + 8));
        // A point record of another length than its type has ends the layer after it.
        goOn = type == 1    ? contentWords == 10
               : type == 11 ? contentWords == 14 || contentWords == 18
                            : contentWords == 14;
        break;
      }
      case 3:
      case 5: {
        PolyRecord rec;
        if (const Stop s = ReadPoly(contentBytes, rec); s != Stop::Next) return s;
        if (rec.NumParts == 0 || rec.NumPoints == 0) {
          sink_.Empty();  // a shape without parts or points has no geometry
        } else {
          sink_.Poly(in_, rec);
        }
        break;
      }
      default:
        // Multipoints and the like: an empty object keeps the records in step.
        sink_.Empty();
        break;
    }
    in_.Seek(next);
    return goOn ? Stop::Next : Stop::End;
  }

  Stop ReadPoly(size_t contentBytes, PolyRecord& rec) {
    if (contentBytes < 44) return Fail("line or polygon record too short");
    const size_t p = in_.Position();
    rec.Box = {in_.LEDoubleAt(p), in_.LEDoubleAt(p + 8), in_.LEDoubleAt(p + 16),
               in_.LEDoubleAt(p + 24)};
    rec.NumParts = in_.LE32At(p + 32);
    rec.NumPoints = in_.LE32At(p + 36);
    if (rec.NumParts == 0 || rec.NumPoints == 0) return Stop::Next;
    if (rec.NumParts < 0 || rec.NumPoints < 0) return Fail("negative part or point count");
    // The X and Y part of the record; Z and M values follow it and are skipped.
    const uint64_t need = 44 + 4ull * static_cast<uint64_t>(rec.NumParts) +
                          16ull * static_cast<uint64_t>(rec.NumPoints);
    if (need > contentBytes) return Fail("part or point count larger than the record");
    rec.PartsAt = p + 40;
    rec.PointsAt = rec.PartsAt + 4 * static_cast<size_t>(rec.NumParts);
    int32_t prev = 0;
    for (int32_t k = 0; k < rec.NumParts; ++k) {
      const int32_t s = in_.LE32At(rec.PartsAt + 4 * static_cast<size_t>(k));
      if (s < prev || s >= rec.NumPoints || (k == 0 && s != 0)) return Fail("bad part start index");
      prev = s;
    }
    return Stop::Next;
  }

  Stop Fail(const char* what) {
    damage_ = what;
    return Stop::Damaged;
  }

  ByteReader in_;
  Sink& sink_;
  int32_t counter_ = 0;
  std::string damage_;
};

// First walk: how much room the layer needs.
struct CountingSink {
  size_t Objects = 0, Vertices = 0, Parts = 0;
  void Empty() { ++Objects; }
  void Point(double, double) {
    ++Objects;
    ++Vertices;
  }
  void Poly(const ByteReader&, const PolyRecord& r) {
    ++Objects;
    Vertices += static_cast<size_t>(r.NumPoints);
    Parts += static_cast<size_t>(r.NumParts);
  }
};

// Second walk: the objects themselves, with the bounds, label points and counts that
// building them one by one would give.
struct FillingSink {
  LayerGeometry& g;
  size_t nextVertex = 0, nextPart = 0;

  TObjectRec& NewRecord() {
    TObjectRec& r = g.Records.emplace_back();
    r.ObjType = g.GeoType;
    r.FirstVertex = static_cast<int64_t>(nextVertex);
    r.FirstPart = static_cast<int64_t>(nextPart);
    return r;
  }
  void Empty() {
    TObjectRec& r = NewRecord();
    r.LabelX = r.LabelY = 0;
  }
  void Point(double x, double y) {
    TObjectRec& r = NewRecord();
    g.Vertices[nextVertex++] = {x, y};
    r.VertexCount = 1;
    r.MinX = r.MaxX = r.LabelX = x;
    r.MinY = r.MaxY = r.LabelY = y;
    if (g.MaxPoints < 1) g.MaxPoints = 1;
  }
  void Poly(const ByteReader& in, const PolyRecord& rec) {
    TObjectRec& r = NewRecord();
    const auto n = static_cast<size_t>(rec.NumPoints);
    Vertex* out = g.Vertices.data() + nextVertex;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out, in.Data() + rec.PointsAt, n * sizeof(Vertex));
    } else {
      for (size_t k = 0; k < n; ++k)
        out[k] = {in.LEDoubleAt(rec.PointsAt + 16 * k), in.LEDoubleAt(rec.PointsAt + 16 * k + 8)};
    }
    // The record's box, widened by any vertex outside it.
    Bounds b = rec.Box;
    for (size_t k = 0; k < n; ++k) b.Widen(out[k].X, out[k].Y);
    PartSpan* parts = g.Parts.data() + nextPart;
    for (int32_t p = 0; p < rec.NumParts; ++p)
      parts[p].Start = in.LE32At(rec.PartsAt + 4 * static_cast<size_t>(p));
    for (int32_t p = 0; p < rec.NumParts; ++p)
      parts[p].Length =
          (p + 1 < rec.NumParts ? parts[p + 1].Start : rec.NumPoints) - parts[p].Start;
    r.VertexCount = rec.NumPoints;
    r.PointCount = rec.NumPoints;
    r.PartCount = rec.NumParts;
    r.MinX = b.MinX;
    r.MinY = b.MinY;
    r.MaxX = b.MaxX;
    r.MaxY = b.MaxY;
    r.LabelX = (b.MinX + b.MaxX) * 0.5;
    r.LabelY = (b.MinY + b.MaxY) * 0.5;
    nextVertex += n;
    nextPart += static_cast<size_t>(rec.NumParts);
    if (g.MaxPoints < rec.NumPoints) g.MaxPoints = rec.NumPoints;
  }
};

}  // namespace

int32_t FlatShapeType(int32_t shapeType) {
  switch (shapeType) {
    case 1:
    case 11:
    case 21:
      return 1;
    case 3:
    case 13:
    case 23:
      return 3;
    case 5:
    case 15:
    case 25:
      return 5;
    case 8:
    case 18:
    case 28:
      return 8;
    case 2:
    case 4:
    case 6:
    case 10:
      return shapeType;
    default:
      return 0;
  }
}

ShapeReadResult ReadShapeFile(std::span<const uint8_t> bytes, size_t startPos,
                              int32_t continuationGeoType) {
  ShapeReadResult result;
  ByteReader in(bytes.data(), bytes.size());
  int32_t geoType = 0;
  if (continuationGeoType == 0) {
    int32_t fileCode = 0;
    if (bytes.size() < kHeaderSize) {
      result.Failure = Error::Fail("file shorter than a shape file header");
      return result;
    }
    if (!in.ReadBE32(fileCode) || fileCode != kShapeFileCode) {
      result.Failure = Error::Fail("not a shape file (wrong file code)");
      return result;
    }
    const int32_t shapeType = in.LE32At(32);
    const int32_t flat = FlatShapeType(shapeType);
    result.FileShapeType = shapeType;
    if (flat != 1 && flat != 3 && flat != 5) {
      result.Failure = Error::Fail("unsupported shape type " + std::to_string(shapeType));
      return result;
    }
    geoType = flat + 50;
    result.FileBounds = {in.LEDoubleAt(36), in.LEDoubleAt(44), in.LEDoubleAt(52),
                         in.LEDoubleAt(60)};
    in.Seek(kHeaderSize);
  } else {
    if ((continuationGeoType != kGeoPoint && continuationGeoType != kGeoPolyline &&
         continuationGeoType != kGeoPolygon) ||
        !in.Seek(startPos)) {
      result.Failure = Error::Fail("the continuation of the layer cannot be read");
      return result;
    }
    geoType = continuationGeoType;
  }

  LayerGeometry& g = result.Geometry;
  g.GeoType = geoType;
  CountingSink counts;
  RecordWalker<CountingSink>(in, counts).Walk();
  g.Records.reserve(counts.Objects);
  g.Vertices.resize(counts.Vertices);
  g.Parts.resize(counts.Parts);

  FillingSink fill{g};
  RecordWalker<FillingSink> walker(in, fill);
  const Stop stop = walker.Walk();
  if (stop == Stop::Damaged) {
    result.Warning = "damaged record " + std::to_string(walker.Counter()) + ": " + walker.Damage() +
                     "; the layer keeps the " + std::to_string(g.Records.size()) +
                     " objects before it";
  }
  if (walker.Counter() == kMaxLayerRecords + 1 && walker.Position() < bytes.size()) {
    result.SplitPending = true;
    result.NextPosition = walker.Position();
  }
  return result;
}

}  // namespace tervio
