/*
 * Edits, per map layer, the names used in the web package in a six-column grid: layer file name,
 * table name and four further text columns. Load sizes the grid to the map's layer count and fills
 * each row from the given rows or from DefaultRow. Rows reads every cell back in the same column
 * order SetRow writes. The clear buttons rewrite rows with defaults. OK only accepts the dialog,
 * so the caller collects the edits through Rows afterwards.
 */
#include "ui/properties/app_name.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/io/paths.h"
#include "core/webexport/web_package.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"

namespace tervio {

namespace {
constexpr int kColumns = 6;
}

TAppName::TAppName(App& app) : ToolDialog(app, "TAppName") {
  setWindowTitle("Define FileNames...");
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel("Select database field:", this);
  label->setObjectName("Label1");
  layout->addWidget(label);
  SG = new QTableWidget(0, kColumns, this);
  SG->setObjectName("SG");
  SG->setHorizontalHeaderLabels(
      {"Vector name", "Database name", "DataField1", "Constant1", "DataField2", "Constant2"});
  SG->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(SG, 1);
  auto* buttons = new QHBoxLayout;
  BClearLine = new QPushButton("Clear line", this);
  BClearLine->setObjectName("BClearLine");
  BClearAll = new QPushButton("Clear all", this);
  BClearAll->setObjectName("BClearAll");
  BOk = new QPushButton("OK", this);
  BOk->setObjectName("BOk");
  BOk->setDefault(true);
  buttons->addWidget(BClearLine);
  buttons->addWidget(BClearAll);
  buttons->addStretch(1);
  buttons->addWidget(BOk);
  layout->addLayout(buttons);
  connect(BClearLine, &QPushButton::clicked, this, [this] { ClearLineClicked(); });
  connect(BClearAll, &QPushButton::clicked, this, [this] { ClearAllClicked(); });
  connect(BOk, &QPushButton::clicked, this, [this] { accept(); });
  resize(640, 260);
}

AppNameRow TAppName::DefaultRow(int row) const {
  AppNameRow r;
  // A row with no valid layer gets all fields empty.
  if (app_.Map.ValidLayer(row)) {
    r.VectorName = DefaultExportName(app_.Map.Layer(row));
    if (app_.Map.Layer(row).HasDbf)
      r.TableName = r.VectorName.substr(0, r.VectorName.rfind('.')) + ".dbf";
  }
  return r;
}

void TAppName::SetRow(int row, const AppNameRow& v) {
  // This order must match Rows: vector name, table name, then Columns[0..3] in grid columns 2 to
  // 5.
  const std::string texts[kColumns] = {v.VectorName, v.TableName,  v.Columns[0],
                                       v.Columns[1], v.Columns[2], v.Columns[3]};
  for (int c = 0; c < kColumns; ++c) SG->setItem(row, c, new QTableWidgetItem(ToQ(texts[c])));
}

void TAppName::Load(const std::vector<AppNameRow>& rows) {
  const int n = app_.Map.LayerCount();
  SG->setRowCount(n);
  // Entries past the layer count are ignored, and an entry with an empty vector name counts as
  // missing and gets the defaults.
  for (int i = 0; i < n; ++i)
    SetRow(i,
           static_cast<size_t>(i) < rows.size() && !rows[static_cast<size_t>(i)].VectorName.empty()
               ? rows[static_cast<size_t>(i)]
               : DefaultRow(i));
}

std::vector<AppNameRow> TAppName::Rows() const {
  std::vector<AppNameRow> rows;
  const auto text = [this](int r, int c) {
    const QTableWidgetItem* item = SG->item(r, c);
    // A cell that was never set reads as an empty string.
    return item ? FromQ(item->text()) : std::string();
  };
  for (int r = 0; r < SG->rowCount(); ++r) {
    AppNameRow row;
    row.VectorName = text(r, 0);
    row.TableName = text(r, 1);
    for (int c = 0; c < 4; ++c) row.Columns[static_cast<size_t>(c)] = text(r, c + 2);
    rows.push_back(std::move(row));
  }
  return rows;
}

void TAppName::ClearLineClicked() {
  const int row = SG->currentRow();
  if (row >= 0) SetRow(row, DefaultRow(row));
}

void TAppName::ClearAllClicked() {
  for (int r = 0; r < SG->rowCount(); ++r) SetRow(r, DefaultRow(r));
}

}  // namespace tervio
