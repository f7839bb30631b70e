// The item model of the attribute table window. The whole-table view reads the table's view
// directly: a row is a view position, a column a shown line of the table's settings list,
// and a value is cut out of its record and decoded only when the view asks for it, so even
// a table of 100,000 records shows at once. The record view lists the field titles and
// values of the current record.
#pragma once

#include <QAbstractTableModel>

#include <cstdint>
#include <string>
#include <vector>

#include "core/table/hde_file.h"
#include "core/tabletools/table_export.h"

namespace tervio {

enum class TableViewMode : uint8_t { Record = 1, Full = 2 };

class TableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // Shows `table` (null: nothing) in `mode`; the columns and the record are read again.
  void SetTable(THDEfile* table, TableViewMode mode);
  // Reads the table again (after a sort, a join or new settings).
  void Refresh() { SetTable(table_, mode_); }
  // Column titles of the record view ("Field", "Value" in the caption language).
  void SetRecordTitles(const QString& field, const QString& value);

  THDEfile* Table() const { return table_; }
  TableViewMode Mode() const { return mode_; }
  const std::vector<TableColumn>& Columns() const { return columns_; }
  // The column titles as the header shows them (table bytes, not yet decoded).
  std::string ColumnTitle(int column) const;
  // The rows at the given model rows as UTF-8 texts, with their column titles.
  std::vector<std::string> TitlesUtf8() const;
  std::vector<std::vector<std::string>> RowsUtf8(const std::vector<int>& rows) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  THDEfile* table_ = nullptr;
  TableViewMode mode_ = TableViewMode::Record;
  std::vector<TableColumn> columns_;
  GridContent record_;  // the record view's rows
  QString fieldTitle_ = "Field", valueTitle_ = "Value";
};

// A text of a table (8-bit or UTF-8) for a widget.
QString TableText(std::string_view text);

}  // namespace tervio
