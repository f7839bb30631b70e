// Czech code pages: the byte table that maps the characters of eleven 8-bit encodings
// onto each other, and the conversion of bytes and strings between them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tervio {

constexpr int32_t kCodePageRows = 11;
constexpr int32_t kCodePageRowLength = 127;
// Row used when nothing else is chosen: IBM text without diacritics. Converting from
// this row leaves a file unchanged.
constexpr int32_t kDefaultCodePageRow = 6;
// Row texts are shown in when they come from another code page: Windows-1250, as the viewer
// reads every 8-bit text.
constexpr int32_t kDisplayCodePageRow = 10;

// Position p of every row holds the byte that stands, in that row's encoding, for the
// character whose Kamenicky byte is 0x80 + p.
extern const std::array<std::array<uint8_t, kCodePageRowLength>, kCodePageRows> kCodePageTable;

// Captions of the source list of the conversion page; entry k maps to row
// SourceEntryRow(k). The target list is the source list without its first entry.
extern const std::array<const char*, kCodePageRows> kCodePageEntryNames;

// Row of source list entry `entry` (0..10); any other value gives the default row.
int32_t SourceEntryRow(int32_t entry);
// Row of target list entry `entry`: the source entry one further down.
int32_t TargetEntryRow(int32_t entry);

// Bytes below 128 and bytes missing from the source row are returned unchanged;
// otherwise the byte at the same position of the target row. Rows outside 0..10
// leave the byte unchanged.
uint8_t ConvertByte(uint8_t byte, int32_t fromRow, int32_t toRow);
std::string ConvertString(std::string_view text, int32_t fromRow, int32_t toRow);
// The whole map of a pair of rows: map[b] is ConvertByte(b, fromRow, toRow).
using CodePageByteMap = std::array<uint8_t, 256>;
const CodePageByteMap& ByteMapFor(int32_t fromRow, int32_t toRow);

}  // namespace tervio
