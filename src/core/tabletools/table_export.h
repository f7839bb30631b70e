// The attribute table as text for other programs: the columns the table window shows, the
// rows of the view as UTF-8, tab-separated text for the clipboard and comma-separated text
// (RFC 4180) for files. Field names of a table file read straight from its descriptors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/table/hde_file.h"

namespace tervio {

// A column of the whole-table view: a shown line of the table's settings list.
struct TableColumn {
  int32_t Field = -1;  // field number, -1 when the line names no field of the table
  std::string Title;
  bool RightAligned = false;  // numbers ("N", "F")
};

// The shown lines of the settings list, in their order (none when the count line is not a
// positive number; at most kMaxGridColumns lines are read).
std::vector<TableColumn> ShownColumns(const THDEfile& table);

// Characters a value of field f takes as shown: a date's ten (day.month.year), else the
// field's length.
int32_t ShownLength(const THDEfile& table, int32_t f);

// A table text (converted for showing, 8-bit or UTF-8) as UTF-8: valid UTF-8 stays as it
// is, any other text is read as Windows-1250, the display code page of the viewer.
std::string TableTextUtf8(std::string_view text);

// The cells of the rows at `viewPositions`, one per column, as UTF-8 texts with the blanks
// that pad them to their field length removed.
std::vector<std::vector<std::string>> TableRowsUtf8(const THDEfile& table,
                                                    const std::vector<TableColumn>& columns,
                                                    const std::vector<int32_t>& viewPositions);

// Tab-separated text: the titles, then one line per row, lines ended by "\n". Tabs and line
// breaks inside a value become blanks, so every value stays in its cell.
std::string TsvText(const std::vector<std::string>& titles,
                    const std::vector<std::vector<std::string>>& rows);
// Comma-separated text after RFC 4180: lines ended by CR LF; a value holding a comma, a
// double quote, CR or LF, or starting or ending with a blank, is put in double quotes with
// its quotes doubled.
std::string CsvText(const std::vector<std::string>& titles,
                    const std::vector<std::vector<std::string>>& rows);

// The whole view of the table with the shown columns as CSV, written atomically.
Error WriteViewCsv(const THDEfile& table, const std::string& path);

// Field names of a dBase file read from its descriptors only: 32-byte blocks after the
// 32-byte header, up to a block starting with 0x0D or the end of the bytes (a short block
// ends the list); each name is the first 11 bytes cut at the first zero byte. At most
// kMaxFields names; empty when the file cannot be read.
std::vector<std::string> ReadFieldNames(const std::string& path);
std::vector<std::string> FieldNamesFromBytes(std::string_view bytes);

}  // namespace tervio
