// The map's coordinate system dialog: a search box over the EPSG systems PROJ knows (code and
// name); OK draws the map in the chosen system (every layer's shown coordinates computed
// again) and fits it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/crs/crs.h"
#include "ui/app/tool_window.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tervio {

class App;

class TFCrs : public ToolDialog {
  Q_OBJECT
 public:
  explicit TFCrs(App& app);

  // Fills the list (the map's system chosen) and shows the dialog: modal in the program; tests
  // call Fill and OkClicked.
  void Open();
  void Fill();
  // Shows the systems whose code or name holds the text (any letter case).
  void Filter(const QString& text);
  // The EPSG code of the chosen row; 0 for none.
  int32_t ChosenCode() const;
  // Sets the chosen system as the map's and closes; false (and the dialog stays) when no
  // system is chosen.
  bool OkClicked();

  QLineEdit* ESearch;
  QListWidget* LCrs;
  QLabel* LNone;
  QPushButton* BOk;

 private:
  std::vector<EpsgEntry> systems_;  // read from PROJ's database once, when first shown
};

}  // namespace tervio
