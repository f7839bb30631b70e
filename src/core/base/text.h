// ASCII text helpers used throughout: trimming and letter case. Texts are 8-bit; only the
// ASCII letters change case, every other byte stays as it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tervio {

// Removes blanks and control bytes (every byte up to 0x20) from both ends.
std::string_view Trim(std::string_view text);

std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);
// Equal but for the case of ASCII letters.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// The lines of a text: cut at every LF, a CR before it dropped; a last line without LF counts,
// the empty rest after a final LF does not.
std::vector<std::string_view> SplitLines(std::string_view text);

// A message with a count: the first "%d" of `text` replaced by `count`; a text without one
// (a caption edited in the settings file) gets " (count)" at its end.
std::string WithCount(std::string text, long long count);

// The one splitting of separated text: the fields of a text in which each field is followed
// by the separator ("a|b||c|" gives "a", "b", "" and "c"), as the layer, project, table and
// selection texts are written. A last field without its separator is kept ("a|b" gives "a"
// and "b"); the empty text has no field. An empty separator leaves the text one field.
std::vector<std::string_view> SplitFields(std::string_view text, std::string_view separator);

// The parts of a text between its separators, empty ones included: "a||b|" cut at "|" gives
// "a", "", "b" and "" (a text without the separator, or an empty separator, is one part).
std::vector<std::string> SplitAt(std::string_view text, std::string_view separator);
// The same parts, each trimmed.
std::vector<std::string> SplitTrimmed(std::string_view text, std::string_view separator);

}  // namespace tervio
