// The demo town: every file opens with our readers and texts are Windows-1250.
#include "demo/demo_town.h"
#include "core/map/layer_open.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/geometry/shape_geo.h"
#include "core/table/hde_file.h"

namespace tervio {
namespace {

namespace fs = std::filesystem;

// Builds the demo town in an empty temporary directory and reopens its layers and two of its
// tables with the ordinary readers, so the writer and the readers are checked against each other.
TEST(DemoTown, WritesLayersAndTablesThatOpen) {
  // The process id in the name keeps test runs that happen at the same time apart, and remove_all
  // clears a tree left behind by a run that stopped before its own cleanup.
  const fs::path dir = fs::temp_directory_path() / ("tervio-demo-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  DemoReport report;
  // ASSERT ends the test here because every later check reads files the build writes; report.Error
  // is printed to show why the build failed.
  ASSERT_TRUE(MakeDemoTown(dir.string(), report)) << report.Error;
  EXPECT_GT(report.Parcels, 100);
  EXPECT_EQ(report.Streets, 8);
  EXPECT_GT(report.Hydrants, 20);
  for (const char* sub : {"Data/Project", "Data/Events"}) EXPECT_TRUE(fs::is_directory(dir / sub));

  struct Expect {
    const char* file;
    int32_t geoType;
    int32_t count;
  };
  // For each layer, the shape count and the table's record count must both equal the report's
  // count, so geometry and attribute rows stay paired one to one.
  for (const Expect& e : {Expect{"parcely.shp", kGeoPolygon, report.Parcels},
                          Expect{"ulice.shp", kGeoPolyline, report.Streets},
                          Expect{"hydranty.shp", kGeoPoint, report.Hydrants}}) {
    SCOPED_TRACE(e.file);
    auto layers = OpenLayerParts((dir / "Data/Vector" / e.file).string(), "", LayerStyle{});
    ASSERT_EQ(layers.size(), 1u);
    const TShapeGeo& layer = *layers[0];
    EXPECT_EQ(layer.Fault, LayerFault::None);
    EXPECT_EQ(layer.GeoType, e.geoType);
    EXPECT_EQ(layer.GetObjectCount(), e.count);
    ASSERT_TRUE(layer.Dbf);
    EXPECT_EQ(layer.Dbf->GetRecordCount(), e.count);
    EXPECT_LT(layer.FileMinX, -700000);  // national grid coordinates
  }

  // Street 1 is "Hlavní": "í" is 0xED in Windows-1250.
  THDEfile streets((dir / "Data/Vector/ulice.dbf").string());
  ASSERT_TRUE(streets.IsValid());
  EXPECT_EQ(streets.RawField(0, 0).substr(0, 6), "Hlavn\xED");
  THDEfile owners((dir / "Data/Table/vlastnici.dbf").string());
  EXPECT_GT(owners.GetRecordCount(), 10);

  fs::remove_all(dir);
}

// NAME is four characters wide and N is numeric, width 5 with one decimal. "abcdef" is cut to
// "abcd". "2.5" is right-aligned to "  2.5". "x" is padded on the right to "x   ".
TEST(DemoTown, EncodedTablePadsAndCutsValues) {
  const std::string bytes =
      EncodeDbf({{"NAME", 'C', 4}, {"N", 'N', 5, 1}}, {{"abcdef", "2.5"}, {"x", ""}});
  auto table = THDEfile::FromBytes(bytes, "t.dbf");
  ASSERT_TRUE(table->IsValid());
  ASSERT_EQ(table->GetRecordCount(), 2);
  EXPECT_EQ(table->RawField(0, 0), "abcd");
  EXPECT_EQ(table->RawField(0, 1), "  2.5");
  EXPECT_EQ(table->RawField(1, 0), "x   ");
}

}  // namespace
}  // namespace tervio
