// Reading shape files: real files, null shapes, damaged files and the 32759-record split.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/base/text.h"
#include "core/formats/shape/shape_reader.h"
#include "core/geometry/shape_geo.h"
#include "core/io/atomic_file.h"
#include "core/io/byte_reader.h"
#include "core/io/file_io.h"
#include "core/io/paths.h"
#include "core/map/layer_open.h"
#include "dbf_builder.h"
#include "scratch_dir.h"

using namespace tervio;
namespace fs = std::filesystem;

namespace {

const std::string kData = TERVIO_TEST_DATA;

struct Totals {
  int32_t objects = 0;
  int64_t parts = 0, vertices = 0;
};

Totals Count(const TShapeGeo& layer) {
  Totals t;
  t.objects = layer.GetObjectCount();
  for (int32_t i = 0; i < t.objects; ++i) {
    const TObjectRec& r = layer.Geo->Rec(i);
    t.parts += r.PartCount;
    t.vertices += r.ObjType == kGeoPoint ? (r.IsEmptyGeometry() ? 0 : 1) : r.PointCount;
  }
  return t;
}

// Little writer of shape files for damaged and synthetic cases.
struct ShapeBuilder {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(100, 0);
  tervio::testing::ScratchDir dir{"tervio_shape_reader"};  // Save writes here
  int32_t records = 0;
  explicit ShapeBuilder(int32_t shapeType) {
    PutBE(0, 9994);
    PutLE(32, shapeType);
  }
  void PutBE(size_t at, int32_t v) {
    for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<uint8_t>(uint32_t(v) >> (24 - 8 * k));
  }
  void PutLE(size_t at, int32_t v) { std::memcpy(&bytes[at], &v, 4); }
  void AppendBE(int32_t v) {
    bytes.resize(bytes.size() + 4);
    PutBE(bytes.size() - 4, v);
  }
  template <typename T>
  void Append(T v) {
    const size_t at = bytes.size();
    bytes.resize(at + sizeof v);
    std::memcpy(&bytes[at], &v, sizeof v);
  }
  void Line(std::vector<std::pair<double, double>> pts, int32_t type = 3) {
    AppendBE(++records);
    AppendBE(static_cast<int32_t>((4 + 32 + 8 + 4 + 16 * pts.size()) / 2));
    Append<int32_t>(type);
    double mnx = 1e300, mny = 1e300, mxx = -1e300, mxy = -1e300;
    for (auto [x, y] : pts) {
      mnx = std::min(mnx, x), mny = std::min(mny, y), mxx = std::max(mxx, x),
      mxy = std::max(mxy, y);
    }
    for (double d : {mnx, mny, mxx, mxy}) Append(d);
    Append<int32_t>(1);
    Append<int32_t>(static_cast<int32_t>(pts.size()));
    Append<int32_t>(0);
    for (auto [x, y] : pts) Append(x), Append(y);
  }
  void Null() {
    AppendBE(++records);
    AppendBE(2);
    Append<int32_t>(0);
  }
  std::string Save(const std::string& name) {
    PutBE(24, static_cast<int32_t>(bytes.size() / 2));
    const std::string path = dir.File(name);
    (void)WriteFileAtomically(path, bytes.data(), bytes.size());
    fs::remove(fs::path(path).replace_extension(".dbf"));
    return path;
  }
};

}  // namespace

struct RealFile {
  const char* name;
  int32_t geoType, objects;
  int64_t parts, vertices;
  double minX, maxY;
};

// Counts and bounds as shapelib's shpdump reports them.
TEST(ShapeReader, RealFilesMatchShapelib) {
  const RealFile files[] = {
      {"nc", 55, 100, 108, 2529, -84.3238525390625, 36.5896492004395},
      {"columbus", 55, 49, 49, 1196, 5.87490701675415, 14.742449760437},
      {"baltim", 51, 211, 0, 211, 860, 581},
      {"cz_obce", 51, 16, 0, 16, 12.8712, 50.7663},
      {"us_states_lines", 53, 56, 304, 14452, -179.136572118021, 71.352561},
      {"us_counties", 55, 3231, 3509, 68225, -179.136572118021, 71.352561},
  };
  for (const RealFile& f : files) {
    SCOPED_TRACE(f.name);
    auto parts = OpenLayerParts(kData + "/" + f.name + ".shp", "", LayerStyle{});
    ASSERT_EQ(parts.size(), 1u);
    const TShapeGeo& layer = *parts[0];
    EXPECT_EQ(layer.Fault, LayerFault::None) << layer.Warning;
    EXPECT_EQ(layer.GeoType, f.geoType);
    const Totals t = Count(layer);
    EXPECT_EQ(t.objects, f.objects);
    EXPECT_EQ(t.parts, f.parts);
    EXPECT_EQ(t.vertices, f.vertices);
    const Bounds b = layer.LayerBounds();
    EXPECT_NEAR(b.MinX, f.minX, 1e-9);
    EXPECT_NEAR(b.MaxY, f.maxY, 1e-9);
    EXPECT_DOUBLE_EQ(layer.FileMinX, b.MinX);  // the header's bounds are replaced
    ASSERT_TRUE(layer.HasDbf);
    EXPECT_EQ(layer.Dbf->GetRecordCount(), f.objects);
  }
}

TEST(ShapeReader, NullShapeKeepsLaterObjectsInStep) {
  auto parts = OpenLayerParts(kData + "/us_counties.shp", "", LayerStyle{});
  const TShapeGeo& layer = *parts[0];
  // Record 630 of the file is a null shape: object 629 is empty, the next one is whole.
  EXPECT_TRUE(layer.Geo->Rec(629).IsEmptyGeometry());
  EXPECT_FALSE(layer.Geo->Rec(630).IsEmptyGeometry());
  EXPECT_EQ(layer.GetObjectCount(), 3231);
  EXPECT_TRUE(layer.Geo->Rec(629).GetBounds().IsEmpty());

  ShapeBuilder sb(3);
  sb.Line({{0, 0}, {1, 1}});
  sb.Null();
  sb.Line({{2, 2}, {3, 5}});
  auto l2 = OpenLayerParts(sb.Save("tervio_null.shp"), "", LayerStyle{});
  ASSERT_EQ(l2[0]->GetObjectCount(), 3);
  EXPECT_DOUBLE_EQ(l2[0]->GetBounds(2).MaxY, 5);
  EXPECT_DOUBLE_EQ(l2[0]->LayerBounds().MinX, 0);
}

// Files with Z or M values read as their two-dimensional types: X and Y only, with the
// counts and bounds GDAL gives for them (its ogrinfo: feature count and extent).
TEST(ShapeReader, ZAndMFilesReadAsTwoDimensionalTypes) {
  struct Case {
    const char* name;
    int32_t fileType, geoType, objects, vertices;
    Bounds extent;
  };
  const Case cases[] = {
      {"storms_xyz", 13, kGeoPolyline, 71, 2135, {-102.2, 8.3, 0.0, 59.5}},
      {"columbus_m", 25, kGeoPolygon, 49, 1245, {5.874907, 10.788630, 11.287420, 14.742450}},
      {"states_m", 23, kGeoPolyline, 12, 6088, {-179.136572, 24.514909, 179.774881, 71.352561}},
      {"baltim_z", 11, kGeoPoint, 211, 211, {860, 505.5, 987.5, 581}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto parts = OpenLayerParts(kData + "/" + c.name + ".shp", "", LayerStyle{});
    ASSERT_EQ(parts.size(), 1u);
    const TShapeGeo& layer = *parts[0];
    EXPECT_EQ(layer.Fault, LayerFault::None);
    EXPECT_EQ(layer.FileShapeType, c.fileType);
    EXPECT_EQ(layer.GeoType, c.geoType);
    EXPECT_EQ(layer.GetObjectCount(), c.objects);
    int64_t vertices = 0;
    for (int32_t i = 0; i < layer.GetObjectCount(); ++i) vertices += layer.Geo->Rec(i).VertexCount;
    EXPECT_EQ(vertices, c.vertices);
    const Bounds b = layer.LayerBounds();
    EXPECT_NEAR(b.MinX, c.extent.MinX, 1e-6);
    EXPECT_NEAR(b.MinY, c.extent.MinY, 1e-6);
    EXPECT_NEAR(b.MaxX, c.extent.MaxX, 1e-6);
    EXPECT_NEAR(b.MaxY, c.extent.MaxY, 1e-6);
  }
  // Z and M values never become coordinates: the first point of each storm is its own X, Y.
  auto storms = OpenLayerParts(kData + "/storms_xyz.shp", "", LayerStyle{});
  EXPECT_DOUBLE_EQ(storms[0]->Geo->GetX(0, 0, 0), -50.8);
  EXPECT_DOUBLE_EQ(storms[0]->Geo->GetY(0, 0, 0), 20.1);
}

// Shape types without a drawable form are refused, also 2 and 4 that pass a range check.
TEST(ShapeReader, TypesWithoutAMapFormAreRefused) {
  for (int32_t type : {2, 4, 8, 18, 28, 31, 0}) {
    ShapeBuilder sb(type);
    auto parts = OpenLayerParts(sb.Save("tervio_type.shp"), "", LayerStyle{});
    EXPECT_EQ(parts[0]->Fault, LayerFault::Geometry) << type;
    EXPECT_NE(parts[0]->Warning.find("unsupported shape type"), std::string::npos) << type;
  }
  // A point record of a length its type does not have ends the layer after it.
  ShapeBuilder sb(11);
  sb.AppendBE(1);
  sb.AppendBE(22);
  sb.Append<int32_t>(11);
  for (double d : {1.0, 2.0, 3.0, 0.0, 0.0}) sb.Append(d);
  sb.AppendBE(2);
  sb.AppendBE(18);
  sb.Append<int32_t>(11);
  for (double d : {4.0, 5.0, 6.0, 0.0}) sb.Append(d);
  auto p = OpenLayerParts(sb.Save("tervio_pointz.shp"), "", LayerStyle{});
  EXPECT_EQ(p[0]->Fault, LayerFault::None);
  EXPECT_EQ(p[0]->GetObjectCount(), 1);
}

// A record of another shape type than the file's (a point, a multipoint, an unknown type in a
// line file) keeps its place as an object without geometry; the records after it are read
// and the layer says what it met.
TEST(ShapeReader, RecordOfAnotherTypeIsSkippedAndReported) {
  for (const int32_t other : {1, 8, 99, -7}) {
    SCOPED_TRACE(other);
    ShapeBuilder sb(3);
    for (int k = 0; k < 100; ++k) {
      if (k == 4 || k == 60) {
        sb.AppendBE(++sb.records);
        sb.AppendBE(10);  // 20 bytes: the type and one point's X and Y
        sb.Append<int32_t>(other);
        sb.Append(7.0), sb.Append(8.0);
      } else {
        sb.Line({{double(k), 0}, {double(k), 1}});
      }
    }
    const std::string path = sb.Save("tervio_other_type.shp");
    const std::string warning =
        "2 records of another shape type than the file's are kept as objects without geometry "
        "(the first: record 5, shape type " +
        std::to_string(other) + ")";
    // Both readers, from memory and through the file window, agree.
    const ShapeReadResult fromMemory = ReadShapeFile(std::span<const uint8_t>(sb.bytes));
    EXPECT_EQ(fromMemory.Geometry.Records.size(), 100u);
    EXPECT_EQ(fromMemory.Warning, warning);
    auto parts = OpenLayerParts(path, "", LayerStyle{});
    const TShapeGeo& layer = *parts[0];
    EXPECT_EQ(layer.Fault, LayerFault::None);
    ASSERT_EQ(layer.GetObjectCount(), 100);
    EXPECT_EQ(layer.Warning, warning);
    EXPECT_TRUE(layer.Geo->Rec(4).IsEmptyGeometry());
    EXPECT_TRUE(layer.Geo->Rec(60).IsEmptyGeometry());
    EXPECT_DOUBLE_EQ(layer.GetBounds(99).MinX, 99);  // the last record is whole
    EXPECT_EQ(Count(layer).vertices, 2 * 98);
  }
}

// A table whose header claims more records than it holds is read as far as it goes, and the
// layer reports the claim.
TEST(ShapeReader, TableHeaderClaimingMoreRecordsIsReported) {
  ShapeBuilder sb(3);
  for (int k = 0; k < 3; ++k) sb.Line({{double(k), 0}, {double(k), 1}});
  const std::string path = sb.Save("tervio_lying_table.shp");
  std::string dbf = tervio::testing::MakeDbf({{"NAME", 'C', 4}}, {{"a"}, {"b"}, {"c"}});
  tervio::testing::PutU32(dbf, 4, 0x80000000u);
  const std::string table = fs::path(path).replace_extension(".dbf").string();
  (void)WriteFileAtomically(table, dbf.data(), dbf.size());
  auto parts = OpenLayerParts(path, "", LayerStyle{});
  fs::remove(table);
  const TShapeGeo& layer = *parts[0];
  EXPECT_EQ(layer.Fault, LayerFault::None);
  ASSERT_TRUE(layer.HasDbf);
  EXPECT_EQ(layer.Dbf->GetRecordCount(), 3);
  EXPECT_EQ(layer.Warning, "the table header announces 2147483648 records, the file holds 3");
}

TEST(ShapeReader, DamagedFilesGiveStatusNeverCrash) {
  ShapeBuilder good(3);
  good.Line({{0, 0}, {1, 1}});
  good.Line({{2, 2}, {3, 3}, {4, 4}});
  const std::vector<uint8_t> base = good.bytes;

  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    LayerFault fault;
    int objects;
  };
  constexpr LayerFault kBad = LayerFault::Geometry, kWhole = LayerFault::None;
  const Case cases[] = {
      {"empty file", [](auto& b) { b.clear(); }, kBad, 0},
      {"header cut off", [](auto& b) { b.resize(60); }, kBad, 0},
      {"wrong file code", [](auto& b) { b[3] = 0x0B; }, kBad, 0},
      {"shape type 31", [](auto& b) { b[32] = 31; }, kBad, 0},
      {"second record cut off", [](auto& b) { b.resize(b.size() - 10); }, kWhole, 1},
      {"point count beyond the file",
       [](auto& b) { std::memcpy(&b[100 + 8 + 4 + 32 + 4], "\xff\xff\xff\x7f", 4); }, kWhole, 0},
      {"negative part count",
       [](auto& b) { std::memcpy(&b[100 + 8 + 4 + 32], "\xfe\xff\xff\xff", 4); }, kWhole, 0},
      {"content length past the end", [](auto& b) { b[104] = 0x7f; }, kWhole, 0},
      {"part start beyond the points",
       [](auto& b) { std::memcpy(&b[100 + 8 + 4 + 40], "\x09\x00\x00\x00", 4); }, kWhole, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShapeBuilder sb(3);
    sb.bytes = base;
    c.damage(sb.bytes);
    // Written as damaged, without the file length Save would put in.
    const std::string path = sb.dir.File("damaged.shp");
    (void)WriteFileAtomically(path, sb.bytes.data(), sb.bytes.size());
    auto layerFile = LoadLayerFile(path, "", "", LayerStyle{});
    TShapeGeo& layer = *layerFile;
    EXPECT_EQ(layer.Fault, c.fault);
    EXPECT_EQ(layer.GetObjectCount(), c.objects);
    if (c.fault == kWhole && c.objects < 2) EXPECT_FALSE(layer.Warning.empty());
  }
  auto missingFile = LoadLayerFile("/nonexistent/x.shp", "", "", LayerStyle{});
  TShapeGeo& missing = *missingFile;
  EXPECT_EQ(missing.Fault, LayerFault::Geometry);
}

TEST(ShapeReader, MissingTableGetsGeneratedRecords) {
  ShapeBuilder sb(3);
  for (int k = 0; k < 3; ++k) sb.Line({{0, 0}, {double(k), 1}});
  auto parts = OpenLayerParts(sb.Save("tervio_notable.shp"), "", LayerStyle{});
  const TShapeGeo& layer = *parts[0];
  ASSERT_TRUE(layer.HasDbf);
  THDEfile& t = *layer.Dbf;
  ASSERT_EQ(t.GetRecordCount(), 3);
  EXPECT_EQ(t.GetFieldName(0), "Label");
  EXPECT_EQ(t.GetFieldName(2), "ID_");
  for (int k = 0; k < 3; ++k) {
    t.GoTo(k);
    EXPECT_EQ(Trim(t.GetFieldData(0)), "Object " + std::to_string(k + 1));
    EXPECT_EQ(Trim(t.GetFieldData(1)), std::to_string(k));
    EXPECT_EQ(Trim(t.GetFieldData(2)), std::to_string(k + 1));
  }
}

TEST(ShapeReader, LargeFileSplitsIntoContinuationLayersWithTheirRecords) {
  ShapeBuilder sb(3);
  const int n = 40000;
  for (int k = 0; k < n; ++k) sb.Line({{double(k), 0}, {double(k), 1}});
  const std::string path = sb.Save("tervio_big.shp");
  // A table whose record k holds k, so each part can be checked against its objects.
  {
    THDEfile t("~" + fs::temp_directory_path().string() + "|Object 1|0|1|");
    char buf[48];
    for (int k = 2; k <= n; ++k) {
      std::snprintf(buf, sizeof buf, "Object %d|%d|", k, k);
      t.AppendObjectRecord(buf);
    }
    const std::string dbf = fs::path(path).replace_extension(".dbf").string();
    ASSERT_TRUE(t.WriteTable(dbf, n, false).Ok());
    for (int k = 0; k < n; ++k) t.WriteRecord(k);
    ASSERT_TRUE(t.CloseTable().Ok());
  }
  auto parts = OpenLayerParts(path, "", LayerStyle{});
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0]->GetObjectCount(), 32759);
  EXPECT_EQ(parts[1]->GetObjectCount(), 7241);
  ASSERT_TRUE(parts[1]->HasDbf);
  EXPECT_EQ(parts[0]->Dbf->GetRecordCount(), 32759);
  EXPECT_EQ(parts[1]->Dbf->GetRecordCount(), 7241);
  // Object 0 of the second part is file record 32760: x = 32759, ID = 32759.
  EXPECT_DOUBLE_EQ(parts[1]->Geo->GetX(0, 0, 0), 32759);
  parts[1]->Dbf->GoTo(0);
  EXPECT_EQ(Trim(parts[1]->Dbf->GetFieldData(1)), "32759");
  parts[1]->Dbf->GoTo(7240);
  EXPECT_EQ(Trim(parts[1]->Dbf->GetFieldData(1)), "39999");
  EXPECT_DOUBLE_EQ(parts[1]->LayerBounds().MaxX, 39999);

  // The file read through windows of any size splits where the bytes in memory do.
  for (const ShapeReadWindows w :
       {ShapeReadWindows{}, ShapeReadWindows{1, 1}, ShapeReadWindows{13, 61}}) {
    SCOPED_TRACE(std::to_string(w.Counting) + "/" + std::to_string(w.Filling));
    const ShapeReadResult mem = ReadShapeFile(sb.bytes);
    const ShapeReadResult file = ReadShapeFile(path, 0, 0, w);
    ASSERT_TRUE(file.SplitPending);
    EXPECT_EQ(file.NextPosition, mem.NextPosition);
    EXPECT_EQ(file.Geometry.Records.size(), 32759u);
    const ShapeReadResult rest = ReadShapeFile(path, file.NextPosition, kGeoPolyline, w);
    EXPECT_FALSE(rest.SplitPending);
    ASSERT_EQ(rest.Geometry.Records.size(), 7241u);
    EXPECT_DOUBLE_EQ(rest.Geometry.Vertices.back().X, 39999);
    EXPECT_TRUE(rest.Warning.empty()) << rest.Warning;
  }
}

TEST(ShapeReader, LabelsComeFromTheFieldOfEachObjectsRecord) {
  // The table is sorted by the label field, yet every object gets its own record's value.
  auto parts = OpenLayerParts(kData + "/cz_obce.shp", "NAZEV", LayerStyle{});
  TShapeGeo& layer = *parts[0];
  ASSERT_EQ(layer.LabelField, "NAZEV");
  layer.Dbf->GoTo(0);
  EXPECT_EQ(Trim(layer.Dbf->GetFieldData(0)), "Brno");  // view sorted by name
  layer.LabelsFromField("nazev ");
  double x, y;
  std::string text;
  layer.Geo->GetLabelInfo(0, x, y, text);
  EXPECT_EQ(text, "Praha");
  layer.Geo->GetLabelInfo(1, x, y, text);
  EXPECT_EQ(text, "Brno");
  layer.ClearLabels();
  layer.Geo->GetLabelInfo(0, x, y, text);
  EXPECT_EQ(text, "");
}
