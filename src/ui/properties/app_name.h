// "Define FileNames...": one row per layer of the map with the names its files get in the web
// package (the layer file, the table) and the four row-action columns the applet uses.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "ui/app/tool_window.h"

class QPushButton;
class QTableWidget;

namespace tervio {

// What one row of the grid holds.
struct AppNameRow {
  std::string VectorName, TableName;
  std::array<std::string, 4> Columns;
};

class TAppName : public ToolDialog {
  Q_OBJECT
 public:
  explicit TAppName(App& app);

  // Shows `rows` (one per layer; missing rows are added with the default names) for editing.
  void Load(const std::vector<AppNameRow>& rows);
  // The grid's rows as edited.
  std::vector<AppNameRow> Rows() const;
  // "Clear line": the current row back to its default names; "Clear all": every row.
  void ClearLineClicked();
  void ClearAllClicked();

  QTableWidget* SG;
  QPushButton *BClearLine, *BClearAll, *BOk;

 private:
  void SetRow(int row, const AppNameRow& values);
  AppNameRow DefaultRow(int row) const;
};

}  // namespace tervio
