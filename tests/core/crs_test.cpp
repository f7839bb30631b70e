// Coordinate systems: reading WKT, ESRI WKT and EPSG codes, telling systems apart,
// transforming coordinates and the list of EPSG systems.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "core/crs/crs.h"
#include "scratch_dir.h"

using namespace tervio;

namespace {

const std::string kData = TERVIO_TEST_DATA;

Crs Read(const std::string& text) {
  Crs c;
  const Error e = Crs::FromText(text, c);
  EXPECT_TRUE(e.Ok()) << text << ": " << e.Reason();
  return c;
}

}  // namespace

TEST(Crs, ReadsPrjFilesAndCodes) {
  Crs nc;
  ASSERT_TRUE(ReadPrjFile(kData + "/nc.prj", nc).Ok());
  EXPECT_EQ(nc.Epsg(), 4267);  // the ESRI name of NAD27 is identified
  EXPECT_EQ(nc.Name(), "NAD27");
  EXPECT_TRUE(nc.IsGeographic());

  Crs utm;
  ASSERT_TRUE(ReadPrjFile(kData + "/nc_utm17.prj", utm).Ok());
  EXPECT_EQ(utm.Epsg(), 32617);
  EXPECT_FALSE(utm.IsGeographic());
  EXPECT_EQ(utm.Describe(), "WGS 84 / UTM zone 17N (EPSG:32617)");

  const Crs code = Read(" epsg:32617 ");
  EXPECT_EQ(code.Epsg(), 32617);
  EXPECT_TRUE(code.SameAs(utm));
  EXPECT_FALSE(code.SameAs(nc));
  EXPECT_FALSE(code.SameAs(Crs()));
  EXPECT_TRUE(Crs().SameAs(Crs()));
  // The system read from WKT 2 written by PROJ is the same as its ESRI form.
  EXPECT_TRUE(Read(utm.ToEsriWkt()).SameAs(utm));
  EXPECT_EQ(nc.ToEsriWkt(), nc.Text());  // ESRI text is written as it came

  // A missing or empty .prj names no system and is no failure.
  Crs none;
  EXPECT_TRUE(ReadPrjFile(kData + "/no_such.prj", none).Ok());
  EXPECT_TRUE(none.Empty());
}

TEST(Crs, RefusesWhatNamesNoSystemWithAReason) {
  tervio::testing::ScratchDir dir("crs");
  const std::string big = dir.File("big.prj");
  std::ofstream(big) << std::string(kMaxCrsTextBytes + 1, ' ') << "GEOGCS[";
  const std::string wkt =
      R"(GEOGCS["x",DATUM["d",SPHEROID["s",6378137,298.257]],UNIT["Degree",0.01]])";
  for (const std::string& text :
       {std::string(""), std::string("hello"), std::string("EPSG:999999"), std::string("EPSG:x"),
        std::string("GEOGCS[\"cut"), std::string("+proj=longlat +nadgrids=/etc/passwd"),
        std::string("GEOGCS[\"a\",DATUM[") + std::string(2000, '['),
        std::string("PRIMEM[\"Greenwich\",0]"), wkt.substr(0, 30) + std::string(1, '\0') + "]"}) {
    Crs c;
    const Error e = Crs::FromText(text, c);
    EXPECT_TRUE(e.Failed()) << text;
    EXPECT_FALSE(e.Reason().empty()) << text;
    EXPECT_TRUE(c.Empty()) << text;
  }
  Crs c;
  const Error e = ReadPrjFile(big, c);
  EXPECT_TRUE(e.Failed());
  EXPECT_EQ(e.File(), big);
}

TEST(Crs, TransformsWholeBuffersEastingFirst) {
  const Crs wgs = Read("EPSG:4326");  // latitude first in EPSG's own order
  const Crs utm = Read("EPSG:32617");
  std::unique_ptr<CrsTransform> t;
  ASSERT_TRUE(CrsTransform::Create(wgs, utm, t).Ok());
  // The central meridian of zone 17 at the equator and at 45 N, and a point the zone's
  // projection cannot take.
  Vertex v[3] = {{-81, 0}, {-81, 45}, {100, 95}};
  t->Forward(v);
  EXPECT_NEAR(v[0].X, 500000, 1e-6);
  EXPECT_NEAR(v[0].Y, 0, 1e-6);
  EXPECT_NEAR(v[1].X, 500000, 1e-6);
  EXPECT_NEAR(v[1].Y, 4982950.4, 0.1);
  EXPECT_FALSE(std::isfinite(v[2].X) && std::isfinite(v[2].Y));
  t->Inverse(std::span(v, 2));
  EXPECT_NEAR(v[1].X, -81, 1e-9);
  EXPECT_NEAR(v[1].Y, 45, 1e-9);

  std::unique_ptr<CrsTransform> none;
  EXPECT_TRUE(CrsTransform::Create(Crs(), utm, none).Failed());
  EXPECT_EQ(none, nullptr);
}

TEST(Crs, ListsTheEpsgSystems) {
  const std::vector<EpsgEntry> list = KnownEpsgSystems();
  ASSERT_GT(list.size(), 1000u);
  auto find = [&](int32_t code) {
    for (const EpsgEntry& e : list)
      if (e.Code == code) return e.Name;
    return std::string();
  };
  EXPECT_EQ(find(4326), "WGS 84");
  EXPECT_EQ(find(5514), "S-JTSK / Krovak East North");
  EXPECT_EQ(find(5703), "");  // a height system is no map's system
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const EpsgEntry& a, const EpsgEntry& b) {
    return a.Code < b.Code;
  }));
  EXPECT_EQ(Crs::FromEpsg(5514).Epsg(), 5514);
  EXPECT_TRUE(Crs::FromEpsg(0).Empty());
}
