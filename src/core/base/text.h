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

// The fields of a text cut at every `separator`, each trimmed; an empty separator gives the
// whole text as one field. An empty text is one empty field.
std::vector<std::string> SplitTrimmed(std::string_view text, std::string_view separator);

}  // namespace tervio
