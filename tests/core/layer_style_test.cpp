/*
 * Tests the layer style helpers: the style item lists per geometry type and their stored codes,
 * the symbol size clamp, accepting a StyleChoice into a layer, restoring a layer's default style,
 * automatic labels and parsing the colon-separated style argument. The fixture builds a two-layer
 * map: a polyline "roads" layer with a text and a numeric field, and a polygon "parks" layer, each
 * with its own starting LayerStyle.
 */
#include "core/style/layer_style.h"

#include <gtest/gtest.h>

#include "core/query/selection.h"
#include "query_fixture.h"

namespace tervio {
namespace {

using testing::TableLayer;

TEST(LayerStyleLists, ItemsAndStoredValues) {
  EXPECT_EQ(StyleItems(kGeoPoint).size(), 14u);
  EXPECT_EQ(StyleItems(kGeoPolyline).size(), 7u);
  EXPECT_EQ(StyleItems(kGeoPolygon).size(), 8u);
  EXPECT_EQ(StyleItems(kGeoPolygon)[1], "bsClear");
  EXPECT_EQ(StyleValueOfItem(kGeoPoint, 4), 34);
  EXPECT_EQ(StyleValueOfItem(kGeoPoint, 13), 51);
  EXPECT_EQ(StyleValueOfItem(kGeoPolyline, 5), 5);
  // The polyline list has 7 items (0..6), so item 7 is out of range and gives -1.
  EXPECT_EQ(StyleValueOfItem(kGeoPolyline, 7), -1);
  EXPECT_EQ(StyleItemOfValue(kGeoPoint, 55), 11);
  EXPECT_EQ(StyleItemOfValue(kGeoPoint, 41), -1);  // not among the 14 symbol codes
  EXPECT_EQ(StyleItemOfValue(kGeoPolygon, 7), 7);
}

TEST(LayerStyleLists, SymbolSizeBox) {
  const struct {
    const char* text;
    int32_t want;
  } cases[] = {{"30", 25}, {"abc", 10}, {"", 10}, {" 12 ", 12}, {"25", 25}, {"-3", -3}, {"7x", 10}};
  for (const auto& c : cases) EXPECT_EQ(ClampSymbolSize(c.text), c.want) << c.text;
}

struct LayerStyleTest : ::testing::Test {
  LayerList map;
  void SetUp() override {
    // The third record's NAME is blank; AutoLabels relies on this to show that a blank value
    // leaves an existing label alone.
    map.AppendLayer(TableLayer("roads", kGeoPolyline, {{"NAME", 'C', 8}, {"LEN", 'N', 4}},
                               {{"Oak", "3"}, {"Elm", "1"}, {" ", "2"}},
                               LayerStyle{0x0000FF, 0x0000FF, 0, 0, 0}));
    map.AppendLayer(TableLayer("parks", kGeoPolygon, {{"NAME", 'C', 8}}, {{"A"}, {"B"}},
                               LayerStyle{0x000000, 0x00FF00, 0, 0, 10}));
    map.Layer(0).LabelField = "NAME";
    map.LabelFonts[0].Name = "Arial";
  }
};

TEST_F(LayerStyleTest, AcceptKeepsVisibilityAndLabelChoice) {
  // Object 1 is hidden before the accept, so the test can check that accepting does not reset
  // visibility.
  map.Layer(0).SetVisible(1, false);
  StyleChoice c;
  c.LineColor = 0x123456;
  c.FillColor = kNoColor;
  c.Double = true;
  c.Style = 2;
  c.LabelField = "...";
  c.LabelFont.Name = "Courier";
  AcceptLayerStyle(map, 0, c);
  const TGObject& geo = *map.Layer(0).Geo;
  EXPECT_EQ(geo.Rec(0).LineColor, 0x123456);
  // Double set to true gives Thick 1 on every record, not only record 0, and also in the default
  // record checked below.
  EXPECT_EQ(geo.Rec(2).Thick, 1);
  EXPECT_EQ(geo.Rec(2).StyleIndex, 2);
  EXPECT_FALSE(geo.IsVisible(1));
  EXPECT_EQ(geo.Store.Def.LineColor, 0x123456);
  EXPECT_EQ(geo.Store.Def.FillColor, kNoColor);
  EXPECT_EQ(geo.Store.Def.Thick, 1);
  // "..." keeps the label field and the label font.
  EXPECT_EQ(map.Layer(0).LabelField, "NAME");
  EXPECT_EQ(map.LabelFonts[0].Name, "Arial");
  EXPECT_EQ(map.LabelFieldChanged, 0);

  c.LabelField = " LEN ";
  // The 40-character font name is cut to 31 characters.
  c.LabelFont.Name = std::string(40, 'F');
  AcceptLayerStyle(map, 0, c);
  EXPECT_EQ(map.Layer(0).LabelField, "LEN");
  EXPECT_EQ(map.Layer(0).Dbf->SortField, 1);
  EXPECT_EQ(map.Layer(0).Dbf->RecordAt(0), 1);  // sorted by LEN: 1, 2, 3
  EXPECT_EQ(map.LabelFieldChanged, 1);
  EXPECT_EQ(map.LabelFonts[0].Name, std::string(31, 'F'));
  // The 35-character label field is cut to 30 characters. Accepting on layer 1 also makes it the
  // current layer.
  c.LabelField = std::string(35, 'X');
  AcceptLayerStyle(map, 1, c);
  EXPECT_EQ(map.Layer(1).LabelField.size(), 30u);
  EXPECT_EQ(map.CurrentLayer, 1);

  // A selection is re-applied over the accepted style.
  ApplySelection(map, SelectionLinesFromText({"0#0#NAME#C#=#Oak#--#-1#-1# # # #0#"}));
  EXPECT_EQ(map.Layer(0).GetLineColor(0), 0x123456);
}

TEST_F(LayerStyleTest, DefaultUndoesStyleAndGeometrySwitch) {
  StyleChoice c;
  c.LineColor = 0x999999;
  c.Style = 4;
  AcceptLayerStyle(map, 1, c);
  // ToggleGeometry turns the polygon layer into a polyline. DefaultLayerStyle must switch it back
  // and restore the fixture's colours, style index 0 and visibility.
  map.Layer(1).ToggleGeometry();
  map.Layer(1).SetVisible(0, false);
  ASSERT_EQ(map.Layer(1).GeoType, kGeoPolyline);
  DefaultLayerStyle(map, 1);
  const TShapeGeo& l = map.Layer(1);
  EXPECT_EQ(l.GeoType, kGeoPolygon);
  EXPECT_EQ(l.Geo->GeoType, kGeoPolygon);
  EXPECT_EQ(l.OutlineMode, 0);
  EXPECT_EQ(l.GetLineColor(0), 0x000000);
  EXPECT_EQ(l.GetFillColor(1), 0x00FF00);
  EXPECT_EQ(l.GetStyleIndex(1), 0);
  EXPECT_TRUE(l.IsVisible(0));
  EXPECT_EQ(l.Geo->Store.Def.LineColor, 0x000000);
}

TEST_F(LayerStyleTest, AutoLabels) {
  map.Layer(0).Geo->Store.SetLabel(2, "keep");
  // The spaces around the field name are trimmed before the lookup.
  DrawAutoLabels(map, 0, " NAME ");
  EXPECT_EQ(map.Layer(0).Geo->Store.GetLabel(0), "Oak");
  EXPECT_EQ(map.Layer(0).Geo->Store.GetLabel(2), "keep");  // blank value: label stays
  EXPECT_EQ(map.ShowLabels, 1);
  ClearAutoLabels(map, 0);
  EXPECT_EQ(map.Layer(0).Geo->Store.GetLabel(0), "");
}

TEST(LayerStyleArgument, ReadsOrNamesTheWrongField) {
  StyleArgument a;
  // The fields are layer, line colour, fill colour, thick, style and size. A colour is a name or
  // R,G,B and is stored with red in the low byte, so "255,255,0" becomes 0x00FFFF.
  EXPECT_EQ(ParseStyleArgument("1:red:255,255,0:1:3:12", a), "");
  EXPECT_EQ(a.Layer, 1);
  EXPECT_EQ(a.Choice.LineColor, 0x0000FF);
  EXPECT_EQ(a.Choice.FillColor, 0x00FFFF);
  EXPECT_TRUE(a.Choice.Double);
  EXPECT_EQ(a.Choice.Style, 3);
  EXPECT_EQ(a.Choice.SymbolSize, 12);
  // A fill of -1 means no colour, and a plain number such as 11 is accepted as a colour.
  EXPECT_EQ(ParseStyleArgument("0:11:-1:0:0:10", a), "");
  EXPECT_EQ(a.Choice.FillColor, kNoColor);
  const struct {
    const char* text;
    const char* starts;
  } bad[] = {
      {"0:red:blue:0:0", "\"0:red:blue:0:0\" has 5 fields"},
      {"x:red:blue:0:0:10", "field 1 (layer)"},
      {"0:pink:blue:0:0:10", "field 2 (line colour)"},
      {"0:red:1,2:0:0:10", "field 3 (fill colour)"},
      {"0:red:blue:2:0:10", "field 4 (thick)"},
      {"0:red:blue:0:a:10", "field 5 (style)"},
      {"0:red:blue:0:0:30", "field 6 (size)"},
  };
  // Each error message names the first field that fails. A wrong field count quotes the whole
  // input.
  for (const auto& b : bad) {
    const std::string message = ParseStyleArgument(b.text, a);
    EXPECT_TRUE(message.starts_with(b.starts)) << b.text << " -> " << message;
  }
}

}  // namespace
}  // namespace tervio
