// The layer chooser "Select Layer": the loaded layers of the digitizing kind's geometry type;
// its button appends the digitized objects to the chosen one.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/app/tool_window.h"

class QListWidget;
class QPushButton;

namespace tervio {

class App;

class TFAddInLay : public ToolWindow {
  Q_OBJECT
 public:
  explicit TFAddInLay(App& app);

  // Lists the layers whose geometry type is that of digitizing kind `kind` and shows the
  // chooser; its button is enabled only when the list is not empty.
  void Fill(int32_t kind);
  // Hides the chooser and appends the points to the chosen layer, when one is chosen.
  void AddClicked();
  // The layer index of each row.
  const std::vector<int32_t>& RowLayers() const { return layers_; }

  QListWidget* LB;
  QPushButton* BAdd;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // A chooser filled for other layers than the map now has goes away.
  void LayerListChanged(const MapNotice& notice) override;

  std::vector<int32_t> layers_;
};

}  // namespace tervio
