// Text given to a Canvas is UTF-8 when the whole string is valid UTF-8, otherwise
// Windows-1250 bytes (the 8-bit texts of the data files). These helpers turn it into the
// encodings that drawing back ends need.
#pragma once

#include <string>
#include <string_view>

namespace tervio {

// The Unicode code points of a canvas text.
std::u32string DecodeCanvasText(std::string_view text);

// True when the text is strict UTF-8 (plain ASCII is).
bool IsValidUtf8(std::string_view text);

// UTF-8 text as stored, every byte that starts no valid character (a character cut at the
// end of a field, a stray 8-bit byte) replaced by U+FFFD, so the whole text reads as UTF-8.
std::string ValidUtf8(std::string_view text);

// A text for matching without regard to case: decoded as a canvas text, then letters of
// the Latin alphabets Czech and its neighbours write (ASCII, Latin-1, Latin Extended-A)
// lower-cased, so "LIPOVÁ" typed on the screen matches "Lipová" stored as Windows-1250.
std::u32string FoldForSearch(std::string_view text);

// UTF-16 of code points (code points above U+FFFF become surrogate pairs).
std::u16string ToUtf16(std::u32string_view text);

// UTF-8 of code points.
std::string ToUtf8(std::u32string_view text);

// Windows-1250 bytes of code points; code points without a Windows-1250 byte become '?'.
std::string ToWindows1250(std::u32string_view text);

}  // namespace tervio
