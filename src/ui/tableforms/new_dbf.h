// The dBase structure editor: a layer's table in an editable grid (one column per field,
// one row per record) with the boxes that rename a field, change its type, length and
// decimal places (converting the column's values), add a field or delete one. "Ok" writes
// the table file anew and hands the table back to the table window.
#pragma once

#include <QObject>

#include <memory>
#include <string>
#include <vector>

#include "core/tabletools/structure_edit.h"
#include "ui/app/tool_window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tervio {

class App;

class TFNewDbf : public ToolWindow {
  Q_OBJECT
 public:
  explicit TFNewDbf(App& app);

  // Opens the editor on layer `layer`'s table with the row of view position `position`
  // current (-1: none). False (with a message) when the layer has no table that can be
  // edited here.
  bool Open(int32_t layer, int32_t position);
  // Loads the table again into the grid and clears the boxes ("Default" too).
  void Load();

  // The grid and the boxes, as the user drives them.
  void CellClicked(int row, int column);
  void TypeChanged(int index);
  void NameEdited(const QString& text);
  void LengthExit();
  void PlacesExit();
  void ModifyClicked();
  void NewClicked();
  void DeleteClicked();
  void DefaultClicked() { Load(); }
  // Writes the table file, reloads the layer's table, tells the table window and hides.
  // False (with a message, the window staying open) when the file could not be written.
  bool OkClicked();
  // The cell text after a key was released in cell (row, column) of the grid.
  QString CellKeyReleased(int row, int column, int key, const QString& keyText,
                          const QString& text) const;
  // Zooms the map to the row's object and blinks it.
  void CellDoubleClicked(int row);

  void ApplyCaptions() override;
  const StructureGrid& Working() const { return grid_; }
  int32_t LayerIndex() const { return layer_; }

  QLabel *LName, *LType, *LLen, *LPlaces;
  QLineEdit *EName, *ELen, *Eplaces;
  QComboBox* CBType;
  QPushButton *Button0, *Button1, *Button2, *Button3, *BOk;
  QTableWidget* SG;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowGrid();
  // Takes the texts the user typed into the grid into the working state.
  void ReadGrid();
  int32_t CurrentField() const;  // grid column of the current cell, 0 when none
  int32_t BoxNumber(const QLineEdit* box, int32_t fallback) const;
  void Warn(const char* message, const std::string& extra = {});
  // Message `message` with its "%1" the number of rows and "%2" the first of them.
  std::string RowsMessage(const char* message, const std::vector<int32_t>& rows) const;
  THDEfile* Table() const;

  int32_t layer_ = -1;
  int32_t startRow_ = -1;
  StructureGrid grid_;
  std::vector<std::vector<QString>> shown_;  // the texts the grid was filled with
  // Tables replaced by an edit, kept so that nothing still pointing at one is left dangling.
  std::vector<std::unique_ptr<THDEfile>> retired_;
};

}  // namespace tervio
