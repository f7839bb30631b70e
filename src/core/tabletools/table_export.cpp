/*
 * Turns the table's shown columns and view rows into UTF-8 text for export. ShownColumns reads the
 * settings list (a count line, then one grid line per column), keeps the visible lines and maps
 * their names to field numbers. TableRowsUtf8 takes the trimmed display value of each column for
 * each view position. TsvText and CsvText share one line builder that differs only in separator,
 * line end and how each value is escaped. WriteViewCsv chains these over every view position, and
 * field names can also be read from raw descriptor bytes without opening the table.
 */
#include "core/tabletools/table_export.h"
#include "core/base/numbers.h"

#include <algorithm>
#include <fstream>

#include "core/io/atomic_file.h"
#include "core/text/encoding.h"
#include "core/text/hde_text.h"

namespace tervio {

namespace {

// Tabs and line breaks become blanks rather than being escaped, since TSV here has no quoting;
// every other byte passes unchanged.
void AppendTsvValue(std::string& out, std::string_view value) {
  for (const char c : value) out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
}

void AppendCsvValue(std::string& out, std::string_view value) {
  const bool quote = value.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!value.empty() && (value.front() == ' ' || value.back() == ' '));
  if (!quote) {
    out += value;
    return;
  }
  out += '"';
  for (const char c : value) {
    // Each double quote is written twice, so a"b becomes "a""b" inside the surrounding quotes.
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// The title line and every row go through the same lambda, each writing as many cells as it holds,
// so a row shorter or longer than the titles is neither padded nor cut.
template <typename AppendValue>
std::string JoinLines(const std::vector<std::string>& titles,
                      const std::vector<std::vector<std::string>>& rows, char separator,
                      std::string_view lineEnd, AppendValue append) {
  std::string out;
  auto line = [&](const std::vector<std::string>& cells) {
    for (size_t c = 0; c < cells.size(); ++c) {
      // The separator goes only between cells, never after the last one.
      if (c > 0) out += separator;
      append(out, cells[c]);
    }
    out += lineEnd;
  };
  line(titles);
  for (const auto& row : rows) line(row);
  return out;
}

}  // namespace

std::vector<TableColumn> ShownColumns(const THDEfile& table) {
  std::vector<TableColumn> columns;
  const std::vector<std::string>& list = table.setGridList;
  int32_t n = 0;
  // The first entry holds the column count; an empty list, a count that is no whole number or one
  // below 1 gives no columns.
  if (list.empty() || !ParseWhole(list[0], n) || n < 1) return columns;
  // The count is also capped by the lines after the count line; e.g. a count of 8 with only 5
  // further lines reads 5.
  n = std::min<int32_t>({n, kMaxGridColumns, static_cast<int32_t>(list.size()) - 1});
  std::vector<hde::GridLine> lines;
  std::vector<std::string> names;
  for (int32_t i = 1; i <= n; ++i) {
    lines.push_back(hde::ParseGridLine(list[static_cast<size_t>(i)]));
    names.push_back(lines.back().Name);
  }
  // All names are resolved in one call, so fields[i] belongs to lines[i]; hidden lines are looked
  // up too and skipped below.
  const std::vector<int32_t> fields = table.FieldsByName(names);
  for (size_t i = 0; i < lines.size(); ++i) {
    hde::GridLine& line = lines[i];
    if (!line.Visible) continue;
    const int32_t f = fields[i];
    const char type = table.GetFieldType(f);
    columns.push_back({f, std::move(line.Title), type == 'N' || type == 'F'});
  }
  return columns;
}

int32_t ShownLength(const THDEfile& table, int32_t f) {
  // Dates take ten characters as shown (two dots added to the eight stored digits), so their width
  // does not come from the field length.
  return table.GetFieldType(f) == 'D' ? 10 : table.GetFieldLength(f);
}

std::string TableTextUtf8(std::string_view text) {
  return ToUtf8(DecodeCanvasText(text));
}

std::vector<std::vector<std::string>> TableRowsUtf8(const THDEfile& table,
                                                    const std::vector<TableColumn>& columns,
                                                    const std::vector<int32_t>& viewPositions) {
  std::vector<std::vector<std::string>> rows;
  rows.reserve(viewPositions.size());
  for (const int32_t pos : viewPositions) {
    // A view position with no record (negative) is skipped, so there can be fewer rows than
    // positions.
    const int32_t r = table.RecordAt(pos);
    if (r < 0) continue;
    std::vector<std::string>& row = rows.emplace_back();
    row.reserve(columns.size());
    for (const TableColumn& column : columns)
      row.push_back(column.Field < 0 ? std::string()
                                     : TableTextUtf8(Trim(table.DisplayValue(r, column.Field))));
  }
  return rows;
}

std::string TsvText(const std::vector<std::string>& titles,
                    const std::vector<std::vector<std::string>>& rows) {
  return JoinLines(titles, rows, '\t', "\n", AppendTsvValue);
}

std::string CsvText(const std::vector<std::string>& titles,
                    const std::vector<std::vector<std::string>>& rows) {
  return JoinLines(titles, rows, ',', "\r\n", AppendCsvValue);
}

Error WriteViewCsv(const THDEfile& table, const std::string& path) {
  const std::vector<TableColumn> columns = ShownColumns(table);
  std::vector<std::string> titles;
  for (const TableColumn& column : columns) titles.push_back(TableTextUtf8(column.Title));
  // A negative view count counts as zero, which leaves only the title line.
  std::vector<int32_t> positions(static_cast<size_t>(std::max(table.GetViewCount(), 0)));
  for (size_t i = 0; i < positions.size(); ++i) positions[i] = static_cast<int32_t>(i);
  const std::string text = CsvText(titles, TableRowsUtf8(table, columns, positions));
  return WriteFileAtomically(path, text.data(), text.size());
}

std::vector<std::string> FieldNamesFromBytes(std::string_view bytes) {
  std::vector<std::string> names;
  constexpr size_t kBlock = 32;
  // Block 0 is the header, so descriptors start at byte 32; a block that would run past the bytes
  // is never read.
  for (size_t at = kBlock; at + kBlock <= bytes.size() && names.size() < kMaxFields; at += kBlock) {
    if (static_cast<uint8_t>(bytes[at]) == 0x0D) break;
    const std::string_view name = bytes.substr(at, 11);
    // A name with no zero byte keeps all 11 bytes, since find gives npos and substr then takes the
    // rest.
    names.emplace_back(name.substr(0, name.find('\0')));
  }
  return names;
}

std::vector<std::string> ReadFieldNames(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  // The header and at most every descriptor a table can hold.
  std::string bytes(32 + 32 * static_cast<size_t>(kMaxFields) + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The buffer shrinks to the bytes actually read, so its zero padding is never parsed as
  // descriptors; a negative gcount counts as none.
  bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return FieldNamesFromBytes(bytes);
}

}  // namespace tervio
