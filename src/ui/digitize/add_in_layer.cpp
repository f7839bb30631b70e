/*
 * Lists the layers whose geometry type matches the digitizing kind, keeping in layers_ the layer
 * index of each row, which AddClicked maps back through. Notices that remove, clear or swap
 * layers, or close the map, empty the list and hide it, since the stored indices could then name
 * other layers. The window also hides when another window of the program becomes active.
 */
#include "ui/digitize/add_in_layer.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QListWidget>
#include <QPushButton>

#include "core/digitize/digitize.h"
#include "core/io/paths.h"
#include "core/map/layer_list.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"
#include "ui/digitize/digitize_commands.h"

namespace tervio {

namespace {
// The list stops growing at this many rows, however many layers match.
constexpr int32_t kMaxRows = 10000;
}

TFAddInLay::TFAddInLay(App& app) : ToolWindow(app, "TFAddInLay") {
  setWindowTitle("Select Layer");
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* layout = new QVBoxLayout(this);
  LB = new QListWidget(this);
  LB->setObjectName("LB");
  layout->addWidget(LB, 1);
  BAdd = new QPushButton("Add to Layer", this);
  BAdd->setObjectName("BAdd");
  layout->addWidget(BAdd);
  connect(BAdd, &QPushButton::clicked, this, [this] { AddClicked(); });
  connect(LB, &QListWidget::itemDoubleClicked, this, [this] { AddClicked(); });
  move(1030, 540);
  resize(300, 220);
  WatchLayers();
}

void TFAddInLay::LayerListChanged(const MapNotice& notice) {
  switch (notice.Kind) {
    case MapNoticeKind::LayersCleared:
    case MapNoticeKind::LayerRemoved:
    case MapNoticeKind::LayersSwapped:
    case MapNoticeKind::MapClosed:
      LB->clear();
      layers_.clear();
      hide();
      break;
    default:
      break;
  }
}

void TFAddInLay::Fill(int32_t kind) {
  LB->clear();
  layers_.clear();
  const LayerList& map = app_.Map;
  const int32_t geoType = DigitizeGeoType(kind);
  for (int32_t i = 0; i < map.LayerCount() && LB->count() < kMaxRows; ++i) {
    const TShapeGeo& layer = map.Layer(i);
    // Layers without geometry data are skipped even when their type matches.
    if (layer.GeoType != geoType || !layer.Geo) continue;
    // The row shows only the file part of the file name, or of the layer name when there is none;
    // the tooltip shows the full name.
    const std::string& name = layer.FileName.empty() ? layer.LayerName : layer.FileName;
    LB->addItem(ToQ(FileNameOf(name)));
    LB->item(LB->count() - 1)->setToolTip(ToQ(name));
    layers_.push_back(i);
  }
  if (LB->count() > 0) LB->setCurrentRow(0);
  BAdd->setEnabled(LB->count() > 0);
  ShowAndRaise();
}

void TFAddInLay::AddClicked() {
  const int32_t row = LB->currentRow();
  // The chooser hides first, so it goes away even when no row is chosen, such as the row of -1 in
  // an empty list.
  hide();
  if (row < 0 || row >= static_cast<int32_t>(layers_.size())) return;
  AddToLayer(app_, layers_[static_cast<size_t>(row)]);
}

// activeWindow() is null when the whole program loses focus to another application; the chooser
// then stays open.
void TFAddInLay::changeEvent(QEvent* event) {
  ToolWindow::changeEvent(event);
  // Like a drop-down: clicking elsewhere puts the chooser away.
  if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() &&
      QApplication::activeWindow() != nullptr)
    hide();
}

}  // namespace tervio
