// Reading the vector formats GDAL opens: field names and types, geometry kinds, what is kept
// as objects without geometry, and failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/text.h"
#include "core/formats/ogr/vector_dataset.h"
#include "core/text/table_encoding.h"

using namespace tervio;

namespace {

// The span points into the string's own storage without copying, so it is valid only while the
// string lives and is unchanged.
std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The one layer of a dataset held in text.
VectorReadResult ReadText(const std::string& text, const std::string& extension) {
  std::vector<VectorReadResult> layers;
  const Error e = ReadVectorBytes(Bytes(text), extension, &layers);
  EXPECT_TRUE(e.Ok()) << e.Reason();
  // A read error or a layer count other than one is recorded as a non-fatal test failure and a
  // default result is returned, which is why tests assert on Table before using it.
  if (layers.size() != 1) {
    ADD_FAILURE() << layers.size() << " layers";
    return {};
  }
  // The vector is discarded on return, so its only layer is moved out rather than copied.
  return std::move(layers[0]);
}

// Builds the feature by pasting text, so geometry and properties must already be JSON; passing
// "null" as the geometry gives a feature without geometry, as several tests below do.
std::string Feature(const std::string& geometry, const std::string& properties = "{}") {
  return R"({"type":"Feature","geometry":)" + geometry + R"(,"properties":)" + properties + "}";
}

std::string Collection(const std::vector<std::string>& features) {
  std::string text = R"({"type":"FeatureCollection","features":[)";
  // A comma goes before every feature but the first, so an empty list gives "features":[].
  for (size_t k = 0; k < features.size(); ++k) text += (k ? "," : "") + features[k];
  return text + "]}";
}

}  // namespace

TEST(VectorDataset, FieldNamesAreShortenedAndMadeUniqueAsTheShapeWriterDoes) {
  // What ogr2ogr writes into a shape file for these names (case is ignored in the clash).
  const std::vector<std::string> names = {
      "population_total", "population_male",  "population_female", "pop",
      "POPULATION_T",     "longfieldname_00", "longfieldname_01",  "longfieldname_02",
      "longfieldname_03", "longfieldname_04", "longfieldname_05",  "longfieldname_06",
      "longfieldname_07", "longfieldname_08", "longfieldname_09",  "longfieldname_10",
      "longfieldname_11"};
  // Names are cut to 10 bytes, and a name that clashes, ignoring case, with one already taken gets
  // a number whose suffix shares the 10 bytes: "populati_1" keeps 8 bytes plus "_1", and from 10
  // on the underscore goes ("longfiel10"). "POPULATION_T" cuts to "POPULATIO" territory that
  // clashes with "population", so it becomes "POPULATI_3".
  const std::vector<std::string> expected = {
      "population", "populati_1", "populati_2", "pop",        "POPULATI_3", "longfieldn",
      "longfiel_1", "longfiel_2", "longfiel_3", "longfiel_4", "longfiel_5", "longfiel_6",
      "longfiel_7", "longfiel_8", "longfiel_9", "longfiel10", "longfiel11"};
  const auto got = ReadText(Collection({Feature(R"({"type":"Point","coordinates":[1,2]})",
                                                [&] {
                                                  std::string p = "{";
                                                  for (size_t k = 0; k < names.size(); ++k)
                                                    p +=
                                                        (k ? "," : "") + ("\"" + names[k] + "\":1");
                                                  return p + "}";
                                                }())}),
                            ".geojson");
  ASSERT_TRUE(got.Table);
  std::vector<std::string> fieldNames;
  for (int32_t f = 0; f < got.Table->GetFieldCount(); ++f)
    fieldNames.push_back(got.Table->GetFieldName(f));
  EXPECT_EQ(fieldNames, expected);
  // A name is never cut inside a UTF-8 character ("Obyvatelé_celkem": é at bytes 8 and 9).
  EXPECT_EQ(ReadText(Collection({Feature("null", R"({"Obyvatelé_celkem":1})")}), ".geojson")
                .Table->GetFieldName(0),
            "Obyvatelé");
}

TEST(VectorDataset, FieldTypesMapToDbaseTypesAndTextsStayUtf8) {
  const std::string longText(300, 'x');
  const auto got = ReadText(
      Collection(
          {Feature(R"({"type":"Point","coordinates":[1,2]})",
                   R"({"i":7,"big":12345678901234,"r":1.5,"s":"Žluťoučký kůň","d":"2020-01-02",)"
                   R"("dt":"2020-01-02T10:11:12Z","b":true,"long":")" +
                       longText + R"("})"),
           Feature(R"({"type":"Point","coordinates":[3,4]})", R"({"i":null})")}),
      ".geojson");
  ASSERT_TRUE(got.Table);
  const THDEfile& t = *got.Table;
  ASSERT_EQ(t.GetRecordCount(), 2);
  struct Expect {
    const char* name;
    char type;
    int decimals;
    std::string value;
  };
  // Integers and booleans become N with no decimals, reals N with 15 decimals, dates D shown as
  // day.month.year, date-times C text with a "+00" zone, and texts are cut at the 254-byte field
  // limit.
  const std::vector<Expect> cases = {
      {"i", 'N', 0, "7"},
      {"big", 'N', 0, "12345678901234"},
      {"r", 'N', 15, "1.500000000000000"},
      {"s", 'C', 0, "Žluťoučký kůň"},
      {"d", 'D', 0, "02.01.2020"},
      {"dt", 'C', 0, "2020/01/02 10:11:12+00"},
      {"b", 'N', 0, "1"},
      {"long", 'C', 0, std::string(254, 'x')},
  };
  for (const Expect& c : cases) {
    const int32_t f = t.GetFieldNum(c.name);
    ASSERT_GE(f, 0) << c.name;
    EXPECT_EQ(t.GetFieldType(f), c.type) << c.name;
    EXPECT_EQ(t.GetFieldDecimals(f), c.decimals) << c.name;
    EXPECT_EQ(std::string(Trim(t.DisplayValue(0, f))), c.value) << c.name;
  }
  EXPECT_EQ(Trim(t.DisplayValue(1, t.GetFieldNum("i"))), "");  // null: blank
  // Byte 29 of a dBase header is the language driver byte; zero means no code page is recorded.
  EXPECT_EQ(t.Header[29], 0);                                  // no code page: shown as stored
  // Marked UTF-8 as a ".cpg" would: a project's code page leaves it alone, copies say UTF-8.
  EXPECT_EQ(t.Encoding, TableEncoding::Utf8);
  EXPECT_TRUE(t.EncodingFromCpg);
  EXPECT_EQ(t.WrittenEncoding(), TableEncoding::Utf8);
  EXPECT_NE(got.Warning.find("1 texts of field long were cut to 254 bytes"), std::string::npos)
      << got.Warning;
}

TEST(VectorDataset, FieldsBeyondWhatARecordHoldsAreLeftOut) {
  // 60 texts of 200 bytes: a table record holds 9,999 bytes, so the last fields go.
  std::string header, row;
  // Each field is 200 bytes wide: 49 fields take 9,800 bytes plus the deletion flag, while a 50th
  // would reach 10,001, so t0 to t48 stay and the warning starts at t49.
  for (int k = 0; k < 60; ++k) {
    header += "t" + std::to_string(k) + ",";
    row += std::string(200, 'a' + k % 26) + ",";
  }
  const auto got = ReadText(header + "WKT\n" + row + "\"POINT (1 2)\"\n", ".csv");
  ASSERT_TRUE(got.Table);
  ASSERT_TRUE(got.Table->IsValid()) << got.Table->OpenError().Reason();
  EXPECT_EQ(got.Table->GetRecordCount(), 1);
  EXPECT_EQ(got.Table->GetFieldCount(), 49);
  EXPECT_NE(got.Warning.find("fields left out (a table record holds no more): t49,"),
            std::string::npos)
      << got.Warning;
}

TEST(VectorDataset, GeometriesBecomeObjectsInStepWithTheRecords) {
  struct Case {
    const char* what;
    std::vector<std::string> geometries;
    int32_t geoType;
    std::vector<int32_t> parts;  // per object; -1: no geometry
    std::vector<int32_t> vertices;
    bool warned;
  };
  // In each case the expected object kind follows the first geometry present; geometries of
  // another kind, empty ones and multipoints of more than one point are kept as records without
  // geometry, so records and table rows stay one to one. The multi-polygon counts its outer ring,
  // hole and second polygon as three parts of 4 vertices each.
  const std::vector<Case> cases = {
      {"multi-polygon with a hole: one object of three parts",
       {R"({"type":"MultiPolygon","coordinates":[[[[0,0],[4,0],[4,4],[0,0]],[[1,1],[2,1],[2,2],[1,1]]],[[[5,5],[6,5],[6,6],[5,5]]]]})"},
       kGeoPolygon,
       {3},
       {12},
       false},
      {"lines; the polygon after them and an empty line keep their records without geometry",
       {R"({"type":"LineString","coordinates":[[0,0,9],[1,1,9]]})",
        R"({"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,0]]]})",
        R"({"type":"LineString","coordinates":[]})",
        R"({"type":"MultiLineString","coordinates":[[[0,0],[1,1]],[[2,2],[3,3],[4,4]]]})"},
       kGeoPolyline,
       {1, -1, -1, 2},
       {2, 0, 0, 5},
       true},
      {"points; a multipoint of one point is a point, of two an object without geometry",
       {"null", R"({"type":"Point","coordinates":[5,6]})",
        R"({"type":"MultiPoint","coordinates":[[7,8]]})",
        R"({"type":"MultiPoint","coordinates":[[7,8],[9,9]]})"},
       kGeoPoint,
       {-1, 0, 0, -1},
       {0, 1, 1, 0},
       true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> features;
    for (const std::string& g : c.geometries) features.push_back(Feature(g, R"({"n":1})"));
    const auto got = ReadText(Collection(features), ".geojson");
    ASSERT_EQ(got.Geometry.GeoType, c.geoType) << c.what;
    ASSERT_EQ(got.Geometry.Records.size(), c.parts.size()) << c.what;
    ASSERT_EQ(got.Table->GetRecordCount(), static_cast<int32_t>(c.parts.size())) << c.what;
    for (size_t k = 0; k < c.parts.size(); ++k) {
      const TObjectRec& r = got.Geometry.Records[k];
      // Part counts are checked only for objects that have geometry; vertex counts for every
      // object, 0 for the empty ones.
      EXPECT_EQ(r.IsEmptyGeometry(), c.parts[k] < 0) << c.what << " object " << k;
      if (c.parts[k] >= 0) EXPECT_EQ(r.PartCount, c.parts[k]) << c.what << " object " << k;
      EXPECT_EQ(r.VertexCount, c.vertices[k]) << c.what << " object " << k;
    }
    // A warning is expected exactly in the cases that dropped some geometry to an empty object.
    EXPECT_EQ(!got.Warning.empty(), c.warned) << c.what << ": " << got.Warning;
  }
}

TEST(VectorDataset, CurvesAreLinearisedAndTheCrsIsKept) {
  // The arc through (0,0), (1,1) and (2,0) is the upper half of a unit circle centred on (1,0), so
  // its box runs from x 0 to 2 with a top at y 1; the top is checked loosely because the steps
  // need not hit it.
  const auto got = ReadText("WKT,name\n\"CIRCULARSTRING (0 0,1 1,2 0)\",arc\n", ".csv");
  ASSERT_EQ(got.Geometry.GeoType, kGeoPolyline);
  ASSERT_EQ(got.Geometry.Records.size(), 1u);
  const TObjectRec& r = got.Geometry.Records[0];
  EXPECT_GT(r.VertexCount, 10);  // the arc in many short steps
  EXPECT_NEAR(r.MaxY, 1.0, 1e-2);
  EXPECT_NEAR(r.MinX, 0.0, 1e-9);
  EXPECT_NEAR(r.MaxX, 2.0, 1e-9);

  const auto geojson =
      ReadText(Collection({Feature(R"({"type":"Point","coordinates":[1,2]})")}), ".geojson");
  // GeoJSON coordinates are WGS 84 by its standard, so the reader reports that system even though
  // the text names none.
  EXPECT_NE(geojson.CrsText.find("WGS 84"), std::string::npos) << geojson.CrsText;
}

TEST(VectorDataset, WhatGdalCannotReadFailsWithItsReason) {
  // The collection is cut off inside its first feature, so the JSON cannot be parsed.
  const Error malformed =
      ReadVectorBytes(Bytes(R"({"type":"FeatureCollection","features":[{)"), ".geojson");
  ASSERT_TRUE(malformed.Failed());
  EXPECT_FALSE(malformed.Reason().empty());
  // A GeoPackage is an SQLite database, and plain text is not one.
  const Error notSqlite = ReadVectorBytes(Bytes("this is not a database"), ".gpkg");
  ASSERT_TRUE(notSqlite.Failed());
  EXPECT_FALSE(notSqlite.Reason().empty());

  // Here the failure comes back inside the result rather than as a returned Error.
  const auto missing = ReadVectorLayer("/nonexistent/x.gpkg", "", "x");
  EXPECT_TRUE(missing.Failure.Failed());
  // GDAL's virtual file systems are not files on disk: a project cannot name the network.
  EXPECT_TRUE(ListVectorLayers("/vsicurl/http://127.0.0.1:9/x.geojson").Failure.Failed());
}
