/*
 * Builds a searchable list of EPSG systems and sets the map's coordinate system from the chosen
 * row. Fill reads the systems once into systems_ and makes one list item for each, keeping the
 * system's code in the item's UserRole data. Later Fills only reset the search and choose the
 * map's current system. Filter hides the rows that do not match the search text. ChosenCode reads
 * the code of the current row only while that row is visible, so OkClicked never acts on a hidden
 * row.
 */
#include "ui/maptools/crs_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/map/layer_list.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"
#include "ui/app/wait_cursor.h"

namespace tervio {

TFCrs::TFCrs(App& app) : ToolDialog(app, "TFCrs") {
  setWindowTitle("Map coordinate system");
  auto* layout = new QVBoxLayout(this);
  auto* searchRow = new QHBoxLayout;
  auto* label = new QLabel("Search:", this);
  label->setObjectName("LSearch");
  ESearch = new QLineEdit(this);
  ESearch->setObjectName("ESearch");
  ESearch->setClearButtonEnabled(true);
  label->setBuddy(ESearch);
  searchRow->addWidget(label);
  searchRow->addWidget(ESearch, 1);
  layout->addLayout(searchRow);
  LCrs = new QListWidget(this);
  LCrs->setObjectName("LCrs");
  LCrs->setMinimumSize(460, 320);
  LCrs->setUniformItemSizes(true);  // thousands of rows
  layout->addWidget(LCrs, 1);
  LNone = new QLabel("No coordinate system matches.", this);
  LNone->setObjectName("LNone");
  LNone->hide();
  layout->addWidget(LNone);
  auto* row = new QHBoxLayout;
  BOk = new QPushButton("OK", this);
  BOk->setObjectName("BOk");
  BOk->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("BCancel");
  row->addStretch(1);
  row->addWidget(BOk);
  row->addWidget(cancel);
  layout->addLayout(row);
  // Every change to the search text refilters at once, and a double click on a row does what OK
  // does.
  connect(ESearch, &QLineEdit::textChanged, this, [this](const QString& t) { Filter(t); });
  connect(LCrs, &QListWidget::itemDoubleClicked, this, [this] { OkClicked(); });
  connect(BOk, &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TFCrs::Fill() {
  // The EPSG list is read and the items are made only on the first Fill; because systems_ then
  // stays non-empty, later calls add no duplicate rows.
  if (systems_.empty()) {
    WaitCursor wait;
    systems_ = KnownEpsgSystems();
    // Repaints are held off while thousands of items are added and are allowed again afterwards.
    LCrs->setUpdatesEnabled(false);
    for (const EpsgEntry& e : systems_) {
      auto* item = new QListWidgetItem(ToQ("EPSG:" + std::to_string(e.Code) + "  " + e.Name), LCrs);
      item->setData(Qt::UserRole, e.Code);
    }
    LCrs->setUpdatesEnabled(true);
  }
  LNone->setText(ToQ(app_.Message("TFCrs", "NoMatch")));
  // Clearing an already empty box emits no textChanged, so Filter is also called directly to
  // unhide every row.
  ESearch->clear();
  Filter(QString());
  // The map's own system is chosen and in view.
  const int32_t current = app_.Map.MapCrs().Epsg();
  // When the map's EPSG code is not in the list, no row stays chosen, so OK then does nothing.
  LCrs->setCurrentRow(-1);
  for (int row = 0; row < LCrs->count(); ++row) {
    if (LCrs->item(row)->data(Qt::UserRole).toInt() == current) {
      LCrs->setCurrentRow(row);
      LCrs->scrollToItem(LCrs->item(row), QAbstractItemView::PositionAtCenter);
      break;
    }
  }
  ESearch->setFocus();
}

void TFCrs::Open() {
  Fill();
  exec();
}

void TFCrs::Filter(const QString& text) {
  const QString wanted = text.trimmed();
  int shown = 0, firstShown = -1;
  for (int row = 0; row < LCrs->count(); ++row) {
    QListWidgetItem* item = LCrs->item(row);
    // An empty or blank search matches every row; otherwise, because the row text holds both code
    // and name, a search such as "32" matches any row whose code or name contains "32".
    const bool match = wanted.isEmpty() || item->text().contains(wanted, Qt::CaseInsensitive);
    item->setHidden(!match);
    if (match && firstShown < 0) firstShown = row;
    shown += match ? 1 : 0;
  }
  LNone->setVisible(shown == 0);
  // Typing narrows the list; the first system left is chosen unless the chosen one remains.
  QListWidgetItem* current = LCrs->currentItem();
  // With no match, firstShown is -1, which leaves no row current; an empty search never changes
  // the choice.
  if (!wanted.isEmpty() && (!current || current->isHidden())) LCrs->setCurrentRow(firstShown);
}

int32_t TFCrs::ChosenCode() const {
  const QListWidgetItem* item = LCrs->currentItem();
  return item && !item->isHidden() ? item->data(Qt::UserRole).toInt() : 0;
}

bool TFCrs::OkClicked() {
  const int32_t code = ChosenCode();
  // Code 0 means no visible row is current, and FromEpsg can still give an empty system; in both
  // cases the dialog stays open.
  if (code == 0) return false;
  const Crs crs = Crs::FromEpsg(code);
  if (crs.Empty()) return false;
  // The dialog closes before the map is switched, and the wait cursor stays up while the layers
  // are computed again.
  accept();
  WaitCursor wait;
  app_.Map.SetMapCrs(crs);
  return true;
}

}  // namespace tervio
