// A selection line built from the selection window's controls.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/selection_line.h"

namespace tervio {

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
