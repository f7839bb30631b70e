/*
 * Builds and tears down the viewer object. The dialogs read the language from the settings at each
 * call, and Show stores the start arguments for the first activation. ApplyCaptions pushes a
 * language change to the main window and to the visible windows, and Shutdown writes the settings
 * once.
 */
#include "ui/app/app.h"

#include <cstdio>

#include "core/messages/messages.h"
#include "ui/app/caption_apply.h"
#include "ui/app/main_window.h"
#include "ui/app/tool_window.h"

namespace tervio {

App::App(const std::string& programDir, AppServices services)
    : services_(services), dialogs_(services.Dialog, [this] { return Settings.LanguageIndex; }) {
  Settings.SetProgramDir(programDir);
}

App::~App() {
  // Windows first, the last created first: they unsubscribe from the layer list they observe.
  ViewMap = nullptr;
  while (!windows_.empty()) windows_.pop_back();
  Action.reset();
  // Layers close only after no window remains to observe the list.
  Map.CloseAll(true);
}

void App::Show(const std::vector<std::string>& arguments) {
  StartArguments = arguments;
  // Action must exist, so Create has to run before Show.
  Action->show();
}

void App::ApplyCaptions() {
  // The generation rises before anything else, so a hidden window can tell on its next showing
  // that its captions are stale.
  ++captionGeneration_;
  UseQtTranslations(Settings.LanguageIndex);
  if (Action) Action->ApplyCaptions();
  for (const auto& window : windows_)
    if (window->Window().isVisible()) window->RefreshCaptions();
}

ToolWindowCore& App::RegisterWindow(std::unique_ptr<ToolWindowCore> window) {
  ToolWindowCore& ref = *window;
  windows_.push_back(std::move(window));
  // A window registered before the main window exists gets no button here.
  if (Action) Action->AttachWindowButton(ref);
  return ref;
}

ToolWindowCore* App::FindWindow(std::string_view name) const {
  for (const auto& w : windows_)
    if (w->Name() == name) return w.get();
  return nullptr;
}

std::string App::Message(std::string_view window, std::string_view name) const {
  return Settings.Captions.Message(window, name, Settings.LanguageIndex);
}

std::string App::Localize(const std::string& text) const {
  return LocalizeMessage(text, Settings.LanguageIndex);
}

void App::Shutdown() {
  if (ShutDown) return;
  ShutDown = true;
  // A failed write is only reported on stderr; shutdown carries on.
  if (const Error e = Settings.WriteSettings(); e.Failed())
    std::fprintf(stderr, "tervio: cannot write the settings: %s\n", e.Reason().c_str());
}

}  // namespace tervio
