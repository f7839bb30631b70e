// A selection line: one condition on a layer's attribute field, with how the next line
// combines with it and how the objects it newly selects are coloured. Kept and stored as
// text of 13 fields, each followed by "#":
//   layer#0#field#type#operator#data#connector#colourOn#rampIndex#rampField#begin#end#double#
// e.g. 2#0#NAME#C#=#Oak#--#0#1#POP#255:255:0#255:0:0#0#
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

  // Layer index, or -1 when field 1 is not a whole number.
  int32_t Layer() const;
  bool Empty() const;     // a blank line (the grid's unused rows)
  bool ColourOn() const;  // field 8 is not "-1"
  bool HasRamp() const;   // field 9 is not "-1" and field 10 is not blank
  bool Double() const;    // field 13 is "1"

  // The legend's class text: field name, operator and data joined by single blanks, "#",
  // then fields 8-13 each followed by "#" ("NAME = Oak#0#1#POP#255:255:0#255:0:0#0#").
  std::string ClassText() const;
  // The grid's connector column: " or", " and" or " blank".
  std::string GridConnector() const;

 private:
  std::array<std::string, kFieldCount> fields_;
};

// What the selection window's controls hold when a line is built from them.
struct SelectionLineInput {
  int32_t Layer = -1;         // chosen layer, -1 none
  std::string LayerText;      // CBLayer text
  std::string FieldText;      // CBDbfField text
  char FieldType = 'C';       // the field's dBase type in the layer's table
  std::string Operator;       // "=", "<>", ">", "<", "in"
  std::string Data;           // CBData text
  std::string Next;           // "or", "and", "blank"
  bool Coloured = false;      // "colored" chosen
  int32_t RampIndex = -1;     // position of the CBdatF text in its list, -1 absent
  std::string RampField;      // CBdatF text
  std::string BeginText;      // CBBcolor text
  std::string EndText;        // CBEcolor text
  bool Double = false;        // CBDbl
  bool PreviewEmpty = false;  // PSel shows "***"
};

// True when the data text is empty where a value is needed: for every field but a text one
// compared with "=" or "<>" (which finds the objects whose text is empty).
bool SelectionDataMissing(const SelectionLineInput& input);

// Builds a line from the window's controls; false (line untouched) when the preview shows
// "***", the layer, field or data text is "...", the data is missing (SelectionDataMissing),
// or the data or ramp field holds a "#" (which would break the line into wrong fields). The ramp
// field text of an absent ramp field is emptied in `input` as the window empties its combo.
bool BuildSelectionLine(SelectionLineInput& input, SelectionLine& line);

}  // namespace tervio
