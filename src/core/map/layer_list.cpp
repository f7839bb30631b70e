#include "core/map/layer_list.h"

#include "core/map/layer_open.h"

#include "core/base/text.h"
#include "core/io/paths.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>

namespace tervio {

namespace {

constexpr size_t kMaxLayerName = 254;

// The legend titles of a display name: split at "~", each cut before its first "^".
std::vector<std::string> LegendTitles(const std::string& displayName) {
  std::vector<std::string> titles;
  size_t start = 0;
  for (;;) {
    size_t end = displayName.find('~', start);
    std::string title = displayName.substr(start, end - start);
    if (size_t caret = title.find('^'); caret != std::string::npos) title.resize(caret);
    titles.push_back(std::move(title));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return titles;
}

bool FileNameContains(const TShapeGeo& layer, const char* part) {
  std::string name = layer.FileName;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name.find(part) != std::string::npos;
}

// The outline layer of the raster underlay, as recognised when a layer is removed ...
bool IsRasterOutlineFile(const TShapeGeo& layer) {
  return FileNameContains(layer, "_jpg.tvo") || FileNameContains(layer, ".jpg");
}
// ... and when layers are moved.
bool IsRasterOutlineName(const TShapeGeo& layer) {
  return FileNameContains(layer, "_jpg");
}

}  // namespace

// --- Random default style ---

StyleRandom::StyleRandom()
    : gen_(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                 std::chrono::system_clock::now().time_since_epoch().count())) {}

Color PaletteColor(int32_t index) {
  static constexpr Color kPalette[16] = {
      0xFFFF00,  // aqua
      0x000000,  // black
      0xFF0000,  // blue
      0xFF00FF,  // fuchsia
      0x808080,  // gray
      0x008000,  // green
      0x00FF00,  // lime
      0x000080,  // maroon
      0x800000,  // navy
      0x008080,  // olive
      0x800080,  // purple
      0x0000FF,  // red
      0xC0C0C0,  // silver
      0x808000,  // teal
      0xFFFFFF,  // white
      0x00FFFF,  // yellow
  };
  return index >= 0 && index < 16 ? kPalette[index] : kNoColor;
}

void ApplyRandomStyle(TShapeGeo& layer, StyleRandom& random) {
  if (!layer.Geo) return;
  constexpr int32_t kWhite = 14, kYellow = 15;
  int32_t a = random.Next(16);
  int32_t b = random.Next(16);
  if (a == kWhite) a = kYellow;
  if (b == kWhite) b = kYellow;
  if (b == a) ++b;               // yellow twice gives 16: no fill colour
  if (b == kWhite) b = kYellow;  // teal twice would otherwise give white
  const bool line = layer.GeoType == kGeoPolyline;
  const Color lineColor = PaletteColor(a);
  const LayerStyle style{lineColor, line ? lineColor : PaletteColor(b), 0, line ? 41 : 34, 10};
  layer.Geo->SetStyleAll(style, 1);
  TGObject& geo = *layer.Geo;
  geo.Sty = style;
  // The layer-wide style follows, so that a selection (which starts from it) and the legend
  // show the layer as it is drawn.
  geo.Store.Def = style;
}

// --- LayerList ---

LayerList::LayerList() = default;
LayerList::~LayerList() {
  CloseAll(true);
}

int32_t LayerList::Subscribe(MapObserver observer) {
  observers_.push_back({nextObserverId_, std::move(observer)});
  return nextObserverId_++;
}

void LayerList::Unsubscribe(int32_t id) {
  std::erase_if(observers_, [id](const Observer& o) { return o.Id == id; });
}

void LayerList::Notify(MapNoticeKind kind, int32_t index, int32_t other) {
  Notify(MapNotice{kind, index, other});
}

void LayerList::Notify(const MapNotice& notice) {
  // A copy, so an observer may subscribe or unsubscribe while it is called.
  const std::vector<Observer> observers = observers_;
  for (const Observer& o : observers) o.Fn(notice);
}

void LayerList::SetCurrentLayer(int32_t i) {
  CurrentLayer = i;
  Notify(MapNoticeKind::CurrentLayerChanged, i);
}

void LayerList::ExtendByLayer(const TShapeGeo& layer) {
  const Bounds b = layer.ShownExtent();
  View.ExtendMapExtent(b.MinX, b.MinY, b.MaxX, b.MaxY);
}

std::unique_ptr<TShapeGeo> LayerList::LoadLayer(const LayerOpenRequest& request,
                                                const TShapeGeo* previous, Error& failure) {
  auto layer = LoadLayerFile(request.FilePath, request.TablePath, request.LabelField, request.Style,
                             previous);
  if (layer->Fault == LayerFault::None) return layer;
  failure = Error::FailIn(layer->Fault == LayerFault::Table ? request.TablePath : request.FilePath,
                          layer->Warning);
  return nullptr;
}

Error LayerList::Fail(Error failure) {
  // An empty map shows the error (MapViewState) while it stays busy.
  if (LayerCount() == 0) Busy = 1;
  DefaultStyleWanted = 0;
  Notify(MapNotice{MapNoticeKind::LoadFailed, -1, -1, &failure});
  return failure;
}

void LayerList::Adopt(Staged staged) {
  // The part before no longer needs the file in memory once this one has read on.
  if (staged.Continues && !Layers.empty()) Layers.back()->Split = ShapeSplitState{};
  auto& layer = staged.Layer;
  if (staged.Request.GeometrySwitched) layer->ToggleGeometry();
  for (std::string& title : LegendTitles(staged.Request.DisplayName))
    layer->Lines.push_back(std::move(title));
  for (std::string& line : layer->Lines)
    if (size_t caret = line.find('^'); caret != std::string::npos) line.resize(caret);
  layer->LayerName = layer->Lines.front().substr(0, kMaxLayerName);
  AppendLayer(std::move(layer));
}

Error LayerList::LoadRequest(const LayerOpenRequest& request, const TShapeGeo* previous,
                             bool addContinuations, std::vector<Staged>& staged) {
  // A request that follows a split file continues that file.
  if (!staged.empty()) previous = staged.back().Layer.get();
  if (previous && !previous->SplitPending()) previous = nullptr;
  Error failure;
  auto layer = LoadLayer(request, previous, failure);
  if (!layer) return failure;
  const std::string baseName = LegendTitles(request.DisplayName).front();
  staged.push_back({std::move(layer), request, previous != nullptr});
  while (addContinuations && staged.back().Layer->SplitPending()) {
    const TShapeGeo& last = *staged.back().Layer;
    LayerOpenRequest next = request;
    next.DisplayName = baseName + " (" + std::to_string(last.PartNumber + 1) + ")";
    auto part = LoadLayer(next, &last, failure);
    if (!part) return failure;
    staged.push_back({std::move(part), std::move(next), true});
  }
  return {};
}

void LayerList::ApplyWantedStyle(TShapeGeo& layer) {
  if (!DefaultStyleWanted) return;
  if (layer.HasDbf && layer.Dbf && layer.Dbf->GetFieldCount() > 0)
    layer.LabelField = layer.Dbf->GetFieldName(0);
  ApplyRandomStyle(layer, Random);
}

Error LayerList::NewMap(std::span<const LayerOpenRequest> requests, int32_t fit, bool closeFirst) {
  // Parts of a split file take the following requests; after the last request any parts
  // still to come are added as layers of their own.
  std::vector<Staged> staged;
  staged.reserve(requests.size());  // a project of many small layers: no regrowth copies
  for (size_t i = 0; i < requests.size(); ++i) {
    if (Error e = LoadRequest(requests[i], nullptr, i + 1 == requests.size(), staged); e.Failed())
      return Fail(std::move(e));
  }

  if (closeFirst) CloseAll();
  Notify(MapNoticeKind::LayersCleared);
  Layers.clear();
  LabelFonts.clear();
  mapCrs_ = Crs();
  View.ResetMapExtent();
  Layers.reserve(staged.size());
  LabelFonts.reserve(staged.size());
  for (Staged& s : staged) Adopt(std::move(s));

  LabelFieldChanged = 0;
  Busy = fit == 0 ? 1 : 0;
  Notify(MapNoticeKind::LabelModeReset);

  for (auto& layer : Layers) ApplyWantedStyle(*layer);
  DefaultStyleWanted = 0;
  if (fit == 1) FullMap(0);
  Notify(MapNoticeKind::LayersLoaded);
  return {};
}

Error LayerList::AddLayer(const LayerOpenRequest& request) {
  std::vector<Staged> staged;
  if (Error e = LoadRequest(request, Layers.empty() ? nullptr : Layers.back().get(), true, staged);
      e.Failed())
    return Fail(std::move(e));
  const size_t first = Layers.size();
  for (Staged& s : staged) Adopt(std::move(s));
  for (size_t i = first; i < Layers.size(); ++i) ApplyWantedStyle(*Layers[i]);
  FullMap(0);
  Notify(MapNoticeKind::LegendShown);
  Notify(MapNoticeKind::LayersLoaded);
  return {};
}

int32_t LayerList::AppendLayer(std::unique_ptr<TShapeGeo> layer) {
  // A layer built in memory (digitized, imported, made by events) has the map's
  // coordinates: it takes the map's system, and writes it with the layer.
  if (layer->CrsText.empty() && layer->FileName.empty() && !mapCrs_.Empty())
    layer->CrsText = mapCrs_.Text();
  UpdateShownCoordinates(*layer);
  ExtendByLayer(*layer);
  Layers.push_back(std::move(layer));
  LabelFonts.push_back(NewLayerFont);
  Notify(MapNoticeKind::LayerAdded, LayerCount() - 1);
  return LayerCount() - 1;
}

void LayerList::DeleteLayer(int32_t i) {
  if (!ValidLayer(i)) return;
  DropStoredSelectionLayer(StoredSelections, i);
  if (LayerCount() == 1) {
    CloseAll();
    return;
  }
  if (IsRasterOutlineFile(Layer(i))) ImageLoaded = ImageShown = 0;
  Layers.erase(Layers.begin() + i);
  LabelFonts.erase(LabelFonts.begin() + i);
  DropSelectionLineLayer(ActiveSelection, i);
  Notify(MapNoticeKind::LayerRemoved, i);
  SetCurrentLayer(0);
  Notify(MapNoticeKind::LegendChanged);
  // The map extent keeps covering the removed layer until it is next rebuilt.
  if (IsSelectionActive() && ReapplySelection)
    ReapplySelection();
  else
    FullMap(0);
}

void LayerList::SwapLayers(bool force, int32_t i, int32_t j) {
  if (!ValidLayer(i) || !ValidLayer(j) || i == j) return;
  if (!force && (IsRasterOutlineName(Layer(i)) || IsRasterOutlineName(Layer(j)))) return;
  std::swap(Layers[static_cast<size_t>(i)], Layers[static_cast<size_t>(j)]);
  std::swap(LabelFonts[static_cast<size_t>(i)], LabelFonts[static_cast<size_t>(j)]);
  Notify(MapNoticeKind::LayersSwapped, i, j);
  // The selection lines name layers by number: they follow the layers they named.
  SwapSelectionLineLayers(ActiveSelection, i, j);
  SwapStoredSelectionLayers(StoredSelections, i, j);
  if (IsSelectionActive() && ReapplySelection) {
    ReapplySelection();
  } else {
    Notify(MapNoticeKind::LegendChanged);
    if (!force) FullMap(1);
  }
}

void SwapStoredSelectionLayers(std::vector<StoredSelection>& selections, int32_t i, int32_t j) {
  for (StoredSelection& s : selections) {
    SwapSelectionLineLayers(s.Lines, i, j);
    for (ProjectMapLabel& label : s.Labels) {
      if (label.Layer == i)
        label.Layer = j;
      else if (label.Layer == j)
        label.Layer = i;
    }
  }
}

void DropStoredSelectionLayer(std::vector<StoredSelection>& selections, int32_t removed) {
  for (StoredSelection& s : selections) {
    DropSelectionLineLayer(s.Lines, removed);
    std::erase_if(s.Labels, [removed](ProjectMapLabel& label) {
      if (label.Layer == removed) return true;
      if (label.Layer > removed) --label.Layer;
      return false;
    });
  }
}

void LayerList::CloseAll(bool shuttingDown) {
  if (!shuttingDown) {
    Busy = 1;
    ImageLoaded = 0;
    ShowLabels = 0;
    // Observers still see the layers while they empty their lists; the view states reset.
    Notify(MapNoticeKind::MapClosed);
  }
  Layers.clear();
  LabelFonts.clear();
  mapCrs_ = Crs();
  CurrentLayer = 0;
  ActiveSelection.clear();
  RasterSelected = 0;
}

// --- View operations ---

void LayerList::HideInfoLabel() {
  Notify(MapNoticeKind::InfoLabelHidden);
}

void LayerList::FullMap(int32_t mode) {
  if (Busy || mode == -1) return;
  HideInfoLabel();
  if (mode == 0) View.FitFullMap(WindowW, WindowH, ScreenW, ScreenH);
  Notify(MapNoticeKind::RepaintRequested);
}

void LayerList::FullMapOfLayers() {
  if (Busy) return;
  RebuildExtent();
  FullMap(0);
}

void LayerList::RebuildExtent() {
  View.ResetMapExtent();
  for (const auto& layer : Layers) {
    const Bounds e = layer->ShownExtent();
    const double b[4] = {e.MinX, e.MinY, e.MaxX, e.MaxY};
    if (std::all_of(std::begin(b), std::end(b),
                    [](double v) { return std::abs(v) <= kMaxMapCoordinate; }))
      ExtendByLayer(*layer);
  }
}

void LayerList::ZoomBy(double factor) {
  if (Busy) return;
  View.ZoomByFactor(factor);
  HideInfoLabel();
  Notify(MapNoticeKind::RepaintRequested);
}

void LayerList::ZoomAbout(double factor, int32_t x, int32_t y) {
  if (Busy) return;
  View.ZoomAboutPixel(factor, x, y);
  HideInfoLabel();
  Notify(MapNoticeKind::RepaintRequested);
}

void LayerList::CenterOnObject(int32_t layer, int32_t object) {
  if (!ValidLayer(layer) || !Layer(layer).Geo || !Layer(layer).Geo->ValidIndex(object)) return;
  const Bounds b = Layer(layer).ShownBounds(object);
  if (b.IsEmpty()) return;
  View.CenterOnBounds(b.MinX, b.MinY, b.MaxX, b.MaxY);
  Notify(MapNoticeKind::RepaintRequested);
}

void LayerList::ZoomToObject(int32_t layer, int32_t object) {
  if (!ValidLayer(layer) || !Layer(layer).Geo || !Layer(layer).Geo->ValidIndex(object)) return;
  const Bounds b = Layer(layer).ShownBounds(object);
  if (b.IsEmpty()) return;
  const int32_t geoType = Layer(layer).GeoType;
  View.ZoomToObject(b.MinX, b.MinY, b.MaxX, b.MaxY, geoType, WindowW, WindowH, ScreenW, ScreenH);
  if (geoType == kGeoPoint) {
    HideInfoLabel();
    Notify(MapNoticeKind::RepaintRequested);
  } else {
    FullMap(1);
  }
}

Error LayerList::OpenLayerFile(const std::string& path, bool replace) {
  LayerOpenRequest request;
  // A layer of a dataset of several is called by its name there.
  const LayerSource source = SplitLayerSource(path);
  request.DisplayName = source.Layer.empty() ? FileNameOf(path) : source.Layer;
  request.FilePath = path;
  if (!IsDatasetFile(path)) request.TablePath = FindSiblingFile(path, ".dbf");
  request.Style = LayerStyle{0x808000, kNoColor, 0, 41, 10};
  DefaultStyleWanted = 1;
  return replace || LayerCount() == 0 ? NewMap({&request, 1}, 1, replace) : AddLayer(request);
}

}  // namespace tervio
