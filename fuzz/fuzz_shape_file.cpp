// Differential libFuzzer target for the shape file reader. The same bytes are read from
// memory and from a file through the windowed reader that the viewer and the tool use: with
// its own windows and with tiny ones, so that record heads, part lists and vertices lie
// across every kind of window edge. Continuation layers are followed both ways, and a
// continuation is also started at a few other places. Any difference in failure, warning,
// header, objects, parts, vertices or where the next layer starts stops the run with a
// report of the first one.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>

#include "core/formats/shape/shape_reader.h"

using namespace tervio;

namespace {

[[noreturn]] void Differ(const std::string& what, const std::string& how) {
  std::fprintf(stderr, "shape reader: the file reader differs from the memory reader: %s (%s)\n",
               what.c_str(), how.c_str());
  __builtin_trap();
}

// Doubles are compared bit for bit: NaN must come out as the same NaN both ways.
bool Same(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

void CompareBounds(const Bounds& a, const Bounds& b, const std::string& what) {
  if (!Same(a.MinX, b.MinX) || !Same(a.MinY, b.MinY) || !Same(a.MaxX, b.MaxX) ||
      !Same(a.MaxY, b.MaxY))
    Differ(what, "bounds");
}

void CompareRecord(const TObjectRec& a, const TObjectRec& b, const std::string& what) {
  if (a.ObjType != b.ObjType || a.PartCount != b.PartCount || a.PointCount != b.PointCount ||
      a.VertexCount != b.VertexCount || a.FirstVertex != b.FirstVertex ||
      a.FirstPart != b.FirstPart || a.FirstLink != b.FirstLink || a.LinkCount != b.LinkCount)
    Differ(what, "counts or positions");
  if (!Same(a.LabelX, b.LabelX) || !Same(a.LabelY, b.LabelY)) Differ(what, "label point");
  CompareBounds(a.GetBounds(), b.GetBounds(), what);
}

void Compare(const ShapeReadResult& mem, const ShapeReadResult& file, const std::string& layer) {
  if (mem.Failure.Failed() != file.Failure.Failed() ||
      mem.Failure.Reason() != file.Failure.Reason())
    Differ(layer, "failure \"" + mem.Failure.Reason() + "\" / \"" + file.Failure.Reason() + "\"");
  if (mem.Warning != file.Warning)
    Differ(layer, "warning \"" + mem.Warning + "\" / \"" + file.Warning + "\"");
  if (mem.FileShapeType != file.FileShapeType) Differ(layer, "shape type in the header");
  CompareBounds(mem.FileBounds, file.FileBounds, layer + ", header");
  if (mem.SplitPending != file.SplitPending || mem.NextPosition != file.NextPosition)
    Differ(layer, "where the next layer starts");
  const LayerGeometry& a = mem.Geometry;
  const LayerGeometry& b = file.Geometry;
  if (a.GeoType != b.GeoType || a.MaxPoints != b.MaxPoints) Differ(layer, "layer type");
  if (a.Records.size() != b.Records.size())
    Differ(layer, "objects " + std::to_string(a.Records.size()) + " / " +
                      std::to_string(b.Records.size()));
  for (size_t i = 0; i < a.Records.size(); ++i)
    CompareRecord(a.Records[i], b.Records[i], layer + ", object " + std::to_string(i));
  if (a.Parts.size() != b.Parts.size()) Differ(layer, "part count");
  for (size_t i = 0; i < a.Parts.size(); ++i)
    if (a.Parts[i].Start != b.Parts[i].Start || a.Parts[i].Length != b.Parts[i].Length)
      Differ(layer, "part " + std::to_string(i));
  if (a.Vertices.size() != b.Vertices.size()) Differ(layer, "vertex count");
  for (size_t i = 0; i < a.Vertices.size(); ++i)
    if (!Same(a.Vertices[i].X, b.Vertices[i].X) || !Same(a.Vertices[i].Y, b.Vertices[i].Y))
      Differ(layer, "vertex " + std::to_string(i));
  if (a.Links != b.Links) Differ(layer, "neighbour links");
}

// The windows the file is read with: the reader's own, the smallest (every read exactly what
// the walk asks for) and two odd sizes that put window edges inside records.
constexpr ShapeReadWindows kWindows[] = {{}, {1, 1}, {13, 61}, {256, 1000}};

// Reads one layer both ways with every window and compares; returns the memory reader's.
ShapeReadResult ReadBothWays(std::span<const uint8_t> bytes, const std::string& path, size_t start,
                             int32_t geoType, const std::string& layer) {
  ShapeReadResult mem = ReadShapeFile(bytes, start, geoType);
  for (const ShapeReadWindows& w : kWindows) {
    const ShapeReadResult file = ReadShapeFile(path, start, geoType, w);
    Compare(
        mem, file,
        layer + " (windows " + std::to_string(w.Counting) + "/" + std::to_string(w.Filling) + ")");
  }
  return mem;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = (std::filesystem::temp_directory_path() /
                                   ("tervio_fuzz_shape_" + std::to_string(getpid()) + ".shp"))
                                      .string();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  const bool written = std::fwrite(data, 1, size, f) == size;
  if (std::fclose(f) != 0 || !written) return 0;
  const std::span<const uint8_t> bytes(data, size);

  // The layers of the file as opening it gives them.
  size_t pos = 0;
  int32_t geoType = 0;
  int32_t firstType = 0;
  for (int part = 0; part < 64; ++part) {
    const ShapeReadResult read =
        ReadBothWays(bytes, path, pos, geoType, "layer part " + std::to_string(part));
    if (read.Failure.Failed()) break;
    if (part == 0) firstType = read.Geometry.GeoType;
    if (!read.SplitPending) break;
    pos = read.NextPosition;
    geoType = read.Geometry.GeoType;
  }
  // Continuations started elsewhere: after the header, in the middle, at and past the end.
  if (firstType != 0) {
    for (const size_t start : {size_t{100}, size / 2, size, size + 1})
      (void)ReadBothWays(bytes, path, start, firstType, "continuation at " + std::to_string(start));
  }
  // Types a continuation cannot have are refused alike.
  (void)ReadBothWays(bytes, path, 100, 52, "continuation of type 52");
  std::remove(path.c_str());
  return 0;
}
