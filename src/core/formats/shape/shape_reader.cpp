#include "core/formats/shape/shape_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "core/geometry/shape_geo.h"
#include "core/io/byte_reader.h"
#include "core/io/file_io.h"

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

// Where the records come from: bytes already in memory, or a file read in windows. The
// walker looks at a record's header through Peek and has its vertices copied straight to
// their place through CopyOut, so vertices are never copied twice.
class SpanSource {
 public:
  SpanSource(std::span<const uint8_t> bytes, size_t start) : bytes_(bytes), pos_(start) {}
  bool AtEnd() const { return pos_ >= bytes_.size(); }
  size_t Position() const { return pos_; }
  size_t Remaining() const { return bytes_.size() - pos_; }
  // The next `n` bytes, or null when fewer are left.
  const uint8_t* Peek(size_t n) {
    return bytes_.size() - pos_ >= n ? bytes_.data() + pos_ : nullptr;
  }
  // Copies `n` bytes from `offset` past the current position (checked by the caller).
  bool CopyOut(size_t offset, size_t n, void* dest) {
    std::memcpy(dest, bytes_.data() + pos_ + offset, n);
    return true;
  }
  void Advance(size_t n) { pos_ += n; }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_;
};

// A file read front to back through a small window that holds record headers; vertices are
// read from the file straight into their place. The file never sits in memory whole beside
// the vertices taken from it, and a walk that only counts skips over the vertices unread.
class FileSource {
 public:
  FileSource(const ReadableFile& file, size_t start, size_t readSize)
      : file_(file), size_(file.Size()), pos_(start), readSize_(readSize) {}
  bool AtEnd() const { return pos_ >= size_; }
  size_t Position() const { return pos_; }
  size_t Remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }
  const uint8_t* Peek(size_t n) {
    if (n > Remaining()) return nullptr;
    if (end_ - begin_ < n && !Fill(n)) return nullptr;
    return window_.data() + begin_;
  }
  bool CopyOut(size_t offset, size_t n, void* dest) {
    auto* out = static_cast<uint8_t*>(dest);
    const size_t have = end_ - begin_;
    if (offset < have) {
      const size_t from = std::min(n, have - offset);
      std::memcpy(out, window_.data() + begin_ + offset, from);
      out += from;
      offset += from;
      n -= from;
    }
    return n == 0 || ReadAt(pos_ + offset, out, n);
  }
  void Advance(size_t n) {
    pos_ += n;
    if (n <= end_ - begin_) {
      begin_ += n;
    } else {
      begin_ = end_ = 0;  // skipped past the window: the next Peek reads from the file
    }
  }

 private:
  bool ReadAt(size_t at, uint8_t* dest, size_t n) {
    // Short: the file shrank or cannot be read any more.
    return file_.ReadAt(at, dest, n) == static_cast<ssize_t>(n);
  }

  // Makes at least n bytes available from the current position.
  bool Fill(size_t n) {
    const size_t have = end_ - begin_;
    if (begin_ > 0) {
      std::memmove(window_.data(), window_.data() + begin_, have);
      begin_ = 0;
      end_ = have;
    }
    const size_t want = std::min(std::max(n, readSize_), Remaining());
    if (window_.size() < want) window_.resize(want);
    if (!ReadAt(pos_ + end_, window_.data() + end_, want - end_)) return false;
    end_ = want;
    return true;
  }

  const ReadableFile& file_;
  size_t size_;
  size_t pos_;
  size_t readSize_;
  std::vector<uint8_t> window_;
  size_t begin_ = 0, end_ = 0;  // the unread bytes in the window
};

// Walks the records of one layer and hands each object to a sink. The walk is done twice
// with the same rules: once counting, so every buffer is allocated once at its final size,
// and once filling.
template <typename Source, typename Sink>
class RecordWalker {
 public:
  // `layerType`: the two-dimensional shape type the layer holds (1, 3 or 5).
  RecordWalker(Source& source, Sink& sink, int32_t layerType)
      : src_(source), sink_(sink), layerType_(layerType) {}

  Stop Walk() {
    Stop s;
    while ((s = Record()) == Stop::Next) {
    }
    return s;
  }

  int32_t Counter() const { return counter_; }
  size_t Position() const { return src_.Position(); }
  const std::string& Damage() const { return damage_; }
  // Records of another shape type than the layer's, kept as objects without geometry.
  int32_t OtherTypeCount() const { return otherTypes_; }
  int32_t FirstOtherTypeRecord() const { return firstOtherRecord_; }
  int32_t FirstOtherType() const { return firstOtherType_; }

 private:
  Stop Record() {
    if (++counter_ == kMaxLayerRecords + 1) return Stop::End;  // a continuation follows
    if (src_.AtEnd()) return Stop::End;
    const uint8_t* head = src_.Peek(8);
    if (!head) return Fail("record header cut off");
    ByteReader h(head, 8);
    int32_t recNo = 0, contentWords = 0;
    h.ReadBE32(recNo);
    h.ReadBE32(contentWords);
    if (contentWords < 2) return Fail("record content length below 4 bytes");
    const size_t contentBytes = static_cast<size_t>(contentWords) * 2;
    if (contentBytes > src_.Remaining() - 8) return Fail("record runs past the end of the file");
    // The record's fixed head: shape type, and for lines and polygons the box and counts.
    const size_t headSize = 8 + std::min<size_t>(contentBytes, 44);
    const uint8_t* rec = src_.Peek(headSize);
    if (!rec) return Fail("record runs past the end of the file");
    ByteReader in(rec, headSize, 8);
    int32_t type = 0;
    in.ReadLE32(type);
    bool goOn = true;
    const int32_t flat = FlatShapeType(type);
    if (type != 0 && flat != layerType_) {
      // A record of another (or an unknown) shape type: its length is known, so the records
      // after it are read; it keeps its place as an object without geometry and is reported.
      if (otherTypes_++ == 0) {
        firstOtherRecord_ = counter_;
        firstOtherType_ = type;
      }
      sink_.Empty();
      src_.Advance(8 + contentBytes);
      return Stop::Next;
    }
    switch (flat) {
      case 0:
        sink_.Empty();  // a null shape keeps objects and records in step
        break;
      case 1: {
        if (contentBytes < 20) return Fail("point record too short");
        sink_.Point(in.LEDoubleAt(12), in.LEDoubleAt(20));
        // A point record of another length than its type has ends the layer after it.
        goOn = type == 1    ? contentWords == 10
               : type == 11 ? contentWords == 14 || contentWords == 18
                            : contentWords == 14;
        break;
      }
      case 3:
      case 5: {
        PolyRecord poly;
        if (const Stop s = ReadPoly(in, contentBytes, poly); s != Stop::Next) return s;
        if (poly.NumParts == 0 || poly.NumPoints == 0) {
          sink_.Empty();  // a shape without parts or points has no geometry
        } else {
          // The part starts, checked; the vertices go straight from the source to the sink.
          const uint8_t* withParts = src_.Peek(poly.PointsAt);
          if (!withParts) return Fail("record runs past the end of the file");
          const ByteReader parts(withParts, poly.PointsAt);
          if (const Stop s = CheckParts(parts, poly); s != Stop::Next) return s;
          if (!sink_.Poly(parts, poly, src_)) return Fail("the file changed while it was read");
        }
        break;
      }
      default:
        break;  // (other types were handled above)
    }
    src_.Advance(8 + contentBytes);
    return goOn ? Stop::Next : Stop::End;
  }

  Stop ReadPoly(const ByteReader& in, size_t contentBytes, PolyRecord& rec) {
    if (contentBytes < 44) return Fail("line or polygon record too short");
    // (The head holds the first 44 content bytes: type, box and counts.)
    const size_t p = 12;  // after the record header and the shape type
    rec.Box = {in.LEDoubleAt(p), in.LEDoubleAt(p + 8), in.LEDoubleAt(p + 16),
               in.LEDoubleAt(p + 24)};
    rec.NumParts = in.LE32At(p + 32);
    rec.NumPoints = in.LE32At(p + 36);
    if (rec.NumParts == 0 || rec.NumPoints == 0) return Stop::Next;
    if (rec.NumParts < 0 || rec.NumPoints < 0) return Fail("negative part or point count");
    // The X and Y part of the record; Z and M values follow it and are skipped.
    const uint64_t need = 44 + 4ull * static_cast<uint64_t>(rec.NumParts) +
                          16ull * static_cast<uint64_t>(rec.NumPoints);
    if (need > contentBytes) return Fail("part or point count larger than the record");
    rec.PartsAt = p + 40;
    rec.PointsAt = rec.PartsAt + 4 * static_cast<size_t>(rec.NumParts);
    return Stop::Next;
  }

  Stop CheckParts(const ByteReader& in, const PolyRecord& rec) {
    int32_t prev = 0;
    for (int32_t k = 0; k < rec.NumParts; ++k) {
      const int32_t s = in.LE32At(rec.PartsAt + 4 * static_cast<size_t>(k));
      if (s < prev || s >= rec.NumPoints || (k == 0 && s != 0)) return Fail("bad part start index");
      prev = s;
    }
    return Stop::Next;
  }

  Stop Fail(const char* what) {
    damage_ = what;
    return Stop::Damaged;
  }

  Source& src_;
  Sink& sink_;
  int32_t layerType_;
  int32_t counter_ = 0;
  std::string damage_;
  int32_t otherTypes_ = 0, firstOtherRecord_ = 0, firstOtherType_ = 0;
};

// First walk: how much room the layer needs.
struct CountingSink {
  size_t Objects = 0, Vertices = 0, Parts = 0;
  void Empty() { ++Objects; }
  void Point(double, double) {
    ++Objects;
    ++Vertices;
  }
  template <typename Source>
  bool Poly(const ByteReader&, const PolyRecord& r, Source&) {
    ++Objects;
    Vertices += static_cast<size_t>(r.NumPoints);
    Parts += static_cast<size_t>(r.NumParts);
    return true;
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
    if (nextVertex >= g.Vertices.size()) return;  // the file changed between the walks
    TObjectRec& r = NewRecord();
    g.Vertices[nextVertex++] = {x, y};
    r.VertexCount = 1;
    r.MinX = r.MaxX = r.LabelX = x;
    r.MinY = r.MaxY = r.LabelY = y;
    if (g.MaxPoints < 1) g.MaxPoints = 1;
  }
  template <typename Source>
  bool Poly(const ByteReader& in, const PolyRecord& rec, Source& source) {
    const auto n = static_cast<size_t>(rec.NumPoints);
    // The file changed between the walks: the buffers have no room for more.
    if (nextVertex + n > g.Vertices.size() ||
        nextPart + static_cast<size_t>(rec.NumParts) > g.Parts.size())
      return false;
    Vertex* out = g.Vertices.data() + nextVertex;
    if (!source.CopyOut(rec.PointsAt, n * sizeof(Vertex), out)) return false;
    if constexpr (std::endian::native != std::endian::little) {
      const auto* b = reinterpret_cast<const uint8_t*>(out);
      for (size_t k = 0; k < n; ++k) {
        const ByteReader v(b + 16 * k, 16);
        out[k] = {v.LEDoubleAt(0), v.LEDoubleAt(8)};
      }
    }
    TObjectRec& r = NewRecord();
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
    r.SetBoundsAndLabel(b);
    nextVertex += n;
    nextPart += static_cast<size_t>(rec.NumParts);
    if (g.MaxPoints < rec.NumPoints) g.MaxPoints = rec.NumPoints;
    return true;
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

namespace {

// Reads the 100-byte header from `header` (null when the file is shorter) or checks the
// continuation's geometry type; false (with the failure set) when the file cannot be read.
bool StartLayer(const uint8_t* header, int32_t continuationGeoType, ShapeReadResult& result,
                int32_t& geoType) {
  if (continuationGeoType != 0) {
    if (continuationGeoType != kGeoPoint && continuationGeoType != kGeoPolyline &&
        continuationGeoType != kGeoPolygon) {
      result.Failure = Error::Fail("the continuation of the layer cannot be read");
      return false;
    }
    geoType = continuationGeoType;
    return true;
  }
  if (!header) {
    result.Failure = Error::Fail("file shorter than a shape file header");
    return false;
  }
  ByteReader in(header, kHeaderSize);
  int32_t fileCode = 0;
  if (!in.ReadBE32(fileCode) || fileCode != kShapeFileCode) {
    result.Failure = Error::Fail("not a shape file (wrong file code)");
    return false;
  }
  const int32_t shapeType = in.LE32At(32);
  const int32_t flat = FlatShapeType(shapeType);
  result.FileShapeType = shapeType;
  if (flat != 1 && flat != 3 && flat != 5) {
    result.Failure = Error::Fail("unsupported shape type " + std::to_string(shapeType));
    return false;
  }
  geoType = flat + 50;
  result.FileBounds = {in.LEDoubleAt(36), in.LEDoubleAt(44), in.LEDoubleAt(52), in.LEDoubleAt(60)};
  return true;
}

// The two walks over the records: counting, then filling buffers of the final size.
template <typename Source, typename MakeSource>
void ReadRecords(MakeSource makeSource, int32_t geoType, ShapeReadResult& result) {
  LayerGeometry& g = result.Geometry;
  g.GeoType = geoType;
  CountingSink counts;
  {
    Source counting = makeSource();
    RecordWalker<Source, CountingSink>(counting, counts, geoType - 50).Walk();
  }
  g.Records.reserve(counts.Objects);
  g.Vertices.resize(counts.Vertices);
  g.Parts.resize(counts.Parts);

  Source source = makeSource();
  FillingSink fill{g};
  RecordWalker<Source, FillingSink> walker(source, fill, geoType - 50);
  const Stop stop = walker.Walk();
  // Should the file have changed between the walks, keep only what the second one filled.
  g.Vertices.resize(fill.nextVertex);
  g.Parts.resize(fill.nextPart);
  if (walker.OtherTypeCount() > 0) {
    result.Warning = std::to_string(walker.OtherTypeCount()) +
                     " records of another shape type than the file's are kept as objects "
                     "without geometry (the first: record " +
                     std::to_string(walker.FirstOtherTypeRecord()) + ", shape type " +
                     std::to_string(walker.FirstOtherType()) + ")";
  }
  if (stop == Stop::Damaged) {
    if (!result.Warning.empty()) result.Warning += "\n";
    result.Warning += "damaged record " + std::to_string(walker.Counter()) + ": " +
                      walker.Damage() + "; the layer keeps the " +
                      std::to_string(g.Records.size()) + " objects before it";
  }
  if (walker.Counter() == kMaxLayerRecords + 1 && !source.AtEnd()) {
    result.SplitPending = true;
    result.NextPosition = walker.Position();
  }
}

}  // namespace

ShapeReadResult ReadShapeFile(std::span<const uint8_t> bytes, size_t startPos,
                              int32_t continuationGeoType) {
  ShapeReadResult result;
  int32_t geoType = 0;
  const uint8_t* header = bytes.size() >= kHeaderSize ? bytes.data() : nullptr;
  if (!StartLayer(header, continuationGeoType, result, geoType)) return result;
  const size_t start = continuationGeoType == 0 ? kHeaderSize : startPos;
  if (start > bytes.size()) {
    result.Failure = Error::Fail("the continuation of the layer cannot be read");
    return result;
  }
  ReadRecords<SpanSource>([&] { return SpanSource(bytes, start); }, geoType, result);
  return result;
}

ShapeReadResult ReadShapeFile(const std::string& path, size_t startPos, int32_t continuationGeoType,
                              const ShapeReadWindows& windows) {
  ShapeReadResult result;
  ReadableFile file;
  if (Error e = file.Open(path); e.Failed()) {
    result.Failure = std::move(e);
    return result;
  }
  const size_t size = file.Size();
  uint8_t header[kHeaderSize];
  const bool haveHeader = size >= kHeaderSize &&
                          file.ReadAt(0, header, kHeaderSize) == static_cast<ssize_t>(kHeaderSize);
  int32_t geoType = 0;
  if (StartLayer(haveHeader ? header : nullptr, continuationGeoType, result, geoType)) {
    const size_t start = continuationGeoType == 0 ? kHeaderSize : startPos;
    if (start > size) {
      result.Failure = Error::Fail("the continuation of the layer cannot be read");
    } else {
      // Counting reads only the heads of the records; filling reads a window of them.
      bool counting = true;
      ReadRecords<FileSource>(
          [&] {
            const size_t readSize = counting ? windows.Counting : windows.Filling;
            counting = false;
            return FileSource(file, start, readSize);
          },
          geoType, result);
    }
  }
  return result;
}

}  // namespace tervio
