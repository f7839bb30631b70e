#include "ui/project/project_commands.h"

#include <QLayout>

#include <filesystem>

#include "core/base/text.h"
#include "core/formats/native/native_file.h"
#include "core/formats/project/project_file.h"
#include "core/io/paths.h"
#include "core/project/project_map.h"
#include "core/project/underlay.h"
#include "core/query/selection.h"
#include "core/webexport/web_package.h"
#include "ui/app/app.h"
#include "ui/app/tool_window.h"
#include "ui/app/wait_cursor.h"
#include "ui/events/monitor.h"
#include "ui/map/view_map.h"
#include "ui/project/project_window.h"
#include "ui/query/select_geo.h"

namespace tervio {

namespace fs = std::filesystem;

namespace {

std::string Msg(const App& app, const char* name) {
  return app.Message("TGProject", name);
}

// Every error of the project commands is an error box whose text starts with "Error:"; a
// message that already begins by calling itself an error ("Error - read cfg.file:") does
// not say it twice.
void ShowError(App& app, const std::string& text) {
  std::string_view rest = text;
  for (std::string_view word : {"Error - ", "Chyba - "})
    if (rest.starts_with(word)) rest.remove_prefix(word.size());
  app.Dialog().Message(MessageKind::Error, "Error", "Error: " + std::string(rest));
}

bool HasExtension(const std::string& path, const char* ext) {
  return LowerExtension(path) == ext;
}

std::string ProjectFilter(const App& app, ProjectKind kind) {
  const std::string plain = Msg(app, "ProjectFilter") + "|*.hgf";
  const std::string events = Msg(app, "EventsFilter") + "|*.hge";
  return kind == ProjectKind::Events ? events + "|" + plain : plain + "|" + events;
}

WindowPlacement PlacementOf(int32_t code, const QWidget& w) {
  const QRect r = w.geometry();
  return {code, r.top(), r.left(), r.height(), r.width()};
}

// The settings lines of a project saved for the first time: from the settings and the
// windows as they are.
void FillSettingsLines(const App& app, ProjectFile& project, bool eventsProject) {
  const TgF& s = app.Settings;
  if (eventsProject && project.EventsLine.empty()) {
    EventsLineValues v;
    v.SingleFile = s.EventSingleFile;
    v.FileCount = std::to_string(s.EventFileCount);
    v.MaxRows = std::to_string(s.EventListMaxRows);
    v.EventDir = s.EventDir;
    v.EventFile = s.EventFileName;
    if (app.Action) v.Placements.push_back(PlacementOf(0, *app.Action));
    v.Placements.push_back(PlacementOf(1, *app.ViewMap));
    const std::pair<int32_t, const char*> shown[] = {{3, "TGeoDatabase"}, {4, "TGeoLegend"}};
    for (const auto& [code, name] : shown)
      if (const ToolWindowCore* w = app.FindWindow(name); w && w->Window().isVisible())
        v.Placements.push_back(PlacementOf(code, w->Window()));
    project.EventsLine = FormatEventsLine(v);
  }
  if (project.AppletLine.empty()) project.AppletLine = AppletLineOfSettings(s);
}

// The error box of a layer that did not load, naming the file and why.
void ShowLoadFailed(App& app, const std::string& file, const std::string& reason) {
  std::string text = app.Message("TViewMap", "LoadFailedText") + "\n" + file;
  if (!reason.empty()) text += "\n" + reason;
  ShowError(app, text);
}

// After a project loaded: the windows that show what it brought.
void ShowLoadedProject(App& app, const ProjectLoadResult& result) {
  LayerList& map = app.Map;
  app.SelectionLines = result.SelectionLines;
  if (auto* select = app.FindWindow<TSelectGeo>()) select->ReloadLines();
  if (auto* project = app.FindWindow<TGProject>()) project->Refresh();
  if (map.ShowLabels) app.ViewMap->SetLabelMode(LabelMode::Info);
  if (result.ImagePlaced && app.ProjectImageChanged) app.ProjectImageChanged();
  map.Notify(MapNoticeKind::LegendChanged);
  map.Notify(MapNoticeKind::RepaintRequested);
  app.ViewMap->UpdateButtons();
  if (app.Action) app.Action->UpdateMenuState();
}

// Readies the map window for loading a project or a package: the monitor stops polling, the
// window is shown at its final size and its title says what is loading. Returns the title
// to put back when the load fails.
std::string BeginMapLoad(App& app, const std::string& path) {
  TViewMap& view = *app.ViewMap;
  if (TFMon* monitor = app.FindWindow<TFMon>()) monitor->ProjectLoading();
  if (!view.isVisible()) view.ShowAndRaise();
  if (view.layout()) view.layout()->activate();
  app.Map.SetWindowSize(view.MapWidth(), view.MapHeight());
  const std::string caption = view.ViewState.Caption;
  view.SetCaption(Msg(app, "Loading") + path);
  return caption;
}

}  // namespace

std::string AppletLineOfSettings(const TgF& s) {
  AppletLineValues v;
  v.EventDir = s.EventDir;
  v.EventFile = s.EventFileName;
  v.Interval = s.EventInterval;
  v.MultipleFiles = !s.EventSingleFile;
  v.Repeat = s.EventRepeat;
  v.ReloadProject = s.EventReloadProject;
  v.MaxRows = s.EventListMaxRows;
  return FormatAppletLine(v);
}

bool OpenProjectFile(App& app, const std::string& path) {
  const std::string file = NativePath(std::string(Trim(path)));
  if (file.empty()) return false;
  app.Settings.ProjectDir = DirectoryOf(file);
  if (HasExtension(file, ".hgf") || HasExtension(file, ".hge")) return LoadProject(app, file);
  return OpenAppletConfig(app, file);
}

bool OpenAppletConfig(App& app, const std::string& path) {
  const std::string temp(Trim(app.Settings.TempDir));
  if (temp.empty()) {
    ShowError(app, Msg(app, "NoTempDir") + "\n" + Msg(app, "SetTempDir"));
    return false;
  }
  LayerList& map = app.Map;
  const std::string caption = BeginMapLoad(app, path);
  ProjectSession session = app.Project;
  WebImportResult result;
  {
    WaitCursor wait;
    ProjectLoadOptions options;
    options.ApplySelection = [](LayerList& m, const std::vector<SelectionLine>& lines) {
      ApplySelection(m, lines);
    };
    result = ImportWebPackage(map, session, path, temp, options);
  }
  app.ViewMap->SetCaption(caption);
  switch (result.Fault) {
    case WebImportFault::None:
      break;
    case WebImportFault::NoTempDir:
      ShowError(app, Msg(app, "TempDirInvalid") + "\n\"" + temp + "\"" +
                         (result.Reason.empty() ? "" : "\n" + result.Reason) + "\n" +
                         Msg(app, "SetTempDir"));
      return false;
    case WebImportFault::CannotRead:
      ShowError(app, Msg(app, "CannotOpenFile") + " " + result.Name);
      return false;
    case WebImportFault::NotValid:
      ShowError(app, Msg(app, "ConfigNotValid") + " " + result.Name + "!\n" + result.Reason);
      return false;
    case WebImportFault::Refused:
      ShowError(app, Msg(app, "PackageRefused") + "\n" + result.Reason);
      return false;
    case WebImportFault::WriteFailed:
    case WebImportFault::CannotDelete:
      ShowError(app, result.Reason);
      return false;
    case WebImportFault::FileMissing:
      ShowError(app, Msg(app, "PackageFileMissing") + " " + result.Name);
      return false;
    case WebImportFault::LayerFailed:
      ShowLoadFailed(app, result.Name, result.Reason);
      return false;
  }
  // Not a project: a later save asks for a new name, and offers to copy the data out of
  // the temporary directory (its layers now lie there).
  session.Path.clear();
  app.Project = std::move(session);
  app.Settings.CodePage = app.Project.CodePage;
  ProjectLoadResult shown;
  shown.SelectionLines = map.ActiveSelection;
  shown.ImagePlaced = map.ImageLoaded != 0;
  ShowLoadedProject(app, shown);
  app.ViewMap->ShowLoadWarnings(0);
  return true;
}

bool LoadProject(App& app, const std::string& path) {
  LayerList& map = app.Map;
  const std::string caption = BeginMapLoad(app, path);

  ProjectReadResult read;
  ProjectLoadResult loaded;
  ProjectSession session = app.Project;
  {
    WaitCursor wait;
    read = ReadProjectFile(path);
    if (read.Ok()) {
      ProjectLoadOptions options;
      options.Resolve = [&app, &path](int32_t kind, const std::string& file) {
        return app.Settings.ResolveProjectFile(kind, file, path);
      };
      options.ApplySelection = [](LayerList& m, const std::vector<SelectionLine>& lines) {
        ApplySelection(m, lines);
      };
      loaded = LoadProjectIntoMap(map, session, read.Project, options);
    }
  }
  app.ViewMap->SetCaption(caption);
  if (!read.Ok()) {
    std::string text = Msg(app, "ReadError") + path;
    if (read.Fault == ProjectReadFault::Damaged) text += "\n" + read.Reason;
    ShowError(app, text);
    return false;
  }
  if (!loaded.Ok()) {
    if (loaded.Fault == ProjectLoadFault::FileMissing)
      ShowError(app, Msg(app, "FileMissing") + loaded.Name);
    else
      ShowLoadFailed(app, loaded.LayerError.File(), loaded.LayerError.Reason());
    return false;
  }
  session.Path = path;
  app.Project = std::move(session);
  app.Settings.CodePage = app.Project.CodePage;
  TFMon* monitor = app.FindWindow<TFMon>();
  if (monitor && IsEventsProjectName(path))
    monitor->TakeProjectSettings(read.Project.EventsLine, read.Project.AppletLine);
  ShowLoadedProject(app, loaded);
  if (!loaded.FoundElsewhere.empty()) {
    // A moved project: say which files stood in for the ones it names.
    std::string text = Msg(app, "FilesFoundElsewhere");
    for (const auto& f : loaded.FoundElsewhere) text += "\n\n" + f.Named + "\n-> " + f.Used;
    app.Dialog().Message(MessageKind::Info, "Tervio", text);
  }
  app.ViewMap->ShowLoadWarnings(0);
  return true;
}

void ChooseAndOpenProject(App& app) {
  FileDialogRequest r;
  r.Title = app.Message("TAction", "OpenProjectTitle");
  r.Directory = app.Settings.ProjectDir;
  r.DefaultExtension = "HGF";
  // Web package configuration files open here too.
  r.Filter = ProjectFilter(app, ProjectKind::Plain) + "|" + Msg(app, "ConfigFilter") + "|*.cfg";
  if (const auto file = app.Dialog().OpenFile(r)) OpenProjectFile(app, *file);
}

bool SaveProjectCommand(App& app, ProjectKind kind, bool askPath) {
  if (app.Map.LayerCount() == 0) return false;
  const char* ext = kind == ProjectKind::Events ? ".hge" : ".hgf";
  std::string path = app.Project.Path;
  if (askPath || path.empty() || !HasExtension(path, ext)) {
    FileDialogRequest r;
    r.Title = app.Message("TAction", "SaveProjectTitle");
    r.Directory = app.Settings.ProjectDir;
    // The current project is offered, as a file of the kind being saved.
    if (const std::string current = app.Project.Path; !current.empty()) {
      std::string name = FileNameOf(current);
      if (HasExtension(name, ".hgf") || HasExtension(name, ".hge")) name.resize(name.size() - 4);
      r.Directory = DirectoryOf(current);
      r.FileName = name + ext;
    }
    r.DefaultExtension = kind == ProjectKind::Events ? "HGE" : "HGF";
    r.Filter = ProjectFilter(app, kind);
    r.ConfirmOverwrite = true;
    const auto file = app.Dialog().SaveFile(r);
    if (!file) return false;
    path = *file;
  }
  app.Settings.ProjectDir = DirectoryOf(path);
  if (LayersFromTempDir(app)) CopyTempData(app, DirectoryOf(path));
  return SaveProjectTo(app, path);
}

bool SaveProjectTo(App& app, const std::string& path) {
  LayerList& map = app.Map;
  if (map.LayerCount() == 0) return false;
  // Layers that exist only in memory (digitized or built from text) are saved beside the
  // project first, each under a name of its own, with their tables; the picture's outline
  // beside the picture. A file on disk that no layer of the map came from is replaced only
  // when the user says so; otherwise the layer takes a free name.
  std::vector<LayerFileSave> plan = PlanLayerFileSaves(map, DirectoryOf(path));
  for (size_t k = 0; k < plan.size(); ++k) {
    if (!plan[k].Replaces) continue;
    std::vector<LayerFileSave> moved = plan;
    MoveToFreeName(moved, k, map);
    const std::string text = Msg(app, "ReplaceLayerFile") + "\n" + plan[k].File + "\n\n" +
                             Msg(app, "ReplaceLayerFileNo") + "\n" + moved[k].File;
    if (!app.Dialog().YesNo(Msg(app, "ReplaceLayerFileTitle"), text)) plan = std::move(moved);
  }
  WaitCursor wait;
  for (const LayerFileSave& save : plan) {
    if (Error e = SaveLayerFile(map, save); e.Failed()) {
      const std::string what =
          save.Outline ? app.Message("TViewMap", "OutlineNotSaved") : Msg(app, "SaveFailed");
      ShowError(app, what + "\n" + save.File + "\n" + e.Reason());
      return false;
    }
  }
  ProjectSession session = app.Project;
  const QRect placement = app.ViewMap->geometry();
  session.Top = placement.top();
  session.Left = placement.left();
  session.Width = placement.width();
  session.Height = placement.height();
  ProjectFile project = CaptureProject(map, session);
  FillSettingsLines(app, project, IsEventsProjectName(path));
  if (Error e = WriteProjectFile(project, path); e.Failed()) {
    ShowError(app, Msg(app, "SaveFailed") + "\n" + path + "\n" + e.Reason());
    return false;
  }
  app.Project.Path = path;
  return true;
}

bool LayersFromTempDir(const App& app) {
  const std::string temp = NativePath(app.Settings.TempDir);
  if (Trim(temp).empty()) return false;
  const std::string dir = temp.ends_with('/') ? temp : temp + "/";
  for (int32_t i = 0; i < app.Map.LayerCount(); ++i)
    if (NativePath(app.Map.Layer(i).FileName).starts_with(dir)) return true;
  return false;
}

void CopyTempData(App& app, const std::string& projectDir) {
  const auto answer = app.Dialog().Input("!!! Temp files :", Msg(app, "TempPrompt"), projectDir);
  if (!answer || Trim(*answer).empty()) return;
  std::string dir = NativePath(std::string(Trim(*answer)));
  while (dir.find("//") != std::string::npos) dir.replace(dir.find("//"), 2, "/");
  if (!dir.ends_with('/')) dir += '/';
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) {
    ShowError(app, Msg(app, "CreateDirFailed") + dir + " !!!");
    return;
  }
  WaitCursor wait;
  LayerList& map = app.Map;
  const int32_t outline = map.ImageLoaded ? FindOutlineLayer(map) : -1;
  for (int32_t i = 0; i < map.LayerCount(); ++i) {
    // The picture's outline goes with the picture: the save writes it beside the copy.
    if (i == outline) continue;
    TShapeGeo& layer = map.Layer(i);
    // Written in the native format, so the file takes the native extension.
    fs::path file = fs::path(dir) / FileNameOf(layer.FileName);
    file.replace_extension(".tvo");
    std::string table;
    if (layer.HasDbf && layer.Dbf && !layer.Dbf->FileName.empty())
      table = (fs::path(dir) / FileNameOf(layer.Dbf->FileName)).string();
    NativeWriteReport report;
    if (Error e = WriteNativeFile(layer, false, file.string(), table, false, report); e.Failed()) {
      ShowError(app, Msg(app, "SaveFailed") + "\n" + file.string() + "\n" + e.Reason());
      continue;
    }
    layer.FileName = file.string();
    if (!table.empty()) layer.Dbf->FileName = table;
  }
  if (map.ImageLoaded && FileExists(map.ImageFile)) {
    const fs::path image = fs::path(dir) / FileNameOf(map.ImageFile);
    fs::copy_file(map.ImageFile, image, fs::copy_options::overwrite_existing, ec);
    if (!ec) {
      map.ImageFile = image.string();
      if (app.ProjectImageChanged) app.ProjectImageChanged();
    }
  }
}

}  // namespace tervio
