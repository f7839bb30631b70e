// The encodings a table's texts are stored in: read from the ".cpg" file beside a table,
// written into it and into the dBase header's language byte, and mapped onto the code page
// rows that show them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tervio {

// The source code page of a table whose texts are UTF-8 (beyond the 8-bit rows 0..10): its
// texts are shown as stored, every byte that is no part of a UTF-8 character as U+FFFD.
constexpr int32_t kUtf8CodePage = 11;

enum class TableEncoding : uint8_t {
  Unknown,      // not said: shown as the map window's code page says
  Windows1250,  // Central European Windows
  Cp852,        // Central European DOS (Latin 2)
  Iso88592,     // ISO 8859-2
  Utf8,
  Ascii,
  // Western European Windows: no code page row shows it (its texts are shown as stored, as
  // Windows-1250), but a table that says so is written saying so again.
  Windows1252,
};

// The encoding a ".cpg" text names ("UTF-8", "1250", "CP852", "ISO-8859-2", "Latin2", ...;
// case, blanks and a byte order mark do not matter). Unknown for any other name, with
// `problem` saying why ("unknown code page \"KOI8-R\""); Windows-1252 with a `problem` too,
// as its texts cannot be shown right.
TableEncoding ParseCodePageName(std::string_view text, std::string& problem);

// The ".cpg" text and the dBase language byte written for an encoding ("1250" and 0xC8,
// "852" and 0x64, "1252" and 0x57, "UTF-8" and 0; nothing and 0 for Unknown).
std::string_view CodePageFileText(TableEncoding encoding);
uint8_t LanguageByteOf(TableEncoding encoding);
// The encoding a language byte marks (0xC8, 0x64, 0x57 and 0x03); Unknown for the others.
TableEncoding EncodingOfLanguageByte(uint8_t byte);

// The code page row whose texts are in `encoding` (Windows-1250 1, 852 4, ISO 8859-2 3,
// UTF-8 kUtf8CodePage; the default row 6 for plain ASCII and Unknown), and the encoding of a
// row (rows 1, 2 and 10 Windows-1250, 3 ISO 8859-2, 4 852; Unknown for the others).
int32_t CodePageRowOf(TableEncoding encoding);
TableEncoding EncodingOfRow(int32_t row);

// A text as shown (UTF-8 when it is valid UTF-8, else Windows-1250, as every text the viewer
// shows) in the bytes a table in `encoding` stores: UTF-8, or 852 and ISO 8859-2 converted
// back from Windows-1250; Windows-1250, ASCII and Unknown texts stay as they are.
std::string StoredText(std::string_view shown, TableEncoding encoding);

}  // namespace tervio
