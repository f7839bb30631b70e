// Native layer files (.tvo): reading versions 44 and 45, damaged files, writing with
// neighbour lists and the table beside it, and round trips of the real files.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "core/base/text.h"
#include "core/formats/native/native_file.h"
#include "core/io/atomic_file.h"
#include "core/io/byte_reader.h"
#include "core/io/byte_writer.h"
#include "core/io/file_io.h"
#include "core/io/paths.h"
#include "core/map/layer_open.h"
#include "layer_compare.h"
#include "support/geometry_lists.h"

using namespace tervio;
using tervio::testing::ScratchDir;
namespace fs = std::filesystem;

namespace {

const std::string kData = TERVIO_TEST_DATA;

// Writes native layer files by hand, field by field.
struct TvoBuilder {
  std::vector<uint8_t> bytes;
  // Must stay declared after bytes: members are built in declaration order, so the writer is bound
  // to an already constructed vector and every field it writes lands in bytes.
  ByteWriter w{bytes};
  // The header is 44 bytes: version and geometry type, the four bounds as doubles, then the object
  // count at offset 40, which LinkCountsInFile reads back with LE32At(40). The bounds default to
  // zero, yet the reading tests expect layer bounds taken from the objects.
  TvoBuilder(int32_t version, int32_t geoType, int32_t count, double minX = 0, double minY = 0,
             double maxX = 0, double maxY = 0) {
    w.LE32(version);
    w.LE32(geoType);
    for (double d : {minX, minY, maxX, maxY}) w.LEDouble(d);
    w.LE32(count);
  }
  // A point object is a leading zero field and the coordinates, 20 bytes; version 45 adds a zero
  // link count, giving 24. With linkField false in a version 45 file, the reader expects four
  // bytes that are not there.
  void Point(double x, double y, bool linkField) {
    w.LE32(0);
    w.LEDouble(x);
    w.LEDouble(y);
    if (linkField) w.LE32(0);
  }
  // Part count, vertex count, one start index per part, then x and y of each vertex; with links, a
  // link count and the indexes follow as version 45 stores them, and a null pointer leaves them
  // out as version 44 does. One part, two vertices and empty links give 8 + 4 + 32 + 4 = 48 bytes.
  void Poly(std::vector<int32_t> starts, std::vector<std::pair<double, double>> pts,
            const std::vector<int32_t>* links) {
    w.LE32(static_cast<int32_t>(starts.size()));
    w.LE32(static_cast<int32_t>(pts.size()));
    for (int32_t s : starts) w.LE32(s);
    for (auto [x, y] : pts) w.LEDouble(x), w.LEDouble(y);
    if (!links) return;
    w.LE32(static_cast<int32_t>(links->size()));
    for (int32_t v : *links) w.LE32(v);
  }
};

// Reads from memory without any file. On failure only Fault and the reason in Warning are set and
// Geo is not assigned; on success the geometry moves into a TGObject and FinishGeometry runs
// before the layer is returned.
std::unique_ptr<TShapeGeo> ReadBytes(const std::vector<uint8_t>& bytes) {
  auto layer = std::make_unique<TShapeGeo>("bytes", LayerStyle{});
  NativeReadResult read = ReadNativeFile(bytes);
  if (read.Failure.Failed()) {
    layer->Fault = LayerFault::Geometry;
    layer->Warning = read.Failure.Reason();
    return layer;
  }
  layer->GeoType = read.Geometry.GeoType;
  layer->Geo = std::make_unique<TGObject>(layer->Style, std::move(read.Geometry));
  layer->FinishGeometry();
  return layer;
}

// A polygon layer of axis-parallel squares (x0, y0, size), built from object text.
std::unique_ptr<TShapeGeo> Squares(const std::vector<std::array<double, 3>>& squares) {
  auto layer = std::make_unique<TShapeGeo>("squares", LayerStyle{});
  for (auto [x, y, s] : squares) {
    char text[200];
    // Five vertex pairs walk from (x, y) up, across, down and back to (x, y), so the ring is
    // closed; {1, 0, 1} gives 1|0|1|1|2|1|2|0|1|0|.
    std::snprintf(text, sizeof text, "%g|%g|%g|%g|%g|%g|%g|%g|%g|%g|", x, y, x, y + s, x + s, y + s,
                  x + s, y, x, y);
    // EXPECT rather than ASSERT, because ASSERT may only be used in a function returning void.
    EXPECT_TRUE(layer->AddObjectFromText(text, kGeoPolygon));
  }
  return layer;
}

// Copies the link view into a vector so that EXPECT_EQ can compare it with a brace list.
std::vector<int32_t> Links(const TShapeGeo& layer, int32_t i) {
  const auto links = layer.Geo->Links(i);
  return {links.begin(), links.end()};
}

// Link count field of every object of a polygon file written by us.
std::vector<int32_t> LinkCountsInFile(const std::string& path) {
  std::vector<uint8_t> b;
  EXPECT_TRUE(ReadWholeFile(path, b).Ok());
  // The cursor starts right after the header; this walk only fits version 45 line or polygon
  // objects, as points and version 44 objects are laid out differently.
  ByteReader in(b.data(), b.size(), kNativeHeaderSize);
  std::vector<int32_t> counts;
  // The object count is read at its fixed offset 40 on every pass, independent of the cursor.
  for (int32_t i = 0; i < in.LE32At(40); ++i) {
    int32_t p = 0, n = 0, l = 0;
    in.ReadLE32(p);
    in.ReadLE32(n);
    // Skips 4 bytes per part start and 16 per vertex; a square of one part and five vertices skips
    // 4 + 80 bytes after its two counts.
    in.Skip(4 * static_cast<size_t>(p) + 16 * static_cast<size_t>(n));
    in.ReadLE32(l);
    // Skipping the link indexes leaves the cursor on the next object's part count.
    in.Skip(4 * static_cast<size_t>(l));
    counts.push_back(l);
  }
  return counts;
}

}  // namespace

// Each case builds its bytes only when run and is checked by the Geometry fault and by a piece of
// the reason, not by the whole message.
TEST(NativeFile, DamagedFilesGiveStatusOneAndAReason) {
  // An empty list still writes a link count of zero, so none gives a well-formed version 45
  // object; farLink names object 7 in a layer of one object.
  const std::vector<int32_t> none;
  const std::vector<int32_t> farLink = {7};
  struct Case {
    const char* what;
    std::function<std::vector<uint8_t>()> make;
    const char* reason;
  };
  // One polyline object whose vertices all sit at (1, 2): only the counts and the part starts
  // decide these cases.
  auto poly = [](int32_t version, std::vector<int32_t> starts, int32_t pointCount,
                 const std::vector<int32_t>* links) {
    TvoBuilder b(version, kGeoPolyline, 1);
    std::vector<std::pair<double, double>> pts(static_cast<size_t>(pointCount), {1.0, 2.0});
    b.Poly(std::move(starts), pts, links);
    return b.bytes;
  };
  const Case cases[] = {
      {"empty file", [] { return std::vector<uint8_t>{}; }, "shorter than"},
      {"header cut off", [] { return std::vector<uint8_t>(40, 0); }, "shorter than"},
      {"version 46", [] { return TvoBuilder(46, kGeoPoint, 1).bytes; }, "version 46"},
      {"geometry type 60", [] { return TvoBuilder(45, 60, 1).bytes; }, "geometry type 60"},
      {"no objects", [] { return TvoBuilder(45, kGeoPoint, 0).bytes; }, "below 1"},
      {"negative object count", [] { return TvoBuilder(45, kGeoPoint, -5).bytes; }, "below 1"},
      {"object count beyond the file",
       [] {
         // The count claims far more objects than the single 24-byte point that follows.
         TvoBuilder b(45, kGeoPoint, 0x7fffffff);
         b.Point(1, 2, true);
         return b.bytes;
       },
       "larger than the file"},
      {"zero parts", [&] { return poly(45, {}, 2, &none); }, "without parts"},
      {"zero vertices",
       [&] {
         auto b = poly(45, {0}, 0, &none);
         b.resize(b.size() + 32);  // room enough for one object
         return b;
       },
       "without parts"},
      {"vertex count past the end",
       [&] {
         // Offset 44 holds the only object's part count and 48 its vertex count, both
         // little-endian.
         auto b = poly(44, {0}, 2, nullptr);
         std::memcpy(&b[48], "\x00\x00\x00\x10", 4);  // 2^28 vertices
         return b;
       },
       "past the end"},
      {"negative part count",
       [&] {
         auto b = poly(45, {0}, 2, &none);
         // All ones is a part count of -1.
         std::memcpy(&b[44], "\xff\xff\xff\xff", 4);
         return b;
       },
       "negative"},
      {"part starts descending",
       [&] {
         // Starts must rise from 0 and stay below the vertex count: 3 then 2 descends, and in the
         // next case a start of 5 equals the count of 5 vertices.
         return poly(45, {0, 3, 2}, 5, &none);
       },
       "part start"},
      {"part start past the vertices",
       [&] {
         return poly(45, {0, 5}, 5, &none);
       },
       "part start"},
      {"first part not at vertex 0", [&] { return poly(45, {1}, 5, &none); }, "part start"},
      {"link count past the end",
       [&] {
         auto b = poly(45, {0}, 2, &none);
         // The last four bytes are the empty link list's count, here set to 2^30.
         std::memcpy(&b[b.size() - 4], "\x00\x00\x00\x40", 4);
         return b;
       },
       "neighbour list"},
      {"link to an object outside the layer", [&] { return poly(45, {0}, 2, &farLink); },
       "neighbour index"},
      {"version 45 point without its link field",
       [] {
         TvoBuilder b(45, kGeoPoint, 1);
         b.Point(1, 2, false);
         // 21 bytes: more than a version 44 point, fewer than the 24 a version 45 point needs.
         b.bytes.push_back(0);
         return b.bytes;
       },
       "larger than the file"},
      {"second object missing",
       [] {
         TvoBuilder b(44, kGeoPoint, 2);
         b.Point(1, 2, false);
         b.Point(3, 4, false);
         // Two version 44 points take 40 bytes; one byte less cuts the second.
         b.bytes.resize(b.bytes.size() - 1);
         return b.bytes;
       },
       "larger than the file"},
      {"second line cut off",
       [] {
         TvoBuilder b(45, kGeoPolyline, 2);
         const std::vector<int32_t> links;
         b.Poly({0}, {{1, 2}, {3, 4}, {5, 6}}, &links);
         b.Poly({0}, {{1, 2}, {3, 4}}, &links);
         // Cutting 5 bytes removes the second line's link count and one byte of its last vertex,
         // and the reason must name which object broke.
         b.bytes.resize(b.bytes.size() - 5);
         return b.bytes;
       },
       "object 2 of 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto layer = ReadBytes(c.make());
    EXPECT_EQ(layer->Fault, LayerFault::Geometry);
    EXPECT_NE(layer->Warning.find(c.reason), std::string::npos) << layer->Warning;
  }
  // A neighbour count below 1 reads as no neighbours: the object and the next one load.
  {
    TvoBuilder b(45, kGeoPolygon, 2);
    const std::vector<int32_t> link = {0};
    b.Poly({0}, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, &none);
    // The first polygon's empty link count becomes -1 before the second polygon is appended, so
    // the reader must read no indexes and find the second object right after.
    std::memcpy(&b.bytes[b.bytes.size() - 4], "\xff\xff\xff\xff", 4);
    b.Poly({0}, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, &link);
    auto layer = ReadBytes(b.bytes);
    ASSERT_EQ(layer->Fault, LayerFault::None) << layer->Warning;
    ASSERT_EQ(layer->GetObjectCount(), 2);
    EXPECT_EQ(Links(*layer, 0), (std::vector<int32_t>{}));
    EXPECT_EQ(Links(*layer, 1), (std::vector<int32_t>{0}));
  }
  // Through the file: the layer is not marked loaded.
  ScratchDir dir("tervio_native_damaged");
  // Three objects are announced and none follows: the header alone must fail the load.
  const auto bad = TvoBuilder(45, kGeoPoint, 3).bytes;
  (void)WriteFileAtomically(dir.File("bad.tvo"), bad.data(), bad.size());
  auto layerFile = LoadLayerFile(dir.File("bad.tvo"), dir.File("bad.dbf"), "", LayerStyle{});
  TShapeGeo& layer = *layerFile;
  EXPECT_EQ(layer.Fault, LayerFault::Geometry);
  EXPECT_EQ(layer.Loaded, 0);
}

TEST(NativeFile, Version44IsReadAndSavedAgainAsVersion45) {
  // Header bounds deliberately wrong: the layer bounds come from the objects.
  TvoBuilder b(44, kGeoPolyline, 2, 0, 0, 1, 1);
  // The first object has two parts of 2 and 3 vertices, the second starting at vertex 2, with
  // highest y 45. Over both objects x runs from -5 to 32 and y from 20 to 101, which the checks
  // expect in place of the header's 0 to 1.
  b.Poly({0, 2}, {{10, 20}, {11, 21}, {30, 40}, {31, 45}, {32, 41}}, nullptr);
  b.Poly({0}, {{-5, 100}, {-4, 101}}, nullptr);
  ScratchDir dir("tervio_native_v44");
  (void)WriteFileAtomically(dir.File("old.tvo"), b.bytes.data(), b.bytes.size());

  auto layerFile = LoadLayerFile(dir.File("old.tvo"), dir.File("old.dbf"), "", LayerStyle{});
  TShapeGeo& layer = *layerFile;
  ASSERT_EQ(layer.Fault, LayerFault::None) << layer.Warning;
  EXPECT_EQ(layer.Loaded, 1);
  EXPECT_FALSE(layer.HasDbf);  // no table beside it: the layer simply has none
  ASSERT_EQ(layer.GetObjectCount(), 2);
  const TObjectRec& r = layer.Geo->Rec(0);
  EXPECT_EQ(r.PartCount, 2);
  EXPECT_EQ(tervio::testing::PartLengths(*layer.Geo, 0), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(r.LinkCount, 0);
  EXPECT_DOUBLE_EQ(r.MaxY, 45);
  EXPECT_DOUBLE_EQ(layer.FileMinX, -5);
  EXPECT_DOUBLE_EQ(layer.FileMinY, 20);
  EXPECT_DOUBLE_EQ(layer.FileMaxX, 32);
  EXPECT_DOUBLE_EQ(layer.FileMaxY, 101);

  // A layer loaded without a table still saves; lines get no neighbour lists, so each object gets
  // a zero link count.
  ASSERT_TRUE(WriteNativeFile(layer, false, dir.File("new.tvo"), dir.File("new.dbf"), false).Ok());
  std::vector<uint8_t> saved;
  ASSERT_TRUE(ReadWholeFile(dir.File("new.tvo"), saved).Ok());
  ByteReader in(saved.data(), saved.size());
  EXPECT_EQ(in.LE32At(0), 45);
  EXPECT_EQ(LinkCountsInFile(dir.File("new.tvo")), (std::vector<int32_t>{0, 0}));
  // Version 44 and 45 differ only by the link fields.
  EXPECT_EQ(saved.size(), b.bytes.size() + 2 * 4);

  auto againFile = LoadLayerFile(dir.File("new.tvo"), dir.File("new.dbf"), "", LayerStyle{});
  TShapeGeo& again = *againFile;
  ASSERT_EQ(again.Fault, LayerFault::None) << again.Warning;
  for (int32_t i = 0; i < 2; ++i) tervio::testing::ExpectSameObject(*layer.Geo, i, *again.Geo, i);
  // Only the two layer files: no table or code page file appears for a layer without a table.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"new.tvo", "old.tvo"}));
}

// Both versions of the same two points must read alike; the header bounds stay zero, so FileMinX
// -3 and FileMaxY 4 can only come from the objects.
TEST(NativeFile, PointFilesOfBothVersions) {
  for (int32_t version : {44, 45}) {
    SCOPED_TRACE(version);
    TvoBuilder b(version, kGeoPoint, 2);
    b.Point(1.5, 2.5, version == 45);
    b.Point(-3, 4, version == 45);
    auto layer = ReadBytes(b.bytes);
    ASSERT_EQ(layer->Fault, LayerFault::None) << layer->Warning;
    ASSERT_EQ(layer->GetObjectCount(), 2);
    EXPECT_DOUBLE_EQ(layer->Geo->GetX(0, 0, 0), 1.5);
    EXPECT_DOUBLE_EQ(layer->Geo->GetY(1, 0, 0), 4);
    EXPECT_EQ(layer->Geo->Rec(1).PointCount, 0);
    EXPECT_DOUBLE_EQ(layer->FileMinX, -3);
    EXPECT_DOUBLE_EQ(layer->FileMaxY, 4);
  }
}

TEST(NativeFile, NeighbourListsUseClosedBoundsAndOutputPositions) {
  // A touches B at x = 1; B touches C at x = 2; C overlaps D; E is apart.
  auto layer = Squares({{{0, 0, 1}}, {{1, 0, 1}}, {{2, 0, 1}}, {{2.5, 0.5, 1}}, {{10, 10, 1}}});
  ScratchDir dir("tervio_native_links");
  ASSERT_TRUE(WriteNativeFile(*layer, false, dir.File("all.tvo"), dir.File("all.dbf"), false).Ok());
  auto allFile = LoadLayerFile(dir.File("all.tvo"), dir.File("all.dbf"), "", LayerStyle{});
  TShapeGeo& all = *allFile;
  ASSERT_EQ(all.Fault, LayerFault::None) << all.Warning;
  EXPECT_EQ(Links(all, 0), (std::vector<int32_t>{1}));
  EXPECT_EQ(Links(all, 1), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(Links(all, 2), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(Links(all, 3), (std::vector<int32_t>{2}));
  EXPECT_EQ(Links(all, 4), (std::vector<int32_t>{}));

  // Hide A and C without recounting: the save counts the visible objects itself.
  layer->SetVisible(0, false);
  layer->SetVisible(2, false);
  // With true only shown objects go out, and link indexes are positions in the written file: B
  // becomes 0 and D 1, and since they do not touch, no list has an entry.
  ASSERT_TRUE(WriteNativeFile(*layer, true, dir.File("vis.tvo"), dir.File("vis.dbf"), false).Ok());
  auto visFile = LoadLayerFile(dir.File("vis.tvo"), dir.File("vis.dbf"), "", LayerStyle{});
  TShapeGeo& vis = *visFile;
  ASSERT_EQ(vis.Fault, LayerFault::None) << vis.Warning;
  ASSERT_EQ(vis.GetObjectCount(), 3);  // B, D, E at positions 0, 1, 2
  EXPECT_DOUBLE_EQ(vis.GetBounds(0).MinX, 1);
  EXPECT_EQ(Links(vis, 0), (std::vector<int32_t>{}));
  EXPECT_EQ(Links(vis, 1), (std::vector<int32_t>{}));
  EXPECT_EQ(Links(vis, 2), (std::vector<int32_t>{}));
  // The table follows the objects: records of B, D and E.
  ASSERT_TRUE(vis.HasDbf);
  ASSERT_EQ(vis.Dbf->GetRecordCount(), 3);
  // Row 1 is D, the fourth square, whose generated label reads Object 4, so the records dropped
  // with their objects.
  EXPECT_EQ(Trim(vis.Dbf->RawField(1, 0)), "Object 4");

  layer->SetVisible(0, true);  // A and B touch again in the visible set A, B, D, E
  ASSERT_TRUE(WriteNativeFile(*layer, true, dir.File("vis.tvo"), dir.File("vis.dbf"), false).Ok());
  auto vis2File = LoadLayerFile(dir.File("vis.tvo"), dir.File("vis.dbf"), "", LayerStyle{});
  TShapeGeo& vis2 = *vis2File;
  // A, B, D, E become 0 to 3: A and B link each other, and D at 2 has no neighbour.
  EXPECT_EQ(Links(vis2, 0), (std::vector<int32_t>{1}));
  EXPECT_EQ(Links(vis2, 1), (std::vector<int32_t>{0}));
  EXPECT_EQ(Links(vis2, 2), (std::vector<int32_t>{}));
}

TEST(NativeFile, NeighbourListsOnlyForPolygonLayersUpTo1000Objects) {
  ScratchDir dir("tervio_native_1000");
  // 1000 objects still get lists; one more gives every object a zero count.
  for (int32_t n : {1000, 1001}) {
    SCOPED_TRACE(n);
    // A row of touching unit squares: every inner square has two neighbours.
    std::vector<std::array<double, 3>> squares;
    for (int32_t k = 0; k < n; ++k) squares.push_back({double(k), 0, 1});
    auto layer = Squares(squares);
    const std::string path = dir.File("row" + std::to_string(n) + ".tvo");
    ASSERT_TRUE(WriteNativeFile(*layer, false, path, "", false).Ok());
    const std::vector<int32_t> counts = LinkCountsInFile(path);
    ASSERT_EQ(counts.size(), static_cast<size_t>(n));
    if (n == 1000) {
      // The end square touches one neighbour, an inner square two.
      EXPECT_EQ(counts[0], 1);
      EXPECT_EQ(counts[500], 2);
    } else {
      EXPECT_EQ(std::count(counts.begin(), counts.end(), 0), n);
    }
  }
  // Polylines never get neighbour lists.
  auto lines = std::make_unique<TShapeGeo>("lines", LayerStyle{});
  ASSERT_TRUE(lines->AddObjectFromText("0|0|1|1|", kGeoPolyline));
  ASSERT_TRUE(lines->AddObjectFromText("0|0|1|2|", kGeoPolyline));
  ASSERT_TRUE(WriteNativeFile(*lines, false, dir.File("lines.tvo"), "", false).Ok());
  EXPECT_EQ(LinkCountsInFile(dir.File("lines.tvo")), (std::vector<int32_t>{0, 0}));
}

TEST(NativeFile, NothingToWriteCreatesNoFile) {
  ScratchDir dir("tervio_native_nothing");
  auto layer = Squares({{{0, 0, 1}}, {{5, 5, 1}}});
  layer->Geo->HideAll();
  // With only shown objects asked for and all hidden, nothing is left to write: the save fails,
  // marks the geometry fault and creates neither file.
  EXPECT_TRUE(WriteNativeFile(*layer, true, dir.File("x.tvo"), dir.File("x.dbf"), false).Failed());
  EXPECT_EQ(layer->Fault, LayerFault::Geometry);
  TShapeGeo empty("empty", LayerStyle{});
  // An empty layer fails the same way even when all objects are asked for.
  EXPECT_TRUE(WriteNativeFile(empty, false, dir.File("x.tvo"), dir.File("x.dbf"), false).Failed());
  EXPECT_EQ(empty.Fault, LayerFault::Geometry);
  EXPECT_TRUE(dir.Names().empty());
}

TEST(NativeFile, FailedSaveKeepsTheOldFilesInStep) {
  ScratchDir dir("tervio_native_fail");
  auto layer = Squares({{{0, 0, 1}}, {{5, 5, 1}}});
  ASSERT_TRUE(WriteNativeFile(*layer, false, dir.File("x.tvo"), dir.File("x.dbf"), false).Ok());
  std::vector<uint8_t> before;
  (void)ReadWholeFile(dir.File("x.tvo"), before);

  // A field selection that shows no field: the table cannot be written, so neither is the
  // geometry, and the old pair stays as it was.
  auto other = Squares({{{0, 0, 2}}});
  // The first entry is the column count, each next one a column; its last field 0 keeps Label out,
  // so no field remains.
  other->Dbf->setGridList = {"1", "Label|Label|0|"};
  NativeWriteReport report;
  // This overload fills report, which names the table as the failing step; the last true asks for
  // the field selection.
  const Error failed = WriteNativeFile(std::as_const(*other), false, dir.File("x.tvo"),
                                       dir.File("x.dbf"), true, report);
  EXPECT_TRUE(failed.Failed());
  EXPECT_EQ(report.Fault, LayerFault::Table);
  EXPECT_FALSE(failed.Reason().empty());
  std::vector<uint8_t> after;
  (void)ReadWholeFile(dir.File("x.tvo"), after);
  // The old layer file's bytes are unchanged, so the geometry was never written.
  EXPECT_EQ(before, after);
  // (x.cpg came with the first save: the squares' generated table is Windows-1250 text.)
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"x.cpg", "x.dbf", "x.tvo"}));

  // A missing directory fails the layer file write and marks the geometry fault on the layer.
  EXPECT_TRUE(WriteNativeFile(*layer, false, dir.File("no/such/dir/x.tvo"), "", false).Failed());
  EXPECT_EQ(layer->Fault, LayerFault::Geometry);
}

TEST(NativeFile, TableTakesTheFieldSelectionWhenAsked) {
  ScratchDir dir("tervio_native_fields");
  auto layer = Squares({{{0, 0, 1}}, {{5, 5, 1}}});
  // Label has 0 and ID_ has 1 in its last field, so only ID_ goes into the table; the second
  // square's ID_ reads 2.
  layer->Dbf->setGridList = {"2", "Label|Name|0|", "ID_|Number|1|"};
  ASSERT_TRUE(WriteNativeFile(*layer, false, dir.File("sel.tvo"), dir.File("sel.dbf"), true).Ok());
  auto backFile = LoadLayerFile(dir.File("sel.tvo"), dir.File("sel.dbf"), "", LayerStyle{});
  TShapeGeo& back = *backFile;
  ASSERT_TRUE(back.HasDbf);
  ASSERT_EQ(back.Dbf->GetFieldCount(), 1);
  EXPECT_EQ(back.Dbf->GetFieldName(0), "ID_");
  EXPECT_EQ(Trim(back.Dbf->RawField(1, 0)), "2");
}

TEST(NativeFile, ObjectsWithoutGeometryAreLeftOutWithTheirRecords) {
  auto layer = Squares({{{0, 0, 1}}, {{2, 0, 1}}, {{4, 0, 1}}});
  tervio::testing::DropGeometry(*layer->Geo, 1);  // as a null shape of a shape file leaves it
  ScratchDir dir("tervio_native_empty");
  NativeWriteReport report;
  ASSERT_TRUE(WriteNativeFile(std::as_const(*layer), false, dir.File("x.tvo"), dir.File("x.dbf"),
                              false, report)
                  .Ok());
  // Written counts the objects in the file and SkippedEmpty those left out; the warning names
  // them.
  EXPECT_EQ(report.Written, 2);
  EXPECT_EQ(report.SkippedEmpty, 1);
  EXPECT_NE(report.Warning.find("without geometry"), std::string::npos);
  auto backFile = LoadLayerFile(dir.File("x.tvo"), dir.File("x.dbf"), "", LayerStyle{});
  TShapeGeo& back = *backFile;
  ASSERT_EQ(back.GetObjectCount(), 2);
  // The third square moves up to position 1 (MinX 4), and its record, Object 3, moves with it.
  EXPECT_DOUBLE_EQ(back.GetBounds(1).MinX, 4);
  ASSERT_EQ(back.Dbf->GetRecordCount(), 2);
  EXPECT_EQ(Trim(back.Dbf->RawField(1, 0)), "Object 3");
}

// Every real file written as .tvo and read back: the same objects, vertices, bounds and
// attribute values. Null shapes cannot be stored and drop out together with their records.
TEST(NativeFile, RealFilesRoundTrip) {
  ScratchDir dir("tervio_native_real");
  for (const char* name : tervio::testing::kRealFiles) {
    SCOPED_TRACE(name);
    auto parts = OpenLayerParts(kData + "/" + name + ".shp", "", LayerStyle{});
    ASSERT_EQ(parts.size(), 1u);
    TShapeGeo& src = *parts[0];
    ASSERT_EQ(src.Fault, LayerFault::None);
    const std::string tvo = dir.File(std::string(name) + ".tvo");
    const std::string dbf = dir.File(std::string(name) + ".dbf");
    ASSERT_TRUE(WriteNativeFile(src, false, tvo, dbf, false).Ok());

    auto backFile = LoadLayerFile(tvo, dbf, "", LayerStyle{});
    TShapeGeo& back = *backFile;
    ASSERT_EQ(back.Fault, LayerFault::None) << back.Warning;
    ASSERT_TRUE(back.HasDbf);
    EXPECT_EQ(back.GeoType, src.GeoType);
    tervio::testing::ExpectSameFields(*src.Dbf, *back.Dbf);
    // j walks the read-back layer, which holds the non-empty source objects in their order.
    int32_t j = 0;
    for (int32_t i = 0; i < src.GetObjectCount(); ++i) {
      if (src.Geo->Rec(i).IsEmptyGeometry()) continue;
      ASSERT_LT(j, back.GetObjectCount());
      tervio::testing::ExpectSameObject(*src.Geo, i, *back.Geo, j);
      tervio::testing::ExpectSameRecord(*src.Dbf, i, *back.Dbf, j);
      ++j;
    }
    EXPECT_EQ(back.GetObjectCount(), j);
    EXPECT_EQ(back.Dbf->GetRecordCount(), j);
    const Bounds a = src.LayerBounds(), b = back.LayerBounds();
    EXPECT_EQ(a.MinX, b.MinX);
    EXPECT_EQ(a.MinY, b.MinY);
    EXPECT_EQ(a.MaxX, b.MaxX);
    EXPECT_EQ(a.MaxY, b.MaxY);
    // Polygon layers of this size carry neighbour lists; each one is symmetric.
    if (back.GeoType == kGeoPolygon && back.GetObjectCount() <= kMaxNeighbourObjects) {
      int32_t total = 0;
      for (int32_t i = 0; i < back.GetObjectCount(); ++i) {
        for (int32_t k : Links(back, i)) {
          const std::vector<int32_t> other = Links(back, k);
          EXPECT_NE(std::find(other.begin(), other.end(), i), other.end());
          ++total;
        }
      }
      EXPECT_GT(total, 0);
    }
  }
}
