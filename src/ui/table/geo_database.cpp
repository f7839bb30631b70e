/*
 * Builds and drives the attribute table window: a record or full-table choice, four buttons and a
 * read-only QTableView over the member TableModel. Which table is shown is kept in layer_ together
 * with shownTable_. Layer() and Table() return null once the layer at that index holds another
 * table object, so each action checks them first. ShowTable sets the layer and the radio choice,
 * then Refill loads the model, enables the buttons, sizes the columns and sets the caption. A
 * double click on a column title sorts the table. A double click on a row runs the layer's row
 * action, and a failed program start is kept in titleError_ for the caption.
 */
#include "ui/table/geo_database.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <algorithm>
#include <set>

#include "core/captions/captions.h"
#include "core/io/paths.h"
#include "qtgui/qt_platform.h"
#include "qtgui/text_order.h"
#include "ui/app/app.h"
#include "ui/app/wait_cursor.h"
#include "ui/map/view_map.h"
#include "ui/table/action_dbf.h"
#include "ui/table/set_grid.h"

namespace tervio {

TGeoDatabase::TGeoDatabase(App& app) : ToolWindow(app, "TGeoDatabase"), model_(this) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  outer->setSpacing(4);

  auto* top = new QHBoxLayout;
  RG = new QGroupBox("View data:", this);
  RG->setObjectName("RG");
  auto* rgLayout = new QHBoxLayout(RG);
  rgLayout->setContentsMargins(6, 2, 6, 2);
  record_ = new QRadioButton("record", RG);
  full_ = new QRadioButton("full table", RG);
  // The radio buttons are what Refill reads to choose the mode, while Mode() reports the model's
  // mode from the last SetTable, so the two agree only after a Refill.
  record_->setChecked(true);
  rgLayout->addWidget(record_);
  rgLayout->addWidget(full_);
  top->addWidget(RG);
  // The buttons in two rows beside the view choice, so the window stays narrow.
  auto* buttons = new QGridLayout;
  buttons->setSpacing(2);
  // With setAutoDefault(false), Enter does not press whichever button last had the focus.
  auto button = [this, buttons](const char* name, const char* text, const char* hint, int row,
                                int column) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    buttons->addWidget(b, row, column);
    return b;
  };
  SBDef = button("SBDef", "Set table", "Setting columns,title,joining databases...", 0, 0);
  Print = button("Print", "Print table", "", 0, 1);
  BAction = button("BAction", "dblClik - def", "Define action - dblClick on tableRow", 1, 0);
  SBStruct = button("SBStruct", "Edit structure", "", 1, 1);
  top->addLayout(buttons);
  top->addStretch(1);
  outer->addLayout(top);

  SG = new QTableView(this);
  SG->setObjectName("SG");
  SG->setModel(&model_);
  SG->setSelectionBehavior(QAbstractItemView::SelectRows);
  SG->setSelectionMode(QAbstractItemView::ExtendedSelection);
  SG->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SG->setWordWrap(false);
  // Values are shown without the blanks that pad them to their field length; one longer
  // than its column ends in an ellipsis, so a cut value is always marked.
  SG->setTextElideMode(Qt::ElideRight);
  SG->setAlternatingRowColors(true);
  SG->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  SG->horizontalHeader()->setHighlightSections(false);
  SG->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Rows get a fixed height of the font's line height plus 4 pixels, so long values never grow a
  // row.
  SG->verticalHeader()->setDefaultSectionSize(SG->fontMetrics().height() + 4);
  SG->setContextMenuPolicy(Qt::CustomContextMenu);
  // Ctrl+C copies whole rows with their titles, not the view's single cell.
  SG->installEventFilter(this);
  outer->addWidget(SG, 1);

  // The numbers 1 and 2 are the same mode numbers ShowTable takes.
  connect(record_, &QRadioButton::clicked, this, [this] { ModeChosen(1); });
  connect(full_, &QRadioButton::clicked, this, [this] { ModeChosen(2); });
  connect(SBDef, &QPushButton::clicked, this, [this] { SettingsClicked(); });
  connect(Print, &QPushButton::clicked, this, [this] { PrintClicked(); });
  connect(BAction, &QPushButton::clicked, this, [this] { ActionClicked(); });
  connect(SBStruct, &QPushButton::clicked, this, [this] { EditStructureClicked(); });
  connect(SG->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
          [this](int column) { TitleDoubleClicked(column); });
  connect(SG, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { RowDoubleClicked(index.row()); });
  // The menu is built again on each request. Its Copy shortcut is only shown as a hint, since
  // Ctrl+C itself goes through eventFilter. The structure item copies SBStruct's enabled state. A
  // dismissed menu returns null, which matches none of the actions.
  connect(SG, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    QAction* copy = menu.addAction(ToQ(app_.Message("TGeoDatabase", "CopyRows")));
    copy->setShortcut(QKeySequence::Copy);
    QAction* csv = menu.addAction(ToQ(app_.Message("TGeoDatabase", "SaveCsv")));
    QAction* structure = menu.addAction(SBStruct->text());
    structure->setEnabled(SBStruct->isEnabled());
    QAction* chosen = menu.exec(SG->viewport()->mapToGlobal(at));
    if (chosen == copy) CopySelectedRows();
    if (chosen == csv) SaveCsvClicked();
    if (chosen == structure) EditStructureClicked();
  });

  WatchLayers();
  // An info click on the map shows the clicked object's record.
  if (TViewMap* map = app_.ViewMap)
    connect(map, &TViewMap::ObjectInfoShown, this, &TGeoDatabase::ShowCurrentRecord);
  // The structure editor gives the layer a new table object after saving: show it again.
  app_.TableReloaded = [this](int32_t layer) { ShowTable(layer, 1); };
  move(112, 1);
  resize(560, 380);
  // The window starts with no table: every button is disabled and the caption holds only the
  // prefix.
  Clear();
}

THDEfile* TGeoDatabase::Table() const {
  TShapeGeo* layer = Layer();
  // Null unless the layer is flagged as having a table, holds one, and that table reports itself
  // valid.
  return layer && layer->HasDbf && layer->Dbf && layer->Dbf->IsValid() ? layer->Dbf.get() : nullptr;
}

TShapeGeo* TGeoDatabase::Layer() const {
  if (!app_.Map.ValidLayer(layer_)) return nullptr;
  TShapeGeo& layer = app_.Map.Layer(layer_);
  // The layer counts only while its Dbf is still the object ShowTable recorded. After the layer
  // gets a new table object, both this and Table() return null until ShowTable runs again.
  return layer.Dbf.get() == shownTable_ ? &layer : nullptr;
}

void TGeoDatabase::Clear() {
  layer_ = -1;
  shownTable_ = nullptr;
  titleError_.clear();
  // The model is given no table in its present mode, so the grid is left empty.
  model_.SetTable(nullptr, Mode());
  for (QWidget* w : {static_cast<QWidget*>(SBDef), static_cast<QWidget*>(Print),
                     static_cast<QWidget*>(BAction), static_cast<QWidget*>(SBStruct)})
    w->setEnabled(false);
  UpdateTitle();
}

void TGeoDatabase::ShowTable(int32_t layer, int32_t mode) {
  // An invalid index is ignored and the present table stays shown.
  if (!app_.Map.ValidLayer(layer)) return;
  layer_ = layer;
  shownTable_ = app_.Map.Layer(layer).Dbf.get();
  titleError_.clear();
  (mode == 1 ? record_ : full_)->setChecked(true);
  // A visible settings dialog is reloaded so it edits the same layer that is shown here.
  if (auto* grid = app_.FindWindow<TGrid>(); grid && grid->isVisible()) grid->Load(layer);
  Refill();
}

void TGeoDatabase::ShowCurrentRecord(int32_t layer) {
  // A full-table view of the same layer stays as it is and marks the record's row. In every other
  // case the record view of that layer is shown.
  if (layer != layer_ || Mode() != TableViewMode::Full) {
    ShowTable(layer, 1);
  } else {
    Refill();
    SelectCurrentRow();
  }
  // Shown beside the map, which keeps the focus for the next click.
  if (!isVisible()) {
    show();
    raise();
  }
}

void TGeoDatabase::Refill() {
  THDEfile* table = Table();
  // The mode comes from the radio buttons; SetTable passes it on to the model.
  const TableViewMode mode = full_->isChecked() ? TableViewMode::Full : TableViewMode::Record;
  {
    WaitCursor wait;
    model_.SetTable(table, mode);
  }
  // A table whose settings list has no lines leaves the grid empty and disabled.
  SG->setEnabled(table && model_.columnCount() > 0);
  SBDef->setEnabled(table);
  Print->setEnabled(table);
  BAction->setEnabled(table);
  // The structure editor also needs the app's EditTableStructure callback to be set.
  SBStruct->setEnabled(table && app_.EditTableStructure);
  SizeColumns();
  UpdateTitle();
}

void TGeoDatabase::SizeColumns() {
  // max(1, …) keeps the widths from being zero if the font reports no average width.
  const int charWidth = std::max(1, SG->fontMetrics().averageCharWidth());
  THDEfile* table = model_.Table();
  if (!table) return;
  // In the record view, column 0 holds the field titles at 20 average characters, and the value
  // column fills the rest.
  if (Mode() == TableViewMode::Record) {
    SG->setColumnWidth(0, 20 * charWidth);
    SG->horizontalHeader()->setStretchLastSection(true);
    return;
  }
  SG->horizontalHeader()->setStretchLastSection(false);
  // Wide enough for a value of the field's whole length as shown (a date's ten characters),
  // up to 30 characters; longer values end in an ellipsis.
  // Numbers and dates are measured as digits (wider than the average character).
  const auto& columns = model_.Columns();
  const QFontMetrics& metrics = SG->fontMetrics();
  // Texts get room for as many digits: codes stored as text ("37129") fit.
  const int digitWidth = metrics.horizontalAdvance(QLatin1Char('0'));
  for (size_t c = 0; c < columns.size(); ++c) {
    const int32_t f = columns[c].Field;
    const int chars = std::clamp(ShownLength(*table, f), 5, 30);
    const char type = table->GetFieldType(f);
    // Worked example: a numeric field of shown length 8 is measured as "00000000" plus 14 pixels.
    // A text field of length 3 is clamped up to 5 characters times the wider of the average and
    // digit widths. The column takes that width or the title's width plus 16, whichever is larger.
    const int values = type == 'D'                  ? metrics.horizontalAdvance("00.00.0000")
                       : type == 'N' || type == 'F' ? metrics.horizontalAdvance(QString(chars, '0'))
                                                    : chars * std::max(charWidth, digitWidth);
    const int title = metrics.horizontalAdvance(TableText(columns[c].Title)) + 16;
    SG->setColumnWidth(static_cast<int>(c), std::max(values + 14, title));
  }
}

void TGeoDatabase::SelectCurrentRow() {
  THDEfile* table = model_.Table();
  if (!table || Mode() != TableViewMode::Full) return;
  // Rows of the full view are taken as cursor positions. A cursor outside the rows, such as -1,
  // gives an invalid index and nothing is selected.
  const QModelIndex index = model_.index(table->GetCursor(), 0);
  if (!index.isValid()) return;
  SG->selectRow(index.row());
  SG->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void TGeoDatabase::UpdateTitle() {
  std::string title = app_.Message("TGeoDatabase", "CaptionPrefix") + " ";
  // A pending row-action error replaces the file name in the caption until the next row double
  // click or ShowTable clears it.
  if (!titleError_.empty())
    title += titleError_;
  else if (const THDEfile* table = Table())
    title += FileNameOf(table->FileName);
  setWindowTitle(TableText(title));
}

void TGeoDatabase::ApplyCaptions() {
  ToolWindow::ApplyCaptions();
  const CaptionTable& captions = app_.Settings.Captions;
  const int lang = app_.Language();
  // Items 0 and 1 of the "RG" caption entry name the two radio buttons in their shown order.
  if (auto text = captions.Lookup(Name(), "RG", CaptionTarget::Item, lang, 0))
    record_->setText(ToQ(*text));
  if (auto text = captions.Lookup(Name(), "RG", CaptionTarget::Item, lang, 1))
    full_->setText(ToQ(*text));
  model_.SetRecordTitles(ToQ(app_.Message(Name(), "FieldTitle")),
                         ToQ(app_.Message(Name(), "ValueTitle")));
  UpdateTitle();
}

void TGeoDatabase::ModeChosen(int32_t mode) {
  (mode == 1 ? record_ : full_)->setChecked(true);
  Refill();
  // After refilling in the full view, the row at the table's cursor is selected and centred. In
  // the record view this does nothing.
  SelectCurrentRow();
}

void TGeoDatabase::TitleDoubleClicked(int column) {
  THDEfile* table = Table();
  if (!table || Mode() != TableViewMode::Full) return;
  // The column's own field: a joined field may share its name with one of the table's.
  const std::vector<TableColumn>& columns = model_.Columns();
  if (column < 0 || static_cast<size_t>(column) >= columns.size()) return;
  const int32_t field = columns[static_cast<size_t>(column)].Field;
  // A negative field number has no field to sort on, so nothing happens.
  if (field < 0) return;
  // SortName records the sort field by name.
  table->SortName = table->GetFieldName(field);
  {
    WaitCursor wait;
    // In the caption language's order: what a person reads.
    const CollatorOrder order(app_.Language());
    table->SortByField(field, &order);
  }
  // The table's new order only reaches the grid through Refill.
  Refill();
}

void TGeoDatabase::RowDoubleClicked(int row) {
  THDEfile* table = Table();
  if (!table || row < 0) return;
  // The old error is cleared first, so the caption reflects only this attempt.
  titleError_.clear();
  UpdateTitle();
  int32_t record = -1;
  // In the full view the cursor moves to the clicked row and RecordAt maps that row to its record
  // number. In the record view the clicked row is a field, so the cursor's record is used instead.
  if (Mode() == TableViewMode::Full) {
    table->GoTo(row);
    record = table->RecordAt(row);
  } else {
    record = table->RecordAt(table->GetCursor());
  }
  if (record >= 0) RunRowAction(record);
}

void TGeoDatabase::RunRowAction(int32_t record) {
  TShapeGeo* layer = Layer();
  if (!layer) return;
  const RowAction action = RowActionOf(*layer);
  if (action.Find && Mode() == TableViewMode::Full && app_.ViewMap) {
    app_.Map.ZoomToObject(layer_, record);
    const TShapeGeo* before = layer;
    app_.ViewMap->BlinkObject(layer_, record, 2, 150);
    // The blink lets events run: the layer may be gone when it ends.
    if (Layer() != before) return;
  }
  if (!action.Run) return;
  THDEfile* table = Table();
  const int32_t field = table ? table->GetFieldNum(action.Field) : -1;
  // If the action's field is not in the table, the value passed on is empty.
  const std::string value = field >= 0 ? TableTextUtf8(table->DisplayValue(record, field)) : "";
  const RowDocument doc = RowDocumentFor(action, value, app_.Settings.ProjectDir);
  if (!doc.Exists) {
    app_.Dialog().Message(MessageKind::Error, FromQ(windowTitle()),
                          app_.Message("TActionDbf", "FileText") + doc.Document + "\n " +
                              app_.Message("TActionDbf", "NotExists"));
    // A missing document opens the row action dialog on this layer, so the user can choose another
    // one.
    if (auto* dialog = app_.FindWindow<TActionDbf>()) {
      dialog->Load(layer_);
      dialog->ShowAndRaise();
    }
    return;
  }
  const int32_t code = StartRowAction(app_.Launcher(), action, doc.Document);
  if (code == 0) return;
  const std::string name = "Error" + std::to_string(code);
  // Example: code 5 is among the listed codes, so it shows the "Error5" message. Code 7 is not
  // listed, so the caption gets " 7" instead.
  const bool known = code == 2 || code == 3 || code == 5 || code == 8 || code == 32;
  titleError_ = " " + (known ? app_.Message("TGeoDatabase", name) : std::to_string(code));
  UpdateTitle();
}

void TGeoDatabase::PrintClicked() {
  THDEfile* table = Table();
  if (!table || !app_.PrintTable) return;
  // FillGrid moves the table's cursor, so it is saved here and restored afterwards for the record
  // view and later actions.
  const int32_t cursor = table->GetCursor();
  GridContent grid;
  {
    WaitCursor wait;
    grid = table->FillGrid(static_cast<int32_t>(Mode()));
  }
  table->GoTo(cursor);
  app_.PrintTable(std::move(grid), FromQ(windowTitle()));
}

void TGeoDatabase::SettingsClicked() {
  if (!Table()) return;
  if (auto* grid = app_.FindWindow<TGrid>()) {
    grid->Load(layer_);
    grid->ShowAndRaise();
  }
}

void TGeoDatabase::ActionClicked() {
  if (!Layer()) return;
  if (auto* dialog = app_.FindWindow<TActionDbf>()) {
    dialog->Load(layer_);
    dialog->ShowAndRaise();
  }
}

void TGeoDatabase::EditStructureClicked() {
  THDEfile* table = Table();
  if (!table || !app_.EditTableStructure) return;
  // In the full view the structure editor opens at the selected row. Otherwise it opens at the
  // table's cursor.
  const int32_t position = Mode() == TableViewMode::Full && SG->currentIndex().isValid()
                               ? SG->currentIndex().row()
                               : table->GetCursor();
  app_.EditTableStructure(layer_, position);
}

void TGeoDatabase::CopySelectedRows() {
  if (!model_.Table()) return;
  // selectedIndexes lists each selected cell. The set removes duplicate rows and sorts them, so
  // rows are copied from top to bottom whatever the order they were selected in.
  std::set<int> rows;
  for (const QModelIndex& index : SG->selectionModel()->selectedIndexes()) rows.insert(index.row());
  // With no selection, the row of the current cell is copied.
  if (rows.empty() && SG->currentIndex().isValid()) rows.insert(SG->currentIndex().row());
  if (rows.empty()) return;
  app_.Clip().SetText(
      TsvText(model_.TitlesUtf8(), model_.RowsUtf8(std::vector<int>(rows.begin(), rows.end()))));
}

void TGeoDatabase::SaveCsvClicked() {
  THDEfile* table = Table();
  if (!table) return;
  FileDialogRequest request;
  request.Title = app_.Message(Name(), "SaveCsv");
  request.Directory = app_.Settings.TableDir;
  request.FileName = FileNameOf(table->FileName);
  // The default name is the table's with its extension replaced: "roads.dbf" becomes "roads.csv",
  // and a name without a dot just gets ".csv" added.
  if (const size_t dot = request.FileName.rfind('.'); dot != std::string::npos)
    request.FileName.resize(dot);
  request.FileName += ".csv";
  request.DefaultExtension = "csv";
  request.Filter = app_.Message(Name(), "CsvFilter") + "|*.csv";
  request.ConfirmOverwrite = true;
  const auto path = app_.Dialog().SaveFile(request);
  if (!path) return;
  Error error;
  {
    WaitCursor wait;
    error = WriteViewCsv(*table, *path);
  }
  if (error.Failed())
    app_.Dialog().Message(MessageKind::Error, request.Title,
                          app_.Message(Name(), "CsvFailed") + "\n" + error.Reason());
}

bool TGeoDatabase::eventFilter(QObject* watched, QEvent* event) {
  // Accepting ShortcutOverride claims Ctrl+C for the grid before any window shortcut can take it.
  // The copy itself runs only on the KeyPress that follows, so one key press copies once.
  // Returning true keeps the view from doing its own single-cell copy.
  const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
  if (watched == SG && key && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
    event->accept();
    if (event->type() == QEvent::KeyPress) CopySelectedRows();
    return true;
  }
  return ToolWindow::eventFilter(watched, event);
}

TGeoDatabase::~TGeoDatabase() {
  app_.TableReloaded = nullptr;
}

void TGeoDatabase::LayerListChanged(const MapNotice& notice) {
  switch (notice.Kind) {
    case MapNoticeKind::LayersCleared:
    case MapNoticeKind::MapClosed:
      Clear();
      break;
    case MapNoticeKind::LayerRemoved:
      // A removed layer below the shown one moves its index down by one: with layer_ at 3,
      // removing layer 1 leaves it at 2.
      if (notice.Index == layer_)
        Clear();
      else if (notice.Index < layer_)
        --layer_;
      break;
    case MapNoticeKind::LayersSwapped:
      // A swap involving the shown layer makes layer_ follow it to its new index.
      if (notice.Index == layer_)
        layer_ = notice.Other;
      else if (notice.Other == layer_)
        layer_ = notice.Index;
      break;
    default:
      break;
  }
}

}  // namespace tervio
