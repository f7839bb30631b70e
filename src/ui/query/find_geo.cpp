/*
 * Finds map objects whose attribute matches a text, lists the hits and lets the user act on them.
 * The layer combo shows kFindAll at index 0 and map layer i at index i+1; LayerChosen, FindClicked
 * and RebuildLayerList all rely on that offset. lines_ holds the raw result lines and stays
 * row-for-row aligned with the visible list, which shows trimmed copies. Saving, deleting, "Show
 * all.." and double-click zoom all work from lines_. Layer notices from the map rebuild the layer
 * combo, so its positions stay in step with the map's layers.
 */
#include "ui/query/find_geo.h"
#include "core/base/numbers.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>

#include <charconv>

#include "core/base/text.h"
#include "core/map/layer_list.h"
#include "core/query/find.h"
#include "core/query/selection.h"
#include "qtgui/qt_platform.h"
#include "qtgui/text_order.h"
#include "ui/app/app.h"
#include "ui/app/wait_cursor.h"
#include "ui/map/view_map.h"
#include "ui/query/query_widgets.h"

namespace tervio {

namespace {

// The first and third blank-separated words of a result line: layer and record.
bool ReadResultLine(const std::string& line, int32_t& layer, int32_t& record) {
  // The line is split on single blanks, with runs of blanks skipped. For "2 Roads 17 x", the first
  // word gives layer 2 and the third gives record 17; the second word is not used.
  std::vector<std::string_view> words;
  size_t at = 0;
  while (words.size() < 3) {
    at = line.find_first_not_of(' ', at);
    // A line with fewer than three words is rejected before any parsing.
    if (at == std::string::npos) return false;
    // When no blank follows, find returns npos and the minimum clips the end to the line length,
    // so the last word reaches the end of the line.
    const size_t end = std::min(line.find(' ', at), line.size());
    words.emplace_back(line.data() + at, end - at);
    at = end;
  }
  return ParseWhole(words[0], layer) && ParseWhole(words[2], record);
}

}  // namespace

TfindGeo::TfindGeo(App& app) : ToolWindow(app, "TfindGeo") {
  setWindowTitle("Find geoObject");
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 6, 6, 6);
  Label1 = new QLabel("Select layer:", this);
  Label1->setObjectName("Label1");
  CBLayer = new QComboBox(this);
  CBLayer->setObjectName("CBLayer");
  Label2 = new QLabel("Select field:", this);
  Label2->setObjectName("Label2");
  CBField = new QComboBox(this);
  CBField->setObjectName("CBField");
  // The field combo is editable, so a field name can be typed as well as picked.
  CBField->setEditable(true);
  Label3 = new QLabel("Find text:", this);
  Label3->setObjectName("Label3");
  Edit1 = new QLineEdit("...", this);
  Edit1->setObjectName("Edit1");
  // RG item 1 ("within") selects the within match in FindClicked; any other index means equal.
  RG = new RadioGroup("", {"equal", "within"}, true, this);
  RG->setObjectName("RG");
  Button1 = new QPushButton("Find geoObject", this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2),
                     static_cast<QWidget*>(Label3)})
    w->setMinimumWidth(80);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(CBLayer, 0, 1, 1, 2);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(CBField, 1, 1, 1, 2);
  grid->addWidget(Label3, 2, 0);
  grid->addWidget(Edit1, 2, 1, 1, 2);
  grid->addWidget(RG, 3, 0, 1, 2);
  grid->addWidget(Button1, 3, 2);

  lst = new QListWidget(this);
  lst->setObjectName("lst");
  lst->setToolTip("Dbl. click - zoom to the geoObject");
  lst->setMinimumHeight(160);
  // The filter lets eventFilter see the Delete key on the result list.
  lst->installEventFilter(this);
  grid->addWidget(lst, 4, 0, 1, 3);
  grid->setRowStretch(4, 1);

  auto* row = new QHBoxLayout;
  Button2 = new QPushButton("Show all..", this);
  Button2->setObjectName("Button2");
  Reset = new QPushButton("Reset", this);
  Reset->setObjectName("Reset");
  Button4 = new QPushButton("Save", this);
  Button4->setObjectName("Button4");
  Button5 = new QPushButton("Load", this);
  Button5->setObjectName("Button5");
  Button3 = new QPushButton("Close", this);
  Button3->setObjectName("Button3");
  for (QPushButton* b : {Button2, Reset, Button4, Button5, Button3}) row->addWidget(b);
  grid->addLayout(row, 5, 0, 1, 3);

  connect(CBLayer, &QComboBox::activated, this, [this] { LayerChosen(); });
  connect(Button1, &QPushButton::clicked, this, [this] { FindClicked(); });
  connect(Edit1, &QLineEdit::returnPressed, this, [this] { FindClicked(); });
  connect(Button2, &QPushButton::clicked, this, [this] { ShowAllClicked(); });
  connect(Reset, &QPushButton::clicked, this, [this] { ResetClicked(); });
  connect(Button4, &QPushButton::clicked, this, [this] { SaveClicked(); });
  connect(Button5, &QPushButton::clicked, this, [this] { LoadClicked(); });
  connect(Button3, &QPushButton::clicked, this, [this] { CloseClicked(); });
  connect(lst, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { ResultDoubleClicked(lst->row(item)); });

  // The layer list is built before the window starts watching map notices. The field combo begins
  // with only the kFindAll entry.
  RebuildLayerList();
  CBField->addItem(kFindAll);
  WatchLayers();
  resize(420, 380);
}

TfindGeo::~TfindGeo() = default;

void TfindGeo::ApplyCaptions() {
  ToolWindow::ApplyCaptions();
  ApplyRadioItemCaptions(this, app_.Settings.Captions, Name(), app_.Language());
  // The main window's find button names the window in its hint.
  if (app_.Action) {
    // ToolWindow::ApplyCaptions runs first, so the hint gets the already translated window title.
    if (auto* find = app_.Action->findChild<QWidget*>("CBFind")) find->setToolTip(windowTitle());
  }
}

void TfindGeo::showEvent(QShowEvent* event) {
  ToolWindow::showEvent(event);
  // Spontaneous shows come from the window system, such as restoring a minimised window, and keep
  // the field list. A programmatic show resets the list to kFindAll until a layer is chosen again.
  if (event->spontaneous()) return;
  CBField->clear();
  CBField->addItem(kFindAll);
}

bool TfindGeo::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lst && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    // DeleteResultLine removes the row from both lines_ and the list, so the two stay aligned.
    DeleteResultLine();
    return true;
  }
  return ToolWindow::eventFilter(watched, event);
}

void TfindGeo::LayerListChanged(const MapNotice& notice) {
  switch (notice.Kind) {
    case MapNoticeKind::LayersCleared:
    case MapNoticeKind::LayerAdded:
    case MapNoticeKind::LayerRemoved:
    case MapNoticeKind::LayersSwapped:
    case MapNoticeKind::MapClosed:
      // Rebuilt from the layer list as it is now, so the positions always match the map's
      // layers (also after a layer was removed).
      RebuildLayerList();
      break;
    default:
      // Other map notices do not change the layer list and are ignored.
      break;
  }
}

void TfindGeo::RebuildLayerList() {
  // The previous choice is looked up by its text after the rebuild. Only a match past index 0
  // restores it; anything else, including a removed layer, falls back to kFindAll. With duplicate
  // layer names, the first match is taken.
  const QString shown = CBLayer->currentText();
  CBLayer->clear();
  CBLayer->addItem(kFindAll);
  const LayerList& map = app_.Map;
  for (int32_t i = 0; i < map.LayerCount(); ++i)
    CBLayer->addItem(ScreenText(map.Layer(i).LayerName));
  const int again = CBLayer->findText(shown);
  CBLayer->setCurrentIndex(again > 0 ? again : 0);
}

void TfindGeo::LayerChosen() {
  const int32_t layer = CBLayer->currentIndex() - 1;
  // Choosing kFindAll, or having no valid index, returns before the clear, so the field list keeps
  // its earlier entries.
  if (FromQ(CBLayer->currentText()).find(kFindAll) != std::string::npos || layer < 0) return;
  CBField->clear();
  CBField->addItem(kFindAll);
  const LayerList& map = app_.Map;
  // The field list keeps only kFindAll when the layer is invalid or has no table.
  if (!map.ValidLayer(layer) || !map.Layer(layer).HasDbf || !map.Layer(layer).Dbf) return;
  const THDEfile& table = *map.Layer(layer).Dbf;
  std::vector<std::string> names;
  for (int32_t f = 0; f < table.GetFieldCount(); ++f) names.push_back(table.GetFieldName(f));
  for (const std::string& name : names)
    CBField->addItem(ScreenText(name), QByteArray(name.data(), qsizetype(name.size())));
}

void TfindGeo::FindClicked() {
  FindRequest request;
  request.Mode = RG->ItemIndex() == 1 ? FindMode::Within : FindMode::Equal;
  // When kFindAll is chosen, request.Layer keeps its FindRequest default. Otherwise the combo
  // offset of one is removed.
  if (std::string(Trim(FromQ(CBLayer->currentText()))) != kFindAll)
    request.Layer = CBLayer->currentIndex() - 1;
  request.Field = std::string(Trim(TableTextOf(CBField)));
  request.Text = std::string(Trim(FromQ(Edit1->text())));
  std::vector<std::string> found;
  {
    WaitCursor wait;
    // The hits of a field in the caption language's order of their values.
    const CollatorOrder order(app_.Language());
    // request.Order points at a local that lives only inside this block, so FindObjects must run
    // here and the request must not be used after the block ends.
    request.Order = &order;
    // A layer position that names no layer (the list is being rebuilt) finds nothing.
    if (request.Layer < 0 || app_.Map.ValidLayer(request.Layer))
      found = FindObjects(app_.Map, request);
  }
  SetResultLines(std::move(found));
}

void TfindGeo::SetResultLines(std::vector<std::string> lines) {
  // lines_ keeps the padding, because saving and ReadResultLine use the raw lines.
  lines_ = std::move(lines);
  lst->clear();
  // Shown without the blanks that pad the values to their field length.
  for (const std::string& line : lines_)
    lst->addItem(ScreenText(line).remove(QRegularExpression("\\s+$")));
}

void TfindGeo::ShowAllClicked() {
  LayerList& map = app_.Map;
  if (map.LayerCount() > 0) {
    WaitCursor wait;
    ShowFoundObjects(map, lines_);
    map.Notify(MapNoticeKind::RepaintRequested);
  }
  // The window hides even when the map has no layers and nothing was shown.
  hide();
}

void TfindGeo::ResetClicked() {
  LayerList& map = app_.Map;
  {
    WaitCursor wait;
    // With no attribute selection active the whole map comes back: every object shown in
    // its layer's style (re-applying nothing would leave "Show all.." in force).
    if (map.ActiveSelection.empty())
      ApplySelection(map, {});
    else
      ReapplySelection(map);
  }
  // The legend and the map are notified after the wait cursor is gone, in both the empty-selection
  // case and the reapply case.
  map.Notify(MapNoticeKind::LegendChanged);
  map.Notify(MapNoticeKind::RepaintRequested);
}

void TfindGeo::SaveClicked() {
  FileDialogRequest request;
  request.Title = app_.Message(Name(), "SaveTitle");
  request.DefaultExtension = "LSB";
  request.Filter = app_.Message(Name(), "ListFilter") + "|*.lsb";
  // With ConfirmOverwrite set, the file dialog asks before an existing list is replaced. A failed
  // write leaves lines_ as it was.
  request.ConfirmOverwrite = true;
  const std::optional<std::string> path = app_.Dialog().SaveFile(request);
  if (!path) return;
  if (const Error error = SaveFindList(*path, lines_); error.Failed())
    app_.Dialog().Message(MessageKind::Error, request.Title, error.Reason());
}

void TfindGeo::LoadClicked() {
  FileDialogRequest request;
  request.Title = app_.Message(Name(), "LoadTitle");
  request.DefaultExtension = "LSB";
  request.Filter = app_.Message(Name(), "ListFilter") + "|*.lsb";
  const std::optional<std::string> path = app_.Dialog().OpenFile(request);
  if (!path) return;
  std::vector<std::string> lines;
  if (const Error error = LoadFindList(*path, lines); error.Failed()) {
    app_.Dialog().Message(MessageKind::Error, request.Title, error.Reason());
    // A failed load shows the reason and keeps the current list.
    return;
  }
  // A loaded list replaces both lines_ and the view, exactly as a new search does.
  SetResultLines(std::move(lines));
}

void TfindGeo::CloseClicked() {
  hide();
}

void TfindGeo::DeleteResultLine() {
  const int row = lst->currentRow();
  // With no current row (-1) or a row past lines_, nothing is deleted.
  if (row < 0 || row >= static_cast<int>(lines_.size())) return;
  lines_.erase(lines_.begin() + row);
  // takeItem removes the item from the list without freeing it, so the item is deleted here.
  delete lst->takeItem(row);
}

// Beyond the list itself, as map users expect: a double click takes the map to the object
// and blinks it twice, as the event monitor and the table's row action do.
void TfindGeo::ResultDoubleClicked(int row) {
  if (row < 0 || row >= static_cast<int>(lines_.size())) return;
  int32_t layer, record;
  LayerList& map = app_.Map;
  // The layer, its geometry and the record index are each checked before zooming, so a stale or
  // loaded line naming a removed layer or record does nothing.
  if (!ReadResultLine(lines_[static_cast<size_t>(row)], layer, record) || !map.ValidLayer(layer) ||
      !map.Layer(layer).Geo || !map.Layer(layer).Geo->ValidIndex(record))
    return;
  TViewMap* view = app_.ViewMap;
  if (!view) return;
  // A hidden map view is shown first, so the zoom and blink are visible.
  if (!view->isVisible()) view->ShowAndRaise();
  map.ZoomToObject(layer, record);
  view->BlinkObject(layer, record, 2, 150);
}

}  // namespace tervio
