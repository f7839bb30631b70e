/*
 * Builds the narrow main window: the File and Options menus, the zoom and label buttons, a group
 * of buttons that each show or hide one tool window, and "Exit". Push and zoom buttons are driven
 * by QActions. UpdateMenuState therefore controls every enabled state from the layer count, the
 * settings, whether the map window exists and which tool windows are registered.
 * AttachWindowButton must be called for each registered tool window. It links that window's button
 * to ToggleShown and keeps the button's colour in step with the window's visibility. File commands
 * go through app_.Dialog(), act on app_.Map and the map window, and then refresh the menu state.
 */
#include "ui/main/action_window.h"
#include "core/formats/native/native_file.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

#include "core/base/text.h"
#include "core/formats/ogr/vector_dataset.h"
#include "core/io/paths.h"
#include "core/map/layer_open.h"
#include "core/settings/shell_open.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"
#include "ui/app/caption_apply.h"
#include "ui/app/icons.h"
#include "ui/app/tool_window.h"
#include "ui/app/wait_cursor.h"
#include "ui/digitize/ascii_commands.h"
#include "ui/map/view_map.h"
#include "ui/maptools/image_tool.h"
#include "ui/maptools/map_output.h"
#include "ui/project/project_commands.h"
#include "ui/properties/propr_dialog.h"

namespace tervio {

namespace {

// The height is fixed. The width is only a minimum, which FitWidthToCaptions widens when captions
// need it.
constexpr int kMainWidth = 112;
constexpr int kMainHeight = 316;
// Pixels kept free on either side of a button's caption.
constexpr int kCaptionRoom = 5;

// An empty key sequence leaves the entry without a shortcut.
QAction* MenuEntry(QMenu* menu, const char* name, const char* caption, const QKeySequence& keys) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  if (!keys.isEmpty()) a->setShortcut(keys);
  return a;
}

// NoFocus keeps a click from taking keyboard focus away from the other controls.
QPushButton* WindowButton(QWidget* parent, const char* name, const char* caption,
                          const char* hint) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setToolTip(hint);
  b->setFixedHeight(21);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// A zoom button and its command: the action, named after the button so that the caption
// table's hint reaches it, gives the button its picture, hint and enabled state.
QAction* ZoomCommand(QMainWindow* window, QWidget* parent, QToolButton*& button, const char* name,
                     MapGlyph glyph, const char* hint) {
  auto* a = new QAction(MapIcon(glyph), QString(), window);
  a->setObjectName(name);
  a->setToolTip(hint);
  button = new QToolButton(parent);
  button->setObjectName(name);
  button->setIconSize(QSize(20, 20));
  button->setFixedSize(34, 28);
  button->setFocusPolicy(Qt::NoFocus);
  button->setDefaultAction(a);
  return a;
}

// The command of a push button (its caption and colour stay the button's own): pressing the
// button triggers the action, and the button is enabled while the action is.
QAction* ButtonCommand(QMainWindow* window, QPushButton* button) {
  auto* a = new QAction(window);
  // The action gets its own name, for example "CBMapCommand" for CBMap, distinct from the
  // button's.
  a->setObjectName(button->objectName() + "Command");
  QObject::connect(button, &QPushButton::clicked, a, &QAction::trigger);
  // The button is enabled and disabled only through its action, so UpdateMenuState can work on
  // actions alone.
  QObject::connect(a, &QAction::enabledChanged, button, &QWidget::setEnabled);
  return a;
}

// Removes every '&', so "Sa&ve" becomes "Save". Used where a mnemonic marker would otherwise
// appear as text.
std::string WithoutAmpersands(std::string s) {
  std::erase(s, '&');
  return s;
}

}  // namespace

// The window has no parent, so it is a top-level window.
TAction::TAction(App& app) : MainWindow(nullptr), app_(app) {
  setObjectName("TAction");
  move(1, 1);
  // The settings are read while the main window comes into being.
  for (const std::string& message : app_.Settings.ReadSettings())
    app_.Dialog().Message(MessageKind::Warning, "Tervio", message);
  // The title can use TitlePrefix only because the settings were read above.
  setWindowTitle(ToQ(app_.Settings.TitlePrefix + "Main"));
  setWindowIcon(MapIcon(MapGlyph::Globe));

  QFont small = font();
  small.setPointSizeF(8.0);
  setFont(small);

  // --- Menu ---
  // Narrow items, so both menus fit the narrow window in either language.
  menuBar()->setStyleSheet("QMenuBar::item { padding: 2px 3px; }");
  FileMenu = menuBar()->addMenu("File");
  FileMenu->setObjectName("FileMenu");
  AddMM = MenuEntry(FileMenu, "AddMM", "&Add     *.shp", QKeySequence("Ctrl+A"));
  DeleteMM = MenuEntry(FileMenu, "DeleteMM", "&Delete *.shp", QKeySequence("Ctrl+D"));
  OpenMM = MenuEntry(FileMenu, "OpenMM", "&Open   *.shp", QKeySequence("Ctrl+O"));
  Savesig1 = MenuEntry(FileMenu, "Savesig1", "Sa&ve   *.tvo", QKeySequence("Ctrl+W"));
  FileMenu->addSeparator();
  Openhpf = MenuEntry(FileMenu, "Openhpf", "O&pen   *.hgf", QKeySequence("Ctrl+P"));
  Savehpf = MenuEntry(FileMenu, "Savehpf", "&Save   *.hgf", QKeySequence("Ctrl+S"));
  FileMenu->addSeparator();
  CopyMM = MenuEntry(FileMenu, "CopyMM", "&Copy map on clipboard", QKeySequence("Ctrl+C"));
  ExportMM = MenuEntry(FileMenu, "ExportMM", "&Export map (metafile)", QKeySequence("Ctrl+E"));
  FileMenu->addSeparator();
  ImportAsciiMM =
      MenuEntry(FileMenu, "ImportAsciiMM", "Import layer from ASCII", QKeySequence("Ctrl+I"));
  ExportAsciiMM =
      MenuEntry(FileMenu, "ExportAsciiMM", "Export layer to ASCII", QKeySequence("Ctrl+X"));

  OptionsMenu = menuBar()->addMenu("Options");
  OptionsMenu->setObjectName("OptionsMenu");
  LanguageMenu = OptionsMenu->addMenu("Language");
  LanguageMenu->setObjectName("LanguageMenu");
  EnglishMM = MenuEntry(LanguageMenu, "EnglishMM", "English", QKeySequence(Qt::Key_F10));
  CzechMM = MenuEntry(LanguageMenu, "CzechMM", "Czech", QKeySequence(Qt::Key_F11));
  LanguageMenu->addSeparator();
  DefaultMM = MenuEntry(LanguageMenu, "DefaultMM", "Default", QKeySequence(Qt::Key_F12));
  // The check marks are set in UpdateMenuState from LanguageIndex, not kept by the menu items
  // themselves.
  EnglishMM->setCheckable(true);
  CzechMM->setCheckable(true);
  OptionsMenu->addSeparator();
  HelpF1MM = MenuEntry(OptionsMenu, "HelpF1MM", "Help three", QKeySequence(Qt::Key_F1));
  HelpCtrlF1MM =
      MenuEntry(OptionsMenu, "HelpCtrlF1MM", "Help two", QKeySequence(Qt::CTRL | Qt::Key_F1));
  HelpShiftF1MM =
      MenuEntry(OptionsMenu, "HelpShiftF1MM", "Help one", QKeySequence(Qt::SHIFT | Qt::Key_F1));
  OptionsMenu->addSeparator();
  PropertiesMM = MenuEntry(OptionsMenu, "PropertiesMM", "Properties", QKeySequence());
  AboutMM = MenuEntry(OptionsMenu, "AboutMM", "About program...", QKeySequence());

  connect(AddMM, &QAction::triggered, this, [this] { AddLayerClicked(); });
  connect(DeleteMM, &QAction::triggered, this, [this] { DeleteLayerClicked(); });
  connect(OpenMM, &QAction::triggered, this, [this] { OpenLayerClicked(); });
  connect(Savesig1, &QAction::triggered, this, [this] { SaveLayerClicked(); });
  connect(CopyMM, &QAction::triggered, this, [this] { CopyMapClicked(); });
  connect(ExportMM, &QAction::triggered, this, [this] { ExportMapClicked(); });
  connect(ImportAsciiMM, &QAction::triggered, this, [this] {
    ImportAsciiCommand(app_);
    // An import may add a layer, which changes which commands are enabled.
    UpdateMenuState();
  });
  connect(ExportAsciiMM, &QAction::triggered, this, [this] { ExportAsciiCommand(app_); });
  connect(Openhpf, &QAction::triggered, this, [this] { ChooseAndOpenProject(app_); });
  connect(Savehpf, &QAction::triggered, this,
          [this] { SaveProjectCommand(app_, ProjectKind::Plain, true); });
  // Indices 0 and 1 are the LanguageIndex values that UpdateMenuState tests for the check marks.
  connect(EnglishMM, &QAction::triggered, this, [this] { LanguageChosen(0); });
  connect(CzechMM, &QAction::triggered, this, [this] { LanguageChosen(1); });
  connect(DefaultMM, &QAction::triggered, this, [this] { DefaultCaptionsChosen(); });
  // Both open the properties dialog on its "About program..." page.
  for (QAction* a : {PropertiesMM, AboutMM})
    connect(a, &QAction::triggered, this, [this] {
      if (auto* dialog = app_.FindWindow<TPropr>()) dialog->Open(TPropr::AboutPage);
    });
  // F1, Ctrl+F1 and Shift+F1 pass 1, 2 and 3. HelpChosen uses these minus one as the index into
  // HelpProgram, the same slots UpdateMenuState checks.
  connect(HelpF1MM, &QAction::triggered, this, [this] { HelpChosen(1); });
  connect(HelpCtrlF1MM, &QAction::triggered, this, [this] { HelpChosen(2); });
  connect(HelpShiftF1MM, &QAction::triggered, this, [this] { HelpChosen(3); });

  // --- Buttons ---
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(3, 3, 3, 3);
  column->setSpacing(2);

  auto* zoomRow = new QHBoxLayout;
  zoomRow->setSpacing(1);
  ZoomInAction = ZoomCommand(this, central, ZoomIn, "ZoomIn", MapGlyph::ZoomIn, "Zoom In");
  ZoomOutAction = ZoomCommand(this, central, ZoomOut, "ZoomOut", MapGlyph::ZoomOut, "Zoom Out");
  ResetAction = ZoomCommand(this, central, Reset, "Reset", MapGlyph::FullMap, "Full Map");
  zoomRow->addWidget(ZoomIn);
  zoomRow->addWidget(ZoomOut);
  zoomRow->addWidget(Reset);
  column->addLayout(zoomRow);

  auto* labelRow = new QHBoxLayout;
  labelRow->setSpacing(1);
  BLabel = WindowButton(central, "BLabel", "Label info ", "Label info/draw");
  BLabelX = WindowButton(central, "BLabelX", "clear", "Clear all Label");
  // 63 plus 42 plus the 1-pixel spacing fit the row inside the window's margins.
  BLabel->setFixedSize(63, 23);
  BLabelX->setFixedSize(42, 23);
  // The longest captions ("Label draw", "Popis napiš", "Smazat") fit this narrow row.
  QFont labelFont = small;
  labelFont.setPointSizeF(7.5);
  BLabel->setFont(labelFont);
  BLabelX->setFont(labelFont);
  labelRow->addWidget(BLabel);
  labelRow->addWidget(BLabelX);
  column->addLayout(labelRow);

  GBWindows = new QGroupBox("Open window", central);
  GBWindows->setObjectName("GBWindows");
  auto* windows = new QVBoxLayout(GBWindows);
  windows->setContentsMargins(2, 2, 2, 2);
  windows->setSpacing(1);
  CBMap = WindowButton(GBWindows, "CBMap", "GeoMap", "Open GeoMap Window");
  CBData = WindowButton(GBWindows, "CBData", "Data table", "Database info table");
  CBFind = WindowButton(GBWindows, "CBFind", "Find", "Find geoObject");
  CBSelOb = WindowButton(GBWindows, "CBSelOb", "Select object", "Select object");
  CBLay = WindowButton(GBWindows, "CBLay", "Set layers", "Set layers");
  CBleg = WindowButton(GBWindows, "CBleg", "Map legend", "Legend");
  CBProj = WindowButton(GBWindows, "CBProj", "Current Project", "Add,update,clear geoProjects");
  CBLProj = WindowButton(GBWindows, "CBLProj", "Projects List", "List of geoProjects");
  ChBMonitor = WindowButton(GBWindows, "ChBMonitor", "Monitor Event", "Monitor Event");
  BLabelX->setStyleSheet("QPushButton { padding: 0px; }");
  for (QPushButton* b :
       {CBMap, CBData, CBFind, CBSelOb, CBLay, CBleg, CBProj, CBLProj, ChBMonitor}) {
    windows->addWidget(b);
    // Every window button starts grey. AttachWindowButton later colours it by its window's real
    // visibility.
    ColorWindowButton(b, false);
  }
  column->addWidget(GBWindows);
  Button1 = WindowButton(central, "Button1", "Exit", "");
  Button1->setFixedHeight(23);
  column->addWidget(Button1);
  column->addStretch(1);
  setCentralWidget(central);

  LabelModeAction = ButtonCommand(this, BLabel);
  ClearLabelsAction = ButtonCommand(this, BLabelX);
  ExitAction = ButtonCommand(this, Button1);
  // Each name must equal the Name() of its tool window. Both FindWindow and WindowButtonFor match
  // on it, and an unmatched button stays disabled.
  const std::pair<QPushButton*, const char*> windowButtons[] = {
      {CBMap, "TViewMap"},     {CBData, "TGeoDatabase"},   {CBFind, "TfindGeo"},
      {CBSelOb, "TSelectGeo"}, {CBLay, "TSetLayerDialog"}, {CBleg, "TGeoLegend"},
      {CBProj, "TGProject"},   {CBLProj, "TProjectLst"},   {ChBMonitor, "TFMon"}};
  for (const auto& [button, window] : windowButtons)
    windowCommands_.push_back({button, window, ButtonCommand(this, button)});

  // These actions dereference app_.ViewMap without a check. UpdateMenuState keeps them disabled
  // while the map window does not exist.
  connect(ZoomInAction, &QAction::triggered, this, [this] { app_.ViewMap->ZoomInClicked(); });
  connect(ZoomOutAction, &QAction::triggered, this, [this] { app_.ViewMap->ZoomOutClicked(); });
  connect(ResetAction, &QAction::triggered, this, [this] { app_.ViewMap->FullMapClicked(); });
  connect(LabelModeAction, &QAction::triggered, this, [this] { LabelModeClicked(); });
  connect(ClearLabelsAction, &QAction::triggered, this, [this] { ClearLabelsClicked(); });
  connect(ExitAction, &QAction::triggered, this, [this] { ExitClicked(); });

  setFixedSize(kMainWidth, kMainHeight);
  // No tool window is registered yet at this point, so all window buttons start disabled.
  UpdateMenuState();
}

TAction::~TAction() = default;

// Linear search that returns the first match, or nullptr for a window without a button.
QPushButton* TAction::WindowButtonFor(std::string_view windowName) const {
  for (const WindowCommand& c : windowCommands_)
    if (c.Window == windowName) return c.Button;
  return nullptr;
}

QAction* TAction::WindowAction(const QPushButton* button) const {
  for (const WindowCommand& c : windowCommands_)
    if (c.Button == button) return c.Action;
  return nullptr;
}

// Windows without a button are ignored. The button's action toggles the window, and the window's
// ShownChanged signal recolours the button. Both connections use window.Signals as their context,
// so they end when that object is destroyed.
void TAction::AttachWindowButton(ToolWindowCore& window) {
  QPushButton* button = WindowButtonFor(window.Name());
  if (!button) return;
  ColorWindowButton(button, window.Window().isVisible());
  connect(WindowAction(button), &QAction::triggered, &window.Signals,
          [&window] { window.ToggleShown(); });
  connect(&window.Signals, &ToolWindowSignals::ShownChanged, button,
          [button](bool shown) { ColorWindowButton(button, shown); });
  UpdateMenuState();  // its button is enabled now
}

// Red means the window is shown and grey means hidden. Zero padding lets the captions use the
// whole narrow button.
void TAction::ColorWindowButton(QPushButton* button, bool shown) {
  button->setStyleSheet(shown ? "QPushButton { color: #ff0000; padding: 0px; }"
                              : "QPushButton { color: #808080; padding: 0px; }");
  // A style sheet set on a shown button takes the application's font, not the window's
  // smaller one: the button keeps its window's font, so all window buttons stay alike.
  if (const QWidget* parent = button->parentWidget()) button->setFont(parent->font());
}

// --- State ---

void TAction::UpdateMenuState() {
  // Delete needs at least two layers, so the map can never be left with none. DeleteLayerClicked
  // checks this again.
  const int32_t layers = app_.Map.LayerCount();
  const bool any = layers > 0;
  AddMM->setEnabled(true);
  OpenMM->setEnabled(true);
  DeleteMM->setEnabled(layers >= 2);
  Savesig1->setEnabled(any);
  CopyMM->setEnabled(any);
  ExportMM->setEnabled(any);
  Openhpf->setEnabled(true);
  Savehpf->setEnabled(any);
  ImportAsciiMM->setEnabled(true);
  ExportAsciiMM->setEnabled(any);
  const TgF& s = app_.Settings;
  EnglishMM->setChecked(s.LanguageIndex == 0);
  CzechMM->setChecked(s.LanguageIndex == 1);
  DefaultMM->setEnabled(!s.NoConfig);
  // Each help entry is enabled only when a help program is configured in its slot.
  HelpF1MM->setEnabled(!s.HelpProgram[0].empty());
  HelpCtrlF1MM->setEnabled(!s.HelpProgram[1].empty());
  HelpShiftF1MM->setEnabled(!s.HelpProgram[2].empty());
  const bool mapReady = app_.ViewMap != nullptr;
  for (QAction* a : {ZoomInAction, ZoomOutAction, ResetAction, LabelModeAction, ClearLabelsAction})
    a->setEnabled(mapReady);
  // A window button works once its window is registered.
  for (const WindowCommand& c : windowCommands_)
    c.Action->setEnabled(app_.FindWindow(c.Window) != nullptr);
}

void TAction::ApplyCaptions() {
  TgF& s = app_.Settings;
  // The table captions go on first, and the two language names are set after them, so the lookup
  // below has the final say for those items.
  ApplyWindowCaptions(this, s.Captions, "TAction", app_.Language());
  // The language names of the settings file stand in when the table names no language.
  const auto entry = [&](const char* name, const std::string& otherwise) {
    return ToQ(s.Captions.Lookup("TAction", name, CaptionTarget::Caption, app_.Language())
                   .value_or(otherwise));
  };
  // When the table has no entry for the item in the current language, the settings file's language
  // name is used.
  EnglishMM->setText(entry("EnglishMM", s.FirstLanguageName));
  CzechMM->setText(entry("CzechMM", s.SecondLanguageName));
  ShowLabelMode();
  UpdateMenuState();
  FitWidthToCaptions();
}

// For example, a caption that is 90 px wide needs a 100 px button. The window then takes the
// central widget's width when that is wider than kMainWidth.
void TAction::FitWidthToCaptions() {
  // Every caption keeps room beside it inside its button's frame; the window is as narrow
  // as designed, wider where a caption would touch or cross the frame ("Nastavení vrstev").
  for (QPushButton* b :
       {CBMap, CBData, CBFind, CBSelOb, CBLay, CBleg, CBProj, CBLProj, ChBMonitor, Button1})
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 2 * kCaptionRoom);
  int width = kMainWidth;
  if (QWidget* central = centralWidget()) width = std::max(width, central->sizeHint().width());
  setFixedSize(width, kMainHeight);
}

// Without a map window the Info mode is shown. The mode's numeric value indexes the three tables
// in the order Info, Draw, Hide, and an empty message falls back to the built-in caption.
void TAction::ShowLabelMode() {
  LabelMode mode = app_.ViewMap ? app_.ViewMap->CurrentLabelMode() : LabelMode::Info;
  const char* names[] = {"LabelInfo", "LabelDraw", "LabelHide"};
  const char* builtIn[] = {"Label info ", "Label draw", "Label hide"};
  const char* colors[] = {"#000000", "#ff0000", "#0000ff"};
  const int k = static_cast<int>(mode);
  std::string caption = app_.Message("TAction", names[k]);
  if (caption.empty()) caption = builtIn[k];
  BLabel->setText(ToQ(caption));
  BLabel->setStyleSheet(QString("QPushButton { color: %1; padding: 0px; }").arg(colors[k]));
}

// --- Events ---

void TAction::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!shownOnce_) {
    shownOnce_ = true;
    app_.FirstActivation(app_.StartArguments);
  }
}

// Becoming active again refreshes the menu, so changes made in other windows, such as a layer
// loaded from the map, are reflected.
void TAction::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) UpdateMenuState();
}

// app_.Shutdown runs before the event loop is ended. Quitting here ends the program even while
// tool windows are still open.
void TAction::closeEvent(QCloseEvent* event) {
  app_.Shutdown();
  event->accept();
  QApplication::quit();
}

void TAction::ExitClicked() {
  close();
}

// --- Buttons ---

void TAction::LabelModeClicked() {
  app_.ViewMap->LabelModeClicked();
}
void TAction::ClearLabelsClicked() {
  app_.ViewMap->ClearAllLabels(true);
}

// --- File commands ---

bool TAction::OpenLayerFile(const std::string& path, bool add) {
  TViewMap& view = *app_.ViewMap;
  if (!view.isVisible()) view.ShowAndRaise();
  // Opening replaces the map only once the new layer has loaded.
  const bool opened = view.OpenLayerByName(path, !add) != 0;
  UpdateMenuState();
  return opened;
}

// Alternates description and pattern, separated by '|'. If DatasetExtensions gave ".a" and ".b",
// datasets would be ";*.a;*.b", and substr(1) would remove the leading ';' for the dataset entry.
std::string TAction::LayerFilter(bool forSave) const {
  std::string tervio = app_.Message("TAction", "TervioFilter");
  if (forSave) return tervio + "|*.tvo";
  std::string datasets;
  for (const std::string& ext : DatasetExtensions()) datasets += ";*" + ext;
  return app_.Message("TAction", "LayerFilesFilter") + "|*.shp;*.tvo" + datasets + "|" +
         app_.Message("TAction", "ShapeFilter") + "|*.shp|" + tervio + "|*.tvo|" +
         app_.Message("TAction", "DatasetFilter") + "|" + datasets.substr(1) + "|" +
         app_.Message("TAction", "AllFilesFilter") + "|*";
}

void TAction::OpenLayerClicked() {
  ChooseLayerFile("OpenLayerTitle", "SHP", false);
}

void TAction::AddLayerClicked() {
  ChooseLayerFile("AddLayerTitle", "TVO", true);
}

void TAction::ChooseLayerFile(const char* title, const char* defaultExtension, bool add) {
  TgF& s = app_.Settings;
  FileDialogRequest r;
  r.Title = app_.Message("TAction", title);
  // The last directory a layer was opened from wins, and VectorDir is used until there is one.
  r.Directory = s.LastLayerOpenDir.empty() ? s.VectorDir : s.LastLayerOpenDir;
  r.DefaultExtension = defaultExtension;
  r.Filter = LayerFilter(false);
  // Only adding offers pictures, because a picture goes under the map instead of replacing it.
  if (add) r.Filter += "|" + app_.Message("TViewMap", "JpegFilter") + "|*.jpg";
  const auto file = app_.Dialog().OpenFile(r);
  if (!file) return;
  if (add && LowerExtension(*file) == ".jpg") {
    AddImage(*file);  // a picture under the map; the layer directory stays
    return;
  }
  // Both directories are updated only for layer files. A chosen picture leaves them unchanged.
  s.VectorDir = s.LastLayerOpenDir = DirectoryOf(*file);
  if (!IsDatasetFile(*file)) {
    OpenLayerFile(*file, add);
    return;
  }
  // A dataset of several layers: the user picks which (all at first). One that cannot be
  // listed is opened as it is, so its failure is told the way any layer's is.
  const VectorListResult list = ListVectorLayers(*file);
  // A dataset with a single layer, or one that cannot be listed, opens without the choice.
  if (list.Failure.Failed() || list.Layers.size() < 2) {
    OpenLayerFile(*file, add);
    return;
  }
  std::vector<std::string> names;
  for (const VectorLayerInfo& layer : list.Layers) {
    std::string line = layer.Name + " (" + layer.GeometryName;
    // A negative FeatureCount leaves the count out, giving "name (geometry)" instead of "name
    // (geometry, count)".
    if (layer.FeatureCount >= 0) line += ", " + std::to_string(layer.FeatureCount);
    names.push_back(line + ")");
  }
  const auto chosen = app_.Dialog().ChooseItems(app_.Message("TAction", "ChooseLayersTitle"),
                                                app_.Message("TAction", "ChooseLayersText"), names);
  if (!chosen || chosen->empty()) return;
  // Open replaces the map with the first layer chosen; the others are added to it. A layer
  // that fails ends it there (its box says why).
  bool replaced = false;
  // Indices out of range are skipped. For Open with the choice {2, 0}, layer 2 replaces the map
  // and layer 0 is then added, because replaced is now true.
  for (const int32_t index : *chosen) {
    if (index < 0 || static_cast<size_t>(index) >= list.Layers.size()) continue;
    if (!OpenLayerFile(JoinLayerSource(*file, list.Layers[static_cast<size_t>(index)].Name),
                       add || replaced))
      return;
    replaced = true;
  }
}

void TAction::AddImage(const std::string& path) {
  TViewMap& view = *app_.ViewMap;
  // When the picture does not load, no outline is written.
  if (!view.Image->LoadImageFile(path)) return;
  UpdateMenuState();
  // The outline is kept beside the picture, so the placement can be reopened with it. A
  // failure names the file it tried to write and why that failed.
  if (Error e = SaveOutline(app_.Map, path); e.Failed()) {
    app_.Dialog().Message(MessageKind::Error, "JPEG",
                          app_.Message("TViewMap", "OutlineNotSaved") + "\n" +
                              OutlineFileName(path) + "\n" + e.Reason());
  }
}

void TAction::DeleteLayerClicked() {
  LayerList& map = app_.Map;
  if (map.LayerCount() < 2) {
    UpdateMenuState();
    return;
  }
  // An invalid current layer falls back to layer 0. The same fallback is used for saving.
  const int32_t current = map.ValidLayer(map.CurrentLayer) ? map.CurrentLayer : 0;
  const std::string text =
      app_.Message("TAction", "DeleteLayerText") + map.Layer(current).LayerName + " ?";
  if (app_.Dialog().OkCancel("Delete", text)) map.DeleteLayer(current);
  UpdateMenuState();
}

// The name is lowercased and gets a native extension. "Roads.SHP" becomes "roads.tvo" and "roads"
// becomes "roads.tvo", while a name already ending in ".tvo" is kept.
std::string TAction::ProposedLayerName(const std::string& layerFile) {
  std::string name = AsciiLower(FileNameOf(layerFile));
  // Not the name of the file the layer came from in another format: a shape file or a
  // dataset read through GDAL would be replaced by a native layer file of its name.
  const std::string ext = ExtensionOf(name);
  const auto& datasets = DatasetExtensions();
  if (ext.empty() || ext == ".shp" ||
      std::find(datasets.begin(), datasets.end(), ext) != datasets.end())
    name = name.substr(0, name.size() - ext.size()) + ".tvo";
  return name;
}

namespace {

// A native layer file cannot hold objects without geometry: they are left out with their
// table records. Says how many before anything is written; false when the user cancels.
bool ConfirmObjectsLeftOut(App& app, const TShapeGeo& layer) {
  // A layer without geometry data counts as leaving nothing out.
  int32_t leftOut = 0;
  if (layer.Geo) NativeObjectsToWrite(*layer.Geo, false, &leftOut);
  if (leftOut == 0) return true;
  return app.Dialog().OkCancel(app.Message("TAction", "SaveLeftOutTitle"),
                               WithCount(app.Message("TAction", "SaveLeftOutText"), leftOut));
}

}  // namespace

void TAction::SaveLayerClicked() {
  LayerList& map = app_.Map;
  if (map.LayerCount() == 0) return;
  const int32_t current = map.ValidLayer(map.CurrentLayer) ? map.CurrentLayer : 0;
  TShapeGeo& layer = map.Layer(current);
  // The question comes before the file dialog, so cancelling it writes nothing.
  if (!ConfirmObjectsLeftOut(app_, layer)) return;
  FileDialogRequest r;
  r.Title = WithoutAmpersands(app_.Message("TAction", "SaveLayerTitle"));
  const TgF& s = app_.Settings;
  r.Directory = s.LastLayerSaveDir.empty() ? s.VectorDir : s.LastLayerSaveDir;
  // A layer of a dataset of several is proposed under its name there.
  r.FileName = ProposedLayerName(layer.DatasetLayer.empty() ? layer.FileName : layer.DatasetLayer);
  r.DefaultExtension = "TVO";
  r.Filter = LayerFilter(true);
  r.ConfirmOverwrite = true;
  const auto file = app_.Dialog().SaveFile(r);
  if (!file) return;
  app_.Settings.LastLayerSaveDir = DirectoryOf(*file);
  // The table sits beside the layer under the same name. "/d/roads.tvo" gives "/d/roads.dbf",
  // which is passed only when the layer has a table and is otherwise empty.
  std::string table = *file;
  const std::string ext = ExtensionOf(table);
  table = table.substr(0, table.size() - ext.size()) + ".dbf";
  Error written;
  {
    // The wait cursor ends with this block, before any error box is shown.
    WaitCursor wait;
    written = WriteNativeFile(layer, false, *file, layer.HasDbf ? table : std::string(), false);
  }
  if (written.Failed())
    app_.Dialog().Message(MessageKind::Error, "Error", "Cannot write file: " + *file);
}

void TAction::CopyMapClicked() {
  if (app_.Map.LayerCount() == 0) return;
  WaitCursor wait;
  TViewMap& view = *app_.ViewMap;
  // The map is rendered at the map window's size once for the clipboard, which receives EMF, PNG
  // and SVG forms.
  const MapClipboardData data = RenderClipboardMap(
      view.MapWidth(), view.MapHeight(), [&view](Canvas& canvas) { view.PaintMap(canvas); });
  app_.Clip().SetMap(data.Emf, data.Png, data.Svg);
}

void TAction::ExportMapClicked() {
  if (app_.Map.LayerCount() == 0) return;
  FileDialogRequest r;
  r.Title = app_.Message("TAction", "ExportMapTitle");
  r.Directory = app_.Settings.VectorDir;
  r.DefaultExtension = "EMF";
  r.Filter =
      "Enhanced metafile|*.emf|Windows metafile|*.wmf|SVG picture|*.svg|PNG picture|*.png|"
      "PDF document|*.pdf";
  r.ConfirmOverwrite = true;
  const auto file = app_.Dialog().SaveFile(r);
  if (!file) return;
  std::string error;
  bool ok;
  {
    // The wait cursor covers only the export, and ends before an error box can appear.
    WaitCursor wait;
    TViewMap& view = *app_.ViewMap;
    ok = ExportMap(
        *file, view.MapWidth(), view.MapHeight(),
        [&view](Canvas& canvas) { view.PaintMap(canvas); }, &error);
  }
  if (!ok) app_.Dialog().Message(MessageKind::Error, "Error", error);
}

bool TAction::SaveWebPackageClicked(bool askPath) {
  // Returns false without layers or without the properties dialog, and when the path dialog is
  // cancelled. Otherwise the result comes from MakeAllClicked.
  auto* properties = app_.FindWindow<TPropr>();
  if (app_.Map.LayerCount() == 0 || !properties) return false;
  // The Export page holds the package's settings (the project's, or as last changed).
  TPropr& page = *properties;
  // The page is filled before its settings are read. Without askPath, the package is made from the
  // page's fields as they are.
  page.FillExport();
  if (askPath) {
    const WebExportSettings s = page.ExportSettings();
    // Titled by what it saves, in the caption language.
    const std::string kind = app_.Message("TGProject", "ConfigFilter");
    FileDialogRequest r;
    r.Title = kind;
    // The export directory is made by the export: until then the dialog starts in the
    // program's data home.
    r.Directory = DirectoryExists(s.ExportDir) ? s.ExportDir : app_.Settings.DataHome;
    r.FileName = s.ConfigName;
    r.DefaultExtension = "CFG";
    r.Filter = kind + "|*.cfg";
    // "Make All" asks before it replaces a package, naming its folder.
    const auto file = app_.Dialog().SaveFile(r);
    if (!file) return false;
    // The chosen path is split between the directory field and the file name field that
    // MakeAllClicked reads.
    page.EWPath->setText(ToQ(DirectoryOf(*file)));
    page.EFname->setText(ToQ(FileNameOf(*file)));
  }
  return page.MakeAllClicked();
}

// --- Options ---

void TAction::LanguageChosen(int language) {
  // Only the index is stored here. app_.ApplyCaptions relabels the windows from it.
  app_.Settings.LanguageIndex = static_cast<uint8_t>(language);
  app_.ApplyCaptions();
}

void TAction::DefaultCaptionsChosen() {
  // The guard covers calls made while the menu item is disabled for a missing configuration.
  if (app_.Settings.NoConfig) return;
  app_.Settings.LoadBuiltInCaptions();
  app_.ApplyCaptions();
}

void TAction::HelpChosen(int key) {
  // Only 1 to 3 map to the help slots 0 to 2. Any other key is ignored.
  if (key < 1 || key > 3) return;
  const TgF& s = app_.Settings;
  RunHelpProgram(app_.Launcher(), app_.Dialog(), s.HelpProgram[key - 1], s.HelpParameter[key - 1],
                 s.ProgramDir);
}

}  // namespace tervio
