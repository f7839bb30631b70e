// The attribute table window: the table of one layer, either the current record as field
// titles and values or the whole table as rows. A double click on a column title sorts by
// that column, a double click on a row runs the layer's row action. From here the user
// opens the column settings with the joins (TGrid), the row action (TActionDbf), the
// printing and the structure editor, copies rows and saves the view as CSV.
#pragma once

#include <cstdint>
#include <string>

#include "ui/app/tool_window.h"
#include "ui/table/table_model.h"

class QGroupBox;
class QPushButton;
class QRadioButton;
class QTableView;

namespace tervio {

class TShapeGeo;

class TGeoDatabase : public ToolWindow {
  Q_OBJECT
 public:
  explicit TGeoDatabase(App& app);
  ~TGeoDatabase() override;

  // Shows the table of layer `layer`: mode 1 its current record, 2 the whole table.
  void ShowTable(int32_t layer, int32_t mode);
  // After an info click: the layer's current record; a whole-table view of the same layer
  // stays and marks the record's row.
  void ShowCurrentRecord(int32_t layer);
  // Fills the grid again in the present mode (after new settings).
  void Refill();

  void ModeChosen(int32_t mode);        // "record" / "full table"
  void TitleDoubleClicked(int column);  // sorts by the column
  void RowDoubleClicked(int row);       // runs the row action
  void PrintClicked();
  void SettingsClicked();  // opens TGrid
  void ActionClicked();    // opens TActionDbf
  void EditStructureClicked();
  void CopySelectedRows();
  void SaveCsvClicked();

  void ApplyCaptions() override;

  int32_t ShownLayer() const { return layer_; }
  // The shown layer's table, or null.
  THDEfile* Table() const;
  TShapeGeo* Layer() const;
  TableViewMode Mode() const { return model_.Mode(); }
  TableModel& Model() { return model_; }
  QTableView* SG = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LayerListChanged(const MapNotice& notice) override;
  // Finds the row's object and runs the program of the row action for record `record`.
  void RunRowAction(int32_t record);
  void UpdateTitle();
  void SizeColumns();
  void SelectCurrentRow();
  void Clear();

  TableModel model_;
  int32_t layer_ = -1;
  const THDEfile* shownTable_ = nullptr;  // the table shown, to notice a layer's new table
  std::string titleError_;                // a failed start of the row action's program
  QGroupBox* RG = nullptr;
  QRadioButton* record_ = nullptr;
  QRadioButton* full_ = nullptr;
  QPushButton *Print = nullptr, *SBDef = nullptr, *BAction = nullptr, *SBStruct = nullptr;
};

}  // namespace tervio
