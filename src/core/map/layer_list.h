// The map document: the loaded layers in drawing order with their label fonts, the view
// transform, the current layer, the active selection, the picture's placement and the flags
// that painting and the events read. Opening, adding, removing, swapping and closing layers
// happen here, with or without a window; windows that follow the layer list (map window, style
// dialog, selection, find, legend, applet export, main window) subscribe to notices instead
// of being called directly. What only a window shows (its title, the info text, the text of
// an empty map, the label placing mode) is a MapViewState (map_view_state.h) of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/base/selection_line.h"
#include "core/crs/crs.h"
#include "core/formats/project/project_file.h"
#include "core/geometry/geo_object.h"
#include "core/geometry/shape_geo.h"
#include "core/map/object_change.h"
#include "core/map/view_transform.h"
#include "core/platform/canvas.h"

namespace tervio {

// The largest coordinate (in either sign) the map takes from text (event commands, the ASCII
// import): beyond it a double no longer holds fractions of a map unit, and a map holding
// such an object next to ordinary ones could neither be fitted nor zoomed into.
constexpr double kMaxMapCoordinate = 1.0e15;

// One layer to open: what the main window, the project loader or a command-line open fills.
struct LayerOpenRequest {
  // Display name; may hold several legend titles separated by "~", each possibly followed by
  // "^" and stored class colours.
  std::string DisplayName;
  std::string FilePath;  // .shp or .tvo, chosen by extension
  std::string TablePath;
  std::string LabelField;
  LayerStyle Style;  // line colour, fill colour, thick, style index, symbol size
  // The layer is drawn with its geometry switched between polygon and polyline.
  uint8_t GeometrySwitched = 0;
};

// What changed in the map window, for the windows that follow it.
enum class MapNoticeKind : uint8_t {
  // A new map is being built: dependent layer lists are emptied (the find window's list
  // gets "...all..." as its first entry) and the applet export lists reset.
  LayersCleared,
  // Layer Index was added at the end: its name goes into the dependent lists, its file and
  // table names into the applet export lists.
  LayerAdded,
  // Layer Index was removed and the later layers moved down one place.
  LayerRemoved,
  // Layers Index and Other exchanged places: dependent lists are rebuilt from all names;
  // an active attribute selection exchanges these layer numbers in its lines.
  LayersSwapped,
  // A new map or an added layer is complete: the selection window's layer box shows "...",
  // the applet export lists get one row per layer, the menu state and the map window's
  // buttons are refreshed, and the open dialog takes the last layer's directory when it
  // has none yet.
  LayersLoaded,
  // A layer failed to load and nothing changed; the notice's Failure says which file and why.
  LoadFailed,
  LegendChanged,  // the legend is rebuilt
  LegendShown,    // the legend is rebuilt and shown
  // All layers were closed: layer tool windows are hidden and emptied, the main window's
  // picture emptied, digitizing reset, the info toggle cleared, the caption reset.
  MapClosed,
  // The info label is hidden and the zoom-box flags cleared.
  InfoLabelHidden,
  // Label placing ends: the label button shows the first label mode ("Label info") in black.
  LabelModeReset,
  CurrentLayerChanged,  // CurrentLayer changed (Index); the style dialog selects it
  CaptionChanged,       // the view state's caption changed (a blink names its object)
  RepaintRequested,     // the whole map is to be repainted
  // One object changed in place (Change says how it was and is drawn); the view and the
  // layers did not change, so a window may repaint only what the object covered and covers.
  ObjectChanged,
};

struct MapNotice {
  MapNoticeKind Kind;
  int32_t Index = -1;
  int32_t Other = -1;
  // LoadFailed: the load's error (its file and reason), valid while the notice is sent.
  const Error* Failure = nullptr;
  // ObjectChanged: the object and its looks, valid while the notice is sent.
  const ObjectChange* Change = nullptr;
};

using MapObserver = std::function<void(const MapNotice&)>;

// Source of the random default style; seedable so that runs can be repeated.
class StyleRandom {
 public:
  StyleRandom();  // seeded from the clock
  explicit StyleRandom(uint32_t seed) : gen_(seed) {}
  void Seed(uint32_t seed) { gen_.seed(seed); }
  // Uniform in 0 .. n-1 (n a power of two up to 2^32 gives an exact distribution).
  int32_t Next(int32_t n) { return static_cast<int32_t>(gen_() % static_cast<uint32_t>(n)); }

 private:
  std::mt19937 gen_;
};

// The 16 named colours indexed by number (0 aqua .. 15 yellow); any other index gives
// kNoColor.
Color PaletteColor(int32_t index);

// Stored selections follow the layers they name: their lines (see SwapSelectionLineLayers
// and DropSelectionLineLayer) and their placed labels.
void SwapStoredSelectionLayers(std::vector<StoredSelection>& selections, int32_t i, int32_t j);
void DropStoredSelectionLayer(std::vector<StoredSelection>& selections, int32_t removed);

// Applies a random default style to a layer: two palette colours that are never white and,
// for points and polygons, never the same (lines use one colour for both).
void ApplyRandomStyle(TShapeGeo& layer, StyleRandom& random);

class LayerList {
 public:
  LayerList();
  ~LayerList();
  LayerList(const LayerList&) = delete;
  LayerList& operator=(const LayerList&) = delete;

  // --- Observers ---
  int32_t Subscribe(MapObserver observer);  // returns an id for Unsubscribe
  void Unsubscribe(int32_t id);

  // --- The layer list ---
  // Replaces all layers by the layers of the requests, in order. A shape file of more than
  // 32759 records is opened as consecutive layers: a request that follows a layer whose
  // file was split continues that file, and continuation layers are added after the last
  // request while its file has more records. Every layer is loaded before the old ones go;
  // with closeFirst the old map is closed as by CloseAll, else only its layers are dropped.
  // With fit = 1 the map is fitted and shown; with fit = 0 it stays busy (the caller
  // finishes it). When a layer fails to load the map stays as it was and the failure names
  // the file (File(): the layer file, or its table when that is what failed) and says why
  // (Reason(), the reader's words; it may be empty). See Fail.
  Error NewMap(std::span<const LayerOpenRequest> requests, int32_t fit, bool closeFirst = false);
  // Appends a layer on top of the drawing order; refits and repaints. When it fails to load
  // (the failure as for NewMap), no layer is added and the map stays as it was.
  Error AddLayer(const LayerOpenRequest& request);
  // Opens a layer file as the command line does: the first layer starts a new map, later ones
  // are added on top (or, with replace, take the place of all layers); each gets a random
  // default style. Fails as NewMap does.
  Error OpenLayerFile(const std::string& path, bool replace = false);
  // Appends a layer built in memory (objects from text, digitizing, import) on top of the
  // drawing order with the dialog's label font, and widens the map extent by it. Neither
  // refits nor repaints. Returns its index.
  int32_t AppendLayer(std::unique_ptr<TShapeGeo> layer);
  // Removes layer i; with only one layer loaded this closes the map. The active selection
  // and the stored selections lose the lines (and labels) naming layer i and follow the
  // later layers to their new places.
  void DeleteLayer(int32_t i);
  // Exchanges layers i and j with their label fonts; the active and the stored selections
  // follow them. Unless force is set, nothing happens when either is the outline layer of the
  // raster underlay.
  void SwapLayers(bool force, int32_t i, int32_t j);
  // Frees all layers and clears the active selection (the stored selections stay with the
  // project); the view states reset on MapClosed. While shutting down no notices are sent.
  void CloseAll(bool shuttingDown = false);

  int32_t LayerCount() const { return static_cast<int32_t>(Layers.size()); }
  bool ValidLayer(int32_t i) const { return i >= 0 && i < LayerCount(); }
  TShapeGeo& Layer(int32_t i) { return *Layers[static_cast<size_t>(i)]; }
  const TShapeGeo& Layer(int32_t i) const { return *Layers[static_cast<size_t>(i)]; }

  // --- View operations of the map window ---
  // Mode 0 refits the map to the extent of all layers and repaints, mode 1 only repaints;
  // nothing while busy or for mode -1.
  void FullMap(int32_t mode);
  // The map window's Full Map command: the map extent is rebuilt from the layers there are
  // now (a removed layer, or one whose extent cannot be drawn, no longer counts), then
  // FullMap(0). A map stuck on an extent that cannot be shown recovers this way.
  void FullMapOfLayers();
  void ZoomBy(double factor);
  // Multiplies the scale by factor, keeping the map point at pixel (x, y) where it is.
  void ZoomAbout(double factor, int32_t x, int32_t y);
  void CenterOnObject(int32_t layer, int32_t object);
  void ZoomToObject(int32_t layer, int32_t object);
  void HideInfoLabel();
  void SetWindowSize(int32_t w, int32_t h) {
    WindowW = w;
    WindowH = h;
  }
  void SetCurrentLayer(int32_t i);

  // --- The map's coordinate system ---
  // Every layer is drawn in the map's coordinate system. The map takes the system of the
  // first layer that names one (a new map starts without); a layer in another system is
  // shown through a transform, and its stored coordinates stay as they are. A layer without
  // a system (or whose .prj cannot be read) is taken to be in the map's (CrsUnknown).
  const Crs& MapCrs() const { return mapCrs_; }
  // The user (or a project) picks the map's system: every layer's shown coordinates are
  // computed again, the extent rebuilt from them and the map fitted (unless busy).
  void SetMapCrs(const Crs& crs);
  // Sets up the shown coordinates of one layer for the map's system (taking the layer's
  // system as the map's when the map has none yet).
  void UpdateShownCoordinates(TShapeGeo& layer);

  // Sends a notice to every observer.
  void Notify(MapNoticeKind kind, int32_t index = -1, int32_t other = -1);
  void Notify(const MapNotice& notice);

  // --- State ---
  std::vector<std::unique_ptr<TShapeGeo>> Layers;
  std::vector<Font> LabelFonts;  // one per layer, parallel to Layers
  ViewTransform View;
  uint8_t Busy = 1;
  // Labels are drawn. Events and automatic labels switch them on, a project stores the
  // placed labels only while they are shown.
  uint8_t ShowLabels = 0;
  uint8_t LabelFieldChanged = 0;
  uint8_t DefaultStyleWanted = 0;
  uint8_t ImageLoaded = 0, ImageShown = 0;
  // The picture under the map: its file, and its extent in map units (the picture's left
  // edge at ImgMinX, its top edge at ImgMaxY).
  std::string ImageFile;
  double ImgMinX = 0, ImgMinY = 0, ImgMaxX = 0, ImgMaxY = 0;
  int32_t CurrentLayer = 0;
  // The label font layers opened from files and appended take (the layer style dialog sets
  // the one it shows).
  Font NewLayerFont;
  // The size of the surface the map is fitted to (the map window's, or a picture's the tool
  // draws), and the screen size (for the label reference scale). The fits of the document's
  // own rules (a new map, a removed layer, a moved map, an object zoomed to) take them.
  int32_t WindowW = 0, WindowH = 0;
  int32_t ScreenW = 1920, ScreenH = 1080;
  StyleRandom Random;
  // The active attribute selection: the selection lines last applied ("Select"); empty when
  // no selection is active. Kept until the next "Select" or until the map is cleared.
  std::vector<SelectionLine> ActiveSelection;
  // The project's stored selections (named selection lines with their placed labels, shown
  // in the project window and written with the project). They name layers by number and
  // follow the layers as the active selection does.
  std::vector<StoredSelection> StoredSelections;
  // The project's event settings as its file carries them: the events line (the monitor's
  // files and windows) and the applet line (interval, repeat, web export); empty: none yet.
  // A project brings them, a save writes them back, the monitor and the web export read them.
  std::string EventsLine, AppletLine;
  // Set while a selection shows an object of the picture's outline layer.
  uint8_t RasterSelected = 0;
  // Set by the selection window: whether an attribute selection is active (unset: while
  // ActiveSelection holds lines), and how to re-apply it after the layers changed (it
  // repaints).
  std::function<bool()> SelectionActive;
  std::function<void()> ReapplySelection;

 private:
  // A layer loaded but not yet in the list, with the request it came from.
  struct Staged {
    std::unique_ptr<TShapeGeo> Layer;
    LayerOpenRequest Request;
    bool Continues = false;  // continues the split file of the layer before it
  };
  // Loads the layer of a request (as the continuation of `previous` when that one's file
  // was split). On failure `failure` names the file and why, and nullptr is returned.
  std::unique_ptr<TShapeGeo> LoadLayer(const LayerOpenRequest& request, const TShapeGeo* previous,
                                       Error& failure);
  // Appends a loaded layer with its names (see AppendLayer).
  void Adopt(Staged staged);
  // Loads the request into `staged` (continuing the file of `previous`, or of the last
  // staged layer, when that was split) and, when asked, every further part of its file;
  // the failure of the first that does not load.
  Error LoadRequest(const LayerOpenRequest& request, const TShapeGeo* previous,
                    bool addContinuations, std::vector<Staged>& staged);
  // A load failed: an empty map shows the error with its reason; loaded layers stay as they
  // were. Tells the observers and returns the failure.
  Error Fail(Error failure);
  // Label field from the table and random default style, when the default style is wanted.
  void ApplyWantedStyle(TShapeGeo& layer);
  void ExtendByLayer(const TShapeGeo& layer);
  // The map extent made afresh from the layers whose extent can be drawn.
  void RebuildExtent();
  // Without a hook a selection is active while there are active selection lines.
  bool IsSelectionActive() const {
    return SelectionActive ? SelectionActive() : !ActiveSelection.empty();
  }

  struct Observer {
    int32_t Id;
    MapObserver Fn;
  };
  std::vector<Observer> observers_;
  int32_t nextObserverId_ = 1;
  Crs mapCrs_;
};

}  // namespace tervio
