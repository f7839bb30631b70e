// The legend window: one row per map layer in layer-list order with a sample of its style,
// its name and its classes (the selection lines that name it). A double click on a name
// shows or hides the layer, dragging a row moves the layer, a right or middle click renames
// the layer or, when it has classes, opens the class label editor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/style/legend.h"
#include "ui/app/tool_window.h"

class QScrollArea;

namespace tervio {

class LegendGrid;

class TGeoLegend : public ToolWindow {
  Q_OBJECT
 public:
  explicit TGeoLegend(App& app);
  ~TGeoLegend() override;

  // Builds the rows from the layers and the selection window's lines.
  void Build();
  // Frees the rows.
  void Clear();
  // Builds the rows again while the window is shown.
  void Rebuild();

  // --- Handlers (rows count from 0, as the layers) ---
  // Shows a hidden layer or hides a shown one and repaints the map.
  void NameDoubleClicked(int32_t row);
  // Moves the layer of row `from` to place `to` and repaints the map.
  void RowMoved(int32_t from, int32_t to);
  // Right or middle button: the label editor for a layer with classes, else the rename box.
  void ContextClicked(int32_t row);

  const std::vector<LegendEntry>& Entries() const { return entries_; }
  LegendGrid* DG = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void LayerListChanged(const MapNotice& notice) override;

  std::vector<LegendEntry> entries_;
  QScrollArea* scroll_ = nullptr;
};

}  // namespace tervio
