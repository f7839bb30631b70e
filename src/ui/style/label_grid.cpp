/*
 * Edits a layer's name and class labels in a two-column table: a narrow fixed gutter and one text
 * row per label. Open takes the row texts from the legend entry and keeps their original bytes.
 * CellEdited strips the reserved characters, Rows returns the texts, keeping the original bytes of
 * any row left unchanged, and OK writes them into the layer and announces a legend change. Map
 * changes that move or remove layers close the editor.
 */
#include "ui/style/label_grid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/map/layer_list.h"
#include "qtgui/qpainter_canvas.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"

namespace tervio {

namespace {

// Names and labels are bytes: UTF-8, or the table's Windows-1250 values they came from.
QString Shown(const std::string& bytes) {
  return QPainterCanvas::ToQString(bytes);
}

}  // namespace

TLGrid::TLGrid(App& app) : ToolDialog(app, "TLGrid") {
  setWindowTitle("Edit label");
  auto* layout = new QVBoxLayout(this);
  SG = new QTableWidget(0, 2, this);
  SG->setObjectName("SG");
  SG->horizontalHeader()->hide();
  SG->horizontalHeader()->setMinimumSectionSize(1);
  SG->verticalHeader()->hide();
  // The minimum section size of 1 lets the gutter shrink to 3 pixels.
  SG->setColumnWidth(0, 3);
  SG->horizontalHeader()->setStretchLastSection(true);
  SG->setEditTriggers(QAbstractItemView::AllEditTriggers);
  layout->addWidget(SG, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  BitBtn1 = new QPushButton("OK", this);
  BitBtn1->setObjectName("BitBtn1");
  buttons->addWidget(BitBtn1);
  layout->addLayout(buttons);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(SG, &QTableWidget::cellChanged, this, [this](int r, int c) { CellEdited(r, c); });
  WatchLayers();
  resize(420, 220);
}

void TLGrid::Open(int32_t layer, const LegendEntry& entry) {
  if (!app_.Map.ValidLayer(layer)) return;
  layer_ = layer;
  const std::vector<std::string> rows = LabelEditorRows(entry, app_.Map.Layer(layer));
  // The original bytes may not survive conversion to QString and back, so they are kept to compare
  // against.
  original_ = rows;
  // Filling the cells must not run CellEdited.
  const QSignalBlocker block(SG);
  SG->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    auto* gutter = new QTableWidgetItem;
    // The gutter is enabled but neither editable nor selectable.
    gutter->setFlags(Qt::ItemIsEnabled);
    SG->setItem(r, 0, gutter);
    SG->setItem(r, 1, new QTableWidgetItem(Shown(rows[static_cast<size_t>(r)])));
  }
  if (!rows.empty()) SG->setCurrentCell(0, 1);
  ShowAndRaise();
}

std::vector<std::string> TLGrid::Rows() const {
  std::vector<std::string> rows;
  for (int r = 0; r < SG->rowCount(); ++r) {
    const QTableWidgetItem* item = SG->item(r, 1);
    const QString text = item ? item->text() : QString();
    // A row counts as unchanged when its text still equals the decoded original, so its exact
    // bytes are written back; any other text is written as UTF-8.
    const bool unchanged = static_cast<size_t>(r) < original_.size() &&
                           text == Shown(original_[static_cast<size_t>(r)]);
    rows.push_back(unchanged ? original_[static_cast<size_t>(r)] : FromQ(text));
  }
  return rows;
}

void TLGrid::CellEdited(int row, int column) {
  QTableWidgetItem* item = SG->item(row, column);
  if (!item) return;
  const QString clean = ToQ(CleanLegendText(FromQ(item->text())));
  // Setting the cleaned text fires cellChanged again, but the second pass finds nothing to change
  // and stops.
  if (clean != item->text()) item->setText(clean);
}

void TLGrid::OkClicked() {
  // A cell still being edited is left first, so its text counts.
  BitBtn1->setFocus();
  LayerList& map = app_.Map;
  // With no valid layer or no rows, OK only closes the editor.
  if (!map.ValidLayer(layer_) || SG->rowCount() == 0) return hide();
  if (!ApplyLabelEditorRows(map.Layer(layer_), Rows())) {
    // The editor stays open on the name for another try.
    app_.Dialog().Message(MessageKind::Warning, FromQ(windowTitle()),
                          app_.Message(Name(), "EmptyName"));
    SG->setCurrentCell(0, 1);
    return;
  }
  hide();
  map.Notify(MapNoticeKind::LegendChanged);
}

void TLGrid::LayerListChanged(const MapNotice& n) {
  switch (n.Kind) {
    // The rows belong to a layer that moved or went away.
    case MapNoticeKind::LayersCleared:
    case MapNoticeKind::LayerRemoved:
    case MapNoticeKind::LayersSwapped:
    case MapNoticeKind::MapClosed:
      if (isVisible()) hide();
      // The editor forgets the layer, so a later OK only hides it.
      layer_ = -1;
      break;
    default:
      break;
  }
}

}  // namespace tervio
