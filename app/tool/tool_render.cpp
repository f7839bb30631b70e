// tervio-tool render: opens layer files as the viewer's command line does (random default
// style, parts of large shape files as further layers), gives layers the styles asked for,
// applies selection lines as "Select" does, fits the whole map into the picture and writes it as
// PNG, JPEG, SVG, PDF, enhanced metafile or old-style metafile. A project file (.hgf, .hge) is
// drawn as the viewer opens it: its layers, styles, labels and stored selection. Runs without a
// display.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/base/numbers.h"
#include "core/base/selection_line.h"
#include "core/formats/project/project_file.h"
#include "core/io/paths.h"
#include "core/map/layer_list.h"
#include "core/map/map_painter.h"
#include "core/platform/clock.h"
#include "core/project/project_map.h"
#include "core/project/underlay.h"
#include "core/query/selection.h"
#include "core/settings/settings.h"
#include "core/style/layer_style.h"
#include "render_output.h"
#include "tool.h"

namespace tervio::tool {

namespace {

// Largest picture side: a 10000 x 10000 picture already takes 400 MB as a raster.
constexpr int32_t kMaxSide = 10000;

// "WxH" (or "WXH") with both sides 1 .. kMaxSide.
bool ParseSize(const std::string& text, int32_t& w, int32_t& h) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  const std::string_view s(text);
  return ParseCount(s.substr(0, x), w) && ParseCount(s.substr(x + 1), h) && w >= 1 && h >= 1 &&
         w <= kMaxSide && h <= kMaxSide;
}

struct RenderOptions {
  int32_t Width = 1024, Height = 768;
  std::string LabelField;
  std::optional<uint32_t> Seed;
  std::string Out;
  std::vector<std::string> Files;
  std::vector<SelectionLine> Selections;  // selection lines, applied together in order
  std::vector<StyleArgument> Styles;      // layer styles, accepted before the selection
  std::vector<std::string> StyleTexts;    // the --style values as given, for messages
  std::optional<MapWindow> Window;        // --extent: the window drawn in place of the full map
};

// Parses the arguments; a message for the usage error otherwise.
std::optional<std::string> ParseOptions(const Args& args, RenderOptions& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--select" || a == "--style") {
      if (i + 1 >= args.size()) return a + " needs a value";
      const std::string& v = args[++i];
      if (a == "--select") {
        SelectionLine line = SelectionLine::FromText(v);
        if (const std::string wrong = line.Check(); !wrong.empty())
          return "bad selection line \"" + v + "\": " + wrong;
        o.Selections.push_back(std::move(line));
      } else {
        StyleArgument style;
        if (const std::string wrong = ParseStyleArgument(v, style); !wrong.empty())
          return "bad style \"" + v + "\": " + wrong;
        o.Styles.push_back(std::move(style));
        o.StyleTexts.push_back(v);
      }
    } else if (a == "--size" || a == "--labels" || a == "--seed" || a == "--extent" || a == "-o") {
      if (i + 1 >= args.size()) return a + " needs a value";
      const std::string& v = args[++i];
      if (a == "--extent") {
        MapWindow window;
        if (auto wrong = ParseMapWindow(v, window))
          return "bad extent \"" + v + "\": " + *wrong + " (MINX,MINY,MAXX,MAXY)";
        o.Window = window;
      } else if (a == "--size") {
        if (!ParseSize(v, o.Width, o.Height))
          return "bad size \"" + v + "\" (WxH, each 1.." + std::to_string(kMaxSide) + ")";
      } else if (a == "--labels") {
        if (Trim(v).empty()) return "--labels needs a field name";
        o.LabelField = v;
      } else if (a == "--seed") {
        int64_t seed = 0;
        if (!ParseCount(v, seed) || seed < 0 || seed > UINT32_MAX) return "bad seed \"" + v + "\"";
        o.Seed = static_cast<uint32_t>(seed);
      } else {
        o.Out = v;
      }
    } else if (a.size() > 1 && a[0] == '-') {
      return "unknown option " + a;
    } else {
      o.Files.push_back(a);
    }
  }
  if (o.Out.empty()) return std::string("render needs -o OUT");
  if (o.Files.empty()) return std::string("render needs at least one layer file");
  if (!IsPictureName(o.Out))
    return "unknown picture type \"" + o.Out + "\" (" + PictureNames() + ")";
  return std::nullopt;
}

// Opens the files one by one as the command line opens a layer: the first starts a new map,
// the others are added on top; each gets a random default style and its table's first field
// as label field. False (with a message) when a file is missing or fails to load.
bool OpenLayers(LayerList& map, const std::vector<std::string>& files) {
  for (const std::string& path : files) {
    if (const std::string missing = MissingFileReason(path); !missing.empty()) {
      FileError(path, missing);
      return false;
    }
    const size_t first = map.Layers.size();
    if (const Error e = map.OpenLayerFile(path); e.Failed()) {
      // The reason the reader gave, as info reports it.
      FileError(path, e.Reason().empty() ? std::string("invalid layer file") : e.Reason());
      return false;
    }
    for (size_t i = first; i < map.Layers.size(); ++i) {
      if (!map.Layers[i]->Warning.empty())
        std::fprintf(stderr, "tervio-tool: %s: warning: %s\n", path.c_str(),
                     map.Layers[i]->Warning.c_str());
    }
  }
  return true;
}

bool IsProjectName(const std::string& path) {
  const std::string ext = LowerExtension(path);
  return ext == ".hgf" || ext == ".hge";
}

}  // namespace

// Opens a project as the viewer does. Files named in it that are not where it says are looked
// up as the viewer looks them up: beside the project (a project in Data/Project finds
// Data/Vector and Data/Table), then in the installation's data directories
// ($TERVIO_HOME/Data/...); a note names each file used in place of the one named. False
// (with a message) when it does not open.
bool OpenProjectIntoMap(LayerList& map, const std::string& path) {
  if (const std::string missing = MissingFileReason(path); !missing.empty()) {
    FileError(path, missing);
    return false;
  }
  const ProjectReadResult read = ReadProjectFile(path);
  if (!read.Ok()) {
    FileError(path, "not a project: " + read.Reason);
    return false;
  }
  TgF dirs;
  const char* home = std::getenv("TERVIO_HOME");
  if (home && *home) {
    const std::string data = NativePath(std::string(home) + "/Data/");
    dirs.SavedVectorDir = dirs.DataVectorDir = data + "Vector/";
    dirs.SavedTableDir = dirs.DataTableDir = data + "Table/";
  }
  ProjectLoadOptions options;
  options.Resolve = [&dirs, &path](int32_t kind, const std::string& file) {
    return dirs.ResolveProjectFile(kind, file, path);
  };
  options.ApplySelection = [](LayerList& m, const std::vector<SelectionLine>& lines) {
    ApplySelection(m, lines);
  };
  ProjectSession session;
  const ProjectLoadResult loaded = LoadProjectIntoMap(map, session, read.Project, options);
  if (loaded.Fault == ProjectLoadFault::FileMissing) {
    FileError(path, "the layer file \"" + loaded.Name + "\" is nowhere to be found");
    return false;
  }
  if (!loaded.Ok()) {
    const Error& e = loaded.LayerError;
    FileError(e.File(), e.Reason().empty() ? std::string("invalid layer file") : e.Reason());
    return false;
  }
  for (const auto& f : loaded.FoundElsewhere)
    std::fprintf(stderr, "tervio-tool: %s: note: \"%s\" is not there; %s is used\n", path.c_str(),
                 f.Named.c_str(), f.Used.c_str());
  for (const auto& layer : map.Layers)
    if (!layer->Warning.empty())
      std::fprintf(stderr, "tervio-tool: %s: warning: %s\n", layer->FileName.c_str(),
                   layer->Warning.c_str());
  return true;
}

namespace {

// Labels every object of every layer from `field` and switches the label pass on. False when
// no layer has that field.
bool LabelAll(LayerList& map, const std::string& field) {
  bool any = false;
  for (auto& layer : map.Layers) {
    if (layer->HasDbf && layer->Dbf && layer->Dbf->GetFieldNum(field) >= 0) {
      layer->LabelsFromField(field);
      any = true;
    }
  }
  if (!any) {
    std::fprintf(stderr, "tervio-tool: no layer has a field \"%s\"\n", field.c_str());
    return false;
  }
  map.ShowLabels = 1;
  return true;
}

// Accepts the --style values and applies the --select lines as the viewer's style dialog
// and "Select" do. A layer number beyond the loaded layers, or a style the layer's geometry
// has not, is a usage error (the message names the field).
std::optional<std::string> StyleAndSelect(LayerList& map, const RenderOptions& o) {
  for (size_t k = 0; k < o.Styles.size(); ++k) {
    const StyleArgument& s = o.Styles[k];
    const std::string bad = "bad style \"" + o.StyleTexts[k] + "\": ";
    if (!map.ValidLayer(s.Layer))
      return bad + "field 1 (layer): " + std::to_string(s.Layer) + " is not a layer (0.." +
             std::to_string(map.LayerCount() - 1) + ")";
    const int32_t geoType = map.Layer(s.Layer).GeoType;
    if (StyleItemOfValue(geoType, s.Choice.Style) < 0) {
      std::string values;
      for (size_t item = 0; item < StyleItems(geoType).size(); ++item)
        values += (item ? ", " : "") +
                  std::to_string(StyleValueOfItem(geoType, static_cast<int32_t>(item)));
      return bad + "field 5 (style): " + std::to_string(s.Choice.Style) +
             " is not a style of this layer (" + values + ")";
    }
  }
  for (const SelectionLine& line : o.Selections) {
    const int32_t layer = line.Layer();
    if (!map.ValidLayer(layer))
      return "bad selection line \"" + line.Text() +
             "\": field 1 (layer): " + std::to_string(layer) + " is not a layer (0.." +
             std::to_string(map.LayerCount() - 1) + ")";
  }
  for (const StyleArgument& s : o.Styles) AcceptLayerStyle(map, s.Layer, s.Choice);
  if (!o.Selections.empty()) ApplySelection(map, o.Selections);
  return std::nullopt;
}

}  // namespace

int CmdRender(const Args& args) {
  RenderOptions o;
  if (auto error = ParseOptions(args, o)) return UsageError(*error);
  const auto drawing = StartDrawing();

  LayerList map;
  if (o.Seed) map.Random.Seed(*o.Seed);
  map.SetWindowSize(o.Width, o.Height);
  // The picture stands for the screen, so labels at full map have their font's size.
  map.ScreenW = o.Width;
  map.ScreenH = o.Height;
  const bool project = std::any_of(o.Files.begin(), o.Files.end(), IsProjectName);
  if (project && o.Files.size() > 1) return UsageError("a project is drawn alone, without layers");
  if (project ? !OpenProjectIntoMap(map, o.Files[0]) : !OpenLayers(map, o.Files)) return 1;
  if (auto error = StyleAndSelect(map, o)) return UsageError(*error);
  if (!o.LabelField.empty() && !LabelAll(map, o.LabelField)) return 1;
  return WriteMapPicture(map, o.Out, o.Width, o.Height, o.Window) ? 0 : 1;
}

std::optional<std::string> ParseMapWindow(const std::string& text, MapWindow& window) {
  static const char* const kNames[4] = {"MINX", "MINY", "MAXX", "MAXY"};
  double v[4];
  size_t start = 0;
  for (int k = 0; k < 4; ++k) {
    const size_t comma = k < 3 ? text.find(',', start) : std::string::npos;
    if (k < 3 && comma == std::string::npos) return std::string("four numbers are needed");
    const std::string_view part = std::string_view(text).substr(
        start, comma == std::string::npos ? std::string_view::npos : comma - start);
    // A comma always separates the numbers here, so a decimal comma cannot stand in one.
    if (k == 3 && part.find(',') != std::string_view::npos)
      return std::string("more than four numbers");
    if (!ParseDecimal(part, v[k]))
      return std::string(kNames[k]) + " \"" + std::string(part) + "\" is not a finite number";
    start = comma + 1;
  }
  if (!(v[0] < v[2])) return std::string("MINX is not below MAXX");
  if (!(v[1] < v[3])) return std::string("MINY is not below MAXY");
  window = {v[0], v[1], v[2], v[3]};
  return std::nullopt;
}

bool WriteMapPicture(LayerList& map, const std::string& out, int32_t width, int32_t height,
                     const std::optional<MapWindow>& window) {
  map.FullMap(0);
  // An empty map has nothing to place in the window: it is drawn as at full map.
  if (window && map.View.HasExtent() &&
      !map.View.ZoomToWorld(window->MinX, window->MinY, window->MaxX, window->MaxY)) {
    std::fprintf(stderr,
                 "tervio-tool: the extent %s,%s,%s,%s cannot be drawn in a %dx%d picture of this "
                 "map (too small, too large or too far from the map)\n",
                 FormatNumber(window->MinX).c_str(), FormatNumber(window->MinY).c_str(),
                 FormatNumber(window->MaxX).c_str(), FormatNumber(window->MaxY).c_str(), width,
                 height);
    return false;
  }
  ManualClock clock;
  MapViewState view;
  MapPainter painter(map, view, clock);
  RasterUnderlay underlay;
  if (map.ImageLoaded && map.ImageShown) {
    if (Error e = underlay.Load(map.ImageFile, width, height); e.Failed()) {
      std::fprintf(stderr, "tervio-tool: %s: warning: the picture under the map is not drawn: %s\n",
                   map.ImageFile.c_str(), e.Reason().c_str());
    } else {
      painter.DrawUnderlay = [&](Canvas& c, const ViewTransform& view) {
        underlay.Draw(c, view, map.ImgMinX, map.ImgMinY, map.ImgMaxX, map.ImgMaxY);
      };
    }
  }
  std::string error;
  if (!WritePicture(
          out, width, height, [&](Canvas& c) { painter.PaintMap(c); }, error)) {
    std::replace(error.begin(), error.end(), '\n', ' ');
    std::fprintf(stderr, "tervio-tool: %s\n", error.c_str());
    return false;
  }
  return true;
}

}  // namespace tervio::tool
