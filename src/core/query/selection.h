// Evaluating selection lines over the map's layers: which objects stay visible and which
// colours the newly selected ones take. The selection window, the event monitor and
// tervio-tool all select through here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/geo_types.h"
#include "core/base/selection_line.h"
#include "core/map/layer_list.h"

namespace tervio {

// One condition: `value` as the table delivers it, `data` and `op` trimmed. Types "C"
// (bytewise text, the value without the blanks a field is padded with), "N" and "F" (decimal
// numbers, "." separator; a value or data that is no number, such as a blank field, makes
// the condition false, "<>" included), "D" (DD.MM.YYYY dates as calendar days, an unreadable
// date is day 0); any other type is false. "in" takes a range "low..high" split at the first
// "..", both ends included; without ".." it is false.
bool Compare(char type, std::string_view value, std::string_view data, std::string_view op);

// "&&": prev and cond; "||": prev or cond; anything else: cond.
bool Combine(std::string_view connector, bool prev, bool cond);

// The colour of value v on a ramp from `begin` (at min) to `end` (at max); when
// max - min is not positive every value gets `begin`. The percentage is held at the
// precision of a 6-byte real and each channel rounded to nearest, ties to even (so a
// channel of 127.5 gives 128).
Color Ramp(Color begin, Color end, double min, double max, double v);

// Day number of a DD.MM.YYYY date, 0 when it does not read.
int64_t DateDayNumber(std::string_view text);

// Evaluates one line over the objects of its layer, combining with `previousConnector`,
// and colours the objects it newly selects. Returns the line's own connector. A line
// naming no layer of the map changes nothing; a field the table lacks reads as empty. A
// ramp reads its field as a decimal number (a date field by its day number); records whose
// value does not read are not coloured.
std::string EvaluateSelectionLine(LayerList& map, const SelectionLine& line,
                                  std::string_view previousConnector);

// "Select": the map's active selection becomes `lines` (blank lines left out). Every layer
// gets its layer-wide style back with every object visible; then, when there are lines,
// every object is hidden, the lines are evaluated in order (the first combined with "||")
// and the visible counts are counted again. Repainting and the legend are the caller's.
void ApplySelection(LayerList& map, const std::vector<SelectionLine>& lines);

// After a style change: as ApplySelection from hiding every object onward, with the map's
// active selection as it is. Does nothing when no selection is active.
void ReapplySelection(LayerList& map);

// ReapplySelection, then the legend is rebuilt and the map repainted (LegendChanged,
// RepaintRequested): what the map needs after saved styles were restored or layers changed.
// Does nothing when no selection is active.
void ReapplySelectionAndShow(LayerList& map);

}  // namespace tervio
