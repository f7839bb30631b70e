// A selection line: one condition on a layer's attribute field, with how the next line
// combines with it and how the objects it newly selects are coloured. The map's active
// selection, the selection window's list and the stored selections of a project hold these
// values; only the project and web configuration files and the grids that show the lines
// hold them as text of 13 fields, each followed by "#":
//   layer#0#field#type#operator#data#connector#colourOn#rampIndex#rampField#begin#end#double#
// e.g. 2#0#NAME#C#=#Oak#--#0#1#POP#255:255:0#255:0:0#0#
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tervio {

// Connectors: how the NEXT line combines with this one.
inline constexpr std::string_view kConnectorOr = "||";
inline constexpr std::string_view kConnectorAnd = "&&";
inline constexpr std::string_view kConnectorBlank = "--";

class SelectionLine {
 public:
  static constexpr int32_t kFieldCount = 13;
  enum FieldIndex : int32_t {
    kLayer,
    kReserved,
    kFieldName,
    kFieldType,
    kOperator,
    kData,
    kConnector,
    kColourOn,
    kRampIndex,
    kRampField,
    kBeginColour,
    kEndColour,
    kDouble,
  };

  SelectionLine() = default;
  // Splits a line at "#"; missing fields are empty, text after the 13th field is ignored.
  // Never fails: evaluating reads what is there (see Check for a strict reading).
  static SelectionLine FromText(std::string_view text);
  // The 13 fields, each followed by "#".
  std::string Text() const;

  // Empty when the line is well formed; otherwise a message naming the first wrong field,
  // e.g. "field 5 (operator): \"=~\" is not one of =, <>, >, <, in".
  std::string Check() const;

  const std::string& Field(int32_t k) const { return fields_[static_cast<size_t>(k)]; }
  void SetField(int32_t k, std::string value) {
    fields_[static_cast<size_t>(k)] = std::move(value);
  }

  // Layer index, or -1 when field 1 is not a whole number of 0 or more.
  int32_t Layer() const;
  void SetLayer(int32_t layer);
  bool Empty() const;     // a blank line (the grid's unused rows)
  bool ColourOn() const;  // field 8 is not "-1"
  bool HasRamp() const;   // field 9 is not "-1" and field 10 is not blank
  bool Double() const;    // field 13 is "1"

  // The legend's class text: field name, operator and data joined by single blanks, "#",
  // then fields 8-13 each followed by "#" ("NAME = Oak#0#1#POP#255:255:0#255:0:0#0#").
  std::string ClassText() const;
  // The grid's connector column: " or", " and" or " blank".
  std::string GridConnector() const;

  bool operator==(const SelectionLine&) const = default;

 private:
  std::array<std::string, kFieldCount> fields_;
};

// Exchanges layers i and j in the lines: the lines follow the layers they named.
void SwapSelectionLineLayers(std::vector<SelectionLine>& lines, int32_t i, int32_t j);
// Layer `removed` left the map: the lines naming it go, and lines naming a later layer name
// the layer one place lower, which now holds their layer.
void DropSelectionLineLayer(std::vector<SelectionLine>& lines, int32_t removed);

// Lines of the text form; blank texts are left out.
std::vector<SelectionLine> SelectionLinesFromText(const std::vector<std::string>& texts);
std::vector<std::string> SelectionLinesText(const std::vector<SelectionLine>& lines);

}  // namespace tervio
