#include <gtest/gtest.h>

#include <algorithm>

#include "core/events/event_executor.h"
#include "core/query/find.h"
#include "core/query/selection.h"
#include "core/style/legend.h"
#include "query_fixture.h"

namespace tervio {
namespace {

using testing::TableLayer;
using testing::VisibleMask;

struct QueryMapTest : testing::TempDirTest {
  LayerList map;
  void SetUp() override {
    TempDirTest::SetUp();
    const std::vector<testing::DbfField> fields = {{"NAME", 'C', 12}, {"KIND", 'C', 12}};
    map.AppendLayer(TableLayer("streets", kGeoPolyline, fields,
                               {{"Oak street", "street"}, {"Oak", "oak"}, {"Elm", "lane"}},
                               LayerStyle{0x0000FF, 0x00FF00, 0, 0, 0}));
    map.AppendLayer(TableLayer("trees", kGeoPoint, fields, {{"Ash", "tree"}, {"OAK ", "tree"}},
                               LayerStyle{0x000000, 0x00FFFF, 0, 34, 10}));
  }
};

TEST_F(QueryMapTest, FindEqualWithinAndAll) {
  FindRequest within{0, "NAME", "STR", FindMode::Within};
  EXPECT_EQ(FindObjects(map, within), std::vector<std::string>{"0 rc: 0 :NAME = Oak street  "});
  FindRequest equal{-1, "NAME", "  oak ", FindMode::Equal};
  EXPECT_EQ(FindObjects(map, equal), (std::vector<std::string>{"0 rc: 1 :NAME = Oak         ",
                                                               "1 rc: 1 :NAME = OAK         "}));
  // Every layer and every field: a record is listed once for each field that matches.
  FindRequest all{-1, kFindAll, "oak", FindMode::Within};
  EXPECT_EQ(
      FindObjects(map, all),
      (std::vector<std::string>{"0 rc: 0 :NAME = Oak street  ", "0 rc: 1 :NAME = Oak         ",
                                "0 rc: 1 :KIND = oak         ", "1 rc: 1 :NAME = OAK         "}));
  // With a text order (the caption language's collation in the window) the hits of a field
  // follow their values: "Oak" before "Oak street".
  struct ByText : TextOrder {
    std::vector<int32_t> Ranks(const std::vector<std::string>& texts) const override {
      std::vector<int32_t> ranks;
      for (const std::string& t : texts)
        ranks.push_back(static_cast<int32_t>(std::count_if(
            texts.begin(), texts.end(), [&](const std::string& o) { return o < t; })));
      return ranks;
    }
  } byText;
  FindRequest ordered{0, "NAME", "oak", FindMode::Within, &byText};
  EXPECT_EQ(FindObjects(map, ordered), (std::vector<std::string>{"0 rc: 1 :NAME = Oak         ",
                                                                 "0 rc: 0 :NAME = Oak street  "}));
  // A field the table lacks and a layer without table give nothing.
  EXPECT_TRUE(FindObjects(map, {-1, "NOPE", "oak", FindMode::Within}).empty());
  map.Layer(1).HasDbf = 0;
  EXPECT_EQ(FindObjects(map, all).size(), 3u);
  // An empty text lies within every value.
  EXPECT_EQ(FindObjects(map, {0, "KIND", "", FindMode::Within}).size(), 3u);
}

TEST_F(QueryMapTest, FindMatchesCzechTextsWhateverTheirEncodingAndCase) {
  // "Lipová" and "ŠKOLNÍ" as a Windows-1250 table stores them; the search text comes from
  // the screen as UTF-8, or as table bytes from a list of values.
  const std::vector<testing::DbfField> fields = {{"NAME", 'C', 12}};
  map.AppendLayer(TableLayer("ulice", kGeoPolyline, fields, {{"Lipov\xE1"}, {"\x8AKOLN\xCD"}},
                             LayerStyle{0, 0, 0, 0, 0}));
  const struct {
    const char* Text;
    FindMode Mode;
    int32_t Record;
  } cases[] = {
      {"LIPOVÁ", FindMode::Equal, 0},       {"lipová", FindMode::Equal, 0},
      {"Lipov\xE1", FindMode::Equal, 0},    {"ipov", FindMode::Within, 0},
      {"školní", FindMode::Equal, 1},       {"ŠKOL", FindMode::Within, 1},
      {"\x9Akoln\xED", FindMode::Equal, 1},
  };
  for (const auto& c : cases) {
    const auto hits = FindObjects(map, {2, "NAME", c.Text, c.Mode});
    ASSERT_EQ(hits.size(), 1u) << c.Text;
    EXPECT_EQ(hits[0].substr(0, 7), "2 rc: " + std::to_string(c.Record)) << c.Text;
  }
  // Accents count: "lipova" is another word.
  EXPECT_TRUE(FindObjects(map, {2, "NAME", "lipova", FindMode::Equal}).empty());
}

TEST_F(QueryMapTest, ShowFoundAndListFileRoundTrip) {
  const auto hits = FindObjects(map, {-1, "NAME", "oak", FindMode::Equal});
  const std::string path = Path("found.lsb");
  ASSERT_TRUE(SaveFindList(path, hits).Ok());
  EXPECT_EQ(testing::ReadBytes(path), hits[0] + "\r\n" + hits[1] + "\r\n");
  std::vector<std::string> loaded;
  ASSERT_TRUE(LoadFindList(path, loaded).Ok());
  EXPECT_EQ(loaded, hits);
  // Lines an editor spoiled, or naming objects the map lacks, are passed over.
  loaded.push_back("x rc: 1 :NAME = ?");
  loaded.push_back("0 rc: 99 :NAME = ?");
  loaded.push_back("5 rc: 0 :NAME = ?");
  ShowFoundObjects(map, loaded);
  EXPECT_EQ(VisibleMask(map.Layer(0)), "010");
  EXPECT_EQ(VisibleMask(map.Layer(1)), "01");
  EXPECT_EQ(map.Layer(0).Geo->VisibleCount, 1);
  // An empty list hides everything.
  ShowFoundObjects(map, {});
  EXPECT_EQ(VisibleMask(map.Layer(0)) + VisibleMask(map.Layer(1)), "00000");
  EXPECT_TRUE(LoadFindList(Path("missing.lsb"), loaded).Failed());
}

TEST_F(QueryMapTest, LegendClassesLabelsAndHeight) {
  map.Layer(0).Lines = {"streets", "", "Custom"};
  const std::vector<SelectionLine> lines = SelectionLinesFromText({
      "0#0#NAME#C#=#Oak#||#0#1#POP#255:255:0#255:0:0#0#",
      "",
      "1#0#KIND#C#=#tree#--#-1#-1# # # #0#",
      "0#0#KIND#C#=#lane#||#0#-1# #-1#0:0:255#1#",
      "0#0#KIND#C#=#oak#--#-1#-1# # # #0#",
  });
  const auto entries = BuildLegend(map, lines);
  ASSERT_EQ(entries.size(), 2u);
  const LegendEntry& e = entries[0];
  EXPECT_EQ(e.ClassCount(), 3);
  EXPECT_EQ(e.RowHeight(), 62);
  EXPECT_EQ(entries[1].RowHeight(), 34);
  EXPECT_EQ(e.ClassText(1), "NAME = Oak#0#1#POP#255:255:0#255:0:0#0#");
  EXPECT_EQ(e.Classes[1], lines[2]);
  EXPECT_EQ(e.ClassCondition(3), "KIND = oak");
  EXPECT_EQ(e.ClassText(4), "");
  // Existing items stay; a class without an item gets its condition as label.
  EXPECT_EQ(map.Layer(0).Lines, (std::vector<std::string>{"streets", "", "Custom", "KIND = oak"}));
  EXPECT_EQ(map.Layer(1).Lines, (std::vector<std::string>{"trees", "KIND = tree"}));
  EXPECT_EQ(e.ClassLabel(1), "");
  EXPECT_EQ(e.ClassLabel(2), "Custom");

  // Class colours: a missing begin colour is the layer's fill, a missing end its line.
  const ClassColors ramp = ReadClassColors(e, 1);
  EXPECT_TRUE(ramp.Ramp);
  EXPECT_EQ(ramp.Begin, 0x00FFFF);
  EXPECT_EQ(ramp.End, 0x0000FF);
  const ClassColors two = ReadClassColors(e, 2);
  EXPECT_FALSE(two.Ramp);
  EXPECT_TRUE(two.Double);
  EXPECT_EQ(two.Begin, 0x00FF00);
  EXPECT_EQ(two.End, 0xFF0000);
  const ClassColors none = ReadClassColors(e, 3);
  EXPECT_EQ(none.Begin, 0x00FF00);
  EXPECT_EQ(none.End, 0x0000FF);
  // Rebuilding adds no label twice.
  BuildLegend(map, lines);
  EXPECT_EQ(map.Layer(0).Lines.size(), 4u);
}

// Layers made by event commands show in the legend with the style the map draws them in:
// a line layer dashed (style 1), not solid.
TEST_F(QueryMapTest, LegendShowsEventLayersAsTheMapDrawsThem) {
  EventHost host;
  EventExecutor exec(map, host);
  ASSERT_TRUE(exec.CreateLayer("route|line|r|0|0|10|10|"));
  ASSERT_TRUE(exec.CreateLayer("zone|poly|z|0|0|10|0|10|10|"));
  ASSERT_TRUE(exec.CreateLayer("cars|point|c|1|1|"));
  const auto entries = BuildLegend(map, {});
  ASSERT_EQ(entries.size(), 5u);
  for (size_t i = 2; i < 5; ++i) {
    const TObjectRec& drawn = map.Layer(static_cast<int32_t>(i)).Geo->Rec(0);
    EXPECT_EQ(entries[i].StyleIndex, drawn.StyleIndex) << i;
    EXPECT_EQ(entries[i].LineColor, drawn.LineColor) << i;
    EXPECT_EQ(entries[i].FillColor, drawn.FillColor) << i;
  }
  EXPECT_EQ(entries[2].StyleIndex, 1);
}

TEST_F(QueryMapTest, LegendTextPieces) {
  map.Layer(0).Lines = {"streets", "Oak", "Lane", ""};
  map.Layer(1).Lines = {"trees", "Trees"};
  const auto entries =
      BuildLegend(map, SelectionLinesFromText({"0#0#NAME#C#=#Oak#||#0#1#POP#255:255:0#255:0:0#0#",
                                               "0#0#KIND#C#=#lane#||#0#-1# #-1#0:0:255#1#",
                                               "0#0#KIND#C#=#oak#||#-1#-1# # # #0#",
                                               "1#0#KIND#C#=#tree#--#0#-1# #255:0:0#0:0:255#0#"}));
  // A line layer draws both colours in its line colour; a blank label has no piece.
  EXPECT_EQ(LegendText(entries[0]), "Oak^255:255:0^255:0:0^0^1^~Lane^0:0:255^0:0:255^1^0^~");
  // A point layer names its fill (end) colour first.
  EXPECT_EQ(LegendText(entries[1]), "Trees^0:0:255^255:0:0^0^0^~");
}

TEST_F(QueryMapTest, RenameAndLabelEditor) {
  EXPECT_FALSE(RenameLayerFromLegend(map, 1, "  trees "));
  EXPECT_FALSE(RenameLayerFromLegend(map, 1, "   "));
  EXPECT_EQ(map.Layer(1).LayerName, "trees");
  EXPECT_TRUE(RenameLayerFromLegend(map, 1, "a#b~c^d"));
  EXPECT_EQ(map.Layer(1).LayerName, "a_b_c_d");
  EXPECT_EQ(map.Layer(1).Lines.front(), "a_b_c_d");

  map.Layer(0).Lines = {"streets", "  ", "Mine"};
  const auto entries =
      BuildLegend(map, SelectionLinesFromText({"0#0#NAME#C#=#Oak#||#-1#-1# # # #0#",
                                               "0#0#NAME#C#=#Elm#||#-1#-1# # # #0#"}));
  auto rows = LabelEditorRows(entries[0], map.Layer(0));
  EXPECT_EQ(rows, (std::vector<std::string>{"streets", "  ", "Mine"}));
  // A blank item of the layer falls back to the entry's label (here the same blank).
  // An empty name is refused, as the rename box refuses it: nothing changes.
  for (const char* empty : {"", "   "}) {
    EXPECT_FALSE(ApplyLabelEditorRows(map.Layer(0), {empty, "Oak", "Elm"}));
    EXPECT_EQ(map.Layer(0).LayerName, "streets");
    EXPECT_EQ(map.Layer(0).Lines, (std::vector<std::string>{"streets", "  ", "Mine"}));
  }
  rows = {"Roads#1", "Oak ~ trees", "Elm"};
  EXPECT_TRUE(ApplyLabelEditorRows(map.Layer(0), rows));
  EXPECT_EQ(map.Layer(0).LayerName, "Roads_1");
  EXPECT_EQ(map.Layer(0).Lines, (std::vector<std::string>{"Roads_1", "Oak _ trees", "Elm"}));
}

}  // namespace
}  // namespace tervio
