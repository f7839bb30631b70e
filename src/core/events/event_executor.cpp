/*
 * Turns event-file commands into layers and objects, then applies the file's static settings and
 * numbered events to the map. Run calls RunDynamic and then RunStatic. Any step that changes more
 * than single objects sets wholeMap_, and Run repaints the whole map only when that flag is set.
 * Dynamic commands pass through SplitCommand, which cuts a value on "|" into named fields and a
 * coordinate rest and rejects coordinates that cannot be drawn. CreateLayer sets mapWasEmpty_ when
 * it adds the first layer, and FinishCommands later uses that flag to fit the map. Events restyle
 * objects in place and report the change through ObjectChanged; Move shifts either one object or
 * every object of every layer and then rebuilds the view.
 */
#include "core/events/event_executor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "core/base/numbers.h"
#include "core/base/text.h"
#include "core/io/paths.h"
#include "core/map/layer_list.h"
#include "core/query/selection.h"
#include "core/style/layer_style.h"

namespace tervio {

namespace {

// CreateLayer cuts a trimmed layer name to this many characters.
constexpr size_t kMaxLayerName = 254;
// Label font sizes outside this range cannot be drawn sensibly and are not taken.
constexpr int32_t kMinFontSize = 1, kMaxFontSize = 500;
// Largest pixel offset a kept view may get (as the zooms of the view transform allow).
constexpr double kMaxViewOffset = 1.0e9;

// A command value cut into its leading fields and the coordinate part that follows them.
// A "#" ends the value. The coordinate part, trimmed, must hold more than separators.
struct CommandText {
  std::vector<std::string> Fields;
  std::string Rest;
  bool Ok = false;
};

// False when a coordinate reads as infinite or not-a-number ("inf", "nan", "1e999") or lies
// beyond kMaxMapCoordinate ("1e308"): such an object could not be placed, drawn or fitted.
bool DrawableCoordinates(std::string_view rest) {
  // Each "|"-separated piece is checked on its own. A piece that parses must lie within
  // kMaxMapCoordinate, and the negated test also rejects NaN. A piece that does not parse is
  // rejected only when it reads as non-finite, so empty pieces and words pass. For example,
  // "1|2||" passes.
  while (!rest.empty()) {
    const size_t bar = rest.find('|');
    double v = 0;
    const std::string_view piece = rest.substr(0, bar);
    if (ParseDecimal(piece, v) ? !(std::abs(v) <= kMaxMapCoordinate) : IsNonFiniteNumber(piece))
      return false;
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  return true;
}

// Everything from the first "#" on is dropped. Each of the fieldCount fields must end in "|"; with
// fewer bars the result has Ok false and only part of its fields. For example,
// "Roads|line|A|1|2|3|4" with 3 fields gives Roads, line and A, with Rest "1|2|3|4". Rest is kept
// untrimmed; only the test trims it.
CommandText SplitCommand(const std::string& value, size_t fieldCount) {
  CommandText out;
  std::string_view v(value);
  v = v.substr(0, v.find('#'));
  for (size_t f = 0; f < fieldCount; ++f) {
    const size_t bar = v.find('|');
    if (bar == std::string_view::npos) return out;
    out.Fields.emplace_back(v.substr(0, bar));
    v.remove_prefix(bar + 1);
  }
  out.Rest = std::string(v);
  const std::string_view rest = Trim(out.Rest);
  out.Ok = !rest.empty() && rest != "|" && rest != "||" && DrawableCoordinates(rest);
  return out;
}

// Makes " Roads " and "roads" the same key.
std::string NameKey(std::string_view name) {
  return AsciiLower(Trim(name));
}

// One axis of a move: set to a value, change by a value, or nothing.
enum class MoveKind : uint8_t { None, Set, Add };
struct AxisMove {
  MoveKind Kind = MoveKind::None;
  double Value = 0;
};

// An "m" anywhere makes a negative relative move and a "p" a positive one; every such letter is
// removed before parsing. "m5" gives Add -5, "p5" gives Add 5, and "5" gives Set 5. Empty,
// unparseable or non-finite text gives None, so that axis stays.
AxisMove ReadMove(const std::string& text) {
  if (text.empty()) return {};
  std::string t = text;
  double sign = 1;
  MoveKind kind = MoveKind::Set;
  if (t.find('m') != std::string::npos) {
    std::erase(t, 'm');
    sign = -1;
    kind = MoveKind::Add;
  } else if (t.find('p') != std::string::npos) {
    std::erase(t, 'p');
    kind = MoveKind::Add;
  }
  double v = 0;
  if (!ParseDecimal(t, v) || !std::isfinite(v)) return {};
  return {kind, sign * v};
}

// Moves an object of a layer shown in another coordinate system: the event's positions and
// shifts are the map's, so the object moves as shown and is stored back in its layer's
// system. A move that takes a point outside that system is not made.
void MoveShownObject(TGObject& g, int32_t k, const AxisMove& mx, const AxisMove& my) {
  // An absolute position applies only to points, so a line or polygon with no shift is left alone.
  const double dx = mx.Kind == MoveKind::Add ? mx.Value : 0;
  const double dy = my.Kind == MoveKind::Add ? my.Value : 0;
  const bool point = g.GeoType == kGeoPoint;
  if (!point && dx == 0 && dy == 0) return;
  // The move is made on a copy of the shown vertices. ToStored converts the copy back in place,
  // and the object is written only if the converted values pass the check, so a failed move leaves
  // every vertex untouched.
  const auto shown = g.ShownVertices(k);
  std::vector<Vertex> moved(shown.begin(), shown.end());
  for (Vertex& v : moved) {
    if (point && mx.Kind == MoveKind::Set) v.X = mx.Value;
    if (point && my.Kind == MoveKind::Set) v.Y = my.Value;
    v.X += dx;
    v.Y += dy;
  }
  g.ToStored(moved);
  const auto finite = [](const Vertex& v) {
    return std::abs(v.X) <= kMaxMapCoordinate && std::abs(v.Y) <= kMaxMapCoordinate;
  };
  // The limit is tested in the layer's own system, after conversion, because that is what is
  // stored.
  if (!std::all_of(moved.begin(), moved.end(), finite)) return;
  TObjectRec& r = g.Rec(k);
  std::copy(moved.begin(), moved.end(), g.Vertices(k).begin());
  g.RecomputeBounds(k);
  if (point) {
    r.LabelX = moved[0].X;
    r.LabelY = moved[0].Y;
  } else {
    // This uses the bounds just recomputed, so RecomputeBounds must come before it.
    r.LabelX = (r.MinX + r.MaxX) * 0.5;
    r.LabelY = (r.MinY + r.MaxY) * 0.5;
  }
  // This brings the object's shown copy in line with the new stored vertices.
  g.RefreshShown(k);
}

// Objects without vertices are skipped, and layers with a Mapper go through MoveShownObject. For a
// point, each axis is either set or kept and then shifted. For example, a point at (10,20) with
// MoveX "p5" and MoveY "30" ends at (15,30), and its label follows it.
void MoveObject(TGObject& g, int32_t k, const AxisMove& mx, const AxisMove& my) {
  TObjectRec& r = g.Rec(k);
  if (r.VertexCount == 0) return;
  if (g.Mapper()) return MoveShownObject(g, k, mx, my);
  const bool point = g.GeoType == kGeoPoint;
  const double dx = mx.Kind == MoveKind::Add ? mx.Value : 0;
  const double dy = my.Kind == MoveKind::Add ? my.Value : 0;
  // A move that would take the object beyond what a map can draw is not made.
  const auto drawable = [](double v) { return std::abs(v) <= kMaxMapCoordinate; };
  if (point) {
    Vertex& v = g.Vertices(k)[0];
    const double x = (mx.Kind == MoveKind::Set ? mx.Value : v.X) + dx;
    const double y = (my.Kind == MoveKind::Set ? my.Value : v.Y) + dy;
    if (!drawable(x) || !drawable(y)) return;
    v.X = r.LabelX = x;
    v.Y = r.LabelY = y;
  } else {
    // Lines and polygons only shift; an absolute position means nothing for them.
    if (dx == 0 && dy == 0) return;
    // Every vertex shifts by the same amount, so testing the bounds corners covers all of them.
    // The test runs before any vertex changes, so the object moves whole or not at all.
    const Bounds b = r.GetBounds();
    if (!drawable(b.MinX + dx) || !drawable(b.MaxX + dx) || !drawable(b.MinY + dy) ||
        !drawable(b.MaxY + dy))
      return;
    for (Vertex& v : g.Vertices(k)) {
      v.X += dx;
      v.Y += dy;
    }
    // The label is shifted with the object, not recomputed.
    r.LabelX += dx;
    r.LabelY += dy;
  }
  g.RecomputeBounds(k);
}

}  // namespace

// For example, 12000 returns 9999 and the note "Interval 12000 s is too long: 9999 s is used".
int32_t LimitEventInterval(int32_t seconds, std::string& note) {
  note.clear();
  if (seconds <= kMaxEventIntervalSeconds) return seconds;
  note = "Interval " + std::to_string(seconds) +
         " s is too long: " + std::to_string(kMaxEventIntervalSeconds) + " s is used";
  return kMaxEventIntervalSeconds;
}

// ------------------------------------------------------------------ whole files

void EventExecutor::RunFile(const std::string& path) {
  Run(ReadEventFile(path), path);
}

void EventExecutor::Run(const EventFile& file, const std::string& name) {
  // Cleared for each file, so a flag left over from the previous run causes no repaint.
  wholeMap_ = false;
  RunDynamic(file);
  RunStatic(file.Static);
  // Objects changed in place have been announced one by one; only what may change more of
  // the map asks for the whole map, and a file that changed nothing drawn paints nothing.
  if (wholeMap_) map_.Notify(MapNoticeKind::RepaintRequested);
  // Problems are listed only after the file has run, each followed by the file's name.
  for (const std::string& p : file.Problems) host_.AddListLine(p + ": " + name);
}

// ------------------------------------------------------------------ dynamic commands

bool EventExecutor::RunDynamic(const EventFile& file) {
  if (!file.DynamicPresent) return false;
  bool changed = false;
  // The "|=" lets every command run even after one fails; a single success is enough to finish the
  // commands.
  for (const EventCommand& c : file.Commands) changed |= ExecuteCommand(c.Kind, c.Value);
  if (changed) FinishCommands();  // which asks for the whole map
  return true;
}

bool EventExecutor::ExecuteCommand(EventCommandKind kind, const std::string& value) {
  switch (kind) {
    case EventCommandKind::CreateLayer:
      return CreateLayer(value);
    case EventCommandKind::AddObject:
      return AddObject(value);
    case EventCommandKind::ModifyObject:
      return ModifyObject(value);
    case EventCommandKind::SetLayerFont:
      return SetLayerFont(value);
  }
  return false;
}

// Only layers created from text that have geometry are searched, and the first match wins.
int32_t EventExecutor::FindTextLayer(const std::string& name) const {
  const std::string key = NameKey(name);
  for (int32_t i = 0; i < map_.LayerCount(); ++i) {
    const TShapeGeo& layer = map_.Layer(i);
    if (layer.FromText && layer.Geo && NameKey(layer.LayerName) == key) return i;
  }
  return -1;
}

// The three fields are name, type and label, and the type is matched without regard to letter
// case. A layer whose geometry text fails is dropped before it reaches the map. A second layer
// with an existing name is still created, but FindTextLayer keeps finding the first one, so later
// AddObject and SetLayerFont commands go there.
bool EventExecutor::CreateLayer(const std::string& value) {
  const CommandText c = SplitCommand(value, 3);
  if (!c.Ok) return false;
  const std::string type = NameKey(c.Fields[1]);
  const int32_t geoType = type == "point"  ? kGeoPoint
                          : type == "line" ? kGeoPolyline
                          : type == "poly" ? kGeoPolygon
                                           : 0;
  if (geoType == 0) return false;
  const std::string name = std::string(Trim(c.Fields[0])).substr(0, kMaxLayerName);
  const LayerStyle style = geoType == kGeoPoint ? LayerStyle{0x0000FF, 0xFF0000, 0, 33, 10}
                                                : LayerStyle{0x800000, kNoColor, 0, 1, 10};
  auto layer = std::make_unique<TShapeGeo>(name, style);
  if (!layer->AddObjectFromText(c.Rest, geoType)) return false;
  layer->Style = style;
  TGObject& g = *layer->Geo;
  g.Sty = style;
  // The start style on every object and as the layer's own style, which the legend draws;
  // set before the layer is added, as the windows that follow the map read it then.
  ApplyStartStyle(g);
  for (int32_t i = 0; i < g.ObjCount; ++i) g.Rec(i).SymbolSize = style.SymbolSize;
  // The table header holds the name, the label and the current layer count.
  layer->Dbf = std::make_unique<THDEfile>("~" + name + "|" + c.Fields[2] + "|0|" +
                                          std::to_string(map_.LayerCount()) + "|");
  layer->HasDbf = 1;
  layer->FromText = 1;
  // The extent of an empty map is reset before its first layer is added, and mapWasEmpty_ lets
  // FinishCommands fit the map to it.
  if (map_.LayerCount() == 0) {
    map_.View.ResetMapExtent();
    mapWasEmpty_ = true;
  }
  const int32_t index = map_.AppendLayer(std::move(layer));
  // The new layer takes the host's label font at the index AppendLayer returned.
  map_.LabelFonts[static_cast<size_t>(index)] = host_.LabelFont();
  return true;
}

// The fields are layer name and label.
bool EventExecutor::AddObject(const std::string& value) {
  const CommandText c = SplitCommand(value, 2);
  if (!c.Ok) return false;
  const int32_t index = FindTextLayer(c.Fields[0]);
  if (index < 0) return false;
  TShapeGeo& layer = map_.Layer(index);
  TGObject& g = *layer.Geo;
  const int32_t k = g.ObjCount;
  // The object is appended at index k, the old count. If its text fails, TruncateObjects(k)
  // removes it again, so the layer is left as it was.
  g.AddEmptyObject();
  if (!g.SetObjectFromText(k, c.Rest)) {
    g.TruncateObjects(k);
    return false;
  }
  // A table record is appended only for a geometry that was accepted.
  if (layer.HasDbf && layer.Dbf)
    layer.Dbf->AppendObjectRecord(c.Fields[1] + "|" + std::to_string(index) + "|");
  return true;
}

bool EventExecutor::ModifyObject(const std::string& value) {
  const CommandText c = SplitCommand(value, 3);
  if (!c.Ok) return false;
  const int32_t index = FindTextLayer(c.Fields[0]);
  int32_t record = -1;
  // The record number must parse as a whole number and name an existing object of the layer.
  if (index < 0 || !ParseWhole(c.Fields[1], record)) return false;
  TShapeGeo& layer = map_.Layer(index);
  if (!layer.Geo->ValidIndex(record)) return false;
  return layer.SetObjectFromText(record, c.Rest);
}

bool EventExecutor::SetLayerFont(const std::string& value) {
  const CommandText c = SplitCommand(value, 1);
  if (!c.Ok) return false;
  const int32_t index = FindTextLayer(c.Fields[0]);
  if (index < 0) return false;
  // The appended "|" ends the TYPE field, so the four fields SHOW, COLOR, SIZE and TYPE can be
  // split. Only the field count is tested, not f.Ok.
  const CommandText f = SplitCommand(c.Rest + "|", 4);
  int32_t show = -1, size = 0, type = 0;
  if (f.Fields.size() < 4 || !ParseWhole(f.Fields[0], show) || show < 0) return false;
  Font font = map_.LabelFonts[static_cast<size_t>(index)];
  font.Name = host_.LabelFont().Name;
  // A size that is unreadable or outside 1..500 keeps the previous size.
  if (ParseWhole(f.Fields[2], size) && size >= kMinFontSize && size <= kMaxFontSize)
    font.Size = size;
  // TYPE 1 is bold, 2 is italic, 3 is both, and any other value is plain. For example,
  // "Trucks|1|c|12|3|" gives size 12, bold and italic.
  if (!ParseWhole(f.Fields[3], type)) type = 0;
  font.Bold = type == 1 || type == 3;
  font.Italic = type == 2 || type == 3;
  // A colour that reads as kNoColor keeps the font's colour; the font name always comes from the
  // host.
  const Color colour = EventColor(f.Fields[1]);
  if (colour != kNoColor) font.Colour = colour;
  map_.LabelFonts[static_cast<size_t>(index)] = font;
  return true;
}

void EventExecutor::FinishCommands() {
  // Stored file bounds are refreshed only for layers created from text. The map extent is widened
  // by every layer and never reset here, so it only grows.
  for (int32_t i = 0; i < map_.LayerCount(); ++i) {
    TShapeGeo& layer = map_.Layer(i);
    if (layer.FromText && layer.Geo) {
      const Bounds b = layer.LayerBounds();
      layer.FileMinX = b.MinX, layer.FileMinY = b.MinY;
      layer.FileMaxX = b.MaxX, layer.FileMaxY = b.MaxY;
    }
    const Bounds shown = layer.ShownExtent();
    map_.View.ExtendMapExtent(shown.MinX, shown.MinY, shown.MaxX, shown.MaxY);
  }
  // Only a map that was empty before its first created layer gets the loaded notice and a fit to
  // the full map; any other map just repaints.
  if (mapWasEmpty_ && map_.LayerCount() > 0) {
    mapWasEmpty_ = false;
    map_.Busy = 0;
    map_.Notify(MapNoticeKind::LayersLoaded);
    map_.FullMap(0);
  } else {
    map_.Notify(MapNoticeKind::RepaintRequested);
  }
}

// ------------------------------------------------------------------ static section

std::string EventExecutor::ResolveFile(const std::string& name) const {
  // The name's own path is tried first. Then its file name is looked up in each non-empty search
  // directory in order, and the first hit wins. The result is empty when the name has no file part
  // or nothing is found.
  const std::string own = NativePath(Trim(name));
  if (!own.empty() && FileExists(own)) return own;
  const std::string file = FileNameOf(own);
  if (file.empty()) return {};
  for (const std::string& dir : SearchDirs) {
    if (dir.empty()) continue;
    std::string found = FindFileInDirectory(dir, file);
    if (!found.empty()) return found;
  }
  return {};
}

void EventExecutor::RunStatic(const EventStatic& s) {
  // A load or "resetAll=1" takes priority, and everything else in the section is skipped. The
  // timer is stopped around the style reset and the load.
  if (!s.Load.empty() || s.ResetAll == "1") {
    wholeMap_ = true;
    host_.StopTimer();
    ResetAll();
    if (!s.Load.empty()) {
      const std::string path = ResolveFile(s.Load);
      if (path.empty()) {
        host_.AddListLine("Not found:" + s.Load);
      } else {
        host_.LoadProject(path);
        // The counter is cleared only when the project was found and loaded.
        EventFileCounter = 0;
      }
    } else {
      ReapplySelectionAndShow(map_);
      EventFileCounter = 0;
      map_.Notify(MapNoticeKind::RepaintRequested);
    }
    host_.StartTimer();
    return;
  }
  // A negative loop leaves the counter as it is.
  if (s.Loop >= 0) EventFileCounter = s.Loop;
  if (s.Interval >= 1) {
    std::string note;
    const int32_t seconds = LimitEventInterval(s.Interval, note);
    if (!note.empty()) host_.AddListLine(note);
    host_.SetIntervalSeconds(seconds);
  }
  // "interval=0" stops the monitor and skips the picture, messages, events and saving. A negative
  // interval changes nothing and the section goes on.
  if (s.Interval == 0) {
    host_.StopMonitor();
    return;
  }
  // The picture is tried only when the host shows one under the map. The whole map repaints even
  // when loading fails.
  if (!Trim(s.LoadJpgFile).empty() && host_.RasterUnderlayActive()) {
    wholeMap_ = true;
    const std::string path = ResolveFile(s.LoadJpgFile);
    std::string error;
    if (path.empty())
      host_.AddListLine("Not found:" + s.LoadJpgFile);
    else if (!host_.LoadRasterImage(path, error))
      host_.AddListLine("Not loaded:" + path + " (" + error + ")");
    else
      map_.RasterSelected = 1;  // the picture shows, as a selection showing its outline does
  }
  if (!s.Message.empty()) host_.AddListLine(s.Message);
  // With no events, nothing is stamped and the map is not saved. A file whose event list was cut
  // off is not saved either.
  if (s.EventCount <= 0) return;
  host_.AddListLine("[" + host_.NowStamp() + "]");
  for (const EventRecord& e : s.Events) ProcessEvent(e, s);
  if (s.EventsCut) return;
  if (!s.SaveMetafile.empty()) SaveMap(s.SaveMetafile);
}

void EventExecutor::SaveMap(const std::string& name) {
  // Date patterns are expanded with the host's time. A name not starting with "/" is then taken in
  // BaseDir. An empty path still goes to the host, which reports the error.
  std::string path = NativePath(Trim(ExpandDatePattern(name, host_.Now(), true)));
  if (!path.empty() && path[0] != '/' && !BaseDir.empty())
    path = WithTrailingSeparator(BaseDir) + path;
  std::string error;
  if (!host_.SaveMetafile(path, error)) host_.AddListLine("Not saved:" + path + " (" + error + ")");
}

// ------------------------------------------------------------------ events

void EventExecutor::ProcessEvent(const EventRecord& e, const EventStatic& s) {
  Color fill = e.FillColor;
  bool apply = true;
  // A ramp is used only when the two colours differ and the value lies within [MinValue,
  // MaxValue]. Otherwise the whole ApplyEvent is skipped: no restyle, move, centre or blink. For
  // example, with Min 0, Max 100 and Value 150 the event is not applied.
  if (e.RangeColor) {
    if (e.BeginColor == e.EndColor || !(e.Value >= e.MinValue && e.Value <= e.MaxValue))
      apply = false;
    else if (e.BeginColor == kNoColor || e.EndColor == kNoColor)
      fill = kNoColor;  // a ramp needs both colours
    else
      fill = Ramp(e.BeginColor, e.EndColor, e.MinValue, e.MaxValue, e.Value);
  }
  if (!e.Message.empty()) {
    std::string message = e.Message;
    // When the event names a valid object, coordinates in the message are replaced by the centre
    // of that object's bounds.
    if (map_.ValidLayer(e.Layer) && map_.Layer(e.Layer).Geo &&
        map_.Layer(e.Layer).Geo->ValidIndex(e.Object)) {
      const Bounds b = map_.Layer(e.Layer).GetBounds(e.Object);
      message = ReplaceCoordinates(message, (b.MinX + b.MaxX) * 0.5, (b.MinY + b.MaxY) * 0.5);
    }
    host_.AddListLine(message);
  }
  // A reset takes priority over applying: it restores the saved style and reports the change, and
  // nothing else of the event is done.
  if (e.Reset) {
    if (ValidObject(e.Layer, e.Object)) {
      const ObjectLook before = LookOf(map_.Layer(e.Layer), e.Object);
      ResetObject(e.Layer, e.Object);
      ObjectChanged(e.Layer, e.Object, before);
    }
  } else if (apply) {
    ApplyEvent(e, fill, s);
  }
  // Labels are turned on even for reset or unapplied events.
  if (!e.LabelSet.empty()) {
    map_.ShowLabels = 1;
    wholeMap_ = true;  // labels are drawn above every object
  }
}

bool EventExecutor::ValidObject(int32_t layer, int32_t object) const {
  return map_.ValidLayer(layer) && map_.Layer(layer).Geo &&
         map_.Layer(layer).Geo->ValidIndex(object);
}

// The change lives on the stack, so the notice's pointer is valid only during Notify. No notice is
// sent when the object looks the same on the map.
void EventExecutor::ObjectChanged(int32_t layer, int32_t object, const ObjectLook& before) {
  ObjectChange change;
  change.Layer = layer;
  change.Object = object;
  change.LayerOf = &map_.Layer(layer);
  change.Before = before;
  change.After = LookOf(map_.Layer(layer), object);
  if (SameOnMap(change.Before, change.After)) return;
  MapNotice notice{MapNoticeKind::ObjectChanged};
  notice.Change = &change;
  map_.Notify(notice);
}

void EventExecutor::ApplyEvent(const EventRecord& e, Color fill, const EventStatic& s) {
  const int32_t L = e.Layer, k = e.Object;
  if (!map_.ValidLayer(L)) return;
  TShapeGeo& layer = map_.Layer(L);
  // With MoveAll, every per-object step is skipped (style saving, restyle, drawing, beep, hide and
  // labels) and only the move and view actions run.
  const bool moveAll = s.MoveAll != 0;
  ObjectLook before;
  if (!moveAll) {
    if (!layer.Geo || !layer.Geo->ValidIndex(k)) return;
    before = LookOf(layer, k);
    // A full table restored every saved style: the active selection colours again.
    if (Styles.Save(map_, L, k)) {
      ReapplySelectionAndShow(map_);
      wholeMap_ = true;
    }
    TObjectRec& r = layer.Geo->Rec(k);
    if (e.OutLineColor != kNoColor) r.LineColor = e.OutLineColor;
    if (fill != kNoColor) {
      // A clear brush would hide the new fill.
      if (layer.GeoType == kGeoPolygon && r.StyleIndex == 1) r.StyleIndex = 0;
      r.FillColor = fill;
    }
    // Only 1 or 0 change the line thickness; other values keep it.
    if (e.DblOutLine == 1) r.Thick = 1;
    if (e.DblOutLine == 0) r.Thick = 0;
    // -1 keeps the style index.
    if (e.ObjectType != -1) r.StyleIndex = e.ObjectType;
    // Symbol sizes outside 5..25 are ignored.
    if (e.ObjectSize >= 5 && e.ObjectSize <= 25) r.SymbolSize = e.ObjectSize;
    // The object is drawn at once unless the file or the monitor turns refresh off.
    if (!s.Refresh && !Suppress.Refresh) host_.DrawObject(L, k);
    if (e.Beep && !Suppress.Beep) host_.Beep();
    if (e.Hide == 1) layer.SetVisible(k, false);
    if (e.Hide == 0) layer.SetVisible(k, true);
    if (!e.LabelSet.empty()) {
      layer.Geo->Store.SetLabel(k, e.LabelSet);
      map_.ShowLabels = 1;
    }
  }
  // The move comes after the restyle, so ObjectChanged compares the look before the restyle with
  // the look after the move.
  Move(e, L, k, moveAll);
  if (moveAll)
    wholeMap_ = true;
  else
    ObjectChanged(L, k, before);
  // Zooming to the object is not affected by the monitor's Centre box; only plain centring is.
  if (e.CentreZoom)
    map_.ZoomToObject(L, k);
  else if (e.Centre && !Suppress.Centre)
    map_.CenterOnObject(L, k);
  if (e.Blink && !Suppress.Blink) host_.Blink(L, k);
}

void EventExecutor::Move(const EventRecord& e, int32_t layer, int32_t object, bool moveAll) {
  const AxisMove mx = ReadMove(e.MoveX), my = ReadMove(e.MoveY);
  // A move with neither axis readable does nothing, and the view is left alone.
  if (mx.Kind == MoveKind::None && my.Kind == MoveKind::None) return;
  if (!moveAll) {
    MoveObject(*map_.Layer(layer).Geo, object, mx, my);
    return;
  }
  // The map extent is rebuilt from the moved layers. A map that showed its whole extent is
  // fitted to the new one; a map zoomed to a place keeps showing that place at its scale.
  ViewTransform& view = map_.View;
  ViewTransform fitted = view;
  fitted.FitFullMap(map_.WindowW, map_.WindowH, map_.ScreenW, map_.ScreenH);
  // The view counts as full when it has no scale yet or when it equals a fresh fit to the full
  // map.
  const bool wasFull = !view.HasScale() || (fitted.Scale == view.Scale &&
                                            fitted.OffX == view.OffX && fitted.OffY == view.OffY);
  const ViewTransform before = view;
  // The extent is rebuilt from scratch while every object of every layer is moved. Each layer's
  // stored file bounds are refreshed on the way.
  view.ResetMapExtent();
  for (int32_t i = 0; i < map_.LayerCount(); ++i) {
    TShapeGeo& l = map_.Layer(i);
    if (!l.Geo) continue;
    for (int32_t k = 0; k < l.Geo->ObjCount; ++k) MoveObject(*l.Geo, k, mx, my);
    const Bounds b = l.LayerBounds();
    l.FileMinX = b.MinX, l.FileMinY = b.MinY;
    l.FileMaxX = b.MaxX, l.FileMaxY = b.MaxY;
    const Bounds shown = l.ShownExtent();
    view.ExtendMapExtent(shown.MinX, shown.MinY, shown.MaxX, shown.MaxY);
  }
  if (!wasFull && view.HasExtent()) {
    // Same scale; the offsets follow the extent's corner, so every place stays at its pixel.
    const double offX =
        before.OffX + std::nearbyint((view.MapMinX - before.MapMinX) * before.Scale);
    const double offY =
        before.OffY + std::nearbyint((view.MapMinY - before.MapMinY) * before.Scale);
    if (std::abs(offX) <= kMaxViewOffset && std::abs(offY) <= kMaxViewOffset) {
      view.Scale = before.Scale;
      view.RefScale = before.RefScale;
      view.OffX = static_cast<int32_t>(offX);
      view.OffY = static_cast<int32_t>(offY);
      return;
    }
  }
  // A full view, an empty extent or an offset beyond kMaxViewOffset gets a fresh fit to the full
  // map.
  view.FitFullMap(map_.WindowW, map_.WindowH, map_.ScreenW, map_.ScreenH);
}

}  // namespace tervio
