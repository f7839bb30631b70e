#include "core/formats/shape/shape_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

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

// Where the records come from: bytes already in memory, or a file read in windows. Both
// hand out one whole record at a time (header and content), checked against the bytes
// really there.
enum class Fetch { Record, End, CutOff };

class SpanSource {
 public:
  SpanSource(std::span<const uint8_t> bytes, size_t start) : bytes_(bytes), pos_(start) {}
  bool AtEnd() const { return pos_ >= bytes_.size(); }
  size_t Position() const { return pos_; }
  // The next `n` bytes, or null when fewer are left.
  const uint8_t* Peek(size_t n) {
    return bytes_.size() - pos_ >= n ? bytes_.data() + pos_ : nullptr;
  }
  void Advance(size_t n) { pos_ += n; }
  size_t Remaining() const { return bytes_.size() - pos_; }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_;
};

// A file read front to back through a window that is refilled as records are consumed, so
// a layer file of any size never sits in memory whole next to the vertices taken from it.
class FileSource {
 public:
  FileSource(int fd, size_t fileSize, size_t start) : fd_(fd), size_(fileSize), pos_(start) {
    window_.resize(kWindow);
  }
  bool AtEnd() const { return pos_ >= size_; }
  size_t Position() const { return pos_; }
  size_t Remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }
  const uint8_t* Peek(size_t n) {
    if (n > Remaining()) return nullptr;
    if (end_ - begin_ < n && !Fill(n)) return nullptr;
    return window_.data() + begin_;
  }
  void Advance(size_t n) {
    begin_ += n;
    pos_ += n;
  }
  bool Failed() const { return failed_; }

 private:
  static constexpr size_t kWindow = size_t{1} << 20;

  // Makes at least n bytes available from the current position.
  bool Fill(size_t n) {
    const size_t have = end_ - begin_;
    if (begin_ > 0) {
      std::memmove(window_.data(), window_.data() + begin_, have);
      begin_ = 0;
      end_ = have;
    }
    if (window_.size() < n) window_.resize(n);  // a record larger than the window
    const size_t want = std::min(window_.size(), Remaining());
    while (end_ < want) {
      const ssize_t got =
          ::pread(fd_, window_.data() + end_, want - end_, static_cast<off_t>(pos_ + end_));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        failed_ = true;  // the file shrank or cannot be read any more
        return false;
      }
      end_ += static_cast<size_t>(got);
    }
    return end_ >= n;
  }

  int fd_;
  size_t size_;
  size_t pos_;
  std::vector<uint8_t> window_;
  size_t begin_ = 0, end_ = 0;  // the unread bytes in the window
  bool failed_ = false;
};

// Walks the records of one layer and hands each object to a sink. The walk is done twice
// with the same rules: once counting, so every buffer is allocated once at its final size,
// and once filling.
template <typename Source, typename Sink>
class RecordWalker {
 public:
  RecordWalker(Source& source, Sink& sink) : src_(source), sink_(sink) {}

  Stop Walk() {
    Stop s;
    while ((s = Record()) == Stop::Next) {
    }
    return s;
  }

  int32_t Counter() const { return counter_; }
  size_t Position() const { return src_.Position(); }
  const std::string& Damage() const { return damage_; }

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
    const uint8_t* rec = src_.Peek(8 + contentBytes);
    if (!rec) return Fail("record runs past the end of the file");
    ByteReader in(rec, 8 + contentBytes, 8);
    int32_t type = 0;
    in.ReadLE32(type);
    bool goOn = true;
    switch (FlatShapeType(type)) {
      case 0:
        if (type != 0) return Stop::End;  // unknown shapes end the layer
        sink_.Empty();                    // a null shape keeps objects and records in step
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
          sink_.Poly(in, poly);
        }
        break;
      }
      default:
        // Multipoints and the like: an empty object keeps the records in step.
        sink_.Empty();
        break;
    }
    src_.Advance(8 + contentBytes);
    return goOn ? Stop::Next : Stop::End;
  }

  Stop ReadPoly(const ByteReader& in, size_t contentBytes, PolyRecord& rec) {
    if (contentBytes < 44) return Fail("line or polygon record too short");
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
    RecordWalker<Source, CountingSink>(counting, counts).Walk();
  }
  g.Records.reserve(counts.Objects);
  g.Vertices.resize(counts.Vertices);
  g.Parts.resize(counts.Parts);

  Source source = makeSource();
  FillingSink fill{g};
  RecordWalker<Source, FillingSink> walker(source, fill);
  const Stop stop = walker.Walk();
  // Should the file have changed between the walks, keep only what the second one filled.
  g.Vertices.resize(fill.nextVertex);
  g.Parts.resize(fill.nextPart);
  if (stop == Stop::Damaged) {
    result.Warning = "damaged record " + std::to_string(walker.Counter()) + ": " + walker.Damage() +
                     "; the layer keeps the " + std::to_string(g.Records.size()) +
                     " objects before it";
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

ShapeReadResult ReadShapeFile(const std::string& path, size_t startPos,
                              int32_t continuationGeoType) {
  ShapeReadResult result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.Failure = Error::Fail("cannot open \"" + path + "\": " + std::strerror(errno));
    return result;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    result.Failure = Error::Fail("not a regular file \"" + path + "\"");
    return result;
  }
  const auto size = static_cast<size_t>(st.st_size);
  uint8_t header[kHeaderSize];
  const bool haveHeader = size >= kHeaderSize &&
                          ::pread(fd, header, kHeaderSize, 0) == static_cast<ssize_t>(kHeaderSize);
  int32_t geoType = 0;
  if (StartLayer(haveHeader ? header : nullptr, continuationGeoType, result, geoType)) {
    const size_t start = continuationGeoType == 0 ? kHeaderSize : startPos;
    if (start > size) {
      result.Failure = Error::Fail("the continuation of the layer cannot be read");
    } else {
      ReadRecords<FileSource>([&] { return FileSource(fd, size, start); }, geoType, result);
    }
  }
  ::close(fd);
  return result;
}

}  // namespace tervio
