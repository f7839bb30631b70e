#include "core/query/selection_input.h"

#include "core/base/named_colors.h"
#include "core/base/text.h"

namespace tervio {

namespace {

// A colour for the line: "R:G:B", or "-1" when the text is empty, a "..." placeholder or
// reads as no colour.
std::string ColourField(std::string_view text) {
  text = Trim(text);
  if (text.empty() || text.starts_with("...")) return "-1";
  return ColorToRgbText(ColorFromText(text));
}

}  // namespace

bool SelectionDataMissing(const SelectionLineInput& input) {
  if (!Trim(input.Data).empty()) return false;
  // Only a text can be compared with nothing: "NAME = " finds the objects without a name.
  const std::string_view op = Trim(input.Operator);
  return input.FieldType != 'C' || (op != "=" && op != "<>");
}

bool BuildSelectionLine(SelectionLineInput& input, SelectionLine& line) {
  if (input.PreviewEmpty || input.Layer < 0) return false;
  if (Trim(input.LayerText) == "..." || Trim(input.FieldText) == "..." || Trim(input.Data) == "...")
    return false;
  if (SelectionDataMissing(input)) return false;
  // A "#" would split the line's fields in the wrong places: such a value cannot be kept in
  // a line, so no line is built.
  if (input.Data.find('#') != std::string::npos || input.RampField.find('#') != std::string::npos)
    return false;
  const std::string_view next = Trim(input.Next);
  const std::string_view connector = next == "or"    ? kConnectorOr
                                     : next == "and" ? kConnectorAnd
                                                     : kConnectorBlank;
  SelectionLine built;
  built.SetField(SelectionLine::kLayer, std::to_string(input.Layer));
  built.SetField(SelectionLine::kReserved, "0");
  built.SetField(SelectionLine::kFieldName, std::string(Trim(input.FieldText)));
  built.SetField(SelectionLine::kFieldType, std::string(1, input.FieldType));
  built.SetField(SelectionLine::kOperator, std::string(Trim(input.Operator)));
  built.SetField(SelectionLine::kData, input.Data);
  built.SetField(SelectionLine::kConnector, std::string(connector));

  const std::string begin = ColourField(input.BeginText);
  const std::string end = ColourField(input.EndText);
  if (input.Coloured && (begin != "-1" || end != "-1" || input.Double)) {
    if (input.RampIndex < 0) input.RampField.clear();
    built.SetField(SelectionLine::kColourOn, "0");
    built.SetField(SelectionLine::kRampIndex,
                   std::to_string(input.RampIndex < 0 ? -1 : input.RampIndex));
    built.SetField(SelectionLine::kRampField, input.RampField);
    built.SetField(SelectionLine::kBeginColour, begin);
    built.SetField(SelectionLine::kEndColour, end);
  } else {
    built.SetField(SelectionLine::kColourOn, "-1");
    built.SetField(SelectionLine::kRampIndex, "-1");
    built.SetField(SelectionLine::kRampField, " ");
    built.SetField(SelectionLine::kBeginColour, " ");
    built.SetField(SelectionLine::kEndColour, " ");
  }
  built.SetField(SelectionLine::kDouble, input.Double ? "1" : "0");
  line = std::move(built);
  return true;
}

}  // namespace tervio
