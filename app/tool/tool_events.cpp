// tervio-tool events: opens a project and runs ticks of the event monitor against it with the
// project's event settings, as the viewer's monitor does on its timer, without a display. The
// event list lines go to standard output; with --frames each tick's map is written as a PNG;
// "saveMetafile" writes the map as the frames show it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "core/base/numbers.h"
#include "core/eventfile/date_format.h"
#include "core/events/map_metafile.h"
#include "core/events/monitor_cycle.h"
#include "core/formats/project/project_file.h"
#include "core/io/paths.h"
#include "core/map/layer_list.h"
#include "core/map/map_painter.h"
#include "core/platform/clock.h"
#include "core/project/underlay.h"
#include "core/settings/settings.h"
#include "core/text/encoding.h"
#include "render_output.h"
#include "tool.h"

namespace tervio::tool {

namespace {

constexpr int32_t kWidth = 800, kHeight = 600;
constexpr int32_t kMaxTicks = 100000;

// The event list on standard output; "interval=0" ends the run and a project named by an
// event file is opened into the map.
class ToolHost : public EventHost {
 public:
  ToolHost(LayerList& map, Clock& clock) : map_(map), clock_(clock) {}
  // As the event list shows it: a "[#pattern#]" becomes the time, and the line is written
  // in UTF-8 (event files are Windows-1250 unless they are valid UTF-8).
  void AddListLine(const std::string& line) override {
    std::printf("%s\n", ToUtf8(DecodeCanvasText(ExpandDatePattern(line, Now()))).c_str());
  }
  // The frames show the picture under the map.
  bool RasterUnderlayActive() override { return true; }
  bool LoadRasterImage(const std::string& path, std::string& error) override {
    const ImageLoadResult r = LoadImage(map_, Underlay, path);
    error = r.Status == ImageLoadStatus::WrongJpeg ? "not a JPEG picture: " + r.Reason
                                                   : "the outline layer cannot be made";
    return r.Status == ImageLoadStatus::Ok;
  }
  // The map as the frames show it, at the frames' size.
  bool SaveMetafile(const std::string& path, std::string& error) override {
    return SaveMapMetafile(map_, clock_, path, error);
  }
  void StopMonitor() override { Stopped = true; }
  // A project with its picture under the map.
  bool OpenProject(const std::string& path) {
    if (!OpenProjectIntoMap(map_, path)) return false;
    if (Error e = DecodePlacedPicture(map_, Underlay); e.Failed())
      std::fprintf(stderr, "tervio-tool: %s: warning: the picture under the map is not drawn: %s\n",
                   path.c_str(), e.Reason().c_str());
    map_.FullMap(0);
    return true;
  }
  // An events project brings its event settings: the next tick reads its files.
  void LoadProject(const std::string& path) override {
    if (OpenProject(path) && Settings) TakeEventsProjectSettings(path, map_, *Settings, Interval);
  }
  bool Stopped = false;
  MonitorSettings* Settings = nullptr;
  int32_t Interval = 3;
  RasterUnderlay Underlay;

 private:
  LayerList& map_;
  Clock& clock_;
};

struct EventsOptions {
  int32_t Ticks = 1;
  std::string Frames, Project;
};

std::optional<std::string> ParseOptions(const Args& args, EventsOptions& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--ticks" || a == "--frames") {
      if (i + 1 >= args.size()) return a + " needs a value";
      const std::string& v = args[++i];
      if (a == "--frames") {
        o.Frames = v;
        continue;
      }
      if (!ParseCount(v, o.Ticks) || o.Ticks < 1 || o.Ticks > kMaxTicks)
        return "bad tick count \"" + v + "\" (1.." + std::to_string(kMaxTicks) + ")";
    } else if (a.size() > 1 && a[0] == '-') {
      return "unknown option " + a;
    } else if (!o.Project.empty()) {
      return std::string("events takes one project");
    } else {
      o.Project = a;
    }
  }
  if (o.Project.empty()) return std::string("events needs a project file");
  return std::nullopt;
}

// The data directories of the installation ($TERVIO_HOME/Data/...) or of the tree the
// project lies in (its own directory, with Data/Vector and Data/Events beside it), as the
// viewer's settings hold them.
TgF DataDirs(const std::string& project) {
  TgF dirs;
  const std::string own = DirectoryOf(NativePath(project));
  const char* home = std::getenv("TERVIO_HOME");
  const std::string data = home && *home ? NativePath(std::string(home) + "/Data/") : own + "../";
  dirs.SavedVectorDir = dirs.DataVectorDir = data + "Vector/";
  dirs.DataProjectDir = home && *home ? data + "Project/" : own;
  dirs.DataEventsDir = data + "Events/";
  return dirs;
}

}  // namespace

int CmdEvents(const Args& args) {
  EventsOptions o;
  if (auto error = ParseOptions(args, o)) return UsageError(*error);
  if (!o.Frames.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.Frames, ec);
    if (ec) {
      FileError(o.Frames, "cannot create the directory: " + ec.message());
      return 1;
    }
  }
  const auto drawing = o.Frames.empty() ? nullptr : StartDrawing();

  LayerList map;
  // The frames show what the map window would: a load that fails on an empty map shows why.
  MapViewState view;
  map.Subscribe([&](const MapNotice& notice) { view.FollowNotice(map, notice); });
  map.SetWindowSize(kWidth, kHeight);
  map.ScreenW = kWidth;
  map.ScreenH = kHeight;
  ManualClock clock;
  ToolHost host(map, clock);
  if (!host.OpenProject(o.Project)) return 1;
  const TgF dirs = DataDirs(o.Project);
  MonitorSettings base;
  base.DataEventsDir = dirs.DataEventsDir;
  // The event settings the project brought into the map.
  MonitorSettings settings =
      MonitorSettingsOfProject(map.EventsLine, map.AppletLine, base, host.Interval);
  host.Settings = &settings;
  MonitorCycle cycle(map, host);
  cycle.Executor.SearchDirs = dirs.EventFileSearchDirs();
  MapPainter painter(map, view, clock);
  painter.DrawUnderlay = [&](Canvas& c, const ViewTransform& view) {
    host.Underlay.Draw(c, view, map.ImgMinX, map.ImgMinY, map.ImgMaxX, map.ImgMaxY);
  };
  for (int32_t tick = 1; tick <= o.Ticks; ++tick) {
    const TickResult result = cycle.Tick(settings);
    if (result == TickResult::Ended) {
      std::printf("The Events ended...\n");
      break;
    }
    if (!o.Frames.empty()) {
      char name[32];
      std::snprintf(name, sizeof name, "/tick-%04d.png", tick);
      std::string error;
      if (!WritePicture(
              o.Frames + name, kWidth, kHeight, [&](Canvas& c) { painter.PaintMap(c); }, error)) {
        std::fprintf(stderr, "tervio-tool: %s\n", error.c_str());
        return 1;
      }
    }
    if (host.Stopped) break;  // "interval=0" stops the monitor
  }
  return 0;
}

}  // namespace tervio::tool
