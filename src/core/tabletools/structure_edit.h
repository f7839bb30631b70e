// The dBase structure editor's working state and rules: a table's field descriptors and
// its values as a grid of texts, edited field by field (rename, change type, length and
// decimal places with the column's values converted, add or delete a field), then written
// back into a new table file that replaces the old one only when the whole save succeeded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/table/hde_file.h"

namespace tervio {

// The field types of the editor's type box, by index.
enum FieldTypeIndex : int32_t {
  kTypeNone = -1,
  kTypeChar = 0,
  kTypeDecimal = 1,
  kTypeFloat = 2,
  kTypeDate = 3,
  kTypeBoolean = 4,
};

// What the places box shows instead of a number for dates and booleans.
constexpr std::string_view kDateHint = "dd.mm.yyyy";
constexpr std::string_view kBooleanHint = "T/F";
constexpr int32_t kMaxFieldNameBytes = 11;

// The dBase type letter of a type index (C, N, F, D, L); ' ' for none.
char TypeLetterOf(int32_t typeIndex);
// The type index of a letter; kTypeNone for any other letter.
int32_t TypeIndexOf(char letter);
// True for the two hints the places box shows.
bool IsPlacesHint(std::string_view text);

// A typed name character: digits, ASCII letters and "_" pass, any other character becomes "_".
char FilterNameChar(char c);
std::string FilterName(std::string_view text);

// The length box when it loses the focus: a text that is no whole number of at least 1
// gives the stored length; then the type's limit applies (Char 127, Decimal and Float 15,
// Date 8, Boolean 1) to any length but the stored one.
std::string ClampLength(std::string_view text, int32_t typeIndex, int32_t storedLength);
// The places box when it loses the focus: no whole number of at least 0 gives the stored
// count; Float allows up to 15 places, the other types none. The hints of dates and booleans
// stay.
std::string ClampPlaces(std::string_view text, int32_t typeIndex, int32_t storedDecimals);

// A date as shown (day.month.year) to its stored form "yyyymmdd"; empty for an empty text,
// for a number (a bare "20240131" or "31.01"), for any character other than digits and "."
// and for a text that is no valid date.
std::string StoreDate(std::string_view shown);

// A column conversion: the values in the new type and which of them it changes.
struct ColumnConversion {
  std::vector<std::string> Values;
  // Indexes of values whose content the conversion changes: cut texts, rounded numbers,
  // texts that are no number, date or truth value of the new type.
  std::vector<int32_t> Changed;
  // Indexes of numbers that need more characters than the length holds.
  std::vector<int32_t> TooLong;
};
// Converts a column to type `typeIndex` with `length` characters (0: no limit) and `places`
// decimal places. An empty value stays empty; a value that is already of the new type keeps
// its content (an integer-valued number written with decimals is a whole number).
ColumnConversion ConvertColumn(const std::vector<std::string>& values, int32_t typeIndex,
                               int32_t length, int32_t places);

// The column conversion with the length and places as the boxes show them: false when Float
// is asked for and the length or places text is no number (the values are then left
// untouched). Changes are not asked about here.
bool ConvertValues(std::vector<std::string>& values, int32_t typeIndex, std::string_view lengthText,
                   std::string_view placesText);

// A key released in a grid cell, as the typing rules see it.
enum class CellKey : uint8_t {
  Navigation,  // Enter, Shift, page up/down, end, home, the arrows
  Digit,       // 0..9
  Dot,         // "."
  Character,   // any other key that types a character (its letter in CellKeyChar)
  Other,       // any other key (backspace, delete, function keys)
};
// The cell text after a key in a column of the stored type letter `type`; `length` and
// `places` are the numbers in the length and places boxes.
std::string CellTextAfterKey(char type, CellKey key, char keyChar, std::string text, int32_t length,
                             int32_t places);

// The editor's working state: descriptors and the grid. Row 0 of Cells holds the field
// names, row r (from 1) the record at view position r - 1; column 0 the row number, column
// k (from 1) field k - 1.
struct StructureGrid {
  std::vector<TFieldDesc> Fields;
  std::vector<std::vector<std::string>> Cells;
  std::vector<int32_t> Records;  // per row from 1: the table record it came from

  int32_t FieldCount() const { return static_cast<int32_t>(Fields.size()); }
  int32_t RowCount() const { return static_cast<int32_t>(Cells.size()); }
  // Deleting a field is possible while more than one is left.
  bool CanDelete() const { return FieldCount() > 1; }
};

// One column per field of the table's own (fields a join added belong to the other table
// and are left out) in field order, every field shown under its name (whatever the table
// window's column settings hide), the values as the table window shows them; then the
// records outside the view, so nothing is left out. Bytes 12-15 and 18-20 of every
// descriptor are zeroed.
StructureGrid LoadStructure(THDEfile& table);

// How "Modify field" ended. Only Applied changes the grid.
enum class ModifyResult : uint8_t {
  Applied,
  BadNumber,      // the length or places text is no number ("data transform")
  NameTaken,      // another field has the name, letter case aside
  ValuesTooLong,  // numbers that need more characters than the length (Rows)
  NeedsConsent,   // the conversion would change the values of Rows; asked for with consent
};

// What the boxes show after "Modify field".
struct ModifyOutcome {
  ModifyResult Result = ModifyResult::Applied;
  int32_t TypeIndex = kTypeNone;
  std::string LengthText, PlacesText;
  std::vector<int32_t> Rows;  // grid rows (1 = the first record row) the result names
  bool Converted() const { return Result == ModifyResult::Applied; }
};
// Applies the boxes to grid column k (1..field count). A field whose type, length and places
// stay keeps its values. A conversion that changes values is applied only with `consent`.
ModifyOutcome ModifyField(StructureGrid& grid, int32_t k, std::string_view name, int32_t typeIndex,
                          std::string_view lengthText, std::string_view placesText,
                          bool consent = false);

// Rows for a message: the first `named` numbers separated by ", ", then ", ..." when there
// are more.
std::string RowList(const std::vector<int32_t>& rows, size_t named = 10);

// The length the box proposes when column k changes to type `typeIndex`: the stored length
// for the same type, else the longest value of the column (at least 1, at most the type's
// limit), so that a date or number becoming text keeps every character.
int32_t ProposedLength(const StructureGrid& grid, int32_t k, int32_t typeIndex);

// True when a field other than grid column `except` has the name (11 bytes, letter case
// aside), as dBase readers compare names.
bool NameTaken(const StructureGrid& grid, std::string_view name, int32_t except = 0);

enum class NewFieldOutcome : uint8_t { Added, Incomplete, TooManyFields, BadNumber, NameTaken };
// Appends a field with empty values.
NewFieldOutcome AddField(StructureGrid& grid, std::string_view name, int32_t typeIndex,
                         std::string_view lengthText, std::string_view placesText);

// Deletes grid column k; column 1 and the last field left are never deleted.
bool DeleteField(StructureGrid& grid, int32_t k);

// Writes the grid into the table's file: the descriptors, then every record (in the table's
// stored order, so record i still belongs to object i of its layer) with the trimmed cell
// texts, dates in their stored form; deleted records keep their flag. The file is replaced
// only when the whole table was written. On success `reloaded` is the table read back from
// the new file, every field shown under its name.
Error SaveStructure(const THDEfile& table, const StructureGrid& grid,
                    const TableOpenOptions& options, std::unique_ptr<THDEfile>& reloaded);

}  // namespace tervio
