/*
 * Keeps the legend window's rows in entries_ and hands the grid a pointer to them. The rows are
 * built only while the window is visible: showing builds them, hiding frees them, and map notices
 * rebuild them. Grid callbacks come back here to toggle a layer's visibility, move a layer step by
 * step, or rename it or open its label editor. Each action then notifies the map so it repaints.
 */
#include "ui/style/geo_legend.h"

#include <QHideEvent>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "core/base/text.h"
#include "core/map/layer_list.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"
#include "ui/style/label_grid.h"
#include "ui/style/legend_grid.h"

namespace tervio {

namespace {

// The outline layer of the picture underlay: its visibility is the picture's.
bool IsPictureOutline(const TShapeGeo& layer) {
  // The lowercased file name matches either spelling, whatever the case on disk.
  const std::string name = AsciiLower(layer.FileName);
  return name.find("_jpg.tvo") != std::string::npos || name.find(".jpg") != std::string::npos;
}

}  // namespace

TGeoLegend::TGeoLegend(App& app) : ToolWindow(app, "TGeoLegend") {
  setWindowTitle("Legend");
  setWindowFlag(Qt::Tool, true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setBackgroundRole(QPalette::Mid);
  DG = new LegendGrid(scroll_);
  scroll_->setWidget(DG);
  layout->addWidget(scroll_);
  DG->NameDoubleClicked = [this](int32_t row) { NameDoubleClicked(row); };
  DG->RowMoved = [this](int32_t from, int32_t to) { RowMoved(from, to); };
  DG->ContextClicked = [this](int32_t row) { ContextClicked(row); };
  WatchLayers();
  move(10, 340);
  resize(320, 300);
}

TGeoLegend::~TGeoLegend() {
  // The grid holds a pointer into entries_, which is destroyed before the child grid widget, so
  // the pointer is dropped first.
  DG->SetEntries(nullptr);
}

void TGeoLegend::Build() {
  entries_ = BuildLegend(app_.Map, app_.SelectionLines);
  DG->UnknownCrsText = app_.Message("TGeoLegend", "UnknownCrs");
  DG->SetEntries(&entries_);
}

void TGeoLegend::Clear() {
  // The grid is detached before the vector empties, so a paint never reads freed rows.
  DG->SetEntries(nullptr);
  entries_.clear();
}

void TGeoLegend::Rebuild() {
  // A hidden legend skips the work; showEvent builds the rows when it opens.
  if (!isVisible()) return;
  Clear();
  Build();
}

void TGeoLegend::showEvent(QShowEvent* event) {
  ToolWindow::showEvent(event);
  // Spontaneous show and hide events come from the window system, for example a minimise or a
  // restore, so they keep the current rows.
  if (!event->spontaneous()) Build();
}

void TGeoLegend::hideEvent(QHideEvent* event) {
  ToolWindow::hideEvent(event);
  if (!event->spontaneous()) Clear();
}

void TGeoLegend::LayerListChanged(const MapNotice& n) {
  switch (n.Kind) {
    case MapNoticeKind::LegendShown:
      // While the legend is visible it rebuilds; while hidden it opens only if the map has layers,
      // and the show then builds the rows.
      if (isVisible())
        Rebuild();
      else if (app_.Map.LayerCount() > 0)
        show();
      break;
    case MapNoticeKind::MapClosed:
      hide();
      Clear();
      break;
    case MapNoticeKind::LegendChanged:
    case MapNoticeKind::LayersCleared:
    case MapNoticeKind::LayerAdded:
    case MapNoticeKind::LayerRemoved:
    case MapNoticeKind::LayersSwapped:
    case MapNoticeKind::LayersLoaded:
      Rebuild();
      break;
    default:
      break;
  }
}

void TGeoLegend::NameDoubleClicked(int32_t row) {
  LayerList& map = app_.Map;
  if (!map.ValidLayer(row) || static_cast<size_t>(row) >= entries_.size()) return;
  TShapeGeo& layer = map.Layer(row);
  layer.Shown = layer.Shown ? 0 : 1;
  entries_[static_cast<size_t>(row)].Shown = layer.Shown != 0;
  // The picture outline's visibility also switches the raster, but only while a picture is loaded.
  if (map.ImageLoaded && IsPictureOutline(layer)) map.RasterSelected = layer.Shown;
  DG->update();
  map.Notify(MapNoticeKind::RepaintRequested);
}

void TGeoLegend::RowMoved(int32_t from, int32_t to) {
  LayerList& map = app_.Map;
  if (!map.ValidLayer(from) || !map.ValidLayer(to) || from == to) return;
  // The picture's outline layer keeps its place: a move that would pass it does nothing.
  const int32_t low = std::min(from, to), high = std::max(from, to);
  // Both ends are included, so dragging the outline itself or dropping onto it also does nothing.
  for (int32_t i = low; i <= high; ++i)
    if (IsPictureOutline(map.Layer(i))) {
      // The grid already marked `to` as current; rebuilding redraws it in the unchanged order.
      Rebuild();
      return;
    }
  // One place at a time, so the layers between keep their order.
  const int32_t step = to > from ? 1 : -1;
  // For example, from 1 to 3 swaps 1 with 2 and then 2 with 3: the layer ends at 3, and the former
  // layers 2 and 3 move up to 1 and 2.
  for (int32_t i = from; i != to; i += step) map.SwapLayers(true, i, i + step);
  map.SetCurrentLayer(to);
  // The rows still show the old order, so they are rebuilt before the grid's current row is set.
  Rebuild();
  DG->SetCurrentRow(to);
  map.Notify(MapNoticeKind::RepaintRequested);
}

void TGeoLegend::ContextClicked(int32_t row) {
  LayerList& map = app_.Map;
  if (!map.ValidLayer(row) || static_cast<size_t>(row) >= entries_.size()) return;
  const LegendEntry& entry = entries_[static_cast<size_t>(row)];
  if (entry.ClassCount() > 0) {
    // Nothing happens if no label editor window exists.
    if (TLGrid* editor = app_.FindWindow<TLGrid>()) editor->Open(row, entry);
    return;
  }
  const std::optional<std::string> answer = app_.Dialog().Input(
      FromQ(windowTitle()), app_.Message("TGeoLegend", "RenamePrompt"), map.Layer(row).LayerName);
  if (!answer) return;
  // The legend is rebuilt only when the rename changed the layer.
  if (RenameLayerFromLegend(map, row, *answer)) map.Notify(MapNoticeKind::LegendChanged);
}

}  // namespace tervio
