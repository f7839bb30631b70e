// The class label editor of the legend: the layer's name in the first row and one row per
// class label below it. "OK" writes the rows back as the layer's name and legend labels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/style/legend.h"
#include "ui/app/tool_window.h"

class QPushButton;
class QTableWidget;

namespace tervio {

class TLGrid : public ToolDialog {
  Q_OBJECT
 public:
  explicit TLGrid(App& app);

  // Fills the rows for layer `layer` from its legend entry and shows the editor.
  void Open(int32_t layer, const LegendEntry& entry);
  // The texts of the rows, the layer name first.
  std::vector<std::string> Rows() const;
  // Hides the editor, writes the rows into the layer and rebuilds the legend.
  void OkClicked();
  int32_t Layer() const { return layer_; }

  QTableWidget* SG;
  QPushButton* BitBtn1;

 private:
  void LayerListChanged(const MapNotice& notice) override;
  // Leaving a cell: "#", "~" and "^" become "_".
  void CellEdited(int row, int column);

  int32_t layer_ = -1;
  // The texts as the layer holds them (bytes): a row left as shown keeps its bytes.
  std::vector<std::string> original_;
};

}  // namespace tervio
