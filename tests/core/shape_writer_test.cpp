// Writing shape files: real files come out byte for byte as their originals, null shapes,
// visible-only saving, digitized polygons, generated tables and failed saves.
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include "core/base/text.h"
#include "core/formats/native/native_file.h"
#include "core/formats/shape/shape_writer.h"
#include "core/io/atomic_file.h"
#include "core/io/byte_reader.h"
#include "core/io/file_io.h"
#include "core/io/paths.h"
#include "core/map/layer_open.h"
#include "layer_compare.h"
#include "support/geometry_lists.h"

using namespace tervio;
using tervio::testing::ScratchDir;

namespace {

const std::string kData = TERVIO_TEST_DATA;

std::vector<uint8_t> FileContents(const std::string& path) {
  std::vector<uint8_t> b;
  EXPECT_TRUE(ReadWholeFile(path, b).Ok()) << path;
  return b;
}

std::unique_ptr<TShapeGeo> ReadBack(const std::string& shp) {
  auto parts = OpenLayerParts(shp, "", LayerStyle{});
  EXPECT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0]->Fault, LayerFault::None) << parts[0]->Warning;
  return std::move(parts[0]);
}

// What ogrinfo (GDAL, which decodes the texts as the ".cpg" says) reads from a shape file.
std::string OgrInfo(const std::string& shp) {
  std::string out;
  if (FILE* pipe = ::popen(("ogrinfo -q -al '" + shp + "' 2>&1").c_str(), "r")) {
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

std::unique_ptr<TShapeGeo> FromText(int32_t geoType, const std::vector<std::string>& texts) {
  auto layer = std::make_unique<TShapeGeo>("text", LayerStyle{});
  for (const auto& t : texts) EXPECT_TRUE(layer->AddObjectFromText(t, geoType));
  return layer;
}

}  // namespace

// The real files were written by GDAL and shapelib: ours must be the same bytes, and read
// back they give the same objects and attribute values.
TEST(ShapeWriter, RealFilesComeOutAsTheOriginals) {
  ScratchDir dir("tervio_shape_real");
  for (const char* name : tervio::testing::kRealFiles) {
    SCOPED_TRACE(name);
    const std::string original = kData + "/" + name;
    auto src = ReadBack(original + ".shp");
    const std::string out = dir.File(std::string(name) + ".shp");
    ShapeWriteReport report;
    ASSERT_TRUE(WriteShapeFile(*src, out, false, report).Ok());
    EXPECT_EQ(report.Written, src->GetObjectCount());
    EXPECT_EQ(FileContents(out), FileContents(original + ".shp"));
    EXPECT_EQ(FileContents(dir.File(std::string(name) + ".shx")), FileContents(original + ".shx"));

    auto back = ReadBack(out);
    ASSERT_EQ(back->GetObjectCount(), src->GetObjectCount());
    tervio::testing::ExpectSameFields(*src->Dbf, *back->Dbf);
    for (int32_t i = 0; i < src->GetObjectCount(); ++i) {
      tervio::testing::ExpectSameObject(*src->Geo, i, *back->Geo, i);
      tervio::testing::ExpectSameRecord(*src->Dbf, i, *back->Dbf, i);
    }
  }
}

TEST(ShapeWriter, VisibleOnlyAndNullShapesKeepTheTableInStep) {
  auto layer = FromText(kGeoPolyline, {"0|0|1|1|", "2|2|3|3|", "4|4|5|6|", "7|7|8|8|"});
  tervio::testing::DropGeometry(*layer->Geo, 2);  // as a null shape of a shape file leaves it
  layer->SetVisible(1, false);
  ScratchDir dir("tervio_shape_visible");
  ShapeWriteReport report;
  ASSERT_TRUE(WriteShapeFile(*layer, dir.File("v.shp"), true, report).Ok());
  EXPECT_EQ(report.Written, 3);
  EXPECT_EQ(report.NullShapes, 1);
  auto back = ReadBack(dir.File("v.shp"));
  ASSERT_EQ(back->GetObjectCount(), 3);
  EXPECT_FALSE(back->Geo->Rec(0).IsEmptyGeometry());
  EXPECT_TRUE(back->Geo->Rec(1).IsEmptyGeometry());
  EXPECT_DOUBLE_EQ(back->GetBounds(2).MinX, 7);
  // The file bounds leave the null shape out.
  const std::vector<uint8_t> shp = FileContents(dir.File("v.shp"));
  ByteReader in(shp.data(), shp.size());
  EXPECT_DOUBLE_EQ(in.LEDoubleAt(36), 0);
  EXPECT_DOUBLE_EQ(in.LEDoubleAt(60), 8);
  ASSERT_EQ(back->Dbf->GetRecordCount(), 3);
  EXPECT_EQ(Trim(back->Dbf->RawField(0, 0)), "Object 1");
  EXPECT_EQ(Trim(back->Dbf->RawField(1, 0)), "Object 3");
  EXPECT_EQ(Trim(back->Dbf->RawField(2, 0)), "Object 4");
}

TEST(ShapeWriter, DigitizedPolygonsAreClosedAndRunClockwise) {
  // Counter-clockwise and open, as a user may digitize it.
  auto layer = FromText(kGeoPolygon, {"0|0|4|0|4|3|", "10|10|10|12|12|12|10|10|"});
  ScratchDir dir("tervio_shape_rings");
  ShapeWriteReport report;
  ASSERT_TRUE(WriteShapeFile(*layer, dir.File("p.shp"), false, report).Ok());
  auto back = ReadBack(dir.File("p.shp"));
  EXPECT_EQ(tervio::testing::Xs(*back->Geo, 0), (std::vector<double>{0, 4, 4, 0}));
  EXPECT_EQ(tervio::testing::Ys(*back->Geo, 0), (std::vector<double>{0, 3, 0, 0}));
  // Already closed and clockwise: unchanged.
  EXPECT_EQ(tervio::testing::Xs(*back->Geo, 1), tervio::testing::Xs(*layer->Geo, 1));
  EXPECT_EQ(tervio::testing::Ys(*back->Geo, 1), tervio::testing::Ys(*layer->Geo, 1));

  // Lines stay as they are.
  auto lines = FromText(kGeoPolyline, {"0|0|4|0|4|3|"});
  ASSERT_TRUE(WriteShapeFile(*lines, dir.File("l.shp"), false, report).Ok());
  EXPECT_EQ(tervio::testing::Xs(*ReadBack(dir.File("l.shp"))->Geo, 0),
            (std::vector<double>{0, 4, 4}));
}

TEST(ShapeWriter, PointsAndAGeneratedTableForALayerWithout) {
  auto layer = FromText(kGeoPoint, {"1,5|2,5|", "3|4|"});
  layer->Dbf.reset();
  layer->HasDbf = 0;
  ScratchDir dir("tervio_shape_points");
  ShapeWriteReport report;
  ASSERT_TRUE(WriteShapeFile(*layer, dir.File("PTS.SHP"), false, report).Ok());
  // The generated table is Windows-1250 text: a code page file names it.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"PTS.CPG", "PTS.DBF", "PTS.SHP", "PTS.SHX"}));
  auto back = ReadBack(dir.File("PTS.SHP"));
  ASSERT_EQ(back->GetObjectCount(), 2);
  EXPECT_DOUBLE_EQ(back->Geo->GetX(0, 0, 0), 1.5);
  EXPECT_DOUBLE_EQ(back->Geo->GetY(1, 0, 0), 4);
  THDEfile table(dir.File("PTS.DBF"));
  ASSERT_EQ(table.GetRecordCount(), 2);
  EXPECT_EQ(table.GetFieldName(0), "Label");
  EXPECT_EQ(Trim(table.RawField(1, 0)), "Object 2");
}

TEST(ShapeWriter, NothingWrittenOnFailure) {
  ScratchDir dir("tervio_shape_fail");
  ShapeWriteReport report;
  auto hidden = FromText(kGeoPoint, {"1|2|"});
  hidden->Geo->HideAll();
  EXPECT_EQ(WriteShapeFile(*hidden, dir.File("h.shp"), true, report).Reason(),
            "no visible object to write");
  TShapeGeo empty("empty", LayerStyle{});
  EXPECT_TRUE(WriteShapeFile(empty, dir.File("e.shp"), false, report).Failed());
  auto odd = FromText(kGeoPolyline, {"0|0|1|1|"});
  odd->Geo->SetGeoType(54);
  odd->GeoType = 54;
  const Error refused = WriteShapeFile(*odd, dir.File("o.shp"), false, report);
  EXPECT_NE(refused.Reason().find("geometry type 54"), std::string::npos);
  EXPECT_TRUE(dir.Names().empty());

  // A table that cannot be written leaves the old shape file pair untouched.
  auto good = FromText(kGeoPoint, {"1|2|"});
  ASSERT_TRUE(WriteShapeFile(*good, dir.File("g.shp"), false, report).Ok());
  const auto before = FileContents(dir.File("g.shp"));
  auto other = FromText(kGeoPoint, {"5|6|", "7|8|"});
  AtomicFile::FailWritesAfterForTesting(0);  // the disk is full
  EXPECT_TRUE(WriteShapeFile(*other, dir.File("g.shp"), false, report).Failed());
  AtomicFile::FailWritesAfterForTesting(-1);
  EXPECT_EQ(FileContents(dir.File("g.shp")), before);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"g.cpg", "g.dbf", "g.shp", "g.shx"}));
}

// Every written table says what its texts are in: the language byte and a ".cpg" beside it,
// committed with the table, so another program (GDAL here) reads the right letters: a table
// whose ".cpg" names Windows-1250 or UTF-8, and a table made for digitized points, with
// Windows-1250 labels or with a UTF-8 one (a letter Windows-1250 lacks).
TEST(ShapeWriter, WrittenTablesNameTheirEncoding) {
  ScratchDir dir("tervio_shape_cpg");
  const auto digitized = [](const std::string& label) {
    auto layer = FromText(kGeoPoint, {"1|2|"});
    layer->Dbf = std::make_unique<THDEfile>("~studny|" + label + "|0|1|");
    return layer;
  };
  struct Case {
    const char* name;
    std::unique_ptr<TShapeGeo> layer;
    uint8_t languageByte;
    std::string cpg;
    std::string shown;  // a line ogrinfo prints
  } cases[] = {
      {"obce1250", ReadBack(kData + "/cz_obce.shp"), 0xC8, "1250", "NAZEV (String) = Plzeň"},
      {"obceutf8", ReadBack(kData + "/cz_obce_utf8.shp"), 0x00, "UTF-8",
       "NAZEV (String) = Žďár nad Sázavou"},
      {"studny", digitized("Studna Hlavn\xED"), 0xC8, "1250", "Label (String) = Studna Hlavní"},
      {"lodz", digitized("Studna Łódź"), 0x00, "UTF-8", "Label (String) = Studna Łódź"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* ext : {".shp", ".tvo"}) {
      const std::string out = dir.File(std::string(c.name) + ext);
      const std::string dbf = dir.File(std::string(c.name) + ".dbf");
      if (std::string(ext) == ".shp") {
        ShapeWriteReport report;
        ASSERT_TRUE(WriteShapeFile(*c.layer, out, false, report).Ok());
      } else {
        NativeWriteReport report;
        ASSERT_TRUE(WriteNativeFile(std::as_const(*c.layer), false, out, dbf, false, report).Ok());
      }
      const std::vector<uint8_t> table = FileContents(dbf);
      ASSERT_GT(table.size(), 29u);
      EXPECT_EQ(table[29], c.languageByte) << ext;
      const std::vector<uint8_t> cpg = FileContents(dir.File(std::string(c.name) + ".cpg"));
      EXPECT_EQ(std::string(cpg.begin(), cpg.end()), c.cpg) << ext;
      if (std::string(ext) == ".shp")
        EXPECT_NE(OgrInfo(out).find(c.shown), std::string::npos) << OgrInfo(out);
    }
  }
}
