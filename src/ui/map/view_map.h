// The map window: shows every loaded layer through the shared view transform, with the
// mouse tools (zoom box, info click, label drawing and editing), the key commands, the
// tool buttons and the coordinate read-out in its title.
//
// The map is painted into an off-screen image that the window shows; the zoom box and the
// flashes are drawn onto that image by inversion and the window is updated at once, so
// drawing them twice restores the picture.
#pragma once

#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/digitize/digitize.h"
#include "core/map/layer_list.h"
#include "core/map/map_painter.h"
#include "core/map/map_view_state.h"
#include "core/render/hit_tester.h"
#include "ui/app/tool_window.h"
#include "ui/maptools/picture_host.h"

class QAction;
class QLabel;
class QToolButton;

namespace tervio {

class App;
class Canvas;
class ImageTool;
class TViewMap;

// The drawing surface of the map window: keeps the off-screen picture and hands mouse
// events to the window's handlers in its own pixel coordinates.
class MapSurface : public QWidget {
  Q_OBJECT
 public:
  explicit MapSurface(TViewMap& owner, QWidget* parent);
  // The picture as the map is now, to draw on: a repaint asked for since the last paint is
  // made first, so whatever draws on it sees the current map. What is drawn on it stays
  // until the next whole paint, so the next change repaints the whole map.
  QImage& Picture();
  // The same picture only to be read (or shown): what is on it stays the map as painted.
  const QImage& CurrentPicture();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // One wheel notch in doubles the scale, one out halves it, about the point under the cursor.
  void wheelEvent(QWheelEvent* event) override;

 private:
  TViewMap& owner_;
  int wheelAngle_ = 0;  // wheel rotation not yet turned into a zoom step (eighths of a degree)
  QImage picture_;
  friend class TViewMap;  // paints picture_ itself when it is stale
};

// Mouse buttons and shift states as the handlers see them.
enum class MouseButton : uint8_t { Left, Right, Middle };
struct ShiftState {
  bool Shift = false, Ctrl = false, Alt = false;
  bool Left = false, Right = false, Middle = false;  // buttons held
  // Exactly the left button, no key and no other button.
  bool LeftAlone() const { return Left && !Right && !Middle && !Shift && !Ctrl && !Alt; }
  // Exactly the Shift key, no other key.
  bool ShiftAlone() const { return Shift && !Ctrl && !Alt; }
};

// The map window's commands: one action each, shared by its tool button (named after the
// button) and its shortcut; UpdateButtons alone decides which are enabled.
struct MapCommands {
  QAction* Tools = nullptr;       // SBTools: both tool panels shown or hidden
  QAction* ZoomIn = nullptr;      // SBPlus
  QAction* ZoomOut = nullptr;     // SBminus
  QAction* FullMap = nullptr;     // SBReset
  QAction* LayerStyle = nullptr;  // SBLSet: the layer style dialog
  QAction* Select = nullptr;      // SBSel: the selection window
  QAction* LabelMode = nullptr;   // SBLbl: the next label mode
  // The web package (SBApl asks where, SBAplS writes it where it went last), the project
  // (SBProj, SBProjS) and the events project (SBEvnt, SBEventS).
  QAction *Applet = nullptr, *AppletAgain = nullptr;
  QAction *Project = nullptr, *ProjectAgain = nullptr;
  QAction *Events = nullptr, *EventsAgain = nullptr;
  QAction* Image = nullptr;     // SBImage: place a picture, or the image tool on and off
  QAction* Digitize = nullptr;  // SBDigi and Insert: digitizing on and off
  QAction* Extent = nullptr;    // SBProp: the map extent dialog
  QAction* Crs = nullptr;       // SBCrs: the map's coordinate system dialog
  QAction* Find = nullptr;      // Ctrl+F: the find window
  // Space: the clipboard's text becomes the digitized point list (and goes back on the
  // clipboard); Delete: the list is emptied and its numbering starts again.
  QAction* PointsFromClipboard = nullptr;
  QAction* ClearPoints = nullptr;
};

// Label modes in the order the label button steps through them.
enum class LabelMode : uint8_t { Info, Draw, Hide };

class TViewMap : public ToolWindow, public PictureHost {
  Q_OBJECT
 public:
  explicit TViewMap(App& app);
  ~TViewMap() override;

  // --- Mouse and keys (window pixels of the map surface) ---
  void MousePressed(MouseButton button, ShiftState shift, int32_t x, int32_t y);
  void MouseMoved(ShiftState shift, int32_t x, int32_t y);
  void MouseReleased(MouseButton button, ShiftState shift, int32_t x, int32_t y);
  // Returns true when the key was one of the map's commands (Space, Delete, Insert, and "I"
  // on a placed picture), which it triggers.
  bool KeyPressed(int key);
  // Space and Delete: the point list from the clipboard text, or emptied.
  void PointsFromClipboard();
  void ClearPoints();

  // --- Commands ---
  void ZoomInClicked();
  void ZoomOutClicked();
  // Zooms in (notches > 0) or out by one wheel step; the map point at (x, y) stays put.
  void WheelZoom(int32_t notches, int32_t x, int32_t y);
  void FullMapClicked();
  // Steps to the next label mode (info -> draw -> hide -> info).
  void LabelModeClicked();
  void ExtentClicked();  // the map extent dialog
  void CrsClicked();     // the map's coordinate system dialog
  // The selection (SBSel, toggled) and find (Ctrl+F, shown) windows, when registered.
  void ShowToolWindow(const char* name, bool toggle);
  void ToolPanelsClicked();
  LabelMode CurrentLabelMode() const;
  // Sets the label mode directly (the main window's label button shares it).
  void SetLabelMode(LabelMode mode);
  // Clears every label of every layer and returns to "Label info".
  void ClearAllLabels(bool repaint);

  // Opens a file named on the command line or handed over later: all arguments joined by
  // blanks (useParameters) or `name`. Returns 0 nothing opened, 1 a layer, 2 a project.
  int32_t OpenFromCommandLine(const std::string& name, bool useParameters,
                              const std::vector<std::string>& parameters = {});
  // Opens a layer file with a random default style: a new map when none is loaded or when
  // `replace` is set, else an added layer. Returns 1 on success, 0 when the file failed to
  // load: the map stays as it was and an error box names the file and the reason.
  int32_t OpenLayerByName(const std::string& path, bool replace = false);
  // Layers from `first` on that were read only in part (a damaged file): one warning box
  // names each file and says how many objects it kept.
  void ShowLoadWarnings(int32_t first);

  // Caption language; the title's caption part becomes the read-out's prefix.
  void ApplyCaptions() override;
  // Shows `caption` as the window title (a load names its file) until the next read-out.
  void SetCaption(const std::string& caption);
  // The one place that enables the map window's commands (and so their buttons and
  // shortcuts) from the map's state: layers loaded, digitizing, the image tool, Busy.
  void UpdateButtons();

  // --- Digitizing ---
  // SBDigi: digitizing on or off (always off with no layer loaded).
  void DigitizeClicked();
  // Shows the digitizing window and colours SBDigi while digitizing is on; hides it, and
  // gives the image tool its button back, while it is off.
  void ShowDigitizing();
  // A digitizing click at map pixel (x, y): the left button adds a point, any other button
  // closes the open line or polygon.
  void DigitizeAt(MouseButton button, int32_t x, int32_t y);
  // The press and release of a digitizing click: the first vertex of a line or polygon goes
  // in on the press, and a release at that same pixel adds no second, identical vertex.
  void DigitizePress(MouseButton button, int32_t x, int32_t y);
  void DigitizeRelease(MouseButton button, int32_t x, int32_t y);
  // Marks world point (x, y) with a circle for half a second.
  void FlashPoint(double x, double y);

  // Paints the whole map into the off-screen picture and shows it.
  // Asks for the map to be painted again. Requests are merged: the picture is painted once,
  // when the window paints or something draws on it (Surface->Picture()).
  void RepaintMap() override;
  // Paints the picture when a repaint was asked for or the surface changed size, or paints
  // again what objects changed in place covered (see MapPainter::RepaintChanged).
  void EnsurePicture();
  // Something other than the map's paint drew on the picture (a blink, a box, a mark).
  void PictureDrawnOn() { pictureDrawnOn_ = true; }
  // Blinks object `object` of layer `layer` `count` times, `delayMs` per step, on the picture.
  void BlinkObject(int32_t layer, int32_t object, int32_t count, int32_t delayMs);
  // Paints the map onto any canvas of the map's size (also used for export).
  void PaintMap(Canvas& canvas);
  int32_t MapWidth() const override;
  int32_t MapHeight() const override;
  // The picture tool's side of the window.
  QWidget* PictureSurface() override;
  void ShowMapWindow() override;
  void PictureToolSwitched() override { UpdateButtons(); }
  void PictureChosen() override;

  // State of the mouse tools (read by tests).
  uint8_t ZoomArmed = 0, BoxDrawn = 0, RightDown = 0;
  int32_t AnchorX = 0, AnchorY = 0;
  std::array<int32_t, 4> BoxPrev{}, BoxCur{};
  uint8_t InfoToggle = 0;
  DigitizedPoints Digitized;  // the digitized point list, the one copy the windows show
  Digitizer Digi{Digitized};  // digitizing on/off and the numbering of the next point
  // The title, the info text, the text of an empty map and the label placing mode.
  MapViewState ViewState;
  MapPainter Painter;
  // The picture under the map and the frame that places it (SBImage, key "I").
  std::unique_ptr<ImageTool> Image;

  QLabel* GeoLabel = nullptr;
  MapSurface* Surface = nullptr;
  MapCommands Commands;
  QToolButton *SBTools, *SBPlus, *SBminus, *SBReset, *SBLSet, *SBSel, *SBLbl, *SBApl, *SBProj,
      *SBEvnt, *SBAplS, *SBProjS, *SBEventS, *SBImage, *SBDigi, *SBProp, *SBCrs;

 signals:
  // The windows above the map follow it through these.
  // The digitized point list changed; line `selected` is the one to select (-1: none).
  void DigitizedPointsChanged(int32_t selected);
  // Digitizing was switched on or off: the digitizing window is shown or hidden with it.
  void DigitizingSwitched(bool on);
  // An info click chose an object of layer `layer`: the table window shows its record.
  void ObjectInfoShown(int32_t layer);
  // SBApl (askPath: where to write it) or SBAplS (where it went last): the main window
  // writes the web package of the map.
  void WebPackageRequested(bool askPath);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class MapSurface;
  void LayerListChanged(const MapNotice& notice) override;
  // The action of a tool button's command, with its built-in hint.
  QAction* Command(QToolButton* button, const char* hint);
  void SurfaceResized();
  // The point list was replaced: the windows showing it follow, the map is repainted.
  void PointListReplaced();
  // The picture was put on the screen.
  void SurfacePainted();
  void HideGeoLabel();
  void ShowReadOut(int32_t x, int32_t y);
  // Inverts the symmetric difference of two boxes on the picture and shows it.
  void InvertBoxes(const std::array<int32_t, 4>& a, const std::array<int32_t, 4>& b);
  // Draws the rubber line (anchor to end) of `box` inverted, width 2, on the picture.
  void InvertRubberLine(const std::array<int32_t, 4>& box);
  // Draws a circle of radius `r` around (x, y) on the picture and shows it: inverted, filled
  // (a flash) or as a red outline.
  enum class Mark : uint8_t { Inverted, Red };
  void DrawCircle(int32_t x, int32_t y, int32_t r, Mark mark);
  // The topmost visible object of a shown layer under (x, y), searched from the last layer
  // and object down, hit-tested in `mode`.
  bool FindHit(int32_t x, int32_t y, uint8_t mode, bool hideLabelOnMiss, int32_t& hitLayer,
               int32_t& hitObject);
  // Inverts the object last hit, waits 100 ms and restores it (unless the map was repainted
  // during the wait, which restored it already).
  void Flash();
  void InfoClick(int32_t x, int32_t y);
  void LabelClick(int32_t x, int32_t y, bool shiftAlone);
  void ShowInfoLabel(int32_t x, int32_t y);
  void UpdateLabelButtons();
  void UpdateTitle();

  LayerList& map_;
  // A repaint was asked for and the picture does not show it yet.
  bool pictureStale_ = true;
  // Objects changed in place since the last paint, repainted where they lie unless the
  // picture is painted whole anyway; more than this many paint the whole map.
  std::vector<ObjectChange> changedObjects_;
  static constexpr size_t kMaxChangedObjects = 4096;
  // Marks not of the map's paint may be on the picture: only a whole paint clears them.
  bool pictureDrawnOn_ = false;
  // The object last hit by a click, with its outline on the screen.
  HitTester hitTester_;
  // The mode the label button names. It starts at "Label info" while both label flags are
  // still 0, so the first press turns label drawing on.
  LabelMode labelMode_ = LabelMode::Info;
  QWidget* tools_ = nullptr;    // PTools
  QWidget* buttons_ = nullptr;  // PButtons
  bool rubberShown_ = false;    // the rubber line of BoxPrev is on the picture
  bool vertexOnPress_ = false;  // the last press placed a first vertex (at AnchorX, AnchorY)
};

}  // namespace tervio
