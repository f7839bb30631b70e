/*
 * Turns the 13-field text of a selection line into a SelectionLine and back, checks it field by
 * field, answers the grid's and legend's questions about it, and renumbers the layers named by a
 * list of lines. FromText never fails and Check is the strict reading, so text from a file is
 * split first and judged afterwards. Text writes each field followed by its "#", so
 * FromText(Text()) gives back the same fields as long as no field holds a "#".
 */
#include "core/base/selection_line.h"

#include "core/base/named_colors.h"
#include "core/base/numbers.h"
#include "core/base/text.h"

namespace tervio {

namespace {

// Indexed by FieldIndex: Check names field k by kFieldNames[k] and numbers it k + 1 for the user,
// so this order must follow the enum.
constexpr const char* kFieldNames[SelectionLine::kFieldCount] = {
    "layer",        "reserved",   "field name",     "field type", "operator",
    "data",         "connector",  "colour on",      "ramp index", "ramp field",
    "begin colour", "end colour", "double outline",
};

bool IsOperator(std::string_view op) {
  return op == "=" || op == "<>" || op == ">" || op == "<" || op == "in";
}

bool IsConnector(std::string_view c) {
  return c == kConnectorOr || c == kConnectorAnd || c == kConnectorBlank;
}

std::string Quoted(const std::string& s) {
  return "\"" + s + "\"";
}

}  // namespace

SelectionLine SelectionLine::FromText(std::string_view text) {
  SelectionLine line;
  size_t start = 0;
  // Stops after 13 fields or at the end of the text, and fields never reached stay empty.
  // "2#0#NAME" fills fields 1 to 3, and "a##b" gives "a", "" and "b".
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
  for (const std::string& f : fields_) out.append(f).push_back('#');
  return out;
}

std::string SelectionLine::Check() const {
  auto wrong = [&](int32_t k, const std::string& why) {
    return "field " + std::to_string(k + 1) + " (" + kFieldNames[k] + "): " + Quoted(Field(k)) +
           " " + why;
  };
  int64_t n = 0;
  // Field 1 is read as a 64-bit whole number: blanks around it pass, while "1.0", letters or a
  // negative value give the layer message.
  if (!ParseWhole(Field(kLayer), n) || n < 0) return wrong(kLayer, "is not a layer number");
  if (Trim(Field(kFieldName)).empty()) return wrong(kFieldName, "is empty");
  // Any single character passes once trimmed.
  if (Trim(Field(kFieldType)).size() != 1) return wrong(kFieldType, "is not one dBase type letter");
  const std::string_view op = Trim(Field(kOperator));
  if (!IsOperator(op)) return wrong(kOperator, "is not one of =, <>, >, <, in");
  // Only the presence of ".." is tested, so "1..5" passes and so do "5.." and "..".
  if (op == "in" && Field(kData).find("..") == std::string::npos)
    return wrong(kData, "is no range low..high");
  if (!IsConnector(Trim(Field(kConnector))))
    return wrong(kConnector, "is not one of || (or), && (and), -- (blank)");
  const std::string_view on = Trim(Field(kColourOn));
  // Check wants exactly "0" or "-1", while ColourOn below takes any text but "-1" as on.
  if (on != "0" && on != "-1") return wrong(kColourOn, "is not 0 (colour) or -1 (no colour)");
  if (!ParseWhole(Field(kRampIndex), n) || n < -1)
    return wrong(kRampIndex, "is not -1 (no ramp) or a list position");
  // The colours matter only when colouring is on: with "-1", fields 11 and 12 may hold anything.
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

// Gives -1 for an empty, negative or non-numeric field and for a number beyond int32, so a caller
// comparing with a layer index of 0 or more never matches a broken line.
int32_t SelectionLine::Layer() const {
  int32_t n = -1;
  return ParseWhole(Field(kLayer), n) && n >= 0 ? n : -1;
}

void SelectionLine::SetLayer(int32_t layer) {
  SetField(kLayer, std::to_string(layer));
}

// Each line's layer is read once before any change, so a line moved from i to j is not moved back.
// Lines naming neither layer keep theirs, and when i equals j nothing changes.
void SwapSelectionLineLayers(std::vector<SelectionLine>& lines, int32_t i, int32_t j) {
  for (SelectionLine& line : lines) {
    const int32_t layer = line.Layer();
    if (layer == i)
      line.SetLayer(j);
    else if (layer == j)
      line.SetLayer(i);
  }
}

// The predicate both removes lines and renumbers the ones that stay, in one pass. Removing layer 1
// from lines naming 0, 1, 2 and 3 leaves 0, 1 and 2. Lines whose layer reads as -1 are neither
// removed nor renumbered.
void DropSelectionLineLayer(std::vector<SelectionLine>& lines, int32_t removed) {
  std::erase_if(lines, [removed](SelectionLine& line) {
    const int32_t layer = line.Layer();
    if (layer == removed) return true;
    if (layer > removed) line.SetLayer(layer - 1);
    return false;
  });
}

std::vector<SelectionLine> SelectionLinesFromText(const std::vector<std::string>& texts) {
  std::vector<SelectionLine> lines;
  // A text of only blanks or control bytes is skipped, so a file's empty rows never become lines.
  for (const std::string& text : texts)
    if (!Trim(text).empty()) lines.push_back(SelectionLine::FromText(text));
  return lines;
}

std::vector<std::string> SelectionLinesText(const std::vector<SelectionLine>& lines) {
  std::vector<std::string> texts;
  texts.reserve(lines.size());
  for (const SelectionLine& line : lines) texts.push_back(line.Text());
  return texts;
}

bool SelectionLine::Empty() const {
  for (const std::string& f : fields_)
    if (!Trim(f).empty()) return false;
  return true;
}

bool SelectionLine::ColourOn() const {
  return Trim(Field(kColourOn)) != "-1";
}

// Both fields must be set: a ramp index without a ramp field, or "-1" with one, gives no ramp.
bool SelectionLine::HasRamp() const {
  return Trim(Field(kRampIndex)) != "-1" && !Trim(Field(kRampField)).empty();
}

bool SelectionLine::Double() const {
  return Trim(Field(kDouble)) == "1";
}

std::string SelectionLine::ClassText() const {
  // Fields 3, 5 and 6 go in as stored, untrimmed. With an empty data field the blanks stay, as in
  // "NAME = #".
  std::string out = Field(kFieldName) + " " + Field(kOperator) + " " + Field(kData) + "#";
  for (int32_t k = kColourOn; k <= kDouble; ++k) out.append(Field(k)).push_back('#');
  return out;
}

// Anything other than "||" or "&&", a malformed connector included, shows as " blank".
std::string SelectionLine::GridConnector() const {
  const std::string_view c = Trim(Field(kConnector));
  if (c == kConnectorOr) return " or";
  if (c == kConnectorAnd) return " and";
  return " blank";
}

}  // namespace tervio
