// The column settings of a layer's table (the order of the fields, their titles and whether
// each is shown), with the controls that join a second dBase table to it on a key field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/app/tool_window.h"

class QComboBox;
class QPushButton;
class QTableWidget;

namespace tervio {

class THDEfile;
class TShapeGeo;
struct JoinResult;

class TGrid : public ToolDialog {
  Q_OBJECT
 public:
  explicit TGrid(App& app);

  // Loads the settings list of layer `layer`'s table and the layer's join state.
  void Load(int32_t layer);
  // A double click on a cell: the title column asks for a new title, the show column
  // switches between "Yes" and "No".
  void CellDoubleClicked(int row, int column);
  // Moves a row to another place, as dragging it does.
  void MoveRow(int from, int to);
  // Checks the grid and writes it back to the settings list; false (with a message) when
  // the grid does not match the table.
  bool OkClicked();
  void CancelClicked();
  // "Open dBase": chooses the table to join and reads its field names.
  void OpenJoinTableClicked();
  // Reads the field names of `path` into the join table's list.
  void SetJoinTable(const std::string& path);
  void JoinClicked();
  void ClearJoinClicked();

  void ApplyCaptions() override;

  // What the grid shows, in its order: field name, title, shown.
  struct Row {
    std::string Field, Title;
    bool Shown = false;
  };
  std::vector<Row> Rows() const;

  QTableWidget* HG = nullptr;
  QComboBox* CBJMain = nullptr;
  QComboBox* CBOpen = nullptr;
  QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr;
  QPushButton *BOk = nullptr, *BCancel = nullptr;
  std::string JoinFile;

 private:
  TShapeGeo* Layer() const;
  void SetShown(int row, bool shown);
  void ShowJoinResult(const JoinResult& result);
  void AfterTableChanged();

  int32_t layer_ = -1;
  const THDEfile* table_ = nullptr;
};

}  // namespace tervio
