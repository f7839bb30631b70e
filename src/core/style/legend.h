// The legend's contents: one entry per layer with its style and its classes (the
// selection lines that name it), the row heights, renaming, class labels and the legend
// text of a layer for the web package.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/geo_types.h"
#include "core/base/selection_line.h"
#include "core/map/layer_list.h"

namespace tervio {

struct LegendEntry {
  bool Shown = true;
  std::string Name;                    // up to 255 characters
  std::vector<std::string> Labels;     // copy of the layer's legend labels (item 0 caption)
  std::vector<SelectionLine> Classes;  // the selection line of each class, class k at k - 1
  Color FillColor = kNoColor, LineColor = 0;
  bool Double = false;
  int32_t GeoType = 0, StyleIndex = 0;
  int32_t SampleSize = 10;
  // The layer names no coordinate system while the map has one (shown as "unknown CRS").
  bool CrsUnknown = false;

  int32_t ClassCount() const { return static_cast<int32_t>(Classes.size()); }
  // 20 pixels plus 14 per class.
  int32_t RowHeight() const { return 20 + 14 * ClassCount(); }
  // Label of class k (1-based) when it exists and is not blank, else empty.
  std::string ClassLabel(int32_t k) const;
  // The display text of class k (1-based): its condition, "#", and the colour part of its
  // line (SelectionLine::ClassText); empty for no such class.
  std::string ClassText(int32_t k) const;
  // Its condition alone: field name, operator and data joined by single blanks.
  std::string ClassCondition(int32_t k) const;
};

// The colours of class k (1-based) of an entry, read from its line: begin and end by the
// colour-from-text rule, a missing begin replaced by the entry's fill colour and a missing
// end by its line colour. Ramp: the ramp index is not "-1"; Double: the double field is not
// "0"; Colouring: the colour-on field is "0". LineBegin and LineEnd are the line's own
// colours, kNoColor where it names none.
struct ClassColors {
  bool Ramp = false;
  Color Begin = kNoColor, End = kNoColor;
  bool Double = false;
  bool Colouring = false;
  Color LineBegin = kNoColor, LineEnd = kNoColor;
};
ClassColors ReadClassColors(const LegendEntry& entry, int32_t k);

// One entry per layer in list order. The classes of layer i are the non-blank lines of
// `selectionLines` naming layer i, in order; a class the layer's label list has no item
// for yet gets one (its condition), in the layer and in the entry.
std::vector<LegendEntry> BuildLegend(LayerList& map,
                                     const std::vector<SelectionLine>& selectionLines);

// A name or label as the legend stores it: every "#", "~" and "^" becomes "_".
std::string CleanLegendText(std::string text);

// Renames layer `layer` to `answer`: nothing happens (false) when the trimmed answer is
// empty or equals the trimmed old name; otherwise the cleaned answer becomes the layer's
// name and item 0 of its label list.
bool RenameLayerFromLegend(LayerList& map, int32_t layer, const std::string& answer);

// Rows of the class label editor for a layer: row 0 the layer name, then class k's text
// (the layer's label item k when it is not blank, else the entry's label k).
std::vector<std::string> LabelEditorRows(const LegendEntry& entry, const TShapeGeo& layer);
// "OK" of the label editor: the layer's label list becomes the cleaned rows (row 0 item 0)
// and its name row 0. False, with nothing changed, when row 0 is empty: a layer keeps a name
// (as the legend's rename box requires).
bool ApplyLabelEditorRows(TShapeGeo& layer, const std::vector<std::string>& rows);

// The legend text of a layer for the web package: per class with a non-blank label
// "label^C1^C2^T^R^~" (colours "R:G:B", T "1" for double, R "1" for a ramp).
std::string LegendText(const LegendEntry& entry);

}  // namespace tervio
