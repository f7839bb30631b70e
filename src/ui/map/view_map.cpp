#include "ui/map/view_map.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "core/io/paths.h"
#include "core/render/draw_params.h"
#include "qtgui/qpainter_canvas.h"
#include "qtgui/qt_platform.h"
#include "ui/app/app.h"
#include "ui/app/icons.h"
#include "ui/app/wait_cursor.h"
#include "ui/maptools/bounds_dialog.h"
#include "ui/maptools/crs_dialog.h"
#include "ui/maptools/image_tool.h"

namespace tervio {

namespace {

ShiftState ShiftOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  ShiftState s;
  s.Shift = mods & Qt::ShiftModifier;
  s.Ctrl = mods & Qt::ControlModifier;
  s.Alt = mods & Qt::AltModifier;
  s.Left = buttons & Qt::LeftButton;
  s.Right = buttons & Qt::RightButton;
  s.Middle = buttons & Qt::MiddleButton;
  return s;
}

MouseButton ButtonOf(Qt::MouseButton b) {
  if (b == Qt::LeftButton) return MouseButton::Left;
  if (b == Qt::RightButton) return MouseButton::Right;
  return MouseButton::Middle;
}

QToolButton* ToolButton(QWidget* parent, const char* name, const QIcon& icon) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setIcon(icon);
  b->setIconSize(QSize(20, 20));
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

QColor LabelModeColor(LabelMode mode) {
  switch (mode) {
    case LabelMode::Draw:
      return QColor(255, 0, 0);
    case LabelMode::Hide:
      return QColor(0, 0, 255);
    default:
      return QColor(0, 0, 0);
  }
}

}  // namespace

// --- MapSurface ---

MapSurface::MapSurface(TViewMap& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
  setObjectName("MapSurface");
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(120, 90);
  setFocusPolicy(Qt::NoFocus);
}

QImage& MapSurface::Picture() {
  owner_.EnsurePicture();
  owner_.PictureDrawnOn();
  return picture_;
}

const QImage& MapSurface::CurrentPicture() {
  owner_.EnsurePicture();
  return picture_;
}

void MapSurface::paintEvent(QPaintEvent*) {
  owner_.EnsurePicture();
  QPainter p(this);
  p.drawImage(0, 0, picture_);
  owner_.SurfacePainted();
}

void MapSurface::resizeEvent(QResizeEvent*) {
  owner_.SurfaceResized();
}

void MapSurface::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  owner_.MousePressed(ButtonOf(e->button()), ShiftOf(e->buttons(), e->modifiers()), p.x(), p.y());
}

void MapSurface::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  owner_.MouseMoved(ShiftOf(e->buttons(), e->modifiers()), p.x(), p.y());
}

void MapSurface::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  // The shift state of a release includes the released button, as the press had it.
  owner_.MouseReleased(ButtonOf(e->button()), ShiftOf(e->buttons() | e->button(), e->modifiers()),
                       p.x(), p.y());
}

void MapSurface::wheelEvent(QWheelEvent* e) {
  const QPoint p = e->position().toPoint();
  wheelAngle_ += e->angleDelta().y();
  while (wheelAngle_ >= 120) {
    wheelAngle_ -= 120;
    owner_.WheelZoom(1, p.x(), p.y());
  }
  while (wheelAngle_ <= -120) {
    wheelAngle_ += 120;
    owner_.WheelZoom(-1, p.x(), p.y());
  }
  e->accept();
}

// --- TViewMap ---

TViewMap::TViewMap(App& app)
    : ToolWindow(app, "TViewMap"), Painter(app.Map, ViewState, app.Ticks()), map_(app.Map) {
  Painter.Digitized = &Digitized;
  // The label reference scale follows the screen's size.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    map_.ScreenW = screen->size().width();
    map_.ScreenH = screen->size().height();
  }
  ViewState.MapCaption = app_.Settings.TitlePrefix + "Map";
  ViewState.Caption = ViewState.MapCaption;
  setWindowTitle(ToQ(ViewState.MapCaption));
  setWindowIcon(MapIcon(MapGlyph::Globe));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // Top row: the panel switch, then the tool panel.
  auto* top = new QWidget(this);
  top->setObjectName("TopRow");
  top->setAutoFillBackground(true);
  auto* topLayout = new QHBoxLayout(top);
  topLayout->setContentsMargins(2, 1, 2, 1);
  topLayout->setSpacing(1);
  SBTools = ToolButton(top, "SBTools", QIcon());
  SBTools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  SBTools->setFixedSize(26, 26);
  topLayout->addWidget(SBTools);
  tools_ = new QWidget(top);
  tools_->setObjectName("PTools");
  auto* toolsLayout = new QHBoxLayout(tools_);
  toolsLayout->setContentsMargins(0, 0, 0, 0);
  toolsLayout->setSpacing(1);
  SBApl = ToolButton(tools_, "SBApl", MapIcon(MapGlyph::Applet));
  SBProj = ToolButton(tools_, "SBProj", MapIcon(MapGlyph::Project));
  SBEvnt = ToolButton(tools_, "SBEvnt", MapIcon(MapGlyph::Monitor));
  SBAplS = ToolButton(tools_, "SBAplS", MapIcon(MapGlyph::AppletSave));
  SBProjS = ToolButton(tools_, "SBProjS", MapIcon(MapGlyph::ProjectSave));
  SBEventS = ToolButton(tools_, "SBEventS", MapIcon(MapGlyph::MonitorSave));
  SBImage = ToolButton(tools_, "SBImage", MapIcon(MapGlyph::Image));
  SBDigi = ToolButton(tools_, "SBDigi", MapIcon(MapGlyph::Digitize));
  SBProp = ToolButton(tools_, "SBProp", MapIcon(MapGlyph::Extent));
  SBCrs = ToolButton(tools_, "SBCrs", QIcon());
  SBCrs->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (QToolButton* b :
       {SBApl, SBProj, SBEvnt, SBAplS, SBProjS, SBEventS, SBImage, SBDigi, SBProp, SBCrs})
    toolsLayout->addWidget(b);
  toolsLayout->addStretch(1);
  topLayout->addWidget(tools_, 1);
  outer->addWidget(top);

  auto* body = new QHBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  buttons_ = new QWidget(this);
  buttons_->setObjectName("PButtons");
  auto* buttonsLayout = new QVBoxLayout(buttons_);
  buttonsLayout->setContentsMargins(2, 2, 2, 2);
  buttonsLayout->setSpacing(1);
  SBPlus = ToolButton(buttons_, "SBPlus", MapIcon(MapGlyph::ZoomIn));
  SBminus = ToolButton(buttons_, "SBminus", MapIcon(MapGlyph::ZoomOut));
  SBReset = ToolButton(buttons_, "SBReset", MapIcon(MapGlyph::FullMap));
  SBLbl = ToolButton(buttons_, "SBLbl", QIcon());
  SBLbl->setToolButtonStyle(Qt::ToolButtonTextOnly);
  SBLSet = ToolButton(buttons_, "SBLSet", MapIcon(MapGlyph::Layers));
  SBSel = ToolButton(buttons_, "SBSel", MapIcon(MapGlyph::Select));
  for (QToolButton* b : {SBPlus, SBminus, SBReset, SBLbl, SBLSet, SBSel}) {
    b->setFixedSize(28, 28);
    buttonsLayout->addWidget(b);
  }
  buttonsLayout->addStretch(1);
  body->addWidget(buttons_);

  Surface = new MapSurface(*this, this);
  body->addWidget(Surface, 1);
  outer->addLayout(body, 1);

  GeoLabel = new QLabel(Surface);
  GeoLabel->setObjectName("GeoLabel");
  GeoLabel->setAutoFillBackground(true);
  GeoLabel->setAlignment(Qt::AlignCenter);
  GeoLabel->setFrameShape(QFrame::Box);
  GeoLabel->setStyleSheet("QLabel { background: #ffffe1; color: black; border: 1px solid black; }");
  GeoLabel->hide();
  GeoLabel->setEnabled(false);

  // Built-in hints; the caption table replaces most of them. The map window is often not the
  // active one while the mouse is over it (the main window is), so its hints show regardless.
  setAttribute(Qt::WA_AlwaysShowToolTips);
  MapCommands& c = Commands;
  // The panel switch has no hint and its own arrow: the button triggers its action (an
  // action it showed would lend the arrow as a hint).
  c.Tools = new QAction(this);
  c.Tools->setObjectName("SBTools");
  connect(SBTools, &QToolButton::clicked, c.Tools, &QAction::trigger);
  c.ZoomIn = Command(SBPlus, "Zoom In");
  c.ZoomOut = Command(SBminus, "Zoom Out");
  c.FullMap = Command(SBReset, "Full Map");
  c.LayerStyle = Command(SBLSet, "Set layer");
  c.Select = Command(SBSel, "Select layers,geoObjects");
  c.LabelMode = Command(SBLbl, "Label info/draw/hide");
  c.Applet = Command(SBApl, "Make applet cfg.File");
  c.Project = Command(SBProj, "Save GeoProject");
  c.Events = Command(SBEvnt, "Save GeoProject Monitor");
  c.AppletAgain = Command(SBAplS, "Make applet cfg.File");
  c.ProjectAgain = Command(SBProjS, "Save GeoProject");
  c.EventsAgain = Command(SBEventS, "Save GeoProject Monitor");
  c.Image = Command(SBImage, "Image resize, move  (VodoDar)");
  c.Digitize = Command(SBDigi, "Digitize GeoObject");
  c.Extent = Command(SBProp, "Map Extent ");
  c.Crs = Command(SBCrs, "Map coordinate system...");
  c.Crs->setIconText("CRS");
  c.LabelMode->setIconText("Abc");
  // Insert switches digitizing as SBDigi does; Ctrl+F shows the find window.
  c.Digitize->setShortcut(QKeySequence(Qt::Key_Insert));
  // The commands with a key and no button. Ctrl+F works wherever the window has the
  // keyboard. Space and Delete, which the other windows' lists and grids use for their own,
  // reach the map's commands only from the map itself, through its key handler.
  const auto keyCommand = [this](const char* name, const QKeySequence& keys, bool windowWide) {
    auto* a = new QAction(this);
    a->setObjectName(name);
    a->setShortcut(keys);
    if (windowWide) addAction(a);
    return a;
  };
  c.Find = keyCommand("FindCommand", QKeySequence::Find, true);
  c.PointsFromClipboard = keyCommand("PointsFromClipboard", QKeySequence(Qt::Key_Space), false);
  c.ClearPoints = keyCommand("ClearPoints", QKeySequence(Qt::Key_Delete), false);

  connect(c.Tools, &QAction::triggered, this, [this] { ToolPanelsClicked(); });
  connect(c.ZoomIn, &QAction::triggered, this, [this] { ZoomInClicked(); });
  connect(c.ZoomOut, &QAction::triggered, this, [this] { ZoomOutClicked(); });
  connect(c.FullMap, &QAction::triggered, this, [this] { FullMapClicked(); });
  connect(c.LabelMode, &QAction::triggered, this, [this] { LabelModeClicked(); });
  connect(c.Extent, &QAction::triggered, this, [this] { ExtentClicked(); });
  connect(c.Crs, &QAction::triggered, this, [this] { CrsClicked(); });
  connect(c.Select, &QAction::triggered, this, [this] { ShowToolWindow("TSelectGeo", true); });
  connect(c.Find, &QAction::triggered, this, [this] { ShowToolWindow("TfindGeo", false); });
  connect(c.PointsFromClipboard, &QAction::triggered, this, [this] { PointsFromClipboard(); });
  connect(c.ClearPoints, &QAction::triggered, this, [this] { ClearPoints(); });
  connect(c.LayerStyle, &QAction::triggered, this,
          [this] { ShowToolWindow("TSetLayerDialog", true); });

  // Saving: the first button of each pair asks for the file, the second saves the current one.
  const auto save = [this](ProjectKind kind, bool ask) {
    if (app_.SaveProject) app_.SaveProject(kind, ask);
    UpdateButtons();
  };
  connect(c.Project, &QAction::triggered, this, [save] { save(ProjectKind::Plain, true); });
  connect(c.ProjectAgain, &QAction::triggered, this, [save] { save(ProjectKind::Plain, false); });
  connect(c.Events, &QAction::triggered, this, [save] { save(ProjectKind::Events, true); });
  connect(c.EventsAgain, &QAction::triggered, this, [save] { save(ProjectKind::Events, false); });
  const auto saveApplet = [this](bool ask) {
    emit WebPackageRequested(ask);
    UpdateButtons();
  };
  connect(c.Applet, &QAction::triggered, this, [saveApplet] { saveApplet(true); });
  connect(c.AppletAgain, &QAction::triggered, this, [saveApplet] { saveApplet(false); });

  connect(c.Digitize, &QAction::triggered, this, [this] { DigitizeClicked(); });
  Image = std::make_unique<ImageTool>(app, *this, SBImage);
  connect(c.Image, &QAction::triggered, this, [this] { Image->ButtonClicked(); });
  Painter.DrawUnderlay = [this](Canvas& canvas, const ViewTransform& view) {
    Image->Underlay.Draw(canvas, view, map_.ImgMinX, map_.ImgMinY, map_.ImgMaxX, map_.ImgMaxY);
  };
  Painter.ShowText = [this](const std::string& text) { return app_.Localize(text); };
  // A project (or its copy out of the temporary directory) placed a picture: decode it.
  app.ProjectImageChanged = [this] { Image->DecodePlacedPicture(); };
  app.StopDigitizing = [this] {
    Digi.Digitizing = 0;
    ShowDigitizing();
    map_.FullMap(1);
  };

  SBTools->setText(QString::fromUtf8("\u25B2"));
  SBTools->setStyleSheet("QToolButton { color: red; font-weight: bold; }");
  UpdateLabelButtons();
  UpdateButtons();

  WatchLayers();
  // Beside the main window, which sits in the top-left corner.
  move(122, 1);
  resize(900, 660);
  setFocusPolicy(Qt::StrongFocus);
}

TViewMap::~TViewMap() {
  app_.ProjectImageChanged = nullptr;
  app_.StopDigitizing = nullptr;
}

QWidget* TViewMap::PictureSurface() {
  return Surface;
}

void TViewMap::ShowMapWindow() {
  if (!isVisible()) ShowAndRaise();
}

void TViewMap::PictureChosen() {
  ZoomArmed = 0;
  UpdateButtons();
}

int32_t TViewMap::MapWidth() const {
  return Surface->width();
}
int32_t TViewMap::MapHeight() const {
  return Surface->height();
}

void TViewMap::LayerListChanged(const MapNotice& n) {
  ViewState.FollowNotice(map_, n);
  switch (n.Kind) {
    case MapNoticeKind::RepaintRequested:
      // Every change of the map ends in a repaint: the commands follow it (a map that was
      // being built is complete once it is painted).
      UpdateButtons();
      RepaintMap();
      break;
    case MapNoticeKind::ObjectChanged:
      // Painted where it lies when the window paints, unless the whole map is painted then.
      if (pictureStale_ || !n.Change) break;
      if (changedObjects_.size() >= kMaxChangedObjects) {
        RepaintMap();
        break;
      }
      changedObjects_.push_back(*n.Change);
      Painter.RepaintRequested();
      Surface->update();
      break;
    case MapNoticeKind::InfoLabelHidden:
      HideGeoLabel();
      ZoomArmed = BoxDrawn = RightDown = 0;
      break;
    case MapNoticeKind::LabelModeReset:
      labelMode_ = LabelMode::Info;
      UpdateLabelButtons();
      break;
    case MapNoticeKind::CaptionChanged:
      UpdateTitle();
      break;
    case MapNoticeKind::MapClosed:
      Image->SwitchOff();
      Image->Underlay.Clear();
      InfoToggle = 0;
      labelMode_ = LabelMode::Info;
      Digi.Reset();
      ShowDigitizing();
      emit DigitizedPointsChanged(-1);
      if (ToolWindowCore* editor = app_.FindWindow("TFEdit")) editor->Window().hide();
      UpdateLabelButtons();
      UpdateButtons();
      UpdateTitle();
      RepaintMap();
      break;
    case MapNoticeKind::LoadFailed:
    case MapNoticeKind::LayersLoaded:
      UpdateButtons();
      if (app_.Action) app_.Action->UpdateMenuState();
      RepaintMap();
      break;
    case MapNoticeKind::LayerRemoved:
      if (!map_.ImageLoaded) {  // the outline layer went, and the picture with it
        Image->SwitchOff();
        Image->Underlay.Clear();
      }
      break;
    default:
      break;
  }
}

void TViewMap::UpdateTitle() {
  setWindowTitle(ToQ(ViewState.Caption));
}

void TViewMap::SetCaption(const std::string& caption) {
  ViewState.Caption = caption;
  UpdateTitle();
}

void TViewMap::SurfaceResized() {
  map_.SetWindowSize(Surface->width(), Surface->height());
  map_.HideInfoLabel();
  RepaintMap();
}

void TViewMap::PaintMap(Canvas& canvas) {
  Painter.PaintMap(canvas);
}

void TViewMap::RepaintMap() {
  pictureStale_ = true;
  Painter.RepaintRequested();
  Surface->update();
}

void TViewMap::EnsurePicture() {
  const QSize size = Surface->size();
  QImage& picture = Surface->picture_;
  if (!pictureStale_ && picture.size() == size) {
    if (changedObjects_.empty()) return;
    // Objects changed in place: only their pixels are painted again, when that is exact.
    MapPainter::AreaRepaint done = MapPainter::AreaRepaint::WholeMap;
    if (!pictureDrawnOn_) {
      QPainterCanvas canvas(picture);
      done = Painter.RepaintChanged(canvas, changedObjects_);
    }
    changedObjects_.clear();
    if (done != MapPainter::AreaRepaint::WholeMap) return;
  }
  pictureStale_ = false;
  pictureDrawnOn_ = false;
  changedObjects_.clear();
  if (picture.size() != size) picture = QImage(size, QImage::Format_RGB32);
  map_.SetWindowSize(size.width(), size.height());
  QPainterCanvas canvas(picture);
  PaintMap(canvas);
}

void TViewMap::BlinkObject(int32_t layer, int32_t object, int32_t count, int32_t delayMs) {
  // A canvas for each step: the picture may be replaced (resized) during a wait.
  auto onPicture = [this](const MapPainter::CanvasUser& draw) {
    {
      QPainterCanvas canvas(Surface->Picture());
      draw(canvas);
    }
    Surface->repaint();
  };
  Painter.Blink(onPicture, layer, object, count, delayMs);
}

void TViewMap::SurfacePainted() {
  if (!map_.Busy && map_.LayerCount() > 0 && app_.OnFirstMapPaint) {
    auto notify = std::move(app_.OnFirstMapPaint);
    app_.OnFirstMapPaint = nullptr;
    notify();
  }
}

// --- Mouse ---

void TViewMap::HideGeoLabel() {
  GeoLabel->hide();
  GeoLabel->setEnabled(false);
}

void TViewMap::ShowReadOut(int32_t x, int32_t y) {
  ViewState.Caption = map_.View.ReadOut(ViewState.MapCaption, x, y, ViewState.InfoText);
  UpdateTitle();
}

void TViewMap::MousePressed(MouseButton button, ShiftState, int32_t x, int32_t y) {
  if (map_.Busy) return;
  if (GeoLabel->isVisible()) HideGeoLabel();
  if (Digi.Digitizing) DigitizePress(button, x, y);
  AnchorX = x;
  AnchorY = y;
  InfoToggle = static_cast<uint8_t>(1 - InfoToggle);
  if (button == MouseButton::Left) {
    ZoomArmed = 1;
    RightDown = 0;
    BoxPrev = BoxCur = {x, y, x, y};
  } else {
    ZoomArmed = 0;
    RightDown = 1;
  }
}

void TViewMap::MouseMoved(ShiftState shift, int32_t x, int32_t y) {
  if (map_.Busy) return;
  if (ZoomArmed && shift.LeftAlone()) {
    if (auto text = map_.View.ZoomReadOut(ViewState.MapCaption, x, y, ViewState.InfoText)) {
      ViewState.Caption = *text;
      UpdateTitle();
    }
    BoxDrawn = 1;
    BoxCur = {AnchorX, AnchorY, x, y};
    if (Digi.Digitizing) {
      // The rubber line of a line or polygon: the previous one is drawn again to erase it.
      if (Digi.Kind() != kDigitizePoint) {
        if (rubberShown_) InvertRubberLine(BoxPrev);
        InvertRubberLine(BoxCur);
        rubberShown_ = true;
      }
      BoxPrev = BoxCur;
      return;
    }
    InvertBoxes(BoxPrev, BoxCur);
    if (map_.View.HasScale()) {
      const ViewTransform& v = map_.View;
      app_.Clip().SetText(FormatNumber(v.ToWorldX(AnchorX)) + "|" +
                          FormatNumber(v.ToWorldY(AnchorY)) + "|" + FormatNumber(v.ToWorldX(x)) +
                          "|" + FormatNumber(v.ToWorldY(y)) + "\r\n");
    }
    BoxPrev = BoxCur;
  } else {
    BoxDrawn = 0;
    ShowReadOut(x, y);
  }
  if (GeoLabel->isVisible() && (std::abs(x - AnchorX) >= 11 || std::abs(y - AnchorY) >= 11))
    HideGeoLabel();
}

void TViewMap::MouseReleased(MouseButton button, ShiftState shift, int32_t x, int32_t y) {
  if (map_.Busy) return;
  if (Digi.Digitizing) {
    if (rubberShown_) InvertRubberLine(BoxPrev);
    rubberShown_ = false;
    BoxDrawn = 0;
    DigitizeRelease(button, x, y);
    return;
  }
  if (BoxDrawn) {
    // A drag of at least kMinZoomBox pixels each way zooms to its box; a smaller one is a click.
    if (map_.View.ZoomToBox(AnchorX, AnchorY, x, y)) {
      ShowReadOut(x, y);
      BoxDrawn = 0;
      RepaintMap();
      ZoomArmed = 0;
      return;
    }
    // With no map to zoom, the drag only takes its inverted box off the picture.
    if (!map_.View.HasScale()) {
      BoxDrawn = ZoomArmed = 0;
      RepaintMap();
      return;
    }
    // Too small to zoom: inverting the box once more (and the anchor pixel the first move
    // inverted) restores the picture, and the release counts as a click.
    InvertBoxes({AnchorX, AnchorY, AnchorX, AnchorY}, BoxPrev);
    BoxDrawn = 0;
  }
  if (RightDown == 0) {
    if (InfoToggle == 1) InfoClick(x, y);
    return;
  }
  LabelClick(x, y, shift.ShiftAlone());
}

// Inverting a box covers pixels between the two corners, the right and bottom edge
// included, so a box drawn from either corner looks the same.
void TViewMap::InvertBoxes(const std::array<int32_t, 4>& a, const std::array<int32_t, 4>& b) {
  QImage& picture = Surface->Picture();
  if (picture.isNull()) return;
  QPainter p(&picture);
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  for (const auto* box : {&a, &b}) {
    const QRect r = QRect(QPoint((*box)[0], (*box)[1]), QPoint((*box)[2], (*box)[3])).normalized();
    p.fillRect(r, Qt::white);
  }
  p.end();
  Surface->repaint();
}

// --- Keys ---

void TViewMap::keyPressEvent(QKeyEvent* event) {
  if (!KeyPressed(event->key())) QWidget::keyPressEvent(event);
}

bool TViewMap::KeyPressed(int key) {
  // The map's own keys: each triggers its command (Insert is also the shortcut of the
  // digitizing command, so it arrives here only while that command is off).
  switch (key) {
    case Qt::Key_Space:
      Commands.PointsFromClipboard->trigger();
      return true;
    case Qt::Key_Delete:
      Commands.ClearPoints->trigger();
      return true;
    case Qt::Key_Insert:
      Commands.Digitize->trigger();
      return true;
    case Qt::Key_I:
      // SBImage's command on a placed picture: the image tool on or off; without a picture
      // the key does nothing (the button would ask for one).
      if (!map_.ImageLoaded) return false;
      Commands.Image->trigger();
      return true;
    default:
      return false;
  }
}

void TViewMap::PointsFromClipboard() {
  std::string text = app_.Clip().GetText();
  if (text.size() > 99999) text.resize(99999);
  text += "\r\n";
  // Lines that do not read as points are left out (blank lines too), as renumbering the
  // list always did; the whole text stays on the clipboard.
  Digitized.List = ReadPointList(text);
  app_.Clip().SetText(text);
  PointListReplaced();
}

void TViewMap::ClearPoints() {
  Digi.Clear();
  PointListReplaced();
}

void TViewMap::PointListReplaced() {
  // The map shows the point list; the digitizing window follows the switch.
  emit DigitizedPointsChanged(-1);
  ShowDigitizing();
  map_.FullMap(1);
}

// --- Buttons ---

void TViewMap::ZoomInClicked() {
  map_.ZoomBy(2.0);
}
void TViewMap::ZoomOutClicked() {
  map_.ZoomBy(0.5);
}
void TViewMap::WheelZoom(int32_t notches, int32_t x, int32_t y) {
  map_.ZoomAbout(notches > 0 ? 2.0 : 0.5, x, y);
}
void TViewMap::FullMapClicked() {
  map_.SetWindowSize(MapWidth(), MapHeight());
  map_.FullMapOfLayers();
}

void TViewMap::ToolPanelsClicked() {
  const bool show = !tools_->isVisible();
  tools_->setVisible(show);
  buttons_->setVisible(show);
  SBTools->setText(QString::fromUtf8(show ? "\u25B2" : "\u25BC"));
  SBTools->setStyleSheet(show ? "QToolButton { color: red; font-weight: bold; }"
                              : "QToolButton { color: black; font-weight: bold; }");
}

LabelMode TViewMap::CurrentLabelMode() const {
  return labelMode_;
}

void TViewMap::SetLabelMode(LabelMode mode) {
  labelMode_ = mode;
  ViewState.LabelEdit = mode == LabelMode::Draw ? 1 : 0;
  map_.ShowLabels = mode == LabelMode::Hide ? 0 : 1;
  UpdateLabelButtons();
}

void TViewMap::LabelModeClicked() {
  switch (CurrentLabelMode()) {
    case LabelMode::Info:
      SetLabelMode(LabelMode::Draw);
      map_.FullMap(0);
      break;
    case LabelMode::Draw:
      SetLabelMode(LabelMode::Hide);
      map_.FullMap(1);
      break;
    case LabelMode::Hide:
      SetLabelMode(LabelMode::Info);
      map_.FullMap(1);
      break;
  }
}

void TViewMap::ClearAllLabels(bool repaint) {
  Painter.ClearAllLabels(repaint);
}

void TViewMap::UpdateLabelButtons() {
  const QColor c = LabelModeColor(labelMode_);
  SBLbl->setStyleSheet(QString("QToolButton { color: %1; font-weight: bold; }").arg(c.name()));
  if (app_.Action) app_.Action->ShowLabelMode();
}

void TViewMap::ExtentClicked() {
  TFBounds* extent = app_.FindWindow<TFBounds>();
  if (map_.LayerCount() == 0 || !extent) return;
  extent->Open();
}

void TViewMap::CrsClicked() {
  TFCrs* dialog = app_.FindWindow<TFCrs>();
  if (map_.LayerCount() == 0 || !dialog) return;
  dialog->Open();
}

void TViewMap::ShowToolWindow(const char* name, bool toggle) {
  ToolWindowCore* window = app_.FindWindow(name);
  if (!window) return;
  if (toggle)
    window->ToggleShown();
  else
    window->ShowAndRaise();
}

QAction* TViewMap::Command(QToolButton* button, const char* hint) {
  // Named after its button, so the caption table's hint for the button reaches the action
  // (direct children of the window are found first), and the button shows it.
  auto* a = new QAction(button->icon(), QString(), this);
  a->setObjectName(button->objectName());
  a->setToolTip(hint);
  button->setDefaultAction(a);
  return a;
}

void TViewMap::UpdateButtons() {
  const MapCommands& c = Commands;
  // A map being built or closed (Busy) has no layers to work on yet, or any more.
  const bool layers = map_.LayerCount() > 0 && !map_.Busy;
  c.Extent->setEnabled(layers);
  c.Crs->setEnabled(layers);
  // A project or web package without layers could not be opened again.
  for (QAction* a : {c.Applet, c.Project, c.Events, c.AppletAgain, c.ProjectAgain, c.EventsAgain})
    a->setEnabled(layers);
  c.Select->setEnabled(app_.FindWindow("TSelectGeo") != nullptr);
  // A picture can be placed on an empty map too; digitizing waits while the image tool is on,
  // and the image tool while digitizing is on.
  c.Image->setEnabled(!Digi.Digitizing);
  c.Digitize->setEnabled(layers && !(Image && Image->Active()));
}

void TViewMap::ApplyCaptions() {
  ToolWindow::ApplyCaptions();
  // The window title shows the read-out; its caption part is MapCaption.
  if (auto title =
          app_.Settings.Captions.Lookup("TViewMap", "", CaptionTarget::Title, app_.Language()))
    ViewState.MapCaption = app_.Settings.TitlePrefix + *title;
  ViewState.Caption = ViewState.MapCaption;
  UpdateTitle();
}

// --- Activation ---

void TViewMap::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) UpdateButtons();
}

// --- Opening files ---

int32_t TViewMap::OpenFromCommandLine(const std::string& name, bool useParameters,
                                      const std::vector<std::string>& parameters) {
  std::string file = name;
  if (useParameters) {
    if (parameters.empty()) return 0;
    file = CommandLineFile(parameters);
  }
  file = Trim(file);
  switch (ClassifyStartFile(file)) {
    case StartFileKind::Layer:
      return FileExists(NativePath(file)) ? OpenLayerByName(NativePath(file)) : 0;
    case StartFileKind::Project:
      return app_.OpenProject && app_.OpenProject(NativePath(file)) ? 2 : 0;
    default:
      return 0;
  }
}

int32_t TViewMap::OpenLayerByName(const std::string& path, bool replace) {
  // The map is fitted to the surface: lay the window out first if it has not been yet.
  if (layout()) layout()->activate();
  map_.SetWindowSize(MapWidth(), MapHeight());
  Error opened;
  const int32_t first = replace ? 0 : map_.LayerCount();
  {
    WaitCursor wait;
    opened = map_.OpenLayerFile(path, replace);
  }
  if (app_.Action) app_.Action->UpdateMenuState();
  if (opened.Ok()) ShowLoadWarnings(first);
  if (opened.Failed()) {
    // The layers already open stay; the box says which file failed and why.
    std::string text = app_.Message("TViewMap", "LoadFailedText") + "\n" + opened.File();
    if (!opened.Reason().empty()) text += "\n" + opened.Reason();
    app_.Dialog().Message(MessageKind::Error, app_.Message("TViewMap", "LoadFailedTitle"), text);
  }
  return opened.Ok() ? 1 : 0;
}

void TViewMap::ShowLoadWarnings(int32_t first) {
  std::string text;
  for (int32_t i = std::max(first, 0); i < map_.LayerCount(); ++i) {
    const TShapeGeo& layer = map_.Layer(i);
    if (layer.Warning.empty()) continue;
    text += "\n\n" + layer.FileName + "\n" + layer.Warning;
  }
  if (text.empty()) return;
  app_.Dialog().Message(MessageKind::Warning, "Tervio",
                        app_.Message("TViewMap", "LayerPartlyRead") + text);
}

}  // namespace tervio
