#include <gtest/gtest.h>

#include "core/base/named_colors.h"
#include "core/query/selection.h"
#include "core/query/selection_input.h"
#include "query_fixture.h"

namespace tervio {
namespace {

using testing::TableLayer;
using testing::VisibleMask;

constexpr Color kRed = 0x0000FF, kBlue = 0xFF0000, kYellow = 0x00FFFF;

TEST(SelectionCompare, ConditionsByFieldType) {
  struct Case {
    char type;
    const char *value, *data, *op;
    bool want;
  };
  const Case cases[] = {
      // Text: bytewise, case-sensitive; the padding of a dBase field does not count.
      {'C', "Oak       ", "Oak", "=", true},
      {'C', "oak", "Oak", "=", false},
      {'C', "Oak", "Elm", "<>", true},
      {'C', "Oak", "Elm", ">", true},
      {'C', "Elm", "Oak", "<", true},
      {'C', "B", "B..D", "in", true},
      {'C', "C", "B..D", "in", true},
      {'C', "Cz", "B..D", "in", true},
      {'C', "D  ", "B..D", "in", true},
      {'C', "Da", "B..D", "in", false},
      {'C', "A", "B..D", "in", false},
      {'C', "C", "BD", "in", false},  // "in" without a range
      // Numbers.
      {'N', "   12.50", "12.5", "=", true},
      {'N', "9", "10", "<", true},
      {'N', "100", "9", ">", true},  // numeric, not text order
      {'F', "-3", "-5..0", "in", true},
      {'N', "7", "1..5", "in", false},
      {'N', "5", "5", "<>", false},
      // A blank or unreadable number satisfies no condition, "<>" included.
      {'N', "        ", "5", "<>", false},
      {'N', "5", "abc", "=", false},
      // Dates as calendar days.
      {'D', "02.01.2020", "01.12.2019", ">", true},
      {'D', "15.06.2020", "01.06.2020..30.06.2020", "in", true},
      {'D', "01.07.2020", "01.06.2020..30.06.2020", "in", false},
      {'D', "31.02.2020", "0", "=", true},  // both unreadable: day 0
      {'L', "T", "T", "=", false},
      {'C', "Oak", "Oak", "==", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Compare(c.type, c.value, c.data, c.op), c.want)
        << c.type << " '" << c.value << "' " << c.op << " '" << c.data << "'";
}

TEST(SelectionCompare, Combine) {
  EXPECT_TRUE(Combine("||", true, false));
  EXPECT_FALSE(Combine("&&", true, false));
  EXPECT_FALSE(Combine("--", true, false));
  EXPECT_TRUE(Combine(" -- ", false, true));
}

TEST(SelectionRamp, EndsAndMiddle) {
  EXPECT_EQ(Ramp(kRed, kBlue, 10, 30, 10), 0x0000FF);
  EXPECT_EQ(Ramp(kRed, kBlue, 10, 30, 20), 0x800080);  // 127.5 rounds to even 128
  EXPECT_EQ(Ramp(kRed, kBlue, 10, 30, 30), 0xFF0000);
  // No spread: every value gets the begin colour.
  EXPECT_EQ(Ramp(kRed, kBlue, 7, 7, 7), kRed);
  // A tie that rounds down to even: 0 -> 5 at 50 % gives 2.5, i.e. 2.
  EXPECT_EQ(Ramp(0x000000, 0x000005, 0, 2, 1), 0x000002);
  EXPECT_EQ(DateDayNumber("01.01.1970"), 25569);
  EXPECT_EQ(DateDayNumber("1.2.2020x"), 0);
}

TEST(NamedColors, ChannelsOfAColour) {
  // 0x00BBGGRR: red in the low byte.
  EXPECT_EQ(RedOf(0x123456), 0x56);
  EXPECT_EQ(GreenOf(0x123456), 0x34);
  EXPECT_EQ(BlueOf(0x123456), 0x12);
  EXPECT_EQ(MakeColor(0x56, 0x34, 0x12), 0x123456);
  EXPECT_EQ(MakeColor(255, 0, 0), kRed);
  for (Color c : {0, 0xFFFFFF, 0x800080, 0x00FFFF})
    EXPECT_EQ(MakeColor(RedOf(c), GreenOf(c), BlueOf(c)), c);
}

TEST(NamedColors, FromTextAndBack) {
  EXPECT_EQ(ColorFromText("  RED "), kRed);
  EXPECT_EQ(ColorFromText("cyan"), 0xFFFF00);
  EXPECT_EQ(ColorFromText("11"), kRed);
  EXPECT_EQ(ColorFromText("16"), kNoColor);
  EXPECT_EQ(ColorFromText("-1"), kNoColor);
  EXPECT_EQ(ColorFromText("255:255:0"), kYellow);
  EXPECT_EQ(ColorFromText("-1:-1:-1"), kNoColor);
  EXPECT_EQ(ColorFromRgbText("10x:2:"), 10 + 256 * 2);
  EXPECT_EQ(ColorToRgbText(0x804020), "32:64:128");
  EXPECT_EQ(ColorToRgbText(kNoColor), "-1");
  EXPECT_EQ(ColorToName(kYellow), "yellow");
  EXPECT_EQ(ColorToName(0x123456), "");
  EXPECT_EQ(NamedColorItem(0), "Aqua   ");
  EXPECT_TRUE(IsColorText("255:0:0"));
  EXPECT_FALSE(IsColorText("oak"));
  EXPECT_FALSE(IsColorText("1:2"));
}

TEST(SelectionLineText, RoundTripAndChecks) {
  const std::string text = "2#0#NAME#C#=#Oak#--#0#1#POP#255:255:0#255:0:0#0#";
  const SelectionLine line = SelectionLine::FromText(text);
  EXPECT_EQ(line.Text(), text);
  EXPECT_EQ(line.Layer(), 2);
  EXPECT_TRUE(line.ColourOn());
  EXPECT_TRUE(line.HasRamp());
  EXPECT_FALSE(line.Double());
  EXPECT_EQ(line.Check(), "");
  EXPECT_EQ(line.ClassText(), "NAME = Oak#0#1#POP#255:255:0#255:0:0#0#");
  EXPECT_EQ(line.GridConnector(), " blank");
  EXPECT_TRUE(SelectionLine::FromText("").Empty());

  const struct {
    const char* text;
    const char* starts;
  } bad[] = {
      {"x#0#NAME#C#=#Oak#--#-1#-1# # # #0#", "field 1 (layer)"},
      {"0#0##C#=#Oak#--#-1#-1# # # #0#", "field 3 (field name)"},
      {"0#0#NAME#C#=~#Oak#--#-1#-1# # # #0#", "field 5 (operator)"},
      {"0#0#NAME#C#in#Oak#--#-1#-1# # # #0#", "field 6 (data)"},
      {"0#0#NAME#C#=#Oak#or#-1#-1# # # #0#", "field 7 (connector)"},
      {"0#0#NAME#C#=#Oak#--#0#-1# #pink#red#0#", "field 11 (begin colour)"},
      {"0#0#NAME#C#=#Oak#--#-1#-1# # # #", "field 13 (double outline)"},
  };
  for (const auto& b : bad)
    EXPECT_TRUE(SelectionLine::FromText(b.text).Check().starts_with(b.starts))
        << b.text << " -> " << SelectionLine::FromText(b.text).Check();
}

TEST(SelectionLineText, BuiltFromTheControls) {
  SelectionLineInput in;
  in.Layer = 2;
  in.LayerText = "roads";
  in.FieldText = "NAME";
  in.Operator = "=";
  in.Data = "Oak";
  in.Next = "and";
  SelectionLine line;
  ASSERT_TRUE(BuildSelectionLine(in, line));
  EXPECT_EQ(line.Text(), "2#0#NAME#C#=#Oak#&&#-1#-1# # # #0#");
  // "colored" without any colour or double outline stays colourless.
  in.Coloured = true;
  in.BeginText = "...beginColor";
  in.EndText = "...endColor";
  ASSERT_TRUE(BuildSelectionLine(in, line));
  EXPECT_EQ(line.Field(SelectionLine::kColourOn), "-1");
  in.BeginText = "Yellow ";
  in.EndText = "Red    ";
  in.RampIndex = 1;
  in.RampField = "POP";
  in.Next = "blank";
  ASSERT_TRUE(BuildSelectionLine(in, line));
  EXPECT_EQ(line.Text(), "2#0#NAME#C#=#Oak#--#0#1#POP#255:255:0#255:0:0#0#");
  in.RampIndex = -1;
  ASSERT_TRUE(BuildSelectionLine(in, line));
  EXPECT_EQ(in.RampField, "");
  // Missing layer, field or data: nothing built.
  in.Data = " ... ";
  EXPECT_FALSE(BuildSelectionLine(in, line));
  in.Data = "Oak#1";  // would split into wrong fields
  EXPECT_FALSE(BuildSelectionLine(in, line));
  in.Data = "Oak";
  in.PreviewEmpty = true;
  EXPECT_FALSE(BuildSelectionLine(in, line));
}

// A line needs a value to compare with; only a text field compared with "=" or "<>" may be
// compared with nothing (it finds the objects without a text).
TEST(SelectionLineText, EmptyDataIsRefusedWhereAValueIsNeeded) {
  struct Case {
    char type;
    const char* op;
    bool built;
  };
  const Case cases[] = {{'N', "<", false}, {'N', "=", false}, {'F', ">", false},
                        {'D', "=", false}, {'C', "<", false}, {'C', "in", false},
                        {'C', "=", true},  {'C', "<>", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.type) + c.op);
    SelectionLineInput in;
    in.Layer = 0;
    in.LayerText = "nc";
    in.FieldText = "BIR74";
    in.FieldType = c.type;
    in.Operator = c.op;
    in.Data = "  ";
    SelectionLine line;
    EXPECT_EQ(BuildSelectionLine(in, line), c.built);
    EXPECT_EQ(SelectionDataMissing(in), !c.built);
  }
}

// Two layers: trees (polygons, clear brush) and roads (lines).
struct SelectionMapTest : ::testing::Test {
  LayerList map;
  void SetUp() override {
    const std::vector<testing::DbfField> fields = {{"NAME", 'C', 10}, {"POP", 'N', 6}};
    map.AppendLayer(TableLayer("trees", kGeoPolygon, fields,
                               {{"Oak", "10"}, {"Elm", "20"}, {"Oak", "30"}, {"Ash", ""}},
                               LayerStyle{0x111111, 0x222222, 0, 1, 10}));
    map.AppendLayer(TableLayer("roads", kGeoPolyline, fields, {{"Main", "1"}, {"Oak", "2"}},
                               LayerStyle{0x333333, 0x444444, 0, 0, 0}));
  }
  TShapeGeo& Trees() { return map.Layer(0); }
  TShapeGeo& Roads() { return map.Layer(1); }
};

TEST_F(SelectionMapTest, AndLineNeverColoursAnew) {
  ApplySelection(map, SelectionLinesFromText({"0#0#NAME#C#=#Oak#&&#-1#-1# # # #0#",
                                              "0#0#POP#N#>#15#--#0#-1# #255:0:0#0:0:255#1#"}));
  EXPECT_EQ(VisibleMask(Trees()), "0010");
  EXPECT_EQ(Trees().GetLineColor(2), 0x111111);
  EXPECT_EQ(Trees().Geo->Rec(2).Thick, 0);
  // The layer no line names stays hidden.
  EXPECT_EQ(VisibleMask(Roads()), "00");
  EXPECT_EQ(Roads().Geo->VisibleCount, 0);
  EXPECT_EQ(Trees().Geo->VisibleCount, 1);
  EXPECT_EQ(map.ActiveSelection.size(), 2u);
}

// A joined text field whose table's ".cpg" names code page 852 is compared as it is shown
// (Windows-1250), not as stored.
TEST_F(SelectionMapTest, JoinedFieldOfAnotherCodePageIsComparedAsShown) {
  auto regions = THDEfile::FromBytes(
      testing::MakeDbf({{"NAME", 'C', 10}, {"KRAJ", 'C', 12}}, {{"Elm", "Plze\xE5sk\xEC"}}),
      "regions.dbf");
  regions->SetEncoding(TableEncoding::Cp852, true);
  ASSERT_TRUE(Trees().Dbf->MergeJoin(*regions, "NAME", "NAME"));
  ApplySelection(map, SelectionLinesFromText({"0#0#KRAJ#C#=#Plze\xF2sk\xFD#--#-1#-1# # # #0#"}));
  EXPECT_EQ(VisibleMask(Trees()), "0100");
}

TEST_F(SelectionMapTest, BlankConnectorReplacesWhatCameBefore) {
  ApplySelection(map, SelectionLinesFromText({"0#0#NAME#C#=#Oak#||#-1#-1# # # #0#",
                                              "0#0#NAME#C#=#Elm#--#-1#-1# # # #0#",
                                              "0#0#NAME#C#=#Ash#--#-1#-1# # # #0#", "", "   "}));
  EXPECT_EQ(VisibleMask(Trees()), "0001");
  EXPECT_EQ(map.ActiveSelection.size(), 3u);  // blank lines are left out
}

TEST_F(SelectionMapTest, TwoColourLineColoursWhatItSelects) {
  ApplySelection(map, SelectionLinesFromText({"1#0#NAME#C#=#Oak#--#0#-1# #yellow#255:0:0#1#"}));
  EXPECT_EQ(VisibleMask(Roads()), "01");
  EXPECT_EQ(Roads().GetLineColor(1), kYellow);
  EXPECT_EQ(Roads().GetFillColor(1), kRed);
  EXPECT_EQ(Roads().Geo->Rec(1).Thick, 1);
  EXPECT_EQ(VisibleMask(Trees()), "0000");
}

TEST_F(SelectionMapTest, RampFillsClearPolygonsSolid) {
  ApplySelection(map, SelectionLinesFromText({"0#0#NAME#C#<>#zzz#--#0#0#POP#255:0:0#0:0:255#0#"}));
  EXPECT_EQ(VisibleMask(Trees()), "1111");
  EXPECT_EQ(Trees().GetFillColor(0), kRed);
  EXPECT_EQ(Trees().GetFillColor(1), 0x800080);
  EXPECT_EQ(Trees().GetFillColor(2), kBlue);
  // Line colours stay; the clear brush becomes solid where a ramp colour was given.
  EXPECT_EQ(Trees().GetLineColor(1), 0x111111);
  EXPECT_EQ(Trees().GetStyleIndex(1), 0);
  // A blank ramp value is not coloured: the object keeps its style and clear brush.
  EXPECT_EQ(Trees().GetFillColor(3), 0x222222);
  EXPECT_EQ(Trees().GetStyleIndex(3), 1);
  // A line layer takes the ramp as its line colour; equal values take the begin colour.
  ApplySelection(map, SelectionLinesFromText({"1#0#POP#N#=#2#--#0#0#POP#red#blue#0#"}));
  EXPECT_EQ(Roads().GetLineColor(1), kRed);
  EXPECT_EQ(Roads().GetFillColor(1), 0x444444);
}

TEST_F(SelectionMapTest, EmptyListShowsEverythingInTheLayerStyle) {
  ApplySelection(map, SelectionLinesFromText({"0#0#NAME#C#=#Oak#--#0#-1# #red#red#1#"}));
  ApplySelection(map, {});
  EXPECT_EQ(VisibleMask(Trees()), "1111");
  EXPECT_EQ(Trees().GetLineColor(0), 0x111111);
  EXPECT_EQ(Trees().Geo->VisibleCount, 4);
  EXPECT_TRUE(map.ActiveSelection.empty());
}

TEST_F(SelectionMapTest, ReapplyKeepsNewStyleAndSwapFollowsLayers) {
  ApplySelection(map, SelectionLinesFromText({"0#0#NAME#C#=#Oak#--#-1#-1# # # #0#"}));
  Trees().Geo->SetStyleAll({0x555555, 0x666666, 0, 0, 10}, 2);
  Trees().Geo->SetVisible(1, true);
  ReapplySelection(map);
  EXPECT_EQ(VisibleMask(Trees()), "1010");
  EXPECT_EQ(Trees().GetLineColor(0), 0x555555);
  // Swapping layers keeps the lines on the layer they named.
  map.SwapLayers(false, 0, 1);
  EXPECT_EQ(map.ActiveSelection[0].Text(), "1#0#NAME#C#=#Oak#--#-1#-1# # # #0#");
  ReapplySelection(map);
  EXPECT_EQ(VisibleMask(map.Layer(1)), "1010");
  map.CloseAll();
  EXPECT_TRUE(map.ActiveSelection.empty());
}

// With no window at all, deleting a layer drops the active selection's lines naming it and
// the lines of the later layers follow them one place down; a re-apply then selects on the
// layers those lines were made for.
TEST_F(SelectionMapTest, DeleteDropsAndRenumbersTheActiveSelection) {
  map.AppendLayer(TableLayer("wells", kGeoPoint, {{"NAME", 'C', 10}}, {{"Oak"}, {"Elm"}}));
  ApplySelection(map, SelectionLinesFromText({"0#0#NAME#C#=#Oak#||#-1#-1# # # #0#",
                                              "1#0#NAME#C#=#Main#||#-1#-1# # # #0#",
                                              " 2 #0#NAME#C#=#Elm#--#-1#-1# # # #0#"}));
  map.DeleteLayer(1);
  EXPECT_EQ(SelectionLinesText(map.ActiveSelection),
            (std::vector<std::string>{"0#0#NAME#C#=#Oak#||#-1#-1# # # #0#",
                                      "1#0#NAME#C#=#Elm#--#-1#-1# # # #0#"}));
  ReapplySelection(map);
  EXPECT_EQ(VisibleMask(Trees()), "1010");
  EXPECT_EQ(VisibleMask(map.Layer(1)), "01");  // "wells", now layer 1
  // Lines without a layer number are left as they are; the last line of a layer goes.
  std::vector<SelectionLine> lines =
      SelectionLinesFromText({"x#0#NAME#", "-1#0#", "3#0#A#", "2#0#B#"});
  DropSelectionLineLayer(lines, 2);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].Field(SelectionLine::kLayer), "x");
  EXPECT_EQ(lines[1].Field(SelectionLine::kLayer), "-1");
  EXPECT_EQ(lines[2].Text(), "2#0#A###########");
}

TEST_F(SelectionMapTest, LinesNamingNoLayerOrFieldSelectNothing) {
  ApplySelection(map, SelectionLinesFromText({"7#0#NAME#C#=#Oak#||#-1#-1# # # #0#",
                                              "0#0#NOPE#C#=#Oak#||#-1#-1# # # #0#"}));
  EXPECT_EQ(VisibleMask(Trees()), "0000");
  // The raster flag follows the picture's outline layer.
  map.ImageLoaded = 1;
  Roads().FileName = "/maps/Ortho_JPG.tvo";
  ApplySelection(map, SelectionLinesFromText({"1#0#NAME#C#=#Oak#--#-1#-1# # # #0#"}));
  EXPECT_EQ(map.RasterSelected, 1);
  ApplySelection(map, SelectionLinesFromText({"1#0#NAME#C#=#Pine#--#-1#-1# # # #0#"}));
  EXPECT_EQ(map.RasterSelected, 0);
}

TEST(SelectionDates, DateFieldsSelectAndRampByDay) {
  LayerList map;
  map.AppendLayer(TableLayer("wells", kGeoPoint, {{"DUG", 'D', 8}},
                             {{"20200101"}, {"20200111"}, {"20200121"}, {"2020"}, {"20200230"}},
                             LayerStyle{0, 0x222222, 0, 34, 10}));
  ApplySelection(
      map, SelectionLinesFromText({"0#0#DUG#D#in#01.01.2020..21.01.2020#--#0#0#DUG#red#blue#0#"}));
  EXPECT_EQ(VisibleMask(map.Layer(0)), "11100");
  EXPECT_EQ(map.Layer(0).GetFillColor(0), kRed);
  EXPECT_EQ(map.Layer(0).GetFillColor(1), 0x800080);
  EXPECT_EQ(map.Layer(0).GetFillColor(2), kBlue);
  // Dates that do not read are day 0, which "<" a real date finds.
  ApplySelection(map, SelectionLinesFromText({"0#0#DUG#D#<#01.01.1900#--#-1#-1# # # #0#"}));
  EXPECT_EQ(VisibleMask(map.Layer(0)), "00011");
}

}  // namespace
}  // namespace tervio
