// The viewer as one object: the settings with the caption table, the layer list of the map
// window, the platform services and the windows. Nothing is program-wide, so a test can
// build a fresh App, answer its dialogs with a script and look at its windows.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/map/layer_list.h"
#include "core/platform/clock.h"
#include "core/platform/dialogs.h"
#include "core/settings/settings.h"

namespace tervio {

class TAction;
class TViewMap;
class TFBounds;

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
  // settings), then reads the project list. Only the main window is shown by Show().
  void Create();
  // Shows the main window; its first showing applies the captions and opens the file
  // named by `arguments` (all joined with blanks).
  void Show(const std::vector<std::string>& arguments);
  // What the first showing of the main window does (also callable without showing it).
  void FirstActivation(const std::vector<std::string>& arguments);
  // Writes the settings (when UpdateIni is set); called once on the way out.
  void Shutdown();

  // Applies the caption language to every window and the language menu.
  void ApplyCaptions();
  // Current language: 0 first, 1 second.
  int Language() const { return Settings.LanguageIndex; }
  // A message text or dialog title of a window in the current language.
  std::string Message(std::string_view window, std::string_view name) const;

  Dialogs& Dialog() { return *services_.Dialog; }
  Clipboard& Clip() { return *services_.Clip; }
  Shell& Launcher() { return *services_.Launcher; }
  Clock& Ticks() { return *services_.Ticks; }

  TgF Settings;
  LayerList Map;
  std::unique_ptr<TAction> Action;
  std::unique_ptr<TViewMap> ViewMap;
  std::unique_ptr<TFBounds> Bounds;
  // The project list window is to be shown at the first activation.
  bool ShowProjectListAtStart = false;
  // The command-line arguments (without the program name), opened at the first showing.
  std::vector<std::string> StartArguments;
  // Called once, after the map window first painted a map with layers (start-up timing).
  std::function<void()> OnFirstMapPaint;
  // Set once Shutdown ran, so the settings are written only once.
  bool ShutDown = false;

 private:
  AppServices services_;
  bool activated_ = false;
};

}  // namespace tervio
