/*
 * Shows a table in a Qt item model in one of two modes. SetTable resets the model and caches
 * either the table's shown columns (whole-table view) or the grid that FillGrid(1) returns (record
 * view). rowCount, columnCount, data and headerData then answer from that cache and the table.
 * TitlesUtf8 and RowsUtf8 turn the same rows into UTF-8 texts. Refresh and SetRecordTitles depend
 * on the mode kept from the last SetTable.
 */
#include "ui/table/table_model.h"

#include "core/base/text.h"
#include "qtgui/qpainter_canvas.h"

namespace tervio {

QString TableText(std::string_view text) {
  return QPainterCanvas::ToQString(text);
}

void TableModel::SetTable(THDEfile* table, TableViewMode mode) {
  // The reset brackets every change to table_, mode_ and the caches, so attached views drop their
  // old indices and ask again.
  beginResetModel();
  // An invalid table is treated like null, so every method below reports zero rows and columns and
  // empty data.
  table_ = table && table->IsValid() ? table : nullptr;
  mode_ = mode;
  columns_.clear();
  record_ = {};
  if (table_) {
    // The record grid is read only when the view has at least one position; otherwise record_
    // stays empty and columnCount gives 0.
    if (mode_ == TableViewMode::Full)
      columns_ = ShownColumns(*table_);
    else if (table_->GetViewCount() > 0)
      record_ = table_->FillGrid(1);
  }
  endResetModel();
}

void TableModel::SetRecordTitles(const QString& field, const QString& value) {
  fieldTitle_ = field;
  valueTitle_ = value;
  if (mode_ == TableViewMode::Record) emit headerDataChanged(Qt::Horizontal, 0, 1);
}

int TableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !table_) return 0;
  if (mode_ == TableViewMode::Record) return static_cast<int>(record_.Rows.size());
  // With no shown column the whole-table view reports no rows, even when the table has records.
  return columns_.empty() ? 0 : table_->GetViewCount();
}

int TableModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || !table_) return 0;
  // Two columns, field title and value, and only when there is at least one row.
  if (mode_ == TableViewMode::Record) return record_.Rows.empty() ? 0 : 2;
  return static_cast<int>(columns_.size());
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
  if (!table_ || !index.isValid()) return {};
  const size_t row = static_cast<size_t>(index.row());
  const size_t col = static_cast<size_t>(index.column());
  if (mode_ == TableViewMode::Record) {
    if (role != Qt::DisplayRole || row >= record_.Rows.size() || col >= 2) return {};
    return TableText(Trim(record_.Rows[row][col]));
  }
  if (col >= columns_.size()) return {};
  const TableColumn& column = columns_[col];
  // Alignment is given even for a column without a field, so the column still lines up.
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(
        Qt::Alignment((column.RightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
  if (role != Qt::DisplayRole || column.Field < 0) return {};
  // RecordAt turns the view position into a record number; a negative one gives an empty cell.
  const int32_t r = table_->RecordAt(index.row());
  if (r < 0) return {};
  // Without the blanks that pad values to their field length (numbers are right-aligned by
  // the column), so that only a value longer than its column ends in an ellipsis.
  const std::string value = table_->DisplayValue(r, column.Field);
  return TableText(Trim(value));
}

std::string TableModel::ColumnTitle(int column) const {
  if (mode_ == TableViewMode::Record) return column == 0 ? "field" : "Value";
  if (column < 0 || static_cast<size_t>(column) >= columns_.size()) return {};
  return columns_[static_cast<size_t>(column)].Title;
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  if (orientation == Qt::Vertical)
    return mode_ == TableViewMode::Full ? QVariant(section + 1) : QVariant();
  if (mode_ == TableViewMode::Record) return section == 0 ? fieldTitle_ : valueTitle_;
  return TableText(ColumnTitle(section));
}

std::vector<std::string> TableModel::TitlesUtf8() const {
  // Titles go through headerData, so record-view titles follow SetRecordTitles and whole-table
  // titles are decoded by TableText first.
  std::vector<std::string> titles;
  for (int c = 0; c < columnCount(); ++c)
    titles.push_back(headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
  return titles;
}

std::vector<std::vector<std::string>> TableModel::RowsUtf8(const std::vector<int>& rows) const {
  if (!table_) return {};
  if (mode_ == TableViewMode::Full) {
    // In the whole-table view a model row is a view position, so the rows are passed on as
    // positions.
    std::vector<int32_t> positions(rows.begin(), rows.end());
    return TableRowsUtf8(*table_, columns_, positions);
  }
  std::vector<std::vector<std::string>> out;
  for (const int row : rows) {
    // A row outside the record grid is skipped, so the result can have fewer rows than were asked
    // for.
    if (row < 0 || static_cast<size_t>(row) >= record_.Rows.size()) continue;
    std::vector<std::string>& cells = out.emplace_back();
    for (const std::string& cell : record_.Rows[static_cast<size_t>(row)])
      cells.push_back(TableTextUtf8(Trim(cell)));
  }
  return out;
}

}  // namespace tervio
