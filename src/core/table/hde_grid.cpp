// dBase table engine: the cell tables of the attribute table window.
#include <algorithm>
#include <cstdio>

#include "core/base/numbers.h"
#include "core/table/hde_file.h"
#include "core/text/hde_text.h"

namespace tervio {

namespace {

// Caps the settings lines read at the column limit, so a grid never asks for more columns than
// kMaxGridColumns.
constexpr int32_t kMaxGridLines = kMaxGridColumns;

// The settings lines the grid uses: none when the count line is not a positive number.
std::vector<hde::GridLine> GridLines(const std::vector<std::string>& list) {
  std::vector<hde::GridLine> lines;
  int32_t n = 0;
  // Entry 0 holds the count. A missing, unreadable, zero or negative count yields no lines.
  if (list.empty() || !ParseWhole(list[0], n) || n < 1) return lines;
  // The count is cut to the lines present. For example, {"5","a","b"} gives n = min(5,
  // kMaxGridLines, 2) = 2, so only "a" and "b" are parsed.
  n = std::min<int32_t>({n, kMaxGridLines, static_cast<int32_t>(list.size()) - 1});
  lines.reserve(static_cast<size_t>(n));
  for (int32_t i = 1; i <= n; ++i) lines.push_back(hde::ParseGridLine(list[i]));
  return lines;
}

}  // namespace

std::string THDEfile::FieldByTitle(const std::string& title) const {
  const std::string_view wanted = Trim(title);
  // Entry 0 is skipped. Unlike GridLines, this scan ignores the count and searches every line up
  // to the cap.
  const size_t n = std::min<size_t>(setGridList.size(), kMaxGridLines + 1);
  for (size_t i = 1; i < n; ++i) {
    hde::GridLine line = hde::ParseGridLine(setGridList[i]);
    if (Trim(line.Title) == wanted) return line.Name;
  }
  return {};
}

// Mode 1 builds a two-column field/value table for the record at Cursor, and mode 2 builds the
// whole view. Any other mode returns an empty grid. Mode 2 clears ColumnRightAligned even when
// there are no lines.
GridContent THDEfile::FillGrid(int32_t mode) {
  GridContent grid;
  const std::vector<hde::GridLine> lines = GridLines(setGridList);
  if (mode == 2) ColumnRightAligned.assign(kMaxGridColumns, 0);
  if (lines.empty()) return grid;

  std::vector<std::string> names;
  for (const hde::GridLine& line : lines) names.push_back(line.Name);
  // These field numbers run parallel to lines. The mode 2 loop gives a negative entry empty cells.
  const std::vector<int32_t> fields = FieldsByName(names);

  if (mode == 1) {
    grid.Titles = {"field", "Value"};
    grid.Widths = {60, 200};
    grid.RightAligned = {0, 0};
    // GetFieldData takes only a field, so the record is chosen by going to Cursor first.
    GoTo(Cursor);
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].Visible) grid.Rows.push_back({lines[i].Title, GetFieldData(fields[i])});
    return grid;
  }
  if (mode != 2) return grid;

  // Whole view: "RcNo" and one column per shown line.
  std::vector<int32_t> columns;
  grid.Titles.push_back("RcNo");
  grid.Widths.push_back(35);
  grid.RightAligned.push_back(1);
  for (size_t i = 0; i < lines.size(); ++i) {
    const hde::GridLine& line = lines[i];
    if (!line.Visible) continue;
    const int32_t f = fields[i];
    const char type = GetFieldType(f);
    columns.push_back(f);
    grid.Titles.push_back(line.Title);
    // For example, an N field of length 10 with 2 decimals gets (10+2)*7 = 84 pixels, while a C
    // field of length 3 gets 21, raised to 35.
    grid.Widths.push_back(std::max(35, (GetFieldLength(f) + GetFieldDecimals(f)) * 7));
    grid.RightAligned.push_back(type == 'F' || type == 'N' ? 1 : 0);
  }
  for (size_t c = 0; c < grid.RightAligned.size() && c < ColumnRightAligned.size(); ++c)
    ColumnRightAligned[c] = grid.RightAligned[c];

  const int32_t n = GetViewCount();
  grid.Rows.reserve(static_cast<size_t>(std::max(n, 0)));
  char number[32];
  for (int32_t pos = 0; pos < n; ++pos) {
    const int32_t r = Order[pos].Record;
    std::vector<std::string>& row = grid.Rows.emplace_back();
    row.reserve(columns.size() + 1);
    // The number is the 1-based view position, not the record number. Position 0 gives "    1 ".
    std::snprintf(number, sizeof number, "%5d ", pos + 1);
    row.emplace_back(number);
    for (size_t c = 0; c < columns.size(); ++c) {
      const int32_t f = columns[c];
      if (f < 0) {
        row.emplace_back();
        continue;
      }
      std::string text = DisplayValue(r, f);
      const size_t length = static_cast<size_t>(GetFieldLength(f));
      // Index c+1 skips the RcNo column. A numeric value "3.5" in a field of length 8 gets five
      // leading blanks.
      if (grid.RightAligned[c + 1] && text.size() < length)
        text.insert(0, length - text.size(), ' ');
      row.push_back(std::move(text));
    }
  }
  // The cursor ends where walking the view to its end leaves it.
  GoTo(n - 1);
  Eof = 1;
  return grid;
}

}  // namespace tervio
