/*
 * Reads, writes, checks and queries selection lines kept as 13 text fields, each ended by "#", and
 * builds a line from the selection window's controls. FromText and Text convert between the stored
 * text and the fields array. Check reads a line strictly and names the first wrong field, while
 * Layer, ColourOn, HasRamp and Double read single fields leniently for evaluating.
 * BuildSelectionLine refuses controls that cannot make a line and otherwise sets all 13 fields.
 */
#include "core/query/selection_line.h"

#include <charconv>

#include "core/base/text.h"
#include "core/query/named_colors.h"

namespace tervio {

namespace {

// Field names for Check's messages, in FieldIndex order; the array has kFieldCount entries so that
// wrong(k) can index it for each field.
constexpr const char* kFieldNames[SelectionLine::kFieldCount] = {
    "layer",        "reserved",   "field name",     "field type", "operator",
    "data",         "connector",  "colour on",      "ramp index", "ramp field",
    "begin colour", "end colour", "double outline",
};

// The whole trimmed text must be consumed: "-1" reads, but "+1", "1.0" or "12a" do not, and an
// empty text fails before parsing.
bool ReadInt(std::string_view text, int64_t& value) {
  text = Trim(text);
  if (text.empty()) return false;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size();
}

bool IsOperator(std::string_view op) {
  return op == "=" || op == "<>" || op == ">" || op == "<" || op == "in";
}

bool IsConnector(std::string_view c) {
  return c == kConnectorOr || c == kConnectorAnd || c == kConnectorBlank;
}

std::string Quoted(const std::string& s) {
  return "\"" + s + "\"";
}

// A colour for the line: "R:G:B", or "-1" when the text is empty, a "..." placeholder or
// reads as no colour.
std::string ColourField(std::string_view text) {
  text = Trim(text);
  if (text.empty() || text.starts_with("...")) return "-1";
  return ColorToRgbText(ColorFromText(text));
}

}  // namespace

// Each field runs up to the next "#". The loop stops after 13 fields or at the end of the text, so
// "2#0#NAME" fills fields 1 to 3 and leaves ten empty, and a final "#" starts no extra field; "##"
// keeps an empty field between.
SelectionLine SelectionLine::FromText(std::string_view text) {
  SelectionLine line;
  size_t start = 0;
  for (int32_t k = 0; k < kFieldCount && start < text.size(); ++k) {
    const size_t hash = text.find('#', start);
    const size_t end = hash == std::string_view::npos ? text.size() : hash;
    line.fields_[static_cast<size_t>(k)] = std::string(text.substr(start, end - start));
    start = end + 1;
  }
  return line;
}

std::string SelectionLine::Text() const {
  std::string out;
  // The last field is ended by "#" too, so FromText(Text()) gives back the same fields as long as
  // no field holds a "#".
  for (const std::string& f : fields_) out.append(f).push_back('#');
  return out;
}

std::string SelectionLine::Check() const {
  // Numbers fields from 1 in the message: k = kOperator (4) gives "field 5 (operator): ...".
  auto wrong = [&](int32_t k, const std::string& why) {
    return "field " + std::to_string(k + 1) + " (" + kFieldNames[k] + "): " + Quoted(Field(k)) +
           " " + why;
  };
  int64_t n = 0;
  if (!ReadInt(Field(kLayer), n) || n < 0) return wrong(kLayer, "is not a layer number");
  if (Trim(Field(kFieldName)).empty()) return wrong(kFieldName, "is empty");
  if (Trim(Field(kFieldType)).size() != 1) return wrong(kFieldType, "is not one dBase type letter");
  const std::string_view op = Trim(Field(kOperator));
  if (!IsOperator(op)) return wrong(kOperator, "is not one of =, <>, >, <, in");
  // Only the presence of ".." is checked, matching the split at the first ".." that evaluation
  // does.
  if (op == "in" && Field(kData).find("..") == std::string::npos)
    return wrong(kData, "is no range low..high");
  if (!IsConnector(Trim(Field(kConnector))))
    return wrong(kConnector, "is not one of || (or), && (and), -- (blank)");
  const std::string_view on = Trim(Field(kColourOn));
  if (on != "0" && on != "-1") return wrong(kColourOn, "is not 0 (colour) or -1 (no colour)");
  // n is reused here; -1 means no ramp, and any larger whole number is taken as a list position.
  if (!ReadInt(Field(kRampIndex), n) || n < -1)
    return wrong(kRampIndex, "is not -1 (no ramp) or a list position");
  // Colours are checked only when colouring is on, so a line with "-1" may keep the blank colour
  // fields BuildSelectionLine writes.
  if (on == "0") {
    if (!IsColorText(Field(kBeginColour)))
      return wrong(kBeginColour, "is not a colour (R:G:B, a colour name or -1)");
    if (!IsColorText(Field(kEndColour)))
      return wrong(kEndColour, "is not a colour (R:G:B, a colour name or -1)");
  }
  const std::string_view dbl = Trim(Field(kDouble));
  if (dbl != "0" && dbl != "1") return wrong(kDouble, "is not 0 (single) or 1 (double)");
  return {};
}

int32_t SelectionLine::Layer() const {
  int64_t n = 0;
  // A number above INT32_MAX reads as -1, like text that is no number, so it names no layer.
  if (!ReadInt(Field(kLayer), n) || n < 0 || n > INT32_MAX) return -1;
  return static_cast<int32_t>(n);
}

bool SelectionLine::Empty() const {
  for (const std::string& f : fields_)
    if (!Trim(f).empty()) return false;
  return true;
}

bool SelectionLine::ColourOn() const {
  // Anything but "-1" counts as on, an empty or missing field 8 included.
  return Trim(Field(kColourOn)) != "-1";
}

bool SelectionLine::HasRamp() const {
  // Both are needed: a ramp index without a ramp field name gives no ramp.
  return Trim(Field(kRampIndex)) != "-1" && !Trim(Field(kRampField)).empty();
}

bool SelectionLine::Double() const {
  return Trim(Field(kDouble)) == "1";
}

std::string SelectionLine::ClassText() const {
  // The three condition fields are joined by blanks, so the class text depends only on fields 3,
  // 5, 6 and 8 to 13.
  std::string out = Field(kFieldName) + " " + Field(kOperator) + " " + Field(kData) + "#";
  for (int32_t k = kColourOn; k <= kDouble; ++k) out.append(Field(k)).push_back('#');
  return out;
}

std::string SelectionLine::GridConnector() const {
  const std::string_view c = Trim(Field(kConnector));
  if (c == kConnectorOr) return " or";
  if (c == kConnectorAnd) return " and";
  return " blank";
}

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
  // Any Next text but "or" or "and" gives the blank connector "--".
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
  // Colouring is stored only when there is something to show: a readable colour or a double
  // outline. Otherwise fields 8 to 12 get "-1", "-1" and blanks, and the line reads as uncoloured.
  if (input.Coloured && (begin != "-1" || end != "-1" || input.Double)) {
    // Without a ramp position the ramp field is emptied, in input as well, so field 10 is blank
    // and HasRamp is false.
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
  // Written on both paths; on the uncoloured path it is kept, but EvaluateSelectionLine only
  // applies the outline to lines with colouring on.
  built.SetField(SelectionLine::kDouble, input.Double ? "1" : "0");
  line = std::move(built);
  return true;
}

}  // namespace tervio
