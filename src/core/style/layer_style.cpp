/*
 * Converts the style dialog's list items to stored style values for each geometry type, and
 * applies a chosen style, the default style or automatic labels to one layer of a LayerList.
 * StyleItems supplies the list, and StyleValueOfItem and StyleItemOfValue translate between list
 * positions and stored values. AcceptLayerStyle writes a StyleChoice into every object, the
 * layer-wide default, the label field and the label font. ParseStyleArgument builds the same
 * StyleChoice from colon-separated text. Each layer function checks the layer index first and does
 * nothing for an invalid one.
 */
#include "core/style/layer_style.h"
#include "core/base/numbers.h"

#include <algorithm>
#include <charconv>

#include "core/base/named_colors.h"
#include "core/base/text.h"

namespace tervio {

namespace {

// Applied with substr, so a longer field name is shortened before it is compared with the layer's
// current field.
constexpr size_t kMaxLabelField = 30;
constexpr size_t kMaxFontName = 31;

// Stored symbol code of each point list item, indexed by item position; it must keep the length
// and order of kPoint in StyleItems.
constexpr int32_t kPointCodes[14] = {38, 32, 53, 40, 34, 11, 49, 50, 39, 33, 54, 55, 52, 51};

}  // namespace

const std::vector<std::string>& StyleItems(int32_t geoType) {
  static const std::vector<std::string> kPoint = {
      "psBoxEmpty",     "psBoxFill",     "psBoxCross",      "psCircleEmpty",  "psCircleFill",
      "psCircleDouble", "psCross",       "psCrossDiagonal", "psDiamondEmpty", "psDiamondFill",
      "psDiamondCross", "psCrossDouble", "psTriangleEmpty", "psTriangleFill"};
  static const std::vector<std::string> kLine = {
      "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"};
  static const std::vector<std::string> kPolygon = {"bsSolid",      "bsClear",   "bsBDiagonal",
                                                    "bsFDiagonal",  "bsCross",   "bsDiagCross",
                                                    "bsHorizontal", "bsVertical"};
  // An unknown geometry type gets this empty list, so both converters below find no item and
  // return -1.
  static const std::vector<std::string> kNone;
  switch (geoType) {
    case kGeoPoint:
      return kPoint;
    case kGeoPolyline:
      return kLine;
    case kGeoPolygon:
      return kPolygon;
    default:
      return kNone;
  }
}

int32_t StyleValueOfItem(int32_t geoType, int32_t item) {
  const auto& items = StyleItems(geoType);
  // This range check against the list size also guards the kPointCodes lookup, whose 14 entries
  // pair with the 14 point items.
  if (item < 0 || item >= static_cast<int32_t>(items.size())) return -1;
  // For example, item 2 of the point list is stored as kPointCodes[2], while item 2 of the line
  // list is stored as 2.
  return geoType == kGeoPoint ? kPointCodes[item] : item;
}

int32_t StyleItemOfValue(int32_t geoType, int32_t value) {
  const int32_t n = static_cast<int32_t>(StyleItems(geoType).size());
  // Searching through the forward mapping keeps both directions consistent; a code listed twice
  // would map back to its first item.
  for (int32_t item = 0; item < n; ++item)
    if (StyleValueOfItem(geoType, item) == value) return item;
  return -1;
}

int32_t ClampSymbolSize(std::string_view text) {
  int64_t v = 0;
  // Text that is not a whole number gives 10, and only the upper bound is clamped: "40" gives 25,
  // "12" gives 12.
  if (!ParseWhole(text, v) || v < INT32_MIN) return 10;
  return static_cast<int32_t>(std::min<int64_t>(v, 25));
}

void AcceptLayerStyle(LayerList& map, int32_t layer, const StyleChoice& choice) {
  if (!map.ValidLayer(layer)) return;
  TShapeGeo& l = map.Layer(layer);
  // A layer without geometry still gets the label settings and still becomes current.
  if (l.Geo) {
    const LayerStyle style{choice.LineColor, choice.FillColor,
                           static_cast<uint8_t>(choice.Double ? 1 : 0), choice.Style,
                           choice.SymbolSize};
    // Store.Def keeps the same style as the layer-wide default, which BuildLegend reads back for
    // the legend entry.
    l.Geo->SetStyleAll(style, 2);
    l.Geo->Store.Def = style;
  }
  const std::string_view field = Trim(choice.LabelField);
  // An empty or "..." field keeps both the label field and the font, so the font is only replaced
  // together with a real field.
  if (!field.empty() && field != "...") {
    const std::string name(field.substr(0, kMaxLabelField));
    // The table is sorted and LabelFieldChanged raised only on a real change, so accepting the
    // same field again does not sort again.
    if (name != l.LabelField) {
      l.LabelField = name;
      if (l.HasDbf && l.Dbf) l.Dbf->SortBy(name);
      map.LabelFieldChanged = 1;
    }
    // LabelFonts may hold fewer entries than there are layers; a layer beyond its end gets no
    // font.
    if (static_cast<size_t>(layer) < map.LabelFonts.size()) {
      Font font = choice.LabelFont;
      if (font.Name.size() > kMaxFontName) font.Name.resize(kMaxFontName);
      map.LabelFonts[static_cast<size_t>(layer)] = font;
    }
  }
  map.SetCurrentLayer(layer);
}

void DefaultLayerStyle(LayerList& map, int32_t layer) {
  if (!map.ValidLayer(layer)) return;
  TShapeGeo& l = map.Layer(layer);
  // The geometry is switched back first, so the default style lands on the normal geometry rather
  // than the switched one.
  if (l.OutlineMode) l.ToggleGeometry();
  if (!l.Geo) return;
  ApplyStartStyle(*l.Geo);
  l.Geo->CountVisible();
}

void ApplyStartStyle(TGObject& geo) {
  geo.ApplyDefaultStyle();
  // The layer-wide style goes with the objects, so that the dialog shows it and a later
  // selection restores it rather than the style given before.
  geo.Store.Def = geo.Sty;
}

void DrawAutoLabels(LayerList& map, int32_t layer, const std::string& field) {
  if (!map.ValidLayer(layer)) return;
  TShapeGeo& l = map.Layer(layer);
  // Without a table there are no fields to label from, so the layer and ShowLabels stay as they
  // were.
  if (!l.HasDbf || !l.Dbf) return;
  l.LabelsFromField(std::string(Trim(field)));
  map.ShowLabels = 1;
}

void ClearAutoLabels(LayerList& map, int32_t layer) {
  if (map.ValidLayer(layer)) map.Layer(layer).ClearLabels();
}

std::string ParseStyleArgument(std::string_view text, StyleArgument& out) {
  static constexpr const char* kNames[6] = {"layer", "line colour", "fill colour",
                                            "thick", "style",       "size"};
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Splits on every colon and keeps empty pieces: "1::2" gives three parts, and text with no colon
  // gives one part.
  for (;;) {
    const size_t colon = text.find(':', start);
    parts.push_back(text.substr(
        start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  if (parts.size() != 6)
    return "\"" + std::string(text) + "\" has " + std::to_string(parts.size()) +
           " fields, not 6 (LAYER:LINECOLOUR:FILLCOLOUR:THICK:STYLE:SIZE)";
  auto wrong = [&](int k, const std::string& why) {
    return "field " + std::to_string(k + 1) + " (" + kNames[k] + "): \"" + std::string(parts[k]) +
           "\" " + why;
  };
  StyleArgument a;
  int64_t n = 0;
  // The layer must be a non-negative whole number within the int32 range.
  if (!ParseWhole(parts[0], n) || n < 0 || n > INT32_MAX) return wrong(0, "is not a layer number");
  a.Layer = static_cast<int32_t>(n);
  Color colours[2] = {kNoColor, kNoColor};
  for (int k = 1; k <= 2; ++k) {
    std::string c(Trim(parts[static_cast<size_t>(k)]));
    // Colons already separate the fields, so an R,G,B colour uses commas; they become colons here,
    // e.g. "255,0,0" becomes "255:0:0".
    std::replace(c.begin(), c.end(), ',', ':');
    if (!IsColorText(c)) return wrong(k, "is not a colour (a name, 0..15, R,G,B or -1)");
    colours[k - 1] = ColorFromText(c);
  }
  if (!ParseWhole(parts[3], n) || (n != 0 && n != 1)) return wrong(3, "is not 0 or 1");
  a.Choice.Double = n == 1;
  // The style is only range-checked to 0..255; whether it names an item of the geometry's list is
  // not checked.
  if (!ParseWhole(parts[4], n) || n < 0 || n > 255) return wrong(4, "is not a style number");
  a.Choice.Style = static_cast<int32_t>(n);
  if (!ParseWhole(parts[5], n) || n < 1 || n > 25) return wrong(5, "is not a size 1..25");
  a.Choice.SymbolSize = static_cast<int32_t>(n);
  a.Choice.LineColor = colours[0];
  a.Choice.FillColor = colours[1];
  // The result is built in a local and moved out only after every field passed, so out is
  // unchanged on any error.
  out = std::move(a);
  return {};
}

}  // namespace tervio
