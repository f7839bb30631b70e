/*
 * Edits the drawing style and label settings of one map layer in a tool window, with a small
 * sample box drawn from the current control values. LoadLayer copies a layer's stored style into
 * the controls while the loading_ flag mutes the change handlers. It also records a stamp of the
 * layer, so reactivating the window reloads only when the layer changed elsewhere. The change
 * handlers keep the style item and the colours consistent and redraw the sample. Accept, Default,
 * the label buttons and the geometry switch write to the map and then ask it to repaint, and map
 * notices keep the layer list in step with the map.
 */
#include "ui/style/set_layer_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

#include "core/base/text.h"
#include "core/map/layer_list.h"
#include "core/query/selection.h"
#include "core/style/layer_style.h"
#include "qtgui/qpainter_canvas.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"
#include "ui/app/wait_cursor.h"
#include "ui/style/color_combo.h"

namespace tervio {

namespace {

constexpr int kSampleWidth = 41, kSampleHeight = 27;
// Edit text of a combo with nothing chosen, and also item 0 of CBLabel, which means no label
// field.
const char* const kNoChoice = "...";

// Drops the alpha channel, so only red, green and blue reach the canvas colour.
Color ToColor(const QColor& c) {
  return MakeColor(c.red(), c.green(), c.blue());
}

QLabel* NamedLabel(QWidget* parent, const char* name, const char* text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

QPushButton* NamedButton(QWidget* parent, const char* name, const char* text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  // Auto-default is off, so a focused button does not become the window's default button.
  button->setAutoDefault(false);
  return button;
}

QComboBox* NamedCombo(QWidget* parent, const char* name) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->setMinimumWidth(140);
  return combo;
}

// Greys or restores the text colour through a style sheet; it is used to show that ESize and its
// label do not apply.
void SetGrey(QWidget* w, bool grey) {
  w->setStyleSheet(grey ? "color: #808080;" : "color: #000000;");
}

// The style item a stored style shows as. A point code that is none of the list's gives -1;
// a pen or brush index outside the list shows as the item the map draws it with (brush
// indexes of 10 and more count from 10 again, anything else is solid).
int32_t ShownStyleItem(int32_t geoType, int32_t value) {
  // Worked case: a polygon value of 13 that has no item is looked up again as 3; if that also
  // fails, max turns -1 into item 0.
  const int32_t item = StyleItemOfValue(geoType, value);
  if (item >= 0 || geoType == kGeoPoint) return item;
  if (geoType == kGeoPolygon && value >= 10)
    return std::max(0, StyleItemOfValue(geoType, value - 10));
  return 0;
}

}  // namespace

// --- The sample box ---

StyleSampleView::StyleSampleView(TSetLayerDialog& owner, QWidget* parent)
    : QWidget(parent), owner_(owner) {
  setObjectName("ShObjectXx");
  setFixedSize(kSampleWidth, kSampleHeight);
  setCursor(Qt::PointingHandCursor);
}

void StyleSampleView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QPainterCanvas canvas(painter);
  StyleSample sample;  // no layer: the empty box
  // The controls are read only while a valid layer is chosen.
  if (owner_.ChosenLayer() >= 0) sample = owner_.SampleFromControls();
  // The box is cleared with the palette's button colour, so the sample sits on the dialog's own
  // background.
  DrawStyleSample(canvas, 0, 0, width(), height(), sample,
                  ToColor(palette().color(QPalette::Button)));
}

void StyleSampleView::mouseReleaseEvent(QMouseEvent* event) {
  QWidget::mouseReleaseEvent(event);
  // The base handler runs first, and only the left button offers the geometry switch.
  if (event->button() == Qt::LeftButton) owner_.SwitchGeometryClicked();
}

// --- The dialog ---

TSetLayerDialog::TSetLayerDialog(App& app) : ToolWindow(app, "TSetLayerDialog") {
  setWindowTitle("Layer - setting");
  setWindowFlag(Qt::Tool, true);
  // The order matters: the controls must exist before they are wired. ResetControls keeps loading_
  // set while it changes them, so the new connections stay silent. WatchLayers comes last, once
  // every control exists.
  BuildControls();
  ConnectControls();
  ResetControls();
  WatchLayers();
  move(10, 320);
}

TSetLayerDialog::~TSetLayerDialog() = default;

// Builds a seven-row grid. Captions go in column 0 and inputs in column 1. Column 2 holds the
// outline check boxes (rows 1 to 2), Accept, Default and the font panel. The layer combo and the
// label buttons span columns 1 and 2.
void TSetLayerDialog::BuildControls() {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 8, 8, 8);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(4);

  Label1 = NamedLabel(this, "Label1", "Current layer:");
  Label2 = NamedLabel(this, "Label2", "Outline color:");
  Label3 = NamedLabel(this, "Label3", "Fill color:");
  Label4 = NamedLabel(this, "Label4", "Style object:");
  Label5 = NamedLabel(this, "Label5", "ObjectSize:");
  Label6 = NamedLabel(this, "Label6", "Label field:");
  Label7 = NamedLabel(this, "Label7", "AutoLabel:");
  CBLayer = NamedCombo(this, "CBLayer");
  CBLayer->setMinimumWidth(200);
  CBOline = NamedCombo(this, "CBOline");
  CBFill = NamedCombo(this, "CBFill");
  // The colour combos are filled only here; ResetControls later resets only their choice, not
  // their items.
  FillColorCombo(*CBOline);
  FillColorCombo(*CBFill);
  CBType = NamedCombo(this, "CBType");
  CBLabel = NamedCombo(this, "CBLabel");
  ChBOline1 = new QCheckBox("single outline", this);
  ChBOline1->setObjectName("ChBOline1");
  ChBOline2 = new QCheckBox("double outline", this);
  ChBOline2->setObjectName("ChBOline2");
  ESize = new QLineEdit("10", this);
  ESize->setObjectName("ESize");
  ESize->setMaximumWidth(50);
  PFont = NamedLabel(this, "PFont", "Set Label font");
  PFont->setFrameShape(QFrame::Panel);
  PFont->setFrameShadow(QFrame::Sunken);
  PFont->setAlignment(Qt::AlignCenter);
  PFont->setMinimumHeight(26);
  PFont->setToolTip("dblClik - set font");
  // A QLabel has no click signal, so eventFilter turns a double click on this panel into the font
  // dialog.
  PFont->installEventFilter(this);
  ShObjectXx = new StyleSampleView(*this, this);
  ButSet = NamedButton(this, "ButSet", "Accept");
  DB = NamedButton(this, "DB", "Default");
  BLabDraw = NamedButton(this, "BLabDraw", "Draw");
  BLabClear = NamedButton(this, "BLabClear", "Clear");

  grid->addWidget(Label1, 0, 0);
  grid->addWidget(CBLayer, 0, 1, 1, 2);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(CBOline, 1, 1);
  auto* outlines = new QVBoxLayout;
  outlines->setSpacing(0);
  outlines->addWidget(ChBOline1);
  outlines->addWidget(ChBOline2);
  grid->addLayout(outlines, 1, 2, 2, 1);
  grid->addWidget(Label3, 2, 0);
  grid->addWidget(CBFill, 2, 1);
  grid->addWidget(Label4, 3, 0);
  grid->addWidget(CBType, 3, 1);
  grid->addWidget(Label5, 4, 0);
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(ESize);
  sizeRow->addStretch(1);
  sizeRow->addWidget(ShObjectXx);
  grid->addLayout(sizeRow, 4, 1);
  grid->addWidget(ButSet, 3, 2);
  grid->addWidget(DB, 4, 2);
  grid->addWidget(Label6, 5, 0);
  grid->addWidget(CBLabel, 5, 1);
  grid->addWidget(PFont, 5, 2);
  grid->addWidget(Label7, 6, 0);
  auto* labelButtons = new QHBoxLayout;
  labelButtons->addWidget(BLabDraw);
  labelButtons->addWidget(BLabClear);
  grid->addLayout(labelButtons, 6, 1, 1, 2);
  grid->setColumnStretch(1, 1);
}

void TSetLayerDialog::ConnectControls() {
  // activated is sent only for choices made by the user, so the setCurrentIndex calls elsewhere
  // never reload a layer through this path.
  connect(CBLayer, &QComboBox::activated, this, [this](int index) {
    if (index >= 0) LoadLayer(index);
  });
  // The two boxes behave as a radio pair: clicking either sets the other to its opposite, e.g.
  // unchecking "single" checks "double". setChecked does not send clicked, so the pair does not
  // recurse.
  connect(ChBOline1, &QCheckBox::clicked, this, [this] {
    ChBOline2->setChecked(!ChBOline1->isChecked());
    ControlChanged();
  });
  connect(ChBOline2, &QCheckBox::clicked, this, [this] {
    ChBOline1->setChecked(!ChBOline2->isChecked());
    ControlChanged();
  });
  connect(CBOline, &QComboBox::currentTextChanged, this, [this] { OutlineColorChanged(); });
  connect(CBFill, &QComboBox::currentTextChanged, this, [this] { FillColorChanged(); });
  connect(CBType, &QComboBox::currentIndexChanged, this, [this] { StyleChanged(); });
  // Editing is clamped once the field is left, while each keystroke still redraws the sample.
  connect(ESize, &QLineEdit::editingFinished, this, [this] { SizeLeft(); });
  connect(ESize, &QLineEdit::textChanged, this, [this] { ControlChanged(); });
  connect(ButSet, &QPushButton::clicked, this, [this] { AcceptClicked(); });
  connect(DB, &QPushButton::clicked, this, [this] { DefaultClicked(); });
  connect(BLabDraw, &QPushButton::clicked, this, [this] { DrawLabelsClicked(); });
  connect(BLabClear, &QPushButton::clicked, this, [this] { ClearLabelsClicked(); });
}

int32_t TSetLayerDialog::ChosenLayer() const {
  // A combo index equals a layer index because RefillLayers adds the layers in map order. An empty
  // combo gives -1, and so does any index the map rejects.
  const int32_t i = CBLayer->currentIndex();
  return app_.Map.ValidLayer(i) ? i : -1;
}

// --- Filling the controls ---

void TSetLayerDialog::RefillLayers() {
  const LayerList& map = app_.Map;
  // Blocks the combo's signals while it is cleared and refilled, so no handler sees a half-built
  // list.
  const QSignalBlocker block(CBLayer);
  CBLayer->clear();
  for (int32_t i = 0; i < map.LayerCount(); ++i)
    CBLayer->addItem(QPainterCanvas::ToQString(map.Layer(i).LayerName));
  CBLayer->setCurrentIndex(map.ValidLayer(map.CurrentLayer) ? map.CurrentLayer : -1);
  // Default needs a layer, so it is enabled only when one is chosen.
  DB->setEnabled(ChosenLayer() >= 0);
}

void TSetLayerDialog::ResetControls() {
  // loading_ makes the colour and style handlers return early while the combos are emptied.
  loading_ = true;
  geoType_ = 0;
  loadedStamp_.clear();
  for (QComboBox* combo : {CBOline, CBFill, CBType, CBLabel}) {
    // The combos are made editable so that "..." can show as edit text without being an item.
    // FillStyleItems and FillLabelFields make CBType and CBLabel non-editable again once they hold
    // real items.
    combo->setEditable(true);
    combo->setCurrentIndex(-1);
    combo->setEditText(kNoChoice);
  }
  CBType->clear();
  CBType->setEditText(kNoChoice);
  CBLabel->clear();
  CBLabel->setEditText(kNoChoice);
  // This also resets panelFont_, which Accept hands to the layer.
  SetPanelFont(Font{});
  ESize->setText("10");
  ChBOline1->setChecked(true);
  ChBOline2->setChecked(false);
  DB->setEnabled(false);
  loading_ = false;
  // The sample is repainted once, after loading_ is cleared.
  ShObjectXx->update();
}

void TSetLayerDialog::FillStyleItems(int32_t geoType) {
  // Non-editable, so only listed items can be picked and the "..." edit text disappears.
  CBType->setEditable(false);
  CBType->clear();
  for (const std::string& item : StyleItems(geoType)) CBType->addItem(ToQ(item));
}

void TSetLayerDialog::SetSizeEnabled(bool enabled) {
  // Only point layers use a size, so the field and its caption are greyed together for lines and
  // polygons.
  ESize->setEnabled(enabled);
  SetGrey(ESize, !enabled);
  SetGrey(Label5, !enabled);
}

void TSetLayerDialog::SetPanelFont(const Font& font) {
  panelFont_ = font;
  QFont qfont = QPainterCanvas::ToQFont(font);
  PFont->setFont(qfont);
  // A disabled panel shows its text in the same grey as SetGrey instead of the font colour. This
  // is why FillLabelFields sets the enabled state before calling here.
  const Color c = PFont->isEnabled() ? font.Colour : 0x808080;
  PFont->setStyleSheet(
      QString("color: rgb(%1,%2,%3);").arg(RedOf(c)).arg(GreenOf(c)).arg(BlueOf(c)));
}

void TSetLayerDialog::FillLabelFields(int32_t i) {
  const TShapeGeo& layer = app_.Map.Layer(i);
  CBLabel->setEditable(false);
  CBLabel->clear();
  // Item 0 stands for no label field; AcceptClicked takes a field only when the index is above 0.
  CBLabel->addItem(kNoChoice);
  CBLabel->setCurrentIndex(0);
  PFont->setEnabled(false);
  // A layer with a table offers its fields even before a label field was ever chosen.
  if (layer.HasDbf && layer.Dbf) {
    QStringList fields;
    for (int32_t f = 0; f < layer.Dbf->GetFieldCount(); ++f)
      fields << ToQ(layer.Dbf->GetFieldName(f));
    fields.sort(Qt::CaseInsensitive);
    CBLabel->addItems(fields);
    PFont->setEnabled(true);
    // The stored field is matched trimmed and case-insensitively, so " name" picks "NAME". An
    // empty stored field leaves "..." chosen.
    const QString wanted = ToQ(std::string(Trim(layer.LabelField)));
    for (int k = 1; k < CBLabel->count(); ++k)
      if (!wanted.isEmpty() &&
          CBLabel->itemText(k).trimmed().compare(wanted, Qt::CaseInsensitive) == 0) {
        CBLabel->setCurrentIndex(k);
        break;
      }
  }
  const LayerList& map = app_.Map;
  // The layer's own label font is used when LabelFonts has an entry for it, otherwise the map's
  // NewLayerFont.
  SetPanelFont(static_cast<size_t>(i) < map.LabelFonts.size()
                   ? map.LabelFonts[static_cast<size_t>(i)]
                   : map.NewLayerFont);
}

void TSetLayerDialog::LoadLayer(int32_t i) {
  LayerList& map = app_.Map;
  // An invalid layer, or one without geometry, is ignored and the controls keep what they showed.
  if (!map.ValidLayer(i) || !map.Layer(i).Geo) return;
  loading_ = true;
  // The list is rebuilt when its length differs from the map's, so that index i exists in the
  // combo.
  if (CBLayer->count() != map.LayerCount()) RefillLayers();
  {
    // Signals are blocked while the index is set, so no other combo handler runs.
    const QSignalBlocker block(CBLayer);
    CBLayer->setCurrentIndex(i);
  }
  const TShapeGeo& layer = map.Layer(i);
  const TLayer& store = layer.Geo->Store;
  ShowComboColor(*CBOline, store.Def.LineColor);
  // A stored style that is none of the list's keeps the item chosen before.
  const int32_t previousItem = layer.GeoType == geoType_ ? CBType->currentIndex() : -1;
  geoType_ = layer.GeoType;
  // FillStyleItems clears CBType, which is why previousItem had to be read above; a layer of
  // another geometry type gets -1 instead.
  FillStyleItems(geoType_);
  if (geoType_ == kGeoPoint) {
    SetSizeEnabled(true);
    ESize->setText(QString::number(store.Def.SymbolSize));
    ShowComboColor(*CBFill, store.Def.FillColor);
  } else if (geoType_ == kGeoPolygon) {
    SetSizeEnabled(false);
    ShowComboColor(*CBFill, store.Def.FillColor);
  } else {
    SetSizeEnabled(false);
    ClearComboColor(*CBFill);  // a line has no fill
  }
  // Both boxes are set from Thick, so exactly one of them is checked.
  ChBOline2->setChecked(store.Def.Thick != 0);
  ChBOline1->setChecked(store.Def.Thick == 0);
  const int32_t item = ShownStyleItem(geoType_, store.Def.StyleIndex);
  // When no item matches the stored style, the earlier item is kept; after a type change that
  // means no item.
  CBType->setCurrentIndex(item >= 0 ? item : previousItem);
  // A style item whose text contains "Clear" empties the fill combo.
  if (CBType->currentText().contains("Clear")) ClearComboColor(*CBFill);
  // A polygon showing neither a fill colour nor a style item falls back to item 1.
  if (geoType_ == kGeoPolygon && CBFill->currentText().isEmpty() && CBType->currentText().isEmpty())
    CBType->setCurrentIndex(1);
  FillLabelFields(i);
  DB->setEnabled(true);
  // The stamp is taken once the controls show the layer; changeEvent compares the layer against
  // it.
  loadedStamp_ = LayerStamp(i);
  loading_ = false;
  // This runs after loading_ is cleared. A CurrentLayerChanged notice for this index is dropped by
  // LayerListChanged, because CBLayer already shows i.
  if (map.CurrentLayer != i) map.SetCurrentLayer(i);
  ShObjectXx->update();
}

std::string TSetLayerDialog::LayerStamp(int32_t i) const {
  const LayerList& map = app_.Map;
  if (!map.ValidLayer(i) || !map.Layer(i).Geo) return {};
  const TShapeGeo& layer = map.Layer(i);
  const TLayer& s = layer.Geo->Store;
  // Joins every stored value the dialog shows with '|', e.g. name, label field, geometry type,
  // colours, thickness, style, size and table flag. The label font follows when there is one,
  // ending in letters b, i, u or s for its set flags. An invalid or geometry-less layer gives an
  // empty stamp.
  std::string stamp = layer.LayerName + "|" + layer.LabelField;
  for (int32_t v : {layer.GeoType, s.Def.LineColor, s.Def.FillColor, int32_t{s.Def.Thick},
                    s.Def.StyleIndex, s.Def.SymbolSize, int32_t{layer.HasDbf}})
    stamp += "|" + std::to_string(v);
  if (static_cast<size_t>(i) < map.LabelFonts.size()) {
    const Font& f = map.LabelFonts[static_cast<size_t>(i)];
    stamp += "|" + f.Name + "|" + std::to_string(f.Size) + "|" + std::to_string(f.Colour) +
             (f.Bold ? "b" : "") + (f.Italic ? "i" : "") + (f.Underline ? "u" : "") +
             (f.StrikeOut ? "s" : "");
  }
  return stamp;
}

// --- The sample and the interlocks ---

StyleSample TSetLayerDialog::SampleFromControls() const {
  StyleSample s;
  s.GeoType = geoType_;
  s.Style = StyleValueOfItem(geoType_, CBType->currentIndex());
  // No item, or an item without a value, gives a negative style; it is replaced by a fixed symbol
  // code for points and by 0 otherwise.
  if (s.Style < 0) s.Style = geoType_ == kGeoPoint ? 31 : 0;
  // Clamped with the same function as SizeLeft and Accept, so the sample never draws a size that
  // Accept would not store.
  s.Size = ClampSymbolSize(FromQ(ESize->text()));
  s.Double = !ChBOline1->isChecked();
  s.Line = ComboColor(*CBOline);
  s.Fill = ComboColor(*CBFill);
  return s;
}

void TSetLayerDialog::ControlChanged() {
  // Skipped while loading, when every control set would redraw; LoadLayer repaints once at its
  // end.
  if (!loading_ && ChosenLayer() >= 0) ShObjectXx->update();
}

void TSetLayerDialog::OutlineColorChanged() {
  if (loading_ || ChosenLayer() < 0) return;
  // For a line layer on style item 5, any outline colour that gets chosen is emptied again.
  if (geoType_ == kGeoPolyline && CBType->currentIndex() == 5 && !CBOline->currentText().isEmpty())
    ClearComboColor(*CBOline);
  ControlChanged();
}

void TSetLayerDialog::FillColorChanged() {
  if (loading_ || ChosenLayer() < 0) return;
  // The fill is emptied for every line layer and for polygon item 1. The outline rule for line
  // item 5 is then applied as well.
  const bool clear =
      (geoType_ == kGeoPolyline) || (geoType_ == kGeoPolygon && CBType->currentIndex() == 1);
  if (clear && !CBFill->currentText().isEmpty()) ClearComboColor(*CBFill);
  if (geoType_ == kGeoPolyline && CBType->currentIndex() == 5 && !CBOline->currentText().isEmpty())
    ClearComboColor(*CBOline);
  ControlChanged();
}

void TSetLayerDialog::StyleChanged() {
  if (loading_ || ChosenLayer() < 0) return;
  // Switching to those items empties the colour whatever it held.
  if (geoType_ == kGeoPolyline && CBType->currentIndex() == 5) ClearComboColor(*CBOline);
  if (geoType_ == kGeoPolygon && CBType->currentIndex() == 1) ClearComboColor(*CBFill);
  ControlChanged();
}

void TSetLayerDialog::SizeLeft() {
  const QString text = QString::number(ClampSymbolSize(FromQ(ESize->text())));
  // The text is written back only when clamping changed it, which avoids an extra textChanged and
  // sample redraw.
  if (ESize->text() != text) ESize->setText(text);
}

// --- Commands ---

void TSetLayerDialog::RepaintAfterChange() {
  LayerList& map = app_.Map;
  // Any active selection is reapplied before the repaint and legend notices go out.
  if (!map.ActiveSelection.empty()) ReapplySelection(map);
  map.Notify(MapNoticeKind::RepaintRequested);
  map.Notify(MapNoticeKind::LegendChanged);
}

void TSetLayerDialog::AcceptClicked() {
  const int32_t i = ChosenLayer();
  if (i < 0) return;
  const WaitCursor wait;
  StyleChoice choice;
  choice.Double = !ChBOline1->isChecked();
  choice.SymbolSize = ClampSymbolSize(FromQ(ESize->text()));
  // An item without a value is stored as 0 through max. No item at all (-1) keeps the style the
  // layer already has.
  choice.Style = std::max(0, StyleValueOfItem(geoType_, CBType->currentIndex()));
  if (CBType->currentIndex() < 0) choice.Style = app_.Map.Layer(i).Geo->Store.Def.StyleIndex;
  choice.LineColor = ComboColor(*CBOline);
  choice.FillColor = ComboColor(*CBFill);
  // A label field is taken only for a real field; with "..." at index 0, the choice keeps its
  // default.
  if (CBLabel->currentIndex() > 0) choice.LabelField = FromQ(CBLabel->currentText());
  choice.LabelFont = panelFont_;
  AcceptLayerStyle(app_.Map, i, choice);
  // The stamp is renewed, so the next activation does not reload over what was just accepted.
  loadedStamp_ = LayerStamp(i);
  RepaintAfterChange();
}

void TSetLayerDialog::DefaultClicked() {
  const int32_t i = ChosenLayer();
  if (i < 0) return;
  DefaultLayerStyle(app_.Map, i);
  // The layer is reloaded so the controls show the restored style before the map repaints.
  LoadLayer(i);
  RepaintAfterChange();
}

void TSetLayerDialog::DrawLabelsClicked() {
  LayerList& map = app_.Map;
  // Labels go to the map's CurrentLayer, which LoadLayer keeps equal to the chosen layer.
  if (ChosenLayer() < 0 || !map.ValidLayer(map.CurrentLayer)) return;
  const WaitCursor wait;
  DrawAutoLabels(map, map.CurrentLayer, std::string(Trim(FromQ(CBLabel->currentText()))));
  map.ShowLabels = 1;
  map.Notify(MapNoticeKind::RepaintRequested);
}

void TSetLayerDialog::ClearLabelsClicked() {
  LayerList& map = app_.Map;
  if (ChosenLayer() < 0 || !map.ValidLayer(map.CurrentLayer)) return;
  ClearAutoLabels(map, map.CurrentLayer);
  map.Notify(MapNoticeKind::RepaintRequested);
}

void TSetLayerDialog::SwitchGeometryClicked() {
  const int32_t i = ChosenLayer();
  // Point layers and layers without geometry are never switched; the question text comes from the
  // app's message table.
  if (i < 0 || geoType_ == kGeoPoint || !app_.Map.Layer(i).Geo) return;
  const std::string text = app_.Message("TSetLayerDialog", "SwitchGeoType");
  if (!app_.Dialog().YesNo(FromQ(windowTitle()), text)) return;
  app_.Map.Layer(i).ToggleGeometry();
  LoadLayer(i);
  RepaintAfterChange();
}

void TSetLayerDialog::FontPanelDoubleClicked() {
  if (!PFont->isEnabled()) return;
  if (auto font = app_.Dialog().ChooseFont(panelFont_)) {
    // The font name is cut to at most 31 characters. The font also becomes NewLayerFont, which is
    // used for layers without a label font of their own; the layer itself gets it only on Accept.
    font->Name = font->Name.substr(0, 31);
    SetPanelFont(*font);
    app_.Map.NewLayerFont = *font;
  }
}

// --- Events ---

bool TSetLayerDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PFont && event->type() == QEvent::MouseButtonDblClick) {
    FontPanelDoubleClicked();
    // The double click is consumed so the label does not handle it further.
    return true;
  }
  return ToolWindow::eventFilter(watched, event);
}

void TSetLayerDialog::showEvent(QShowEvent* event) {
  ToolWindow::showEvent(event);
  // Spontaneous show events come from the window system, e.g. restoring a minimized window; only
  // an explicit show refills and reloads.
  if (event->spontaneous()) return;
  RefillLayers();
  if (ChosenLayer() >= 0) LoadLayer(ChosenLayer());
}

void TSetLayerDialog::changeEvent(QEvent* event) {
  ToolWindow::changeEvent(event);
  // Reacts only when the window becomes active, not when it loses activation.
  if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  const int32_t i = ChosenLayer();
  // The layer is reloaded only when its stamp differs, so edits not yet accepted survive switching
  // away and back.
  if (i >= 0 && LayerStamp(i) != loadedStamp_) LoadLayer(i);
}

void TSetLayerDialog::LayerListChanged(const MapNotice& n) {
  switch (n.Kind) {
    case MapNoticeKind::LayersCleared:
    case MapNoticeKind::LayerAdded:
    case MapNoticeKind::LayerRemoved:
    case MapNoticeKind::LayersSwapped:
    case MapNoticeKind::LayersLoaded:
      // A structural change rebuilds the list, then reloads the chosen layer if the dialog is on
      // screen.
      RefillLayers();
      if (isVisible() && ChosenLayer() >= 0) LoadLayer(ChosenLayer());
      break;
    case MapNoticeKind::CurrentLayerChanged:
      // The loading_ check and the index comparison drop the notice sent for a layer the combo
      // already shows. A hidden dialog only refills, which selects the map's current layer.
      if (!loading_ && n.Index != CBLayer->currentIndex() && app_.Map.ValidLayer(n.Index)) {
        if (isVisible())
          LoadLayer(n.Index);
        else
          RefillLayers();
      }
      break;
    case MapNoticeKind::LegendChanged:
      // A layer renamed in the legend keeps its place in the list.
      if (CBLayer->count() == app_.Map.LayerCount())
        for (int32_t i = 0; i < CBLayer->count(); ++i)
          CBLayer->setItemText(i, QPainterCanvas::ToQString(app_.Map.Layer(i).LayerName));
      break;
    case MapNoticeKind::MapClosed:
      // The window hides first, then the list is emptied without signals. ResetControls also
      // clears the stamp, so no old layer can be reloaded.
      hide();
      {
        const QSignalBlocker block(CBLayer);
        CBLayer->clear();
      }
      ResetControls();
      break;
    default:
      break;
  }
}

}  // namespace tervio
