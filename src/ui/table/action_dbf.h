// The row action of a layer: what a double click on a row of the attribute table does (find
// the row's object on the map, open a document named by a field value with a program).
#pragma once

#include <cstdint>
#include <string>

#include "core/tabletools/row_action.h"
#include "ui/app/tool_window.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tervio {

class TShapeGeo;

// The row action kept with a layer, and storing one into it.
RowAction RowActionOf(const TShapeGeo& layer);
void StoreRowAction(TShapeGeo& layer, const RowAction& action);

class TActionDbf : public ToolDialog {
  Q_OBJECT
 public:
  explicit TActionDbf(App& app);

  // Shows the row action of layer `layer` with the fields of its table.
  void Load(int32_t layer);
  // "...": chooses the program.
  void ProgramBrowseClicked();
  // "OK": the definition becomes the layer's row action and the dialog hides.
  void OkClicked();
  // The definition the controls make: program#prefix#field#extension#find#run#.
  std::string DefinitionText() const;

  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr;
  QComboBox* CBData = nullptr;
  QCheckBox *CBFind = nullptr, *CBRun = nullptr;
  QPushButton *SpeedButton1 = nullptr, *Button1 = nullptr, *Button2 = nullptr;

 private:
  int32_t layer_ = -1;
  const TShapeGeo* shape_ = nullptr;  // the layer loaded, to notice it is gone
};

}  // namespace tervio
