/*
 * Builds one legend entry per layer from the layer's stored style and the selection lines that
 * name it. It also converts between class labels, the layer's label list and the web package text.
 * BuildLegend copies each layer's Lines into its entry and appends any missing class labels to
 * both, so the renaming and label editor functions work on that same list. Item 0 of the list is
 * the layer caption and item k labels class k, which is why class numbers are 1-based. LegendText
 * reads each class's colours through ReadClassColors.
 */
#include "core/style/legend.h"

#include "core/base/named_colors.h"
#include "core/base/selection_line.h"
#include "core/base/text.h"

namespace tervio {

namespace {

constexpr size_t kMaxLegendName = 255;

// A colour for the web package's text: "R:G:B", "-1:-1:-1" for no colour.
std::string PackageColour(Color c) {
  // A missing colour is written as three -1 parts, so it keeps the R:G:B shape of the other
  // colours.
  return c == kNoColor ? std::string("-1:-1:-1") : ColorToRgbText(c);
}

}  // namespace

std::string LegendEntry::ClassLabel(int32_t k) const {
  if (k < 0 || k >= static_cast<int32_t>(Labels.size())) return {};
  const std::string& label = Labels[static_cast<size_t>(k)];
  // A blank label returns empty so callers can skip the class; a non-blank label is returned
  // untrimmed.
  return Trim(label).empty() ? std::string() : label;
}

std::string LegendEntry::ClassText(int32_t k) const {
  if (k < 1 || k > ClassCount()) return {};
  return Classes[static_cast<size_t>(k - 1)].ClassText();
}

std::string LegendEntry::ClassCondition(int32_t k) const {
  const std::string text = ClassText(k);
  // Everything before the first "#"; with no "#", find returns npos and the whole text is kept.
  return text.substr(0, text.find('#'));
}

ClassColors ReadClassColors(const LegendEntry& entry, int32_t k) {
  ClassColors out;
  if (k < 1 || k > entry.ClassCount()) return out;
  const SelectionLine& line = entry.Classes[static_cast<size_t>(k - 1)];
  out.Ramp = Trim(line.Field(SelectionLine::kRampIndex)) != "-1";
  out.LineBegin = ColorFromText(line.Field(SelectionLine::kBeginColour));
  out.LineEnd = ColorFromText(line.Field(SelectionLine::kEndColour));
  // A line without its own begin colour falls back to the entry's fill colour, and one without an
  // end colour to its line colour.
  out.Begin = out.LineBegin == kNoColor ? entry.FillColor : out.LineBegin;
  out.End = out.LineEnd == kNoColor ? entry.LineColor : out.LineEnd;
  out.Double = Trim(line.Field(SelectionLine::kDouble)) != "0";
  // Colouring is true when its field is "0", the opposite sense to Double above.
  out.Colouring = Trim(line.Field(SelectionLine::kColourOn)) == "0";
  return out;
}

std::vector<LegendEntry> BuildLegend(LayerList& map,
                                     const std::vector<SelectionLine>& selectionLines) {
  std::vector<LegendEntry> entries(static_cast<size_t>(map.LayerCount()));
  for (int32_t i = 0; i < map.LayerCount(); ++i) {
    TShapeGeo& layer = map.Layer(i);
    LegendEntry& e = entries[static_cast<size_t>(i)];
    // Item 0 of the label list is the layer's caption; a list built elsewhere without one
    // gets the layer's name first, so that class labels start at item 1.
    if (layer.Lines.empty()) layer.Lines.push_back(layer.LayerName);
    e.Labels = layer.Lines;
    for (const SelectionLine& line : selectionLines) {
      if (line.Empty() || line.Layer() != i) continue;
      e.Classes.push_back(line);
      // Only a class beyond the existing labels gets its condition appended: with Lines {caption,
      // "A"}, class 1 keeps "A" and class 2 gets its condition as item 2.
      if (layer.Lines.size() <= e.Classes.size()) {
        const std::string label = e.ClassCondition(e.ClassCount());
        layer.Lines.push_back(label);
        e.Labels.push_back(label);
      }
    }
    e.Shown = layer.Shown != 0;
    e.Name = layer.LayerName.substr(0, kMaxLegendName);
    e.CrsUnknown = layer.CrsUnknown != 0;
    e.GeoType = layer.GeoType;
    if (layer.Geo) {
      const TLayer& s = layer.Geo->Store;
      e.FillColor = s.Def.FillColor;
      e.LineColor = s.Def.LineColor;
      e.Double = s.Def.Thick != 0;
      e.StyleIndex = s.Def.StyleIndex;
    }
    e.SampleSize = 10;
  }
  return entries;
}

std::string CleanLegendText(std::string text) {
  for (char& c : text)
    if (c == '#' || c == '~' || c == '^') c = '_';
  return text;
}

bool RenameLayerFromLegend(LayerList& map, int32_t layer, const std::string& answer) {
  if (!map.ValidLayer(layer)) return false;
  TShapeGeo& l = map.Layer(layer);
  const std::string_view name = Trim(answer);
  // Both sides are trimmed, so answering "Roads " for a layer named "Roads" changes nothing.
  if (name.empty() || name == Trim(l.LayerName)) return false;
  // The name is cut to 255 characters before cleaning, and item 0 of the label list follows it so
  // the caption matches the name.
  l.LayerName = CleanLegendText(std::string(name.substr(0, kMaxLegendName)));
  if (l.Lines.empty())
    l.Lines.push_back(l.LayerName);
  else
    l.Lines.front() = l.LayerName;
  return true;
}

std::vector<std::string> LabelEditorRows(const LegendEntry& entry, const TShapeGeo& layer) {
  std::vector<std::string> rows{layer.LayerName};
  for (size_t k = 1; k < entry.Labels.size(); ++k) {
    // A layer label that is missing or blank falls back to the entry's label, so there is one row
    // per entry label.
    const bool own = k < layer.Lines.size() && !Trim(layer.Lines[k]).empty();
    rows.push_back(own ? layer.Lines[k] : entry.Labels[k]);
  }
  return rows;
}

bool ApplyLabelEditorRows(TShapeGeo& layer, const std::vector<std::string>& rows) {
  // Row 0 is checked after cleaning and before anything is cleared, so a rejected edit leaves the
  // layer untouched.
  if (rows.empty() || Trim(CleanLegendText(rows.front())).empty()) return false;
  layer.Lines.clear();
  for (const std::string& row : rows) layer.Lines.push_back(CleanLegendText(row));
  // Only the name is cut to 255 characters; item 0 keeps the full cleaned row.
  layer.LayerName = layer.Lines.front().substr(0, kMaxLegendName);
  return true;
}

std::string LegendText(const LegendEntry& entry) {
  std::string out;
  for (int32_t k = 1; k <= entry.ClassCount(); ++k) {
    const std::string label = entry.ClassLabel(k);
    // A class whose label was blanked has nothing to show in the package's legend.
    if (label.empty()) continue;
    ClassColors c = ReadClassColors(entry, k);
    const std::string t = c.Double ? "1" : "0";
    std::string piece;
    if (c.Ramp) {
      piece = PackageColour(c.Begin) + "^" + PackageColour(c.End) + "^" + t + "^1^~";
    } else {
      // A line layer without a ramp writes its end colour in both places.
      if (entry.GeoType == kGeoPolyline) c.Begin = c.End;
      // Point layers write the end colour before the begin colour; other layers write begin, then
      // end.
      if (entry.GeoType == kGeoPoint)
        piece = PackageColour(c.End) + "^" + PackageColour(c.Begin) + "^" + t + "^0^~";
      else
        piece = PackageColour(c.Begin) + "^" + PackageColour(c.End) + "^" + t + "^0^~";
    }
    out += label + "^" + piece;
  }
  return out;
}

}  // namespace tervio
