#include "core/formats/shape/shape_reader.h"

#include "core/geometry/shape_geo.h"
#include "core/io/byte_reader.h"

namespace tervio {

namespace {

constexpr int32_t kShapeFileCode = 9994;
constexpr size_t kHeaderSize = 100;

enum class RecordResult { Next, End, Damaged };

struct RecordReader {
  TShapeGeo& layer;
  TGObject& geo;
  ByteReader in;
  int32_t recordCounter = 0;
  std::string damage;

  RecordResult ReadRecord() {
    if (++recordCounter == kMaxLayerRecords + 1) return RecordResult::End;  // split here
    if (in.Remaining() == 0) return RecordResult::End;
    const size_t start = in.Position();
    int32_t recNo = 0, contentWords = 0, type = 0;
    if (!in.ReadBE32(recNo) || !in.ReadBE32(contentWords)) return Damage("record header cut off");
    if (contentWords < 2) return Damage("record content length below 4 bytes");
    const size_t contentBytes = static_cast<size_t>(contentWords) * 2;
    if (contentBytes > in.Remaining()) return Damage("record runs past the end of the file");
    const size_t next = start + 8 + contentBytes;
    in.ReadLE32(type);
    switch (type) {
      case 0:
        // A null shape: an object without geometry keeps the objects and records in step.
        geo.AddEmptyObject();
        break;
      case 1: {
        if (contentBytes < 20) return Damage("point record too short");
        const double x = in.LEDoubleAt(in.Position());
        const double y = in.LEDoubleAt(in.Position() + 8);
        geo.BeginPoints(1);
        geo.BeginParts(0);
        geo.AddPoint(x, y);
        geo.SetBounds(x, y, x, y);
        geo.FinishObject();
        if (contentWords != 10) return RecordResult::End;
        break;
      }
      case 3:
      case 5: {
        const RecordResult r = ReadPoly(contentBytes);
        if (r != RecordResult::Next) return r;
        break;
      }
      case 2:
      case 4:
      case 6:
      case 8:
      case 10:
        // Types this viewer does not draw; an empty object keeps the records in step.
        geo.AddEmptyObject();
        break;
      default:
        return RecordResult::End;  // Z, M and unknown shapes end the layer
    }
    in.Seek(next);
    return RecordResult::Next;
  }

  RecordResult ReadPoly(size_t contentBytes) {
    if (contentBytes < 44) return Damage("line or polygon record too short");
    const size_t p = in.Position();
    const double minX = in.LEDoubleAt(p), minY = in.LEDoubleAt(p + 8);
    const double maxX = in.LEDoubleAt(p + 16), maxY = in.LEDoubleAt(p + 24);
    const int32_t numParts = in.LE32At(p + 32);
    const int32_t numPoints = in.LE32At(p + 36);
    layer.RecMinX = minX;
    layer.RecMinY = minY;
    layer.RecMaxX = maxX;
    layer.RecMaxY = maxY;
    if (numParts == 0 || numPoints == 0) {
      geo.AddEmptyObject();  // a shape without parts or points has no geometry
      return RecordResult::Next;
    }
    if (numParts < 0 || numPoints < 0) return Damage("negative part or point count");
    const uint64_t need =
        44 + 4ull * static_cast<uint64_t>(numParts) + 16ull * static_cast<uint64_t>(numPoints);
    if (need > contentBytes) return Damage("part or point count larger than the record");
    const size_t partsAt = p + 40;
    const size_t pointsAt = partsAt + 4 * static_cast<size_t>(numParts);
    int32_t prev = 0;
    for (int32_t k = 0; k < numParts; ++k) {
      const int32_t s = in.LE32At(partsAt + 4 * static_cast<size_t>(k));
      if (s < prev || s >= numPoints || (k == 0 && s != 0)) return Damage("bad part start index");
      prev = s;
    }
    geo.BeginPoints(numPoints);
    geo.BeginParts(numParts);
    geo.SetBounds(minX, minY, maxX, maxY);
    for (int32_t k = 0; k < numParts; ++k)
      geo.AddPartStart(in.LE32At(partsAt + 4 * static_cast<size_t>(k)));
    for (int32_t k = 0; k < numPoints; ++k) {
      const size_t q = pointsAt + 16 * static_cast<size_t>(k);
      geo.AddPoint(in.LEDoubleAt(q), in.LEDoubleAt(q + 8));
    }
    geo.FinishObject();
    return RecordResult::Next;
  }

  RecordResult Damage(const char* what) {
    damage = what;
    return RecordResult::Damaged;
  }
};

}  // namespace

void ReadShapeGeometry(TShapeGeo& layer, std::shared_ptr<const FileBytes> stream, size_t startPos,
                       int32_t continuationGeoType) {
  const FileBytes& bytes = *stream;
  ByteReader in(bytes.data(), bytes.size());
  int32_t geoType = 0;
  if (continuationGeoType == 0) {
    int32_t fileCode = 0, shapeType = 0;
    if (bytes.size() < kHeaderSize || !in.ReadBE32(fileCode) || fileCode != kShapeFileCode) {
      layer.Status = TShapeGeo::kStatusBadGeometry;
      layer.Warning = bytes.size() < kHeaderSize ? "file shorter than a shape file header"
                                                 : "not a shape file (wrong file code)";
      return;
    }
    shapeType = in.LE32At(32);
    if (shapeType < 1 || shapeType > 5) {
      layer.Status = TShapeGeo::kStatusBadGeometry;
      layer.Warning = "unsupported shape type " + std::to_string(shapeType);
      return;
    }
    geoType = shapeType + 50;
    layer.FileMinX = in.LEDoubleAt(36);
    layer.FileMinY = in.LEDoubleAt(44);
    layer.FileMaxX = in.LEDoubleAt(52);
    layer.FileMaxY = in.LEDoubleAt(60);
    in.Seek(kHeaderSize);
  } else {
    if (continuationGeoType < 51 || continuationGeoType > 55 || !in.Seek(startPos)) {
      layer.Status = TShapeGeo::kStatusBadGeometry;
      return;
    }
    geoType = continuationGeoType;
  }
  layer.GeoType = geoType;
  layer.Geo = std::make_unique<TGObject>(geoType, layer.Style);

  RecordReader reader{layer, *layer.Geo, in, 0, {}};
  RecordResult r;
  while ((r = reader.ReadRecord()) == RecordResult::Next) {
  }
  if (r == RecordResult::Damaged) {
    layer.Warning = "damaged record " + std::to_string(reader.recordCounter) + ": " +
                    reader.damage + "; the layer keeps the " +
                    std::to_string(layer.Geo->GetObjectCount()) + " objects before it";
  }
  if (reader.recordCounter == kMaxLayerRecords + 1 && reader.in.Remaining() > 0) {
    layer.Split.Stream = std::move(stream);
    layer.Split.Position = reader.in.Position();
    layer.Split.GeoType = geoType;
  }
  layer.FinishGeometry();
}

}  // namespace tervio
