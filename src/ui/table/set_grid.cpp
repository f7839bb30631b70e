/*
 * Edits the column settings list of a layer's table and joins a second dBase table to it. Load
 * copies the list's lines into three grid columns (field, title, shown flag). Rows are reordered
 * by dragging their header, and titles and flags are changed by double clicks. OkClicked checks
 * the grid and writes it back in the dragged order, then refills the table window. The join group
 * reads field names from a chosen file and joins on the two chosen keys. Any change to the table
 * reloads both this dialog and the table window. layer_ and table_ tie the dialog to one table
 * object.
 */
#include "ui/table/set_grid.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

#include "core/base/numbers.h"
#include "core/io/paths.h"
#include "core/tabletools/table_export.h"
#include "core/text/hde_text.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"
#include "ui/app/wait_cursor.h"
#include "ui/table/geo_database.h"
#include "ui/table/table_model.h"

namespace tervio {

namespace {

// The shown flag is stored as a bool under this role, apart from the cell text, which holds the
// translated Yes or No.
constexpr int kShownRole = Qt::UserRole + 1;

QPushButton* Button(QWidget* parent, const char* name, const char* text, const char* hint = "") {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setToolTip(hint);
  b->setAutoDefault(false);
  return b;
}

QComboBox* FieldBox(QWidget* parent, const char* name, const char* hint) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setToolTip(hint);
  // The placeholder shows while nothing is selected, which happens at index -1.
  c->setPlaceholderText("...join field");
  c->setMinimumContentsLength(12);
  return c;
}

}  // namespace

TGrid::TGrid(App& app) : ToolDialog(app, "TGrid") {
  setWindowTitle("SetGrid");
  auto* outer = new QVBoxLayout(this);

  HG = new QTableWidget(0, 3, this);
  HG->setObjectName("HG");
  HG->setHorizontalHeaderLabels({"Field", "Title", "Show"});
  HG->setToolTip("1.column:drag and move... 2.:Edit... 3.: show/hide ");
  // Cells are never edited in place: titles change through the input dialog, and flags change by
  // double click.
  HG->setEditTriggers(QAbstractItemView::NoEditTriggers);
  HG->setSelectionBehavior(QAbstractItemView::SelectRows);
  HG->setSelectionMode(QAbstractItemView::SingleSelection);
  // Rows are moved by dragging them at their row header.
  HG->verticalHeader()->setSectionsMovable(true);
  HG->verticalHeader()->setToolTip(HG->toolTip());
  HG->horizontalHeader()->setStretchLastSection(true);
  QFont bold = HG->horizontalHeader()->font();
  bold.setBold(true);
  HG->horizontalHeader()->setFont(bold);
  outer->addWidget(HG, 1);

  auto* join = new QGroupBox("  Join next database  ", this);
  join->setObjectName("GBJoin");
  auto* joinLayout = new QGridLayout(join);
  auto* lMain = new QLabel("Main data:", join);
  lMain->setObjectName("LMain");
  auto* lOpen = new QLabel("Open data:", join);
  lOpen->setObjectName("LOpen");
  CBJMain = FieldBox(join, "CBJMain", "Select main databaseField for join");
  CBOpen = FieldBox(join, "CBOpen", "Select open databaseField for join");
  Button1 = Button(join, "Button1", "Open dBase", "Open dataBase file for join");
  Button2 = Button(join, "Button2", "Join", "Join select dataBase file");
  Button3 = Button(join, "Button3", "Clear", "Clear all join");
  joinLayout->addWidget(lMain, 0, 0);
  joinLayout->addWidget(CBJMain, 0, 1);
  joinLayout->addWidget(Button1, 0, 2);
  joinLayout->addWidget(lOpen, 1, 0);
  joinLayout->addWidget(CBOpen, 1, 1);
  joinLayout->addWidget(Button2, 1, 2);
  joinLayout->addWidget(Button3, 2, 2);
  joinLayout->setColumnStretch(1, 1);
  outer->addWidget(join);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  BOk = Button(this, "BOk", "Ok");
  BOk->setDefault(true);
  BCancel = Button(this, "BCancel", "Cancel");
  buttons->addWidget(BOk);
  buttons->addWidget(BCancel);
  outer->addLayout(buttons);

  connect(HG, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int column) { CellDoubleClicked(row, column); });
  connect(BOk, &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(BCancel, &QPushButton::clicked, this, [this] { CancelClicked(); });
  connect(Button1, &QPushButton::clicked, this, [this] { OpenJoinTableClicked(); });
  connect(Button2, &QPushButton::clicked, this, [this] { JoinClicked(); });
  connect(Button3, &QPushButton::clicked, this, [this] { ClearJoinClicked(); });

  resize(380, 420);
  CBOpen->setEnabled(false);
  Button2->setEnabled(false);
  // The join controls stay disabled until Load finds a table.
  Button3->setEnabled(false);
}

TShapeGeo* TGrid::Layer() const {
  if (!app_.Map.ValidLayer(layer_)) return nullptr;
  TShapeGeo& layer = app_.Map.Layer(layer_);
  // Like the table window's check, and the table must also report itself valid.
  return layer.Dbf && layer.Dbf.get() == table_ && layer.Dbf->IsValid() ? &layer : nullptr;
}

void TGrid::Load(int32_t layer) {
  layer_ = layer;
  table_ = app_.Map.ValidLayer(layer) ? app_.Map.Layer(layer).Dbf.get() : nullptr;
  TShapeGeo* shape = Layer();
  // Every field is reset before the layer is checked, so an invalid layer leaves an empty,
  // disabled dialog.
  HG->setRowCount(0);
  // Undo earlier drags: the rows start in the settings list's order.
  HG->verticalHeader()->reset();
  CBJMain->clear();
  CBOpen->clear();
  JoinFile.clear();
  CBOpen->setEnabled(false);
  Button2->setEnabled(false);
  Button3->setEnabled(shape && shape->JoinOk);
  Button1->setEnabled(shape != nullptr);
  if (!shape) {
    HG->setEnabled(false);
    return;
  }
  const THDEfile& table = *shape->Dbf;
  const std::vector<std::string>& list = table.setGridList;
  int32_t n = 0;
  // The first line holds the count of settings lines that follow. If it is missing, not a whole
  // number or below 1, the grid stays empty and disabled.
  const bool valid = !list.empty() && ParseWhole(list[0], n) && n >= 1;
  HG->setEnabled(valid);
  if (valid) {
    // Example: the list {"5", a, b, c} gives min(5, kMaxGridColumns, 3) = 3 rows, so a count
    // larger than the lines present is cut down.
    n = std::min<int32_t>({n, kMaxGridColumns, static_cast<int32_t>(list.size()) - 1});
    HG->setRowCount(n);
    for (int32_t i = 0; i < n; ++i) {
      const hde::GridLine line = hde::ParseGridLine(list[static_cast<size_t>(i) + 1]);
      HG->setItem(i, 0, new QTableWidgetItem(TableText(line.Name)));
      HG->setItem(i, 1, new QTableWidgetItem(TableText(line.Title)));
      HG->setItem(i, 2, new QTableWidgetItem);
      SetShown(i, line.Visible);
    }
  }
  QStringList names;
  for (int32_t f = 0; f < table.GetFieldCount(); ++f) names << TableText(table.GetFieldName(f));
  // Names are sorted for the key list, and none is preselected.
  names.sort();
  CBJMain->addItems(names);
  CBJMain->setCurrentIndex(-1);
  CBOpen->setCurrentIndex(-1);
}

void TGrid::SetShown(int row, bool shown) {
  QTableWidgetItem* item = HG->item(row, 2);
  if (!item) return;
  item->setData(kShownRole, shown);
  item->setText(ToQ(app_.Message(Name(), shown ? "Yes" : "No")));
  QFont font = item->font();
  font.setBold(shown);
  item->setFont(font);
  // Shown fields are drawn in bold red; hidden ones use the palette's normal text colour.
  item->setForeground(shown ? QColor(255, 0, 0) : HG->palette().text().color());
}

void TGrid::CellDoubleClicked(int row, int column) {
  if (row < 0 || row >= HG->rowCount()) return;
  if (column == 1) {
    QTableWidgetItem* item = HG->item(row, 1);
    const std::string title = app_.Message(Name(), "EditTitle");
    const auto answer =
        app_.Dialog().Input(title, title, item ? FromQ(item->text()) : std::string());
    // Cancelling the dialog, or a cell with no item, leaves the title unchanged.
    if (!answer || !item) return;
    // A title keeps no separator of the settings line or the project file, and a column
    // without a title could not be found again.
    const std::string cleaned = hde::GridTitle(Trim(*answer));
    if (cleaned.empty()) {
      app_.Dialog().Message(MessageKind::Warning, title, app_.Message(Name(), "EmptyTitle"));
      return;
    }
    item->setText(ToQ(cleaned));
  } else if (column == 2) {
    // Column 2 toggles the flag. Double clicks on column 0, the field name, do nothing.
    SetShown(row, !HG->item(row, 2)->data(kShownRole).toBool());
  }
}

void TGrid::MoveRow(int from, int to) {
  QHeaderView* header = HG->verticalHeader();
  // The logical row `from` moves to visual position `to`, the same as dragging its header.
  header->moveSection(header->visualIndex(from), to);
}

std::vector<TGrid::Row> TGrid::Rows() const {
  std::vector<Row> rows;
  const QHeaderView* header = HG->verticalHeader();
  // Rows are read in visual order, which makes the dragged order the saved order. A missing item
  // reads as empty text or as not shown.
  for (int visual = 0; visual < HG->rowCount(); ++visual) {
    const int row = header->logicalIndex(visual);
    auto text = [&](int column) {
      const QTableWidgetItem* item = HG->item(row, column);
      return item ? FromQ(item->text()) : std::string();
    };
    const QTableWidgetItem* shown = HG->item(row, 2);
    rows.push_back({text(0), text(1), shown && shown->data(kShownRole).toBool()});
  }
  return rows;
}

bool TGrid::OkClicked() {
  TShapeGeo* shape = Layer();
  if (!shape) return false;
  THDEfile& table = *shape->Dbf;
  const std::vector<Row> rows = Rows();
  // The grid must hold one row per settings line and every field of the table.
  int32_t lines = 0;
  // Example: with a count line of "4", the grid must hold exactly 4 rows, and each of the table's
  // field names must match some row's trimmed field text.
  bool ok = !table.setGridList.empty() && ParseWhole(table.setGridList[0], lines) &&
            static_cast<int32_t>(rows.size()) == lines;
  for (int32_t f = 0; ok && f < table.GetFieldCount(); ++f) {
    const std::string name = FromQ(TableText(table.GetFieldName(f)));
    ok = std::any_of(rows.begin(), rows.end(),
                     [&](const Row& r) { return Trim(r.Field) == Trim(name); });
  }
  if (!ok) {
    app_.Dialog().Message(MessageKind::Error, FromQ(windowTitle()),
                          app_.Message(Name(), "SettingError"));
    return false;
  }
  // Texts go back into the table as the bytes it holds (a name or title in UTF-8 that the
  // table held in its 8-bit code page is written back in that code page).
  std::vector<std::string> list{""};
  const int32_t n = std::min<int32_t>(static_cast<int32_t>(table.setGridList.size()) - 1,
                                      static_cast<int32_t>(rows.size()));
  for (const Row& row : rows) {
    if (Trim(row.Field).empty()) continue;
    std::string field(Trim(row.Field)), title(Trim(row.Title));
    // Keep the table's own bytes for names and titles shown unchanged.
    for (int32_t i = 1; i <= n; ++i) {
      const hde::GridLine old = hde::ParseGridLine(table.setGridList[static_cast<size_t>(i)]);
      if (FromQ(TableText(old.Name)) == field) field = old.Name;
      if (FromQ(TableText(old.Title)) == title) title = old.Title;
    }
    list.push_back(hde::MakeGridLine(field, title, row.Shown));
  }
  list[0] = std::to_string(list.size() - 1);
  table.setGridList = std::move(list);
  hide();
  // The table window is refilled only when it shows this dialog's layer.
  if (auto* window = app_.FindWindow<TGeoDatabase>(); window && window->ShownLayer() == layer_)
    window->Refill();
  return true;
}

void TGrid::CancelClicked() {
  // Edits stay only in the grid, and the next Load replaces them.
  hide();
}

void TGrid::OpenJoinTableClicked() {
  if (!Layer()) return;
  FileDialogRequest request;
  request.Title = FromQ(Button1->text());
  request.Directory = app_.Settings.TableDir;
  request.DefaultExtension = "dbf";
  request.Filter = "dBase|*.dbf";
  const auto path = app_.Dialog().OpenFile(request);
  if (!path) return;
  // The chosen file's directory, with a trailing separator, becomes the starting directory for
  // later table dialogs.
  app_.Settings.TableDir = WithTrailingSeparator(DirectoryOf(*path));
  SetJoinTable(*path);
}

void TGrid::SetJoinTable(const std::string& path) {
  JoinFile = path;
  CBOpen->clear();
  for (const std::string& name : ReadFieldNames(path)) CBOpen->addItem(TableText(name));
  CBOpen->setCurrentIndex(-1);
  // A file that yields no field names leaves both the open-field list and Join disabled.
  const bool any = CBOpen->count() > 0;
  CBOpen->setEnabled(any);
  Button2->setEnabled(any);
}

void TGrid::JoinClicked() {
  TShapeGeo* shape = Layer();
  if (!shape || CBJMain->currentIndex() < 0 || CBOpen->currentIndex() < 0) return;
  const THDEfile& table = *shape->Dbf;
  // The names as the table holds them (the lists show them decoded).
  std::string key = FromQ(CBJMain->currentText());
  // The lists show decoded names, so each one is matched back to the raw name held by its table.
  // Text with no match is passed on as shown.
  for (int32_t f = 0; f < table.GetFieldCount(); ++f)
    if (FromQ(TableText(table.GetFieldName(f))) == key) key = table.GetFieldName(f);
  std::string joinKey = FromQ(CBOpen->currentText());
  for (const std::string& name : ReadFieldNames(JoinFile))
    if (FromQ(TableText(name)) == joinKey) joinKey = name;
  JoinResult result;
  {
    WaitCursor wait;
    result = shape->Join(JoinFile, key, joinKey);
  }
  ShowJoinResult(result);
  // The table is reloaded even after a failed join, since FieldsAdded in ShowJoinResult shows that
  // some outcomes still add fields.
  AfterTableChanged();
}

void TGrid::ShowJoinResult(const JoinResult& result) {
  if (result.Outcome == JoinOutcome::Joined) return;
  std::string text;
  switch (result.Outcome) {
    case JoinOutcome::TableMissing:
      text = app_.Message(Name(), "TableMissing") + "\n" + JoinFile;
      break;
    case JoinOutcome::TableUnreadable:
      text = app_.Message(Name(), "TableUnreadable") + "\n" + JoinFile + "\n" + result.Reason;
      break;
    case JoinOutcome::NoTable:
      text = app_.Message(Name(), "NoTable");
      break;
    case JoinOutcome::SameTable:
      text = app_.Message(Name(), "SameTable");
      break;
    case JoinOutcome::TooManyFields:
      text = app_.Message(Name(), "TooManyFields");
      break;
    case JoinOutcome::KeyFieldMissing:
      text = app_.Message(Name(), "KeyFieldMissing") + " \"" + FromQ(CBJMain->currentText()) + "\"";
      break;
    case JoinOutcome::JoinKeyFieldMissing:
      text =
          app_.Message(Name(), "JoinKeyFieldMissing") + " \"" + FromQ(CBOpen->currentText()) + "\"";
      break;
    case JoinOutcome::KeyTypesDiffer:
      text = app_.Message(Name(), "KeyTypesDiffer");
      break;
    default:
      text = result.Reason;
      break;
  }
  // A failed join that still added fields is reported as a warning; any other failure is reported
  // as an error.
  app_.Dialog().Message(result.FieldsAdded() ? MessageKind::Warning : MessageKind::Error,
                        app_.Message(Name(), "JoinTitle"), text);
}

void TGrid::ClearJoinClicked() {
  TShapeGeo* shape = Layer();
  if (!shape) return;
  shape->Unjoin();
  AfterTableChanged();
  // Load inside AfterTableChanged has already set both buttons from the layer. They are set once
  // more here so Clear is off and Open is on after an unjoin.
  Button3->setEnabled(false);
  Button1->setEnabled(true);
}

void TGrid::AfterTableChanged() {
  // layer_ is copied because ShowTable can reload this dialog when it is visible, and Load here
  // must use the same layer.
  const int32_t layer = layer_;
  if (auto* window = app_.FindWindow<TGeoDatabase>()) {
    // The table window shows the changed table again in its present mode, passed as the mode's
    // number.
    window->ShowTable(layer, static_cast<int32_t>(window->Mode()));
    if (!window->isVisible()) window->ShowAndRaise();
  }
  Load(layer);
  // A repaint of the map is requested after the join or unjoin.
  app_.Map.Notify(MapNoticeKind::RepaintRequested);
}

void TGrid::ApplyCaptions() {
  ToolDialog::ApplyCaptions();
  const CaptionTable& captions = app_.Settings.Captions;
  const int lang = app_.Language();
  for (QComboBox* box : {CBJMain, CBOpen})
    if (auto text = captions.Lookup(Name(), FromQ(box->objectName()), CaptionTarget::Text, lang))
      box->setPlaceholderText(ToQ(*text));
  for (int row = 0; row < HG->rowCount(); ++row)
    if (HG->item(row, 2)) SetShown(row, HG->item(row, 2)->data(kShownRole).toBool());
}

}  // namespace tervio
