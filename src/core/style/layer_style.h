// The style of a layer as the style dialog sets it: the style lists per geometry, the
// style a person chose, and "Accept", "Default" and the automatic labels on the map.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/geo_types.h"
#include "core/map/layer_list.h"
#include "core/platform/canvas.h"

namespace tervio {

// The items of the style list for a geometry type (14 point symbols, 7 pen styles or 8
// brush styles) in list order.
const std::vector<std::string>& StyleItems(int32_t geoType);
// The value stored as object style for item `item` of that list (the symbol code for
// points, the item index otherwise); -1 outside the list.
int32_t StyleValueOfItem(int32_t geoType, int32_t item);
// The list item of a stored style value; -1 when no item has it (a point code not among
// the 14).
int32_t StyleItemOfValue(int32_t geoType, int32_t value);

// The object size as the size box leaves it: not a number gives 10, above 25 gives 25.
int32_t ClampSymbolSize(std::string_view text);

// What "Accept" writes into a layer.
struct StyleChoice {
  Color LineColor = 0;
  Color FillColor = kNoColor;
  bool Double = false;
  int32_t Style = 0;  // stored value: symbol code or pen/brush index
  int32_t SymbolSize = 10;
  std::string LabelField;  // empty or "..." = keep the layer's label field and font
  Font LabelFont;
};

// "Accept": every object and the layer-wide style take the choice (visibility kept); a new
// label field (cut to 30 characters) sorts the table by it and sets LabelFieldChanged, and
// the label font is set (name cut to 31 characters); the layer becomes the current one.
// Repainting, re-applying a selection and the legend are the caller's.
void AcceptLayerStyle(LayerList& map, int32_t layer, const StyleChoice& choice);

// "Default": switches the geometry back when it was switched, gives every object the
// style of the loaded layer and makes it visible.
void DefaultLayerStyle(LayerList& map, int32_t layer);
// Every object of `geo` gets the layer's start style (Sty) and is
// made visible, and that style becomes the layer-wide style the dialog, the legend and a
// later selection start from.
void ApplyStartStyle(TGObject& geo);

// "Draw": every object of the layer gets the trimmed value of `field` as its label (empty
// values leave a label as it is; a layer without table is left alone). "Clear": no labels.
void DrawAutoLabels(LayerList& map, int32_t layer, const std::string& field);
void ClearAutoLabels(LayerList& map, int32_t layer);

// A style given on the command line, "LAYER:LINECOLOUR:FILLCOLOUR:THICK:STYLE:SIZE"
// with colours by the colour-from-text rule: a name, a number 0..15, "-1" for no colour, or
// "R,G,B" (commas, as ":" separates the fields). THICK is 0 or 1, STYLE the stored style
// value, SIZE the symbol size. Empty when it reads; otherwise a message naming the wrong
// field ("field 2 (line colour): ...").
struct StyleArgument {
  int32_t Layer = 0;
  StyleChoice Choice;
};
std::string ParseStyleArgument(std::string_view text, StyleArgument& out);

}  // namespace tervio
