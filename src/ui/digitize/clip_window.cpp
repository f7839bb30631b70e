/*
 * Shows and edits the list of digitized points that the map window's Digitizer owns. The map
 * window's DigitizedPointsChanged signal rebuilds the list, and DigitizingSwitched hides or shows
 * the window. The buttons act on the Digitizer: Clear, Save as text, New Layer and Add to Layer,
 * which hands over to the TFAddInLay chooser. The radio buttons switch the geometry kind, offering
 * to save the old points first. After a change to the points the map is repainted with FullMap(1).
 * Digi() reads app_.ViewMap, so every method that uses it expects the map window to exist.
 */
#include "ui/digitize/clip_window.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "core/digitize/digitize.h"
#include "core/io/atomic_file.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"
#include "ui/app/icons.h"
#include "ui/digitize/add_in_layer.h"
#include "ui/digitize/digitize_commands.h"
#include "ui/digitize/edit_window.h"
#include "ui/map/view_map.h"

namespace tervio {

namespace {

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  return b;
}

}  // namespace

TFClip::TFClip(App& app) : ToolWindow(app, "TFClip") {
  setWindowTitle("Digitize");
  setWindowIcon(MapIcon(MapGlyph::Digitize));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* layout = new QVBoxLayout(this);
  RGObject = new QGroupBox("GeoObject Type", this);
  RGObject->setObjectName("RGObject");
  auto* kinds = new QHBoxLayout(RGObject);
  const char* names[] = {"Point", "Line", "Polygon"};
  // Kinds 0, 1 and 2 are point, line and polygon. Only the button being turned on calls
  // KindChanged, so the toggle of the button being turned off is ignored.
  for (int32_t k = 0; k < 3; ++k) {
    Kinds[k] = new QRadioButton(names[k], RGObject);
    kinds->addWidget(Kinds[k]);
    connect(Kinds[k], &QRadioButton::toggled, this, [this, k](bool on) {
      if (on) KindChanged(k);
    });
  }
  // Checking the first button emits toggled, and so calls KindChanged(0), which returns at once
  // when the digitizer already has kind 0.
  Kinds[0]->setChecked(true);
  layout->addWidget(RGObject);

  CMemo = new QListWidget(this);
  CMemo->setObjectName("CMemo");
  CMemo->setToolTip("Mouse - DblClick: modify coordinate");
  // The filter catches the list losing focus (see eventFilter).
  CMemo->installEventFilter(this);
  layout->addWidget(CMemo, 1);
  connect(CMemo, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { LineClicked(CMemo->row(item)); });
  connect(CMemo, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { LineDoubleClicked(CMemo->row(item)); });

  auto* row1 = new QHBoxLayout;
  Clear = Button(this, "Clear", "Clear");
  ButtonSave = Button(this, "ButtonSave", "Save as *.txt");
  row1->addWidget(Clear);
  row1->addWidget(ButtonSave);
  layout->addLayout(row1);
  auto* row2 = new QHBoxLayout;
  Button3 = Button(this, "Button3", "New Layer");
  ButtonAdd = Button(this, "ButtonAdd", "Add to Layer");
  row2->addWidget(Button3);
  row2->addWidget(ButtonAdd);
  layout->addLayout(row2);
  Clear->setToolTip("Clear all points");
  ButtonSave->setToolTip("Save all coordinate into file");
  Button3->setToolTip("Create new geoLayer");
  connect(Clear, &QPushButton::clicked, this, [this] { ClearClicked(); });
  connect(ButtonSave, &QPushButton::clicked, this, [this] { SaveClicked(); });
  connect(Button3, &QPushButton::clicked, this, [this] { NewLayerClicked(); });
  connect(ButtonAdd, &QPushButton::clicked, this, [this] { AddClicked(); });

  // The map window owns the point list and the digitizing switch; this window follows them.
  if (TViewMap* map = app_.ViewMap) {
    connect(map, &TViewMap::DigitizedPointsChanged, this, &TFClip::ListChanged);
    connect(map, &TViewMap::DigitizingSwitched, this, [this](bool on) {
      if (!on)
        hide();
      else if (!isVisible())
        ShowAndRaise();
    });
  }

  ShowKindHint();
  // A selection of -1 selects no row.
  ListChanged(-1);
  // Beside the map window's right edge.
  move(1030, 40);
  resize(340, 440);
}

Digitizer& TFClip::Digi() const {
  return app_.ViewMap->Digi;
}

void TFClip::ListChanged(int32_t selected) {
  const auto& points = Digi().Points.List;
  CMemo->clear();
  // The closing line of a polygon ends in CR LF in a file; the box shows the line without it.
  for (const DigitizedPoint& p : points)
    CMemo->addItem(ToQ(PointLine(p.Object, p.Vertex, p.X, p.Y)));
  // A selection outside the rebuilt list is ignored, and the list stays unselected.
  if (selected >= 0 && selected < CMemo->count()) {
    CMemo->setCurrentRow(selected);
    CMemo->scrollToItem(CMemo->item(selected));
  }
  // Saving is offered only while there are points.
  ButtonSave->setEnabled(!points.empty());
}

void TFClip::ShowKindHint() {
  static const char* const kHints[] = {"HintPoint", "HintLine", "HintPolygon"};
  const int32_t kind = Digi().Kind();
  // A kind outside 0 to 2 shows the point hint.
  RGObject->setToolTip(ToQ(app_.Message("TFClip", kHints[kind >= 0 && kind < 3 ? kind : 0])));
}

void TFClip::ApplyCaptions() {
  ToolWindow::ApplyCaptions();
  const CaptionTable& captions = app_.Settings.Captions;
  // Each radio button takes its caption from the item of the same index under "RGObject"; a
  // missing entry leaves the button's text as it is.
  for (int32_t k = 0; k < 3; ++k)
    if (auto text = captions.Lookup(Name(), "RGObject", CaptionTarget::Item, app_.Language(), k))
      Kinds[k]->setText(ToQ(*text));
  ShowKindHint();
}

void TFClip::ClearClicked() {
  const std::string hint = FromQ(Clear->toolTip());
  // The confirmation repeats the Clear button's tooltip; Cancel leaves the points.
  if (!app_.Dialog().OkCancel(FromQ(windowTitle()), hint + "?!")) return;
  Digi().Clear();
  ListChanged(-1);
  app_.Map.FullMap(1);
}

void TFClip::KindChanged(int32_t kind) {
  if (kind == Digi().Kind()) return;
  Digitizer& digi = Digi();
  // The points of the old kind are saved when the user wants, then dropped: a list is of
  // one kind only.
  if (!digi.Points.List.empty() &&
      app_.Dialog().OkCancel(FromQ(ButtonSave->text()), FromQ(ButtonSave->toolTip()) + "?"))
    SaveClicked();
  digi.Clear();
  digi.Points.Kind = kind;
  // The radio button is checked here only when KindChanged was reached without it, so the check
  // does not repeat itself.
  if (!Kinds[kind]->isChecked()) Kinds[kind]->setChecked(true);
  ShowKindHint();
  ListChanged(-1);
  app_.Map.FullMap(1);
}

// Returns true only after the text was written. It returns false for an empty list, a cancelled
// dialog or a failed write, and only the failed write shows a message.
bool TFClip::SaveClicked() {
  const Digitizer& digi = Digi();
  if (digi.Points.List.empty()) return false;
  FileDialogRequest r;
  r.Title = FromQ(ButtonSave->toolTip());
  r.Directory = app_.Settings.VectorDir;
  r.DefaultExtension = "TXT";
  r.Filter = app_.Message("TFClip", "TextFiles") + "|*.txt";
  r.ConfirmOverwrite = true;
  const auto file = app_.Dialog().SaveFile(r);
  if (!file) return false;
  const std::string text = digi.SaveText();
  if (const Error e = WriteFileAtomically(*file, text.data(), text.size()); e.Failed()) {
    app_.Dialog().Message(MessageKind::Error, r.Title,
                          app_.Message("TFClip", "SaveFailed") + "\n" + *file + "\n" + e.Reason());
    return false;
  }
  return true;
}

void TFClip::NewLayerClicked() {
  NewLayerFromPoints(app_);
}

void TFClip::AddClicked() {
  // The points are renumbered before the list and the map are refreshed and the chooser is filled,
  // so both show the numbering that will be added.
  Digi().Renumber();
  ListChanged(-1);
  app_.Map.FullMap(1);
  // With no chooser registered in App, nothing further happens.
  if (auto* chooser = app_.FindWindow<TFAddInLay>()) chooser->Fill(Digi().Kind());
}

void TFClip::LineClicked(int32_t row) {
  const auto& points = Digi().Points.List;
  // A row outside the point list, such as -1, flashes nothing.
  if (row < 0 || row >= static_cast<int32_t>(points.size())) return;
  const DigitizedPoint& p = points[static_cast<size_t>(row)];
  app_.ViewMap->FlashPoint(p.X, p.Y);
}

void TFClip::LineDoubleClicked(int32_t row) {
  // With no editor window registered in App, the double click does nothing.
  if (auto* editor = app_.FindWindow<TFEdit>()) editor->OpenAt(row);
}

bool TFClip::eventFilter(QObject* watched, QEvent* event) {
  // Leaving the list repaints the map, which takes any flash off.
  if (watched == CMemo && event->type() == QEvent::FocusOut) app_.Map.FullMap(1);
  // The event is always passed on, so the list still handles its focus change.
  return ToolWindow::eventFilter(watched, event);
}

void TFClip::changeEvent(QEvent* event) {
  ToolWindow::changeEvent(event);
  // Re-checks the Save button on activation, because the points may have changed while the window
  // was inactive.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    ButtonSave->setEnabled(!Digi().Points.List.empty());
}

}  // namespace tervio
