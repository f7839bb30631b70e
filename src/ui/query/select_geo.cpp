/*
 * Edits the list of selection lines held in app_.SelectionLines: each line joins a layer, a field,
 * an operator, data, a connector to the next line and optional colouring. BuildLine reads the
 * controls into a SelectionLineInput and BuildSelectionLine turns it into a line; the grid SG
 * shows one row per line, plus one empty row when there is none. SelectClicked applies all lines
 * to the map and sends legend and repaint notices. The constructor hands the map two hooks that
 * the destructor clears. LayerListChanged keeps the lines' layer indices and layer_ in step with
 * removed, swapped and cleared layers.
 */
#include "ui/query/select_geo.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

#include "core/base/named_colors.h"
#include "core/base/text.h"
#include "core/map/layer_list.h"
#include "core/query/selection.h"
#include "qtgui/qt_platform.h"
#include "qtgui/text_order.h"
#include "ui/app/app.h"
#include "ui/app/wait_cursor.h"
#include "ui/query/query_widgets.h"

namespace tervio {

namespace {

// kOperators follows RGLog's items, and kNext and kConnectors follow RGNext's items by index;
// RowDoubleClicked relies on kConnectors[k] belonging to item k.
const char* const kOperators[] = {"=", "<>", ">", "<", "in"};
const char* const kNext[] = {"or", "and", "blank"};
const std::string_view kConnectors[] = {kConnectorOr, kConnectorAnd, kConnectorBlank};

QColor ToQColor(Color c) {
  return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// A combo text that stands for "nothing chosen": empty or one of the "..." texts.
bool IsPlaceholder(const QString& text) {
  const QString t = text.trimmed();
  // Whitespace around the text is ignored, so "  ..." counts as nothing chosen, as does a blank
  // text.
  return t.isEmpty() || t.startsWith("...");
}

// The swatch of a colouring line in the grid: the begin colour on the left, the end colour
// on the right (the ramp between them when the line has one).
QIcon Swatch(const SelectionLine& line) {
  const Color begin = ColorFromRgbText(line.Field(SelectionLine::kBeginColour));
  const Color end = ColorFromRgbText(line.Field(SelectionLine::kEndColour));
  QPixmap pixmap(24, 12);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // The ramp is drawn only when both ends are known; otherwise each known colour fills its own
  // 12-pixel half and an unknown half stays transparent.
  if (line.HasRamp() && begin != kNoColor && end != kNoColor) {
    QLinearGradient ramp(0, 0, 24, 0);
    ramp.setColorAt(0, ToQColor(begin));
    ramp.setColorAt(1, ToQColor(end));
    p.fillRect(0, 0, 24, 12, ramp);
  } else {
    if (begin != kNoColor) p.fillRect(0, 0, 12, 12, ToQColor(begin));
    if (end != kNoColor) p.fillRect(12, 0, 12, 12, ToQColor(end));
  }
  p.setPen(Qt::black);
  // The outline is 23 by 11 so that its pen stays inside the 24 by 12 pixmap.
  p.drawRect(0, 0, 23, 11);
  return QIcon(pixmap);
}

QLabel* NamedLabel(const char* text, const char* name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

QComboBox* NamedCombo(const char* name, bool editable, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->setEditable(editable);
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setMinimumWidth(130);
  return combo;
}

QPushButton* NamedButton(const char* text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  return button;
}

}  // namespace

TSelectGeo::TSelectGeo(App& app) : ToolWindow(app, "TSelectGeo") {
  setWindowTitle(title_);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 6, 6, 6);
  Label1 = NamedLabel("Select Layer:", "Label1", this);
  CBLayer = NamedCombo("CBLayer", false, this);
  // The "..." placeholder shows while the index is -1, which is how RebuildLayerList and
  // ResetLayerChoice show no layer.
  CBLayer->setPlaceholderText("...");
  Label2 = NamedLabel("Database field:", "Label2", this);
  CBDbfField = NamedCombo("CBDbfField", false, this);
  CBDbfField->setPlaceholderText("...");
  CBDbfField->setMaxVisibleItems(20);
  RGLog = new RadioGroup(
      " Operator ", {kOperators[0], kOperators[1], kOperators[2], kOperators[3], kOperators[4]},
      true, this);
  RGLog->setObjectName("RGLog");
  Label3 = NamedLabel("Select data:", "Label3", this);
  CBData = NamedCombo("CBData", true, this);
  CBData->setMaxVisibleItems(20);
  PSel = NamedLabel("***", "PSel", this);
  PSel->setStyleSheet("QLabel { color: red; font-weight: bold; }");
  PSel->setFrameShape(QFrame::Panel);
  PSel->setFrameShadow(QFrame::Sunken);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(CBLayer, 0, 1);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(CBDbfField, 1, 1);
  grid->addWidget(RGLog, 2, 0, 1, 2);
  grid->addWidget(Label3, 3, 0);
  grid->addWidget(CBData, 3, 1);
  grid->addWidget(PSel, 4, 0, 1, 2);

  RGColored = new RadioGroup(" Colored GeoObject (by selected field): ", {"default", "colored"},
                             true, this);
  RGColored->setObjectName("RGColored");
  auto* colours = new QGridLayout;
  CBdatF = NamedCombo("CBdatF", true, this);
  CBBcolor = NamedCombo("CBBcolor", true, this);
  CBEcolor = NamedCombo("CBEcolor", true, this);
  for (QComboBox* c : {CBBcolor, CBEcolor}) {
    // Item i holds named colour i, so a named colour index is also its item index in both colour
    // boxes.
    for (int32_t i = 0; i < kNamedColorCount; ++i) {
      QPixmap chip(12, 12);
      chip.fill(ToQColor(ColorFromText(std::to_string(i))));
      c->addItem(QIcon(chip), ToQ(NamedColorItem(i)));
    }
    c->setMaxVisibleItems(kNamedColorCount);
  }
  CBDbl = new QCheckBox("Dbl line/outLine", this);
  CBDbl->setObjectName("CBDbl");
  colours->addWidget(CBdatF, 0, 0, 1, 2);
  colours->addWidget(CBBcolor, 1, 0);
  colours->addWidget(CBEcolor, 1, 1);
  colours->addWidget(CBDbl, 2, 0, 1, 2);
  RGNext = new RadioGroup(" Next select: ", {kNext[0], kNext[1], kNext[2]}, true, this);
  RGNext->setObjectName("RGNext");
  // Item 2, "blank", is the connector chosen at start.
  RGNext->SetItemIndex(2);
  grid->addWidget(RGColored, 0, 2, 1, 2);
  grid->addLayout(colours, 1, 2, 3, 2);
  grid->addWidget(RGNext, 4, 2, 1, 2);

  auto* buttons = new QHBoxLayout;
  Button1 = NamedButton("add select", "Button1", this);
  Button2 = NamedButton("update line", "Button2", this);
  Button5 = NamedButton("delete line", "Button5", this);
  Button6 = NamedButton("Clear all select", "Button6", this);
  Button3 = NamedButton("Select", "Button3", this);
  Button3->setStyleSheet("QPushButton { font-weight: bold; }");
  for (QPushButton* b : {Button1, Button2, Button5, Button6}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(Button3);
  grid->addLayout(buttons, 5, 0, 1, 4);

  SG = new QTableWidget(1, 5, this);
  SG->setObjectName("SG");
  SG->setHorizontalHeaderLabels({"Layer", "Data field", " operator", "Data", "next"});
  SG->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SG->setSelectionBehavior(QAbstractItemView::SelectRows);
  SG->setSelectionMode(QAbstractItemView::SingleSelection);
  SG->verticalHeader()->setDefaultSectionSize(20);
  SG->horizontalHeader()->setStretchLastSection(true);
  SG->setColumnWidth(0, 150);
  SG->setMinimumHeight(120);
  SG->installEventFilter(this);
  grid->addWidget(SG, 6, 0, 1, 4);
  grid->setRowStretch(6, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
  grid->setColumnStretch(3, 1);

  CBdatF->installEventFilter(this);
  SetComboText(CBData, "...");
  SetComboText(CBdatF, ToQ(Placeholder("DataFieldText")));
  SetComboText(CBBcolor, ToQ(Placeholder("BeginColorText")));
  SetComboText(CBEcolor, ToQ(Placeholder("EndColorText")));
  // Disables the colouring controls to match RGColored's first item, "default", which starts
  // checked.
  ColoredChosen(0);

  // activated fires only on a choice by the user, so the setCurrentIndex calls made by code do not
  // refill the field box.
  connect(CBLayer, &QComboBox::activated, this, [this](int index) { LayerChosen(index); });
  connect(CBDbfField, &QComboBox::activated, this, [this] { FieldChosen(); });
  connect(CBData, &QComboBox::currentTextChanged, this, [this] { UpdatePreview(); });
  connect(RGLog, &RadioGroup::ItemChosen, this, [this] { UpdatePreview(); });
  connect(RGColored, &RadioGroup::ItemChosen, this, [this](int i) { ColoredChosen(i); });
  // SetComboText blocks these signals, so only a colour chosen or typed by the user repaints the
  // box and changes the title.
  connect(CBBcolor, &QComboBox::currentTextChanged, this, [this] { ColorChosen(CBBcolor); });
  connect(CBEcolor, &QComboBox::currentTextChanged, this, [this] { ColorChosen(CBEcolor); });
  connect(Button1, &QPushButton::clicked, this, [this] { AddSelectLineClicked(); });
  connect(Button2, &QPushButton::clicked, this, [this] { UpdateLineClicked(); });
  connect(Button5, &QPushButton::clicked, this, [this] { DeleteLineClicked(); });
  connect(Button3, &QPushButton::clicked, this, [this] { SelectClicked(); });
  connect(Button6, &QPushButton::clicked, this, [this] { ClearAllClicked(); });
  connect(SG, &QTableWidget::cellDoubleClicked, this, [this](int row) { RowDoubleClicked(row); });

  // The map re-applies the selection after style and layer changes through these.
  LayerList& map = app_.Map;
  // The hook captures the map by reference and reports a selection as active while ActiveSelection
  // holds anything.
  map.SelectionActive = [&map] { return !map.ActiveSelection.empty(); };
  // The destructor resets both hooks to null, so the map never calls into a destroyed window.
  map.ReapplySelection = [this] { Reapply(); };
  RebuildLayerList();
  RebuildGrid();
  WatchLayers();
  move(10, 300);
  resize(640, 460);
}

TSelectGeo::~TSelectGeo() {
  app_.Map.SelectionActive = nullptr;
  app_.Map.ReapplySelection = nullptr;
}

const std::vector<SelectionLine>& TSelectGeo::Lines() const {
  return app_.SelectionLines;
}

std::string TSelectGeo::Placeholder(const char* name) const {
  return app_.Message(Name(), name);
}

void TSelectGeo::SetComboText(QComboBox* combo, const QString& text) {
  // Set by the program, not chosen: the caption keeps its colour read-out.
  const QSignalBlocker quiet(combo);
  // The index goes to -1 first so the edit text stands on its own and not for an item; clearing
  // the style sheet drops the colour fill that ColorChosen gave the box.
  combo->setCurrentIndex(-1);
  combo->setEditText(text);
  if (combo == CBBcolor || combo == CBEcolor) combo->setStyleSheet("");
}

void TSelectGeo::ApplyCaptions() {
  ToolWindow::ApplyCaptions();
  ApplyRadioItemCaptions(this, app_.Settings.Captions, Name(), app_.Language());
  // title_ is taken after the captions so the colour read-out is appended to the translated title,
  // and a new read-out replaces the old one rather than stacking.
  title_ = windowTitle();
  // Combos that show their "nothing chosen" text show it in the new language.
  const std::pair<QComboBox*, const char*> placeholders[] = {
      {CBdatF, "DataFieldText"}, {CBBcolor, "BeginColorText"}, {CBEcolor, "EndColorText"}};
  // Only combos still showing a placeholder are reset; a chosen field or colour is kept.
  for (const auto& [combo, name] : placeholders)
    if (IsPlaceholder(combo->currentText())) SetComboText(combo, ToQ(Placeholder(name)));
}

bool TSelectGeo::eventFilter(QObject* watched, QEvent* event) {
  if (watched == SG && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    // The key is consumed, so the table does not handle Delete itself.
    DeleteLineClicked();
    return true;
  }
  // An emptied ramp field box gets its placeholder back when it loses focus; the event is still
  // passed on.
  if (watched == CBdatF && event->type() == QEvent::FocusOut &&
      CBdatF->currentText().trimmed().isEmpty())
    SetComboText(CBdatF, ToQ(Placeholder("DataFieldText")));
  return ToolWindow::eventFilter(watched, event);
}

// --- Layers ---

void TSelectGeo::LayerListChanged(const MapNotice& n) {
  switch (n.Kind) {
    case MapNoticeKind::LayersCleared:
      CBLayer->clear();
      ResetLayerChoice();
      break;
    case MapNoticeKind::LayerAdded:
      // Only the new name is appended; the list is not rebuilt.
      if (app_.Map.ValidLayer(n.Index))
        CBLayer->addItem(ScreenText(app_.Map.Layer(n.Index).LayerName));
      break;
    case MapNoticeKind::LayerRemoved:
      // The lines of the removed layer go; later layers moved down one place. The map has
      // done so with its active selection; the window's lines here.
      RenumberLayers([&](int32_t i) { return i == n.Index ? -1 : i > n.Index ? i - 1 : i; });
      if (layer_ == n.Index) ResetLayerChoice();
      // After a reset layer_ is -1, so this never lowers it further.
      if (layer_ > n.Index) --layer_;
      RebuildLayerList();
      break;
    case MapNoticeKind::LayersSwapped:
      // The map swaps the layers of its active selection itself; the window's lines here.
      RenumberLayers([&](int32_t i) {
        // Example: swapping 1 and 3 moves lines on layer 1 to 3 and those on 3 to 1; other lines
        // stay.
        return i == n.Index ? n.Other : i == n.Other ? n.Index : i;
      });
      if (layer_ == n.Index || layer_ == n.Other) layer_ = layer_ == n.Index ? n.Other : n.Index;
      RebuildLayerList();
      break;
    case MapNoticeKind::LayersLoaded:
      ResetLayerChoice();
      break;
    case MapNoticeKind::LegendChanged: {
      // A layer renamed in the legend: the layer box and the lines show the new name.
      const int row = SG->currentRow();
      RebuildLayerList();
      RebuildGrid();
      if (row >= 0 && row < SG->rowCount()) SG->setCurrentCell(row, 0);
      break;
    }
    case MapNoticeKind::MapClosed:
      CBLayer->clear();
      ResetLayerChoice();
      // A closed map also loses all selection lines, and the window hides.
      ClearAllClicked();
      hide();
      break;
    default:
      break;
  }
}

void TSelectGeo::RebuildLayerList() {
  CBLayer->clear();
  const LayerList& map = app_.Map;
  for (int32_t i = 0; i < map.LayerCount(); ++i)
    CBLayer->addItem(ScreenText(map.Layer(i).LayerName));
  // Choosing the index by code does not emit activated, so the field box is not refilled; an index
  // that is no longer valid shows the placeholder.
  CBLayer->setCurrentIndex(map.ValidLayer(layer_) ? layer_ : -1);
}

void TSelectGeo::ResetLayerChoice() {
  // With layer_ at -1, UpdatePreview shows "***" and BuildLine sees no layer.
  layer_ = -1;
  CBLayer->setCurrentIndex(-1);
  CBDbfField->clear();
  CBdatF->clear();
  SetComboText(CBdatF, ToQ(Placeholder("DataFieldText")));
  UpdatePreview();
}

template <class F>
void TSelectGeo::RenumberLayers(F newIndex) {
  std::erase_if(app_.SelectionLines, [&newIndex](SelectionLine& line) {
    if (line.Layer() < 0) return false;
    const int32_t to = newIndex(line.Layer());
    if (to < 0) return true;
    line.SetLayer(to);
    return false;
  });
  RebuildGrid();
}

void TSelectGeo::LayerChosen(int index) {
  const LayerList& map = app_.Map;
  // An invalid index is ignored, keeping the previous layer and field lists.
  if (!map.ValidLayer(index)) return;
  layer_ = index;
  CBDbfField->clear();
  CBdatF->clear();
  const TShapeGeo& layer = map.Layer(index);
  if (layer.HasDbf && layer.Dbf) {
    std::vector<std::string> fields, numeric;
    for (int32_t f = 0; f < layer.Dbf->GetFieldCount(); ++f) {
      fields.push_back(layer.Dbf->GetFieldName(f));
      const char type = layer.Dbf->GetFieldType(f);
      // Fields of type D, F or N also go to the ramp field box; every field goes to the field box.
      if (type == 'D' || type == 'F' || type == 'N') numeric.push_back(fields.back());
    }
    FillWithTableTexts(CBDbfField, fields);
    FillWithTableTexts(CBdatF, numeric);
  }
  // No field is preselected, so the preview shows "***" until one is chosen.
  CBDbfField->setCurrentIndex(-1);
  SetComboText(CBdatF, ToQ(Placeholder("DataFieldText")));
  UpdatePreview();
}

void TSelectGeo::FieldChosen() {
  UpdatePreview();
  const LayerList& map = app_.Map;
  if (!map.ValidLayer(layer_) || !map.Layer(layer_).Dbf) return;
  THDEfile& table = *app_.Map.Layer(layer_).Dbf;
  const std::string field(Trim(TableTextOf(CBDbfField)));
  const int32_t f = table.GetFieldNum(field);
  // When the field is not in the table, 'C' is kept as its type; BuildLine falls back to this
  // value.
  fieldType_ = f >= 0 ? table.GetFieldType(f) : 'C';
  // The shown data text is kept because FillWithTableTexts clears the combo; restoring it lets
  // typed data survive a change of field.
  const QString shown = CBData->currentText();
  std::vector<std::string> values;
  {
    WaitCursor wait;
    const CollatorOrder order(app_.Language());
    // The distinct values are fetched with a collator for the current language as their order.
    values = table.FillDistinctValues(field, &order);
  }
  // The values without the blanks that pad them to the field length (conditions compare
  // the data trimmed).
  for (std::string& v : values) v = std::string(Trim(v));
  FillWithTableTexts(CBData, values);
  SetComboText(CBData, shown);
  UpdatePreview();
}

void TSelectGeo::UpdatePreview() {
  // The preview needs a layer and a field; the data may be empty.
  if (layer_ < 0 || CBLayer->currentIndex() < 0 || CBDbfField->currentIndex() < 0) {
    PSel->setText("***");
    return;
  }
  // No checked operator counts as item 0, "="; example preview "NAME = Oak Street".
  const int op = std::max(RGLog->ItemIndex(), 0);
  PSel->setText(CBDbfField->currentText() + " " + kOperators[op] + " " + CBData->currentText());
}

void TSelectGeo::ColoredChosen(int index) {
  // Item 1 is "colored"; the colour controls are usable only then.
  const bool coloured = index == 1;
  for (QWidget* w : std::initializer_list<QWidget*>{CBdatF, CBBcolor, CBEcolor, CBDbl})
    w->setEnabled(coloured);
  // A line that is not coloured never carries the double outline flag.
  if (!coloured) CBDbl->setChecked(false);
}

void TSelectGeo::ColorChosen(QComboBox* combo) {
  const QString text = combo->currentText();
  // A placeholder means no colour; any other text is parsed by ColorFromText.
  const Color c = IsPlaceholder(text) ? kNoColor : ColorFromText(FromQ(text));
  if (c == kNoColor) {
    combo->setStyleSheet("");
    setWindowTitle(title_ + "   [-1:-1:-1]");
    return;
  }
  const int32_t named = NamedColorIndex(c);
  const std::string_view name = NamedColorName(named);
  // Light named colours get black text and all others white, so the text stays readable on the
  // box's colour.
  const bool light =
      name == "White" || name == "Lime" || name == "Aqua" || name == "Yellow" || name == "Silver";
  combo->setStyleSheet(QString("QComboBox { background: %1; color: %2; }")
                           .arg(ToQColor(c).name(), light ? "black" : "white"));
  // The title gets the colour's components, for example "   [255:0:0]"; no colour gives "
  // [-1:-1:-1]".
  setWindowTitle(title_ + "   [" + QString::number(RedOf(c)) + ":" + QString::number(GreenOf(c)) +
                 ":" + QString::number(BlueOf(c)) + "]");
}

// --- Lines ---

bool TSelectGeo::BuildLine(SelectionLine& line) {
  SelectionLineInput in;
  in.Layer = layer_;
  // "..." stands for a layer or field not chosen.
  in.LayerText = CBLayer->currentIndex() < 0 ? "..." : FromQ(CBLayer->currentText());
  in.FieldText =
      CBDbfField->currentIndex() < 0 ? "..." : std::string(Trim(TableTextOf(CBDbfField)));
  in.Data = TableTextOf(CBData);
  in.Operator = kOperators[std::max(RGLog->ItemIndex(), 0)];
  in.Next = kNext[std::max(RGNext->ItemIndex(), 0)];
  // PreviewEmpty is true exactly when UpdatePreview found no layer or field.
  in.PreviewEmpty = PSel->text() == "***";
  const LayerList& map = app_.Map;
  if (map.ValidLayer(layer_) && map.Layer(layer_).Dbf) {
    const THDEfile& table = *map.Layer(layer_).Dbf;
    const int32_t f = table.GetFieldNum(in.FieldText);
    in.FieldType = f >= 0 ? table.GetFieldType(f) : fieldType_;
  }
  in.Coloured = RGColored->ItemIndex() == 1;
  // The "nothing chosen" texts are no field and no colour, in either language.
  const auto chosen = [](const QComboBox* c) {
    return IsPlaceholder(c->currentText()) ? std::string() : TableTextOf(c);
  };
  in.RampField = chosen(CBdatF);
  in.RampIndex = -1;
  // RampIndex becomes the last item whose trimmed, lowercased text equals the current text, or -1;
  // typed " area " matches an item "AREA".
  for (int k = 0; k < CBdatF->count(); ++k)
    if (AsciiLower(Trim(FromQ(CBdatF->itemText(k)))) ==
        AsciiLower(Trim(FromQ(CBdatF->currentText()))))
      in.RampIndex = k;
  in.BeginText = chosen(CBBcolor);
  in.EndText = chosen(CBEcolor);
  in.Double = CBDbl->isChecked();
  if (!BuildSelectionLine(in, line)) {
    // Of the failures, only missing data brings a warning; the others return quietly.
    if (SelectionDataMissing(in))
      app_.Dialog().Message(MessageKind::Warning, FromQ(title_), Placeholder("EmptyData"));
    return false;
  }
  // A coloured line whose typed ramp field matches no numeric field has its box emptied; leaving
  // the box then brings the placeholder back.
  if (in.Coloured && in.RampIndex < 0 && !IsPlaceholder(CBdatF->currentText()))
    SetComboText(CBdatF, "");
  return true;
}

void TSelectGeo::ShowRow(int row, const SelectionLine* line) {
  QString cells[5];
  if (line) {
    // The map's current name is shown while the index is valid, else the layer text stored in the
    // line.
    cells[0] = app_.Map.ValidLayer(line->Layer())
                   ? ScreenText(app_.Map.Layer(line->Layer()).LayerName)
                   : ToQ(line->Field(SelectionLine::kLayer));
    cells[1] = ScreenText(line->Field(SelectionLine::kFieldName));
    cells[2] = ToQ(line->Field(SelectionLine::kOperator));
    cells[3] = ScreenText(line->Field(SelectionLine::kData));
    cells[4] = ToQ(line->GridConnector());
  }
  for (int c = 0; c < 5; ++c) {
    auto* item = new QTableWidgetItem(cells[c]);
    // Only lines with colouring on get the swatch, in the first column.
    if (c == 0 && line && line->ColourOn()) item->setIcon(Swatch(*line));
    SG->setItem(row, c, item);
  }
}

void TSelectGeo::RebuildGrid() {
  const std::vector<SelectionLine>& list = app_.SelectionLines;
  // With no line the grid keeps one empty row under its title.
  SG->setRowCount(std::max(1, static_cast<int>(list.size())));
  gridEmpty_ = list.empty();
  if (gridEmpty_) ShowRow(0, nullptr);
  for (size_t r = 0; r < list.size(); ++r) ShowRow(static_cast<int>(r), &list[r]);
}

void TSelectGeo::AddSelectLineClicked() {
  SelectionLine line;
  if (!BuildLine(line)) return;
  std::vector<SelectionLine>& list = app_.SelectionLines;
  list.push_back(std::move(line));
  // Only the new row is drawn; when the grid was empty, row 0 is the placeholder row and is
  // overwritten.
  const int row = static_cast<int>(list.size()) - 1;
  SG->setRowCount(row + 1);
  ShowRow(row, &list.back());
  gridEmpty_ = false;
  SG->setCurrentCell(row, 0);
}

void TSelectGeo::UpdateLineClicked() {
  SelectionLine line;
  if (!BuildLine(line)) return;
  std::vector<SelectionLine>& list = app_.SelectionLines;
  // No current row means row 0; a row past the list, such as the empty placeholder row, appends
  // the line instead.
  int row = std::max(SG->currentRow(), 0);
  if (static_cast<size_t>(row) < list.size()) {
    list[static_cast<size_t>(row)] = std::move(line);
  } else {
    list.push_back(std::move(line));
    row = static_cast<int>(list.size()) - 1;
  }
  // Updating a line also applies the whole selection at once, before the grid is redrawn.
  SelectClicked();
  RebuildGrid();
  SG->setCurrentCell(row, 0);
}

void TSelectGeo::DeleteLineClicked() {
  const int row = SG->currentRow();
  if (row < 0) return;
  // The question counts rows from 1.
  const std::string text =
      app_.Message(Name(), "EraseLine") + " " + std::to_string(row + 1) + " ?!";
  if (!app_.Dialog().YesNo(app_.Message(Name(), "EraseLineTitle"), text)) return;
  std::vector<SelectionLine>& list = app_.SelectionLines;
  // Deleting the only row, or the empty placeholder row, clears every line.
  if (SG->rowCount() > 1 && static_cast<size_t>(row) < list.size()) {
    list.erase(list.begin() + row);
    RebuildGrid();
    // The cursor stays on the same row, or on the last one when the deleted row was last.
    SG->setCurrentCell(std::min(row, SG->rowCount() - 1), 0);
  } else {
    ClearAllClicked();
  }
}

void TSelectGeo::ClearAllClicked() {
  app_.SelectionLines.clear();
  RebuildGrid();
}

void TSelectGeo::SelectClicked() {
  LayerList& map = app_.Map;
  {
    // The wait cursor ends before the notices are sent.
    WaitCursor wait;
    ApplySelection(map, app_.SelectionLines);
  }
  map.Notify(MapNoticeKind::LegendChanged);
  map.Notify(MapNoticeKind::RepaintRequested);
}

void TSelectGeo::Reapply() {
  const WaitCursor wait;
  // Runs when the map calls its ReapplySelection hook.
  ReapplySelectionAndShow(app_.Map);
}

void TSelectGeo::RowDoubleClicked(int row) {
  const std::vector<SelectionLine>& list = app_.SelectionLines;
  if (row < 0 || static_cast<size_t>(row) >= list.size()) return;
  const SelectionLine line = list[static_cast<size_t>(row)];
  if (!app_.Map.ValidLayer(line.Layer())) return;
  // Choosing the index by code emits no activated, so LayerChosen is called directly to fill the
  // field boxes.
  CBLayer->setCurrentIndex(line.Layer());
  LayerChosen(line.Layer());
  const std::string& field = line.Field(SelectionLine::kFieldName);
  // Items are matched by their stored bytes, trimmed; the last match wins.
  for (int k = 0; k < CBDbfField->count(); ++k)
    if (Trim(CBDbfField->itemData(k).toByteArray().toStdString()) == Trim(field))
      CBDbfField->setCurrentIndex(k);
  // This loads the field's distinct values and type; the line's data is then set over the restored
  // text.
  FieldChosen();
  SetComboText(CBData, ScreenText(line.Field(SelectionLine::kData)));
  for (int k = 0; k < 5; ++k)
    if (line.Field(SelectionLine::kOperator) == kOperators[k]) RGLog->SetItemIndex(k);
  for (int k = 0; k < 3; ++k)
    if (line.Field(SelectionLine::kConnector) == kConnectors[k]) RGNext->SetItemIndex(k);
  RGColored->SetItemIndex(line.ColourOn() ? 1 : 0);
  // ColoredChosen is called directly because checking an already checked button emits no
  // ItemChosen.
  ColoredChosen(line.ColourOn() ? 1 : 0);
  const std::string& ramp = line.Field(SelectionLine::kRampField);
  SetComboText(CBdatF, Trim(ramp).empty() ? ToQ(Placeholder("DataFieldText")) : ScreenText(ramp));
  const std::pair<QComboBox*, int> colours[] = {{CBBcolor, SelectionLine::kBeginColour},
                                                {CBEcolor, SelectionLine::kEndColour}};
  for (const auto& [combo, k] : colours) {
    const Color c = ColorFromRgbText(line.Field(k));
    const int32_t named = NamedColorIndex(c);
    // No colour shows the placeholder, a named colour chooses its item, and any other colour is
    // put in as its stored text.
    if (c == kNoColor)
      SetComboText(combo, ToQ(Placeholder(k == SelectionLine::kBeginColour ? "BeginColorText"
                                                                           : "EndColorText")));
    else if (named >= 0)
      combo->setCurrentIndex(named);
    else
      SetComboText(combo, ToQ(line.Field(k)));
    // SetComboText blocks signals, so the fill and title read-out are refreshed here.
    ColorChosen(combo);
  }
  CBDbl->setChecked(line.Double());
  UpdatePreview();
}

}  // namespace tervio
