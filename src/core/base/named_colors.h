// Colours as the style and selection windows write them: the 16 named colours, "R:G:B"
// text, and colour names typed by a person or a script.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/geo_types.h"

namespace tervio {

constexpr int32_t kNamedColorCount = 16;

// Name of named colour `index` (0 "Aqua" .. 15 "Yellow"); empty outside 0..15.
std::string_view NamedColorName(int32_t index);
// The colour combo's item for named colour `index`: the name padded with blanks to seven
// characters ("Aqua   "); empty outside 0..15.
std::string NamedColorItem(int32_t index);
// Index 0..15 of the named colour with value `color`, -1 when it is none of them.
int32_t NamedColorIndex(Color color);
// Index 0..15 of the colour called `name` (any letter case, blanks around ignored; "cyan"
// is aqua), -1 for any other text.
int32_t NamedColorIndexOfName(std::string_view name);

// "R:G:B" text: each piece's leading decimal integer (0 where there is none), the colour
// R + 256 G + 65536 B. The empty text and "-1:-1:-1" are no colour (kNoColor).
Color ColorFromRgbText(std::string_view text);
// A colour as "R:G:B" in decimal; kNoColor gives "-1".
std::string ColorToRgbText(Color color);

// A colour typed as text: lower-cased, trimmed and cut to 20 characters; a number 0..15 is
// that named colour and any other number no colour; a colour name ("aqua" and "cyan" both
// give aqua) its colour; any other text is read as "R:G:B".
Color ColorFromText(std::string_view text);
// True when `text` names a colour exactly: "-1" (no colour), a number 0..15, a colour name,
// or three whole numbers -1..255 separated by ":" ("255:0:0"). ColorFromText reads any
// text; this says whether a person or a script plainly meant a colour.
bool IsColorText(std::string_view text);
// Lower-case name of a named colour ("red"); empty for any other colour.
std::string ColorToName(Color color);

}  // namespace tervio
