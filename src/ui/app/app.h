// The viewer as one object: the settings with the caption table, the layer list of the map
// window, the platform services and the windows. Nothing is program-wide, so a test can
// build a fresh App, answer its dialogs with a script and look at its windows.
//
// The windows other than the main window are created once, at start, and kept in the window
// registry in their creation order; they are shown and hidden on demand. Any window finds
// another through the registry, by its type or by its name.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/map/layer_list.h"
#include "core/platform/clock.h"
#include "core/platform/dialogs.h"
#include "core/project/project_map.h"
#include "core/settings/settings.h"
#include "ui/app/localized_dialogs.h"
#include "ui/app/main_window.h"

namespace tervio {

class TViewMap;
class ToolWindowCore;

// Which project a save writes: a plain project or an events project.
enum class ProjectKind { Plain = 1, Events = 2 };

struct AppServices {
  Dialogs* Dialog = nullptr;
  Clipboard* Clip = nullptr;
  Shell* Launcher = nullptr;
  Clock* Ticks = nullptr;
};

class App {
 public:
  // programDir: where the settings file and the data layout are (see TgF::ProgramDirFor).
  App(const std::string& programDir, AppServices services);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Creates the windows in their fixed order (the main window first, which reads the
  // settings, then every registered window), then reads the project list. Only the main
  // window is shown by Show(). Create and FirstActivation name every window, so they are
  // implemented above all window folders (src/ui/main/app_windows.cpp).
  void Create();
  // Shows the main window; its first showing applies the captions and opens the file
  // named by `arguments` (all joined with blanks).
  void Show(const std::vector<std::string>& arguments);
  // What the first showing of the main window does (also callable without showing it).
  void FirstActivation(const std::vector<std::string>& arguments);
  // Writes the settings (when UpdateIni is set); called once on the way out.
  void Shutdown();

  // Applies the caption language to the main window, the language menu and every shown
  // window; a hidden window takes the captions when it is next shown.
  void ApplyCaptions();
  // Counts the caption applications, so a window knows whether its captions are current.
  uint64_t CaptionGeneration() const { return captionGeneration_; }
  // Current language: 0 first, 1 second.
  int Language() const { return Settings.LanguageIndex; }
  // A message text or dialog title of a window in the current language.
  std::string Message(std::string_view window, std::string_view name) const;
  // A message of the core (English) in the current language, for texts shown elsewhere than
  // in a dialog (the event list, the map's failure text); dialogs translate on their own.
  std::string Localize(const std::string& text) const;

  // The dialogs, showing every text in the current language (core messages included).
  Dialogs& Dialog() { return dialogs_; }
  Clipboard& Clip() { return *services_.Clip; }
  Shell& Launcher() { return *services_.Launcher; }
  Clock& Ticks() { return *services_.Ticks; }

  // --- The window registry ---
  // Takes a window into the registry (in Create; tests may add their own) and gives it its
  // button in the main window when it has one.
  ToolWindowCore& RegisterWindow(std::unique_ptr<ToolWindowCore> window);
  // The registered window of type W, or null.
  template <class W>
  W* FindWindow() const {
    for (const auto& w : windows_)
      if (auto* found = dynamic_cast<W*>(w.get())) return found;
    return nullptr;
  }
  // The registered window of the given name (its object name), or null.
  ToolWindowCore* FindWindow(std::string_view name) const;
  const std::vector<std::unique_ptr<ToolWindowCore>>& Windows() const { return windows_; }

  TgF Settings;
  LayerList Map;
  // The main window (TAction), as the windows below it see it.
  std::unique_ptr<MainWindow> Action;
  // The map window, which nearly every command uses (also in the registry).
  TViewMap* ViewMap = nullptr;
  // The project list window is to be shown at the first activation.
  bool ShowProjectListAtStart = false;
  // The command-line arguments (without the program name), opened at the first showing.
  std::vector<std::string> StartArguments;
  // Called once, after the map window first painted a map with layers (start-up timing).
  std::function<void()> OnFirstMapPaint;
  // Set once Shutdown ran, so the settings are written only once.
  bool ShutDown = false;

  // --- What windows of different subsystems hand each other ---
  // The selection window's lines, one per data row of its grid; the legend takes its
  // classes from them.
  std::vector<SelectionLine> SelectionLines;
  // Prints a table grid with a title (the table printing window sets it).
  std::function<void(GridContent grid, const std::string& title)> PrintTable;
  // Opens the structure editor on layer `layer`'s table, the row of view position
  // `position` current (-1 none); the structure editor sets it.
  std::function<void(int32_t layer, int32_t position)> EditTableStructure;
  // Opens a project file (.hgf or .hge) in the map window; false when it failed (the map
  // is then as it was). The project commands set it.
  std::function<bool(const std::string& path)> OpenProject;
  // Saves the map as a project of the given kind, asking for the file (always with askPath,
  // else only when the current project is not of this kind); true when it was written. The
  // project window sets it; the map window's project buttons call it.
  std::function<bool(ProjectKind kind, bool askPath)> SaveProject;
  // The current project: its file, stored selections and the settings lines it carries.
  ProjectSession Project;
  // A project (or the copy out of the temporary directory) set the picture's file and extent
  // in Map (ImageFile, ImgMinX..ImgMaxY, ImageLoaded): the picture tool decodes it again.
  std::function<void()> ProjectImageChanged;
  // Layer `layer` has a new table object (its structure was edited and the file written);
  // the table window shows it again. Set by the table window.
  std::function<void(int32_t layer)> TableReloaded;
  // Switches digitizing off and hides the digitizing window: the structure editor's "Ok"
  // ends the round of digitizing that made or extended the layer. The map window sets it.
  std::function<void()> StopDigitizing;
  // Opens the event file generator on an event directory, an event file name and a file
  // count (0: one file; otherwise a numbered series). The properties dialog's event page
  // calls it; the generator window sets it.
  std::function<void(const std::string& dir, const std::string& name, int32_t count)>
      OpenEventGenerator;

 private:
  // Creates a window of type W and registers it.
  template <class W>
  W& CreateWindow() {
    auto window = std::make_unique<W>(*this);
    W& ref = *window;
    RegisterWindow(std::move(window));
    return ref;
  }

  AppServices services_;
  LocalizedDialogs dialogs_;
  bool activated_ = false;
  uint64_t captionGeneration_ = 0;
  std::vector<std::unique_ptr<ToolWindowCore>> windows_;
};

}  // namespace tervio
