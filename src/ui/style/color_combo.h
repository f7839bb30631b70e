// Colour combo boxes of the style dialog: the 16 named colours as items, or any colour typed
// as "R:G:B".
#pragma once

#include "core/base/geo_types.h"

class QComboBox;

namespace tervio {

// Makes the combo editable and fills it with the 16 named colours.
void FillColorCombo(QComboBox& combo);
// The colour the combo shows: "R:G:B" text when the text holds ":", else the named colour
// whose item the text is, else the text read as "R:G:B" (the empty text is no colour).
Color ComboColor(const QComboBox& combo);
// Shows a colour: a named colour selects its item, any other colour is written as "R:G:B",
// no colour leaves the text empty.
void ShowComboColor(QComboBox& combo, Color color);
// Clears the choice and the text (no colour).
void ClearComboColor(QComboBox& combo);

}  // namespace tervio
